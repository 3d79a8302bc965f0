#include "VYKAudioProcessor.h"

#include <algorithm>
#include <cmath>

// The audio path: drive, shaping, anti-alias filter, jittered sample-and-hold with the
// quantiser, reconstruction filter, makeup, noise, crackle, DC blocker, declick
// crossfade, mix, output level and the power crossfade. Runs on the audio thread,
// allocates nothing and takes no lock. Single precision throughout except the hold
// counter, which carries the fractional hold interval in double precision.

namespace
{
// The layout's defaults, read when a raw value pointer is missing.
namespace Fallback
{
constexpr float power = 1.0f;
constexpr float character = 0.0f;
constexpr float bits = 12.0f;
constexpr float rateHz = 12000.0f;
constexpr float jitterPercent = 0.0f;
constexpr float aliasPercent = 55.0f;
constexpr float driveDb = 0.0f;
constexpr float noiseDb = -96.0f;
constexpr float quantize = 0.0f;
constexpr float dither = 0.0f;
constexpr float mixPercent = 100.0f;
constexpr float outputDb = 0.0f;
} // namespace Fallback

constexpr int lastCharacterIndex = 5;
constexpr int brokenCharacter = 5;
constexpr int minimumBits = 1;
constexpr int maximumBits = 24;
constexpr int lastQuantizeMode = 2;

constexpr double defaultSampleRate = 44100.0;
constexpr float minimumRateHz = 250.0f;
constexpr float percentToUnit = 0.01f;
constexpr float switchThreshold = 0.5f;
constexpr float decibelsToGainFactor = 0.05f;
constexpr float silentDecibels = -100.0f;
constexpr float noiseOffDecibels = -95.95f;
constexpr float audibleNoiseGain = 0.0000001f;

// A multiplicative ramp can neither start from nor reach 0, so gains fed to one are kept
// at or above -100 dB; the parameter ranges never get near it.
constexpr float minimumRampGain = 0.00001f;

// Ramp lengths of the smoothers.
constexpr double rateDriveMixOutputRampSeconds = 0.025;
constexpr double jitterAliasNoiseRampSeconds = 0.03;
constexpr double powerRampSeconds = 0.015;

// 2 pi x 5 Hz: the DC blocker's corner.
constexpr float dcCornerRadiansPerSecond = 31.415928f;

// The declick crossfade after a discrete change: 6 ms, never under 16 samples.
constexpr double declickSeconds = 0.006;
constexpr int minimumDeclickSamples = 16;

// One-pole cutoffs: never below 20 Hz, never above 0.49 of the sample rate.
constexpr float minimumCutoffHz = 20.0f;
constexpr float maximumCutoffShare = 0.49f;
constexpr float minusTwoPi = -6.2831855f;

constexpr float aliasCurve = 0.72f;
constexpr float minimumDriveGain = 0.0001f;
constexpr float makeupExponent = -0.2f;
constexpr float maximumJitter = 1.5f;

// Hold interval: jitter spreads it by up to 46 % of the jitter (at most 82 %); a pending
// interval may not outlast 1.5 new ones when the rate rises.
constexpr float jitterSpread = 0.46f;
constexpr float maximumJitterSpread = 0.82f;
constexpr float pendingHoldCap = 1.5f;

// Glitches ("Broken"): the chance grows with jitter; a glitch stretches the interval 1.35 to 3 times.
constexpr float glitchChanceOffset = 0.35f;
constexpr float glitchStretchRange = 1.65f;
constexpr float glitchStretchMinimum = 1.35f;

// Crackle ("Broken"): follows the signal level up to full strength at 1/8 of full scale.
constexpr float crackleEnvelopeGain = 8.0f;
constexpr float crackleJitterOffset = 0.5f;
constexpr float crackleDepth = 0.004f;

// Never converts a value that is not a number to int; infinities land on the ends.
int toIndex (float value, int lowest, int highest, float fallback) noexcept
{
    if (std::isnan (value))
        value = fallback;

    return static_cast<int> (roundf (std::clamp (value, static_cast<float> (lowest), static_cast<float> (highest))));
}

bool toSwitch (float value) noexcept { return value >= switchThreshold; }

// A rate that is not finite is taken as the default before the range clamp: left as it
// is, it would stop the hold for good.
float clampRate (float hz, double sampleRate) noexcept
{
    if (! std::isfinite (hz))
        hz = Fallback::rateHz;

    if (hz < minimumRateHz)
        return minimumRateHz;

    return std::min (hz, static_cast<float> (std::max (sampleRate, static_cast<double> (minimumRateHz))));
}

float rampGain (float gain) noexcept { return std::max (gain, minimumRampGain); }

// ratio x rate as a one-pole coefficient at sample rate S.
float lowPassCoefficient (float ratio, float rateHz, float sampleRateHz) noexcept
{
    const float cutoff = ratio * rateHz;
    const float limited = cutoff < minimumCutoffHz ? minimumCutoffHz : std::min (maximumCutoffShare * sampleRateHz, cutoff);
    return expf (limited * minusTwoPi / sampleRateHz);
}
} // namespace

//==============================================================================
float VYKAudioProcessor::clampUnit (float value) noexcept
{
    if (! std::isfinite (value) || value < 0.0f)
        return 0.0f;

    return std::min (value, 1.0f);
}

float VYKAudioProcessor::decibelsToGain (float decibels) noexcept
{
    // Drive and output ride multiplicative ramps, which cannot leave 0 or infinity:
    // a level that is not finite is taken as 0 dB.
    if (! std::isfinite (decibels))
        return 1.0f;

    return decibels > silentDecibels ? powf (10.0f, decibels * decibelsToGainFactor) : 0.0f;
}

float VYKAudioProcessor::noiseDecibelsToGain (float decibels) noexcept
{
    if (! std::isfinite (decibels) || decibels <= noiseOffDecibels || ! (decibels > silentDecibels))
        return 0.0f;

    return powf (10.0f, decibels * decibelsToGainFactor);
}

void VYKAudioProcessor::resetDspState() noexcept
{
    for (int k = 0; k < 2; ++k)
    {
        antiAliasState1[k] = 0.0f;
        antiAliasState2[k] = 0.0f;
        reconstructionState[k] = 0.0f;
        noiseColourState[k] = 0.0f;
        heldSample[k] = 0.0f;
        dcLastInput[k] = 0.0f;
        dcLastOutput[k] = 0.0f;
        lastOutput[k] = 0.0f;
        crossfadeFrom[k] = 0.0f;
    }

    crossfadeLength = 0;
    crossfadeRemaining = 0;
    holdCounter = 0.0;
}

//==============================================================================
void VYKAudioProcessor::prepareToPlay (double sampleRate, int)
{
    dspSampleRate = std::isfinite (sampleRate) && sampleRate > 1.0 ? sampleRate : defaultSampleRate;
    resetDspState();
    dcCoefficient = expf (-dcCornerRadiansPerSecond / static_cast<float> (dspSampleRate));

    lastCharacter = toIndex (readRawValue (characterParameter, Fallback::character), 0, lastCharacterIndex, Fallback::character);
    lastBits = toIndex (readRawValue (bitsParameter, Fallback::bits), minimumBits, maximumBits, Fallback::bits);
    lastQuantize = toIndex (readRawValue (quantizeParameter, Fallback::quantize), 0, lastQuantizeMode, Fallback::quantize);
    lastDither = toSwitch (readRawValue (ditherParameter, Fallback::dither));

    auto start = [this] (auto& smoother, double rampSeconds, float value)
    {
        smoother.reset (dspSampleRate, rampSeconds);
        smoother.setCurrentAndTargetValue (value);
    };

    start (rateSmoother, rateDriveMixOutputRampSeconds, clampRate (readRawValue (rateParameter, Fallback::rateHz), dspSampleRate));
    start (jitterSmoother, jitterAliasNoiseRampSeconds, clampUnit (readRawValue (jitterParameter, Fallback::jitterPercent) * percentToUnit));
    start (aliasSmoother, jitterAliasNoiseRampSeconds, clampUnit (readRawValue (aliasParameter, Fallback::aliasPercent) * percentToUnit));
    start (driveSmoother, rateDriveMixOutputRampSeconds, rampGain (decibelsToGain (readRawValue (driveParameter, Fallback::driveDb))));
    start (noiseSmoother, jitterAliasNoiseRampSeconds, noiseDecibelsToGain (readRawValue (noiseParameter, Fallback::noiseDb)));
    start (mixSmoother, rateDriveMixOutputRampSeconds, clampUnit (readRawValue (mixParameter, Fallback::mixPercent) * percentToUnit));
    start (outputSmoother, rateDriveMixOutputRampSeconds, rampGain (decibelsToGain (readRawValue (outputParameter, Fallback::outputDb))));
    start (powerSmoother, powerRampSeconds, toSwitch (readRawValue (powerParameter, Fallback::power)) ? 1.0f : 0.0f);
}

void VYKAudioProcessor::releaseResources() {}

//==============================================================================
void VYKAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    if (numSamples <= 0)
        return;

    // A caller may hand over fewer channels than the bus layout has; never touch more.
    const int numChannels = buffer.getNumChannels();
    const int numInputs = std::min (getTotalNumInputChannels(), numChannels);
    const int numOutputs = std::min (getTotalNumOutputChannels(), numChannels);

    for (int channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    const int character = toIndex (readRawValue (characterParameter, Fallback::character), 0, lastCharacterIndex, Fallback::character);
    const int bits = toIndex (readRawValue (bitsParameter, Fallback::bits), minimumBits, maximumBits, Fallback::bits);
    const int quantize = toIndex (readRawValue (quantizeParameter, Fallback::quantize), 0, lastQuantizeMode, Fallback::quantize);
    const bool dither = toSwitch (readRawValue (ditherParameter, Fallback::dither));
    const CharacterSettings settings = getCharacterSettings (character);

    if (character != lastCharacter || bits != lastBits || quantize != lastQuantize || dither != lastDither)
    {
        crossfadeFrom[0] = lastOutput[0];
        crossfadeFrom[1] = lastOutput[1];
        crossfadeLength = crossfadeRemaining = std::max (minimumDeclickSamples, static_cast<int> (std::round (dspSampleRate * declickSeconds)));
        lastCharacter = character;
        lastBits = bits;
        lastQuantize = quantize;
        lastDither = dither;
    }

    rateSmoother.setTargetValue (clampRate (readRawValue (rateParameter, Fallback::rateHz), dspSampleRate));
    jitterSmoother.setTargetValue (clampUnit (readRawValue (jitterParameter, Fallback::jitterPercent) * percentToUnit));
    aliasSmoother.setTargetValue (clampUnit (readRawValue (aliasParameter, Fallback::aliasPercent) * percentToUnit));
    driveSmoother.setTargetValue (rampGain (decibelsToGain (readRawValue (driveParameter, Fallback::driveDb))));
    noiseSmoother.setTargetValue (noiseDecibelsToGain (readRawValue (noiseParameter, Fallback::noiseDb)));
    mixSmoother.setTargetValue (clampUnit (readRawValue (mixParameter, Fallback::mixPercent) * percentToUnit));
    outputSmoother.setTargetValue (rampGain (decibelsToGain (readRawValue (outputParameter, Fallback::outputDb))));
    powerSmoother.setTargetValue (toSwitch (readRawValue (powerParameter, Fallback::power)) ? 1.0f : 0.0f);

    float* const* channelData = buffer.getArrayOfWritePointers();
    const float sampleRateHz = static_cast<float> (std::max (dspSampleRate, 1.0));

    // The coefficients are pure functions of smoothed values that stay put between
    // ramps, so each is recomputed only when its input changed since the previous
    // sample: the output is the same, bit for bit, as recomputing every sample. The
    // sentinels lie outside each input's range (rate >= 250 Hz, alias 0..1, drive
    // gain >= 0.0001), so the first sample of a block always computes.
    float coefficientRate = -1.0f, preFilterCoefficient = 0.0f, reconstructionCoefficient = 0.0f;
    float weightAlias = -1.0f, aliasWeight = 0.0f;
    float makeupDrive = -1.0f, makeup = 1.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float rate = clampRate (rateSmoother.getNextValue(), dspSampleRate);
        const float jitter = std::clamp (jitterSmoother.getNextValue() * settings.jitterScale, 0.0f, maximumJitter);
        const float alias = clampUnit (aliasSmoother.getNextValue());
        const float smoothedDrive = driveSmoother.getNextValue();
        const float driveGain = std::isnan (smoothedDrive) ? minimumDriveGain : std::max (smoothedDrive, minimumDriveGain);
        const float noiseAmp = noiseSmoother.getNextValue() * settings.noiseScale;
        const float mix = mixSmoother.getNextValue();
        const float outGain = outputSmoother.getNextValue();
        const float power = powerSmoother.getNextValue();

        const float perHold = static_cast<float> (dspSampleRate) / rate;

        if (! std::isfinite (holdCounter))
            holdCounter = 0.0;

        holdCounter = std::min (holdCounter, static_cast<double> (std::max (pendingHoldCap * perHold, 1.0f)));

        if (rate != coefficientRate)
        {
            coefficientRate = rate;
            preFilterCoefficient = lowPassCoefficient (settings.preFilterRatio, rate, sampleRateHz);
            reconstructionCoefficient = lowPassCoefficient (settings.reconstructionRatio, rate, sampleRateHz);
        }

        if (alias != weightAlias)
        {
            weightAlias = alias;
            aliasWeight = powf (alias, aliasCurve);
        }

        float dry[2] {};
        float preHold[2] {};

        for (int channel = 0; channel < numInputs; ++channel)
        {
            const int k = std::min (channel, 1);
            float u = channelData[channel][i];

            if (! std::isfinite (u))
                u = 0.0f;

            dry[k] = u;
            u = shapeSample (u * driveGain, settings, character);
            const float filtered = antiAliasFilter (u, channel, preFilterCoefficient);
            preHold[k] = (u - filtered) * aliasWeight + filtered;
        }

        if (holdCounter <= 0.0)
        {
            for (int channel = 0; channel < numInputs; ++channel)
            {
                const int k = std::min (channel, 1);
                heldSample[k] = quantizeSample (preHold[k], bits, quantize, dither);
            }

            const float r1 = nextRandom();
            double step = (1.0 + static_cast<double> (std::min (jitterSpread * jitter, maximumJitterSpread) * r1))
                          * static_cast<double> (perHold);

            if (settings.glitchChance > 0.0f)
            {
                const float chance = (std::min (jitter, 1.0f) + glitchChanceOffset) * settings.glitchChance;
                const float r2 = nextRandom();

                if (chance > (r2 + 1.0f) * 0.5f)
                {
                    const float r3 = nextRandom();
                    step *= static_cast<double> ((r3 + 1.0f) * 0.5f * glitchStretchRange + glitchStretchMinimum);
                }
            }

            holdCounter += std::max (step, 1.0);
        }

        holdCounter -= 1.0;

        if (driveGain != makeupDrive)
        {
            makeupDrive = driveGain;
            makeup = powf (driveGain, makeupExponent);
        }

        float crossfadeWeight = 1.0f;

        if (crossfadeRemaining > 0 && crossfadeLength > 0)
        {
            const float a = 1.0f - static_cast<float> (crossfadeRemaining) / static_cast<float> (crossfadeLength);
            crossfadeWeight = (3.0f - 2.0f * a) * (a * a);
        }

        const float reconstructionShare = (1.0f - alias) * settings.reconstructionBlend;

        for (int channel = 0; channel < numInputs; ++channel)
        {
            const int k = std::min (channel, 1);
            const float held = heldSample[k];
            const float reconstructed = reconstructionFilter (held, channel, reconstructionCoefficient);
            float y = ((reconstructed - held) * reconstructionShare + held) * makeup;

            if (noiseAmp > audibleNoiseGain)
                y = y + colourNoise (nextRandom(), character, channel) * noiseAmp;

            if (character == brokenCharacter)
            {
                const float envelope = std::min (1.0f, crackleEnvelopeGain * std::abs (y));
                const float r = nextRandom();
                y = y + (jitter + crackleJitterOffset) * crackleDepth * envelope * r;
            }

            if (! std::isfinite (y))
                y = 0.0f;

            float out = dcBlocker (y, channel);

            if (crossfadeRemaining > 0)
                out = crossfadeFrom[k] + (out - crossfadeFrom[k]) * crossfadeWeight;

            lastOutput[k] = out;

            const float d = dry[k];
            const float result = d + ((d + (out - d) * mix) * outGain - d) * power;
            channelData[channel][i] = std::isfinite (result) ? result : 0.0f;
        }

        if (crossfadeRemaining > 0)
            --crossfadeRemaining;
    }
}
