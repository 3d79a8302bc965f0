#include "SignalChainBlock.h"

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
constexpr float rateHz = SignalChainBlock::defaultRateHz;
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
constexpr int lastQuantizeMode = 2;

constexpr double defaultSampleRate = 44100.0;
constexpr float percentToUnit = 0.01f;
constexpr float switchThreshold = 0.5f;
constexpr float decibelsToGainFactor = 0.05f;
constexpr float silentDecibels = -100.0f;
constexpr float noiseOffDecibels = -95.95f;

// A multiplicative ramp can neither start from nor reach 0, so gains fed to one are kept
// at or above -100 dB; the parameter ranges never get near it.
constexpr float minimumRampGain = 0.00001f;

// Ramp lengths of the smoothers.
constexpr double rateDriveMixOutputRampSeconds = 0.025;
constexpr double jitterAliasNoiseRampSeconds = 0.03;
constexpr double powerRampSeconds = 0.015;

// 2 pi x 5 Hz: the DC blocker's corner.
constexpr float dcCornerRadiansPerSecond = 31.415928f;

// processBlock shapes a block ahead in pieces of the host's block size, kept within these.
constexpr int minimumShapingPiece = 64;
constexpr int maximumShapingPiece = 8192;

// The declick crossfade after a discrete change: 6 ms, never under 16 samples.
constexpr double declickSeconds = 0.006;
constexpr int minimumDeclickSamples = 16;

// Never converts a value that is not a number to int; infinities land on the ends.
int toIndex (float value, int lowest, int highest, float fallback) noexcept
{
    if (std::isnan (value))
        value = fallback;

    return static_cast<int> (roundf (std::clamp (value, static_cast<float> (lowest), static_cast<float> (highest))));
}

bool toSwitch (float value) noexcept { return value >= switchThreshold; }

float rampGain (float gain) noexcept { return std::max (gain, minimumRampGain); }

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

    return decibels > silentDecibels ? ChainMath::exp10 (decibels * decibelsToGainFactor) : 0.0f;
}

float VYKAudioProcessor::noiseDecibelsToGain (float decibels) noexcept
{
    if (! std::isfinite (decibels) || decibels <= noiseOffDecibels || ! (decibels > silentDecibels))
        return 0.0f;

    return ChainMath::exp10 (decibels * decibelsToGainFactor);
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
void VYKAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    dspSampleRate = std::isfinite (sampleRate) && sampleRate > 1.0 ? sampleRate : defaultSampleRate;
    // Whole groups of four samples, which the block loop works on.
    const int pieceLength = (std::clamp (maximumExpectedSamplesPerBlock, minimumShapingPiece, maximumShapingPiece) + 3) / 4 * 4;
    shapingScratch.assign (static_cast<size_t> (shapingScratchRows * pieceLength), 0.0f);
    resetDspState();
    dcCoefficient = ChainMath::exp (-dcCornerRadiansPerSecond / static_cast<float> (dspSampleRate));

    lastCharacter = toIndex (readRawValue (characterParameter, Fallback::character), 0, lastCharacterIndex, Fallback::character);
    lastBits = toIndex (readRawValue (bitsParameter, Fallback::bits), DspKernels::minimumBits, DspKernels::maximumBits, Fallback::bits);
    lastQuantize = toIndex (readRawValue (quantizeParameter, Fallback::quantize), 0, lastQuantizeMode, Fallback::quantize);
    lastDither = toSwitch (readRawValue (ditherParameter, Fallback::dither));

    auto start = [this] (auto& smoother, double rampSeconds, float value)
    {
        smoother.reset (dspSampleRate, rampSeconds);
        smoother.setCurrentAndTargetValue (value);
    };

    start (rateSmoother, rateDriveMixOutputRampSeconds, SignalChainBlock::clampRate (readRawValue (rateParameter, Fallback::rateHz), dspSampleRate));
    start (jitterSmoother, jitterAliasNoiseRampSeconds, clampUnit (readRawValue (jitterParameter, Fallback::jitterPercent) * percentToUnit));
    start (aliasSmoother, jitterAliasNoiseRampSeconds, clampUnit (readRawValue (aliasParameter, Fallback::aliasPercent) * percentToUnit));
    start (driveSmoother, rateDriveMixOutputRampSeconds, rampGain (decibelsToGain (readRawValue (driveParameter, Fallback::driveDb))));
    start (noiseSmoother, jitterAliasNoiseRampSeconds, noiseDecibelsToGain (readRawValue (noiseParameter, Fallback::noiseDb)));
    start (mixSmoother, rateDriveMixOutputRampSeconds, clampUnit (readRawValue (mixParameter, Fallback::mixPercent) * percentToUnit));
    start (outputSmoother, rateDriveMixOutputRampSeconds, rampGain (decibelsToGain (readRawValue (outputParameter, Fallback::outputDb))));
    start (powerSmoother, powerRampSeconds, ! hostBypassedLastBlock && toSwitch (readRawValue (powerParameter, Fallback::power)) ? 1.0f : 0.0f);
}

void VYKAudioProcessor::releaseResources() {}

//==============================================================================
void VYKAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processChain (buffer, false);
}

void VYKAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processChain (buffer, true);
}

void VYKAudioProcessor::processChain (juce::AudioBuffer<float>& buffer, bool hostBypassed)
{
    hostBypassedLastBlock = hostBypassed;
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
    const CharacterSettings settings = getCharacterSettings (character);
    const int bits = toIndex (readRawValue (bitsParameter, Fallback::bits), DspKernels::minimumBits, DspKernels::maximumBits, Fallback::bits);
    const SignalChainBlock::BlockSetup block { character,
                             bits,
                             toIndex (readRawValue (quantizeParameter, Fallback::quantize), 0, lastQuantizeMode, Fallback::quantize),
                             toSwitch (readRawValue (ditherParameter, Fallback::dither)),
                             settings,
                             DspKernels::Shaper (settings),
                             DspKernels::QuantiserSteps (bits) };

    if (block.character != lastCharacter || block.bits != lastBits || block.quantize != lastQuantize || block.dither != lastDither)
    {
        crossfadeFrom[0] = lastOutput[0];
        crossfadeFrom[1] = lastOutput[1];
        crossfadeLength = crossfadeRemaining = std::max (minimumDeclickSamples, static_cast<int> (std::round (dspSampleRate * declickSeconds)));
        lastCharacter = block.character;
        lastBits = block.bits;
        lastQuantize = block.quantize;
        lastDither = block.dither;
    }

    rateSmoother.setTargetValue (SignalChainBlock::clampRate (readRawValue (rateParameter, Fallback::rateHz), dspSampleRate));
    jitterSmoother.setTargetValue (clampUnit (readRawValue (jitterParameter, Fallback::jitterPercent) * percentToUnit));
    aliasSmoother.setTargetValue (clampUnit (readRawValue (aliasParameter, Fallback::aliasPercent) * percentToUnit));
    driveSmoother.setTargetValue (rampGain (decibelsToGain (readRawValue (driveParameter, Fallback::driveDb))));
    noiseSmoother.setTargetValue (noiseDecibelsToGain (readRawValue (noiseParameter, Fallback::noiseDb)));
    mixSmoother.setTargetValue (clampUnit (readRawValue (mixParameter, Fallback::mixPercent) * percentToUnit));
    outputSmoother.setTargetValue (rampGain (decibelsToGain (readRawValue (outputParameter, Fallback::outputDb))));
    powerSmoother.setTargetValue (! hostBypassed && toSwitch (readRawValue (powerParameter, Fallback::power)) ? 1.0f : 0.0f);

    float* const* channelData = buffer.getArrayOfWritePointers();

    switch (numInputs)
    {
        case 0:  SignalChainBlock::runChain<0> (*this, channelData, numInputs, numSamples, block); break;
        case 1:  SignalChainBlock::runChain<1> (*this, channelData, numInputs, numSamples, block); break;
        case 2:  SignalChainBlock::runChain<2> (*this, channelData, numInputs, numSamples, block); break;
        default: SignalChainBlock::runChain<-1> (*this, channelData, numInputs, numSamples, block); break;
    }
}
