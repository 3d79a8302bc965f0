/*
 * Recomputes the processor's per-sample chain in the plain way, reading and writing the
 * processor's own smoothers, filters, hold counter, random source and crossfade state. Each block,
 * process reads the parameters, starts a crossfade when one of the four stepped settings changes,
 * and sets the smoother targets. Then, for every sample, it shapes and pre-filters the input,
 * holds a quantised sample for a jittered number of samples, and reconstructs that sample. It then
 * adds noise, blocks DC and crossfades before mixing with the dry signal. The nextRandom calls
 * must come in the same order as processBlock's, or the outputs stop matching bit for bit.
 */
#pragma once

#include "processor/ChainMath.h"
#include "processor/VYKAudioProcessor.h"

#include <algorithm>
#include <cmath>

/** The signal chain written the plain way: every coefficient, the alias weight and the
    makeup gain recomputed on every sample. It drives a processor's own state and building
    blocks, so running it and processBlock on two processors from the same state must give
    the same output bit for bit. */
namespace ReferenceChain
{
// A NaN value takes the fallback, then is clamped and rounded; a bits value of 30.4 gives 24, and
// NaN gives 12.
inline int toIndex (float value, int lowest, int highest, float fallback)
{
    if (std::isnan (value))
        value = fallback;
    return static_cast<int> (roundf (std::clamp (value, static_cast<float> (lowest), static_cast<float> (highest))));
}

// A non-finite value becomes 12000 Hz, and the result is then held between 250 Hz and the sample
// rate. At 48000 Hz, 100 gives 250 and 96000 gives 48000.
inline float clampRate (float hz, double sampleRate)
{
    if (! std::isfinite (hz))
        hz = 12000.0f;
    if (hz < 250.0f)
        return 250.0f;
    return std::min (hz, static_cast<float> (std::max (sampleRate, 250.0)));
}

// One-pole coefficient exp(-2π·fc/s), where the cutoff is ratio times rate, held between 20 Hz and
// 0.49·s. With ratio 0.5, rate 12000 and s 48000, fc is 6000 and the result is about 0.456.
inline float coefficient (float ratio, float rateHz, double sampleRate)
{
    const float s = static_cast<float> (std::max (sampleRate, 1.0));
    const float f = ratio * rateHz;
    const float fc = f < 20.0f ? 20.0f : std::min (0.49f * s, f);
    return ChainMath::exp (fc * -6.2831855f / s);
}

// Keeps the gain target above zero; a target of 0 becomes 0.00001.
inline float rampGain (float gain) { return std::max (gain, 0.00001f); }

inline void process (VYKAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;

    const int numInputs = std::min (p.getTotalNumInputChannels(), buffer.getNumChannels());
    const int numOutputs = std::min (p.getTotalNumOutputChannels(), buffer.getNumChannels());
    // Output channels that have no input are cleared, so they carry no stale audio.
    for (int c = numInputs; c < numOutputs; ++c)
        buffer.clear (c, 0, n);

    const int character = toIndex (VYKAudioProcessor::readRawValue (p.characterParameter, 0.0f), 0, 5, 0.0f);
    const int bits = toIndex (VYKAudioProcessor::readRawValue (p.bitsParameter, 12.0f), 1, 24, 12.0f);
    const int quantize = toIndex (VYKAudioProcessor::readRawValue (p.quantizeParameter, 0.0f), 0, 2, 0.0f);
    const bool dither = VYKAudioProcessor::readRawValue (p.ditherParameter, 0.0f) >= 0.5f;
    const auto settings = VYKAudioProcessor::getCharacterSettings (character);

    // A change to any of the four stepped settings fades from the last output sample into the new
    // sound.
    if (character != p.lastCharacter || bits != p.lastBits || quantize != p.lastQuantize || dither != p.lastDither)
    {
        p.crossfadeFrom[0] = p.lastOutput[0];
        p.crossfadeFrom[1] = p.lastOutput[1];
        // Six milliseconds of samples, and never fewer than 16; at 48000 Hz that is 288 samples.
        p.crossfadeLength = p.crossfadeRemaining = std::max (16, static_cast<int> (std::round (p.dspSampleRate * 0.006)));
        p.lastCharacter = character;
        p.lastBits = bits;
        p.lastQuantize = quantize;
        p.lastDither = dither;
    }

    // Targets are set once per block; the values below step toward them once per sample.
    p.rateSmoother.setTargetValue (clampRate (VYKAudioProcessor::readRawValue (p.rateParameter, 12000.0f), p.dspSampleRate));
    p.jitterSmoother.setTargetValue (VYKAudioProcessor::clampUnit (VYKAudioProcessor::readRawValue (p.jitterParameter, 0.0f) * 0.01f));
    p.aliasSmoother.setTargetValue (VYKAudioProcessor::clampUnit (VYKAudioProcessor::readRawValue (p.aliasParameter, 55.0f) * 0.01f));
    p.driveSmoother.setTargetValue (rampGain (VYKAudioProcessor::decibelsToGain (VYKAudioProcessor::readRawValue (p.driveParameter, 0.0f))));
    p.noiseSmoother.setTargetValue (VYKAudioProcessor::noiseDecibelsToGain (VYKAudioProcessor::readRawValue (p.noiseParameter, -96.0f)));
    p.mixSmoother.setTargetValue (VYKAudioProcessor::clampUnit (VYKAudioProcessor::readRawValue (p.mixParameter, 100.0f) * 0.01f));
    p.outputSmoother.setTargetValue (rampGain (VYKAudioProcessor::decibelsToGain (VYKAudioProcessor::readRawValue (p.outputParameter, 0.0f))));
    p.powerSmoother.setTargetValue (VYKAudioProcessor::readRawValue (p.powerParameter, 1.0f) >= 0.5f ? 1.0f : 0.0f);

    for (int i = 0; i < n; ++i)
    {
        const float rate = clampRate (p.rateSmoother.getNextValue(), p.dspSampleRate);
        const float jitterEff = std::clamp (p.jitterSmoother.getNextValue() * settings.jitterScale, 0.0f, 1.5f);
        const float alias = VYKAudioProcessor::clampUnit (p.aliasSmoother.getNextValue());
        const float smoothedDrive = p.driveSmoother.getNextValue();
        // A NaN drive falls back to 0.0001, since std::max would pass NaN through.
        const float driveGain = std::isnan (smoothedDrive) ? 0.0001f : std::max (smoothedDrive, 0.0001f);
        const float noiseAmp = p.noiseSmoother.getNextValue() * settings.noiseScale;
        const float mix = p.mixSmoother.getNextValue();
        const float outGain = p.outputSmoother.getNextValue();
        const float power = p.powerSmoother.getNextValue();

        // Samples per held value: 48000 / 12000 gives 4.
        const float perHold = static_cast<float> (p.dspSampleRate) / rate;
        if (! std::isfinite (p.holdCounter))
            p.holdCounter = 0.0;
        // Caps the remaining hold at 1.5 holds and at least 1, so raising the rate cuts a long
        // pending hold short; with 4 samples per hold the cap is 6.
        p.holdCounter = std::min (p.holdCounter, static_cast<double> (std::max (1.5f * perHold, 1.0f)));

        const float cPre = coefficient (settings.preFilterRatio, rate, p.dspSampleRate);
        const float aliasWeight = ChainMath::pow (alias, 0.72f);

        float dry[2] { 0.0f, 0.0f };
        float preHold[2] { 0.0f, 0.0f };

        for (int c = 0; c < numInputs; ++c)
        {
            // The third and any later channel share the second channel's state.
            const int k = std::min (c, 1);
            float u = buffer.getSample (c, i);
            if (! std::isfinite (u))
                u = 0.0f;
            dry[k] = u;
            u = u * driveGain;
            u = VYKAudioProcessor::shapeSample (u, settings, character);
            const float f = p.antiAliasFilter (u, k, cPre);
            // The alias weight blends between the filtered signal (weight 0) and the unfiltered
            // one (weight 1).
            preHold[k] = (u - f) * aliasWeight + f;
        }

        if (p.holdCounter <= 0.0)
        {
            for (int c = 0; c < numInputs; ++c)
                p.heldSample[std::min (c, 1)] = p.quantizeSample (preHold[std::min (c, 1)], bits, quantize, dither);

            const float r1 = p.nextRandom();
            // With jitter 1 and r1 0.5, a 4-sample hold becomes 4 × (1 + 0.23) = 4.92 samples.
            double step = (1.0 + static_cast<double> (std::min (0.46f * jitterEff, 0.82f) * r1)) * static_cast<double> (perHold);

            if (settings.glitchChance > 0.0f)
            {
                const float chance = (std::min (jitterEff, 1.0f) + 0.35f) * settings.glitchChance;
                const float r2 = p.nextRandom();
                if (chance > (r2 + 1.0f) * 0.5f)
                {
                    const float r3 = p.nextRandom();
                    // With r3 0, the step is stretched by 0.825 + 1.35 = 2.175.
                    step = step * static_cast<double> ((r3 + 1.0f) * 0.5f * 1.65f + 1.35f);
                }
            }

            // At least one sample is added, so the counter always moves on.
            p.holdCounter = p.holdCounter + std::max (step, 1.0);
        }

        p.holdCounter = p.holdCounter - 1.0;

        const float cRec = coefficient (settings.reconstructionRatio, rate, p.dspSampleRate);
        // Makeup gain undoes part of the drive: a drive of 32 gives 32^-0.2 = 0.5.
        const float makeup = ChainMath::pow (driveGain, -0.2f);
        float w = 1.0f;
        if (p.crossfadeRemaining > 0 && p.crossfadeLength > 0)
        {
            const float a = 1.0f - static_cast<float> (p.crossfadeRemaining) / static_cast<float> (p.crossfadeLength);
            // Smoothstep: a quarter of the way in gives (3 - 0.5) × 0.0625 ≈ 0.156, and halfway
            // gives 0.5.
            w = (3.0f - 2.0f * a) * (a * a);
        }

        for (int c = 0; c < numInputs; ++c)
        {
            const int k = std::min (c, 1);
            const float h = p.heldSample[k];
            const float rec = p.reconstructionFilter (h, k, cRec);
            // An alias of 1 removes the reconstruction, leaving the raw held sample.
            float y = ((rec - h) * ((1.0f - alias) * settings.reconstructionBlend) + h) * makeup;

            // Below the threshold no random value is drawn, which changes the sequence the later
            // draws take.
            if (noiseAmp > 0.0000001f)
            {
                float v = p.nextRandom();
                v = p.colourNoise (v, character, k);
                y = y + v * noiseAmp;
            }

            if (character == 5)
            {
                const float env = std::min (1.0f, 8.0f * std::abs (y));
                const float r = p.nextRandom();
                y = y + (jitterEff + 0.5f) * 0.004f * env * r;
            }

            if (! std::isfinite (y))
                y = 0.0f;

            float out = p.dcBlocker (y, k);
            if (p.crossfadeRemaining > 0)
                out = p.crossfadeFrom[k] + (out - p.crossfadeFrom[k]) * w;
            p.lastOutput[k] = out;

            const float d = dry[k];
            // A power of 0 passes the dry sample unchanged; with power 1, the mix blends dry and
            // wet before the output gain.
            float result = d + ((d + (out - d) * mix) * outGain - d) * power;
            if (! std::isfinite (result))
                result = 0.0f;
            buffer.setSample (c, i, result);
        }

        // Counted down once per sample, not once per channel.
        if (p.crossfadeRemaining > 0)
            --p.crossfadeRemaining;
    }
}
} // namespace ReferenceChain
