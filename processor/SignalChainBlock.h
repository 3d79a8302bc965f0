#pragma once

#include "ChainValues.h"
#include "DspKernels.h"
#include "VYKAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

/** The per-sample loop of processBlock, included by SignalChain.cpp only. It runs the chain
    over a block on local copies of the processor's state, so that the output buffer, which
    the compiler must assume may alias the processor, does not force every state variable
    back to memory on every sample. Audio thread only: allocates nothing, takes no lock. */
namespace SignalChainBlock
{
// Glitches ("Broken"): the chance grows with jitter; a glitch stretches the interval 1.35 to 3 times.
constexpr float glitchChanceOffset = 0.35f;
constexpr float glitchStretchRange = 1.65f;
constexpr float glitchStretchMinimum = 1.35f;

// Crackle ("Broken"): follows the signal level up to full strength at 1/8 of full scale.
constexpr float crackleEnvelopeGain = 8.0f;
constexpr float crackleJitterOffset = 0.5f;
constexpr float crackleDepth = 0.004f;

/** What processBlock reads once per block. */
struct BlockSetup
{
    int character;
    int bits;
    int quantize;
    bool dither;
    CharacterSettings settings;
    DspKernels::Shaper shaper;
    DspKernels::QuantiserSteps quantiser;
};

/** One channel slot's state, held in locals for the length of a block. */
struct Slot
{
    float antiAlias1 = 0.0f;
    float antiAlias2 = 0.0f;
    float reconstruction = 0.0f;
    float noiseColour = 0.0f;
    float held = 0.0f;
    float dcInput = 0.0f;
    float dcOutput = 0.0f;
    float lastOutput = 0.0f;
    float crossfadeFrom = 0.0f;

    // Per-sample scratch: the input before drive, and the anti-aliased, alias-blended sample.
    float dry = 0.0f;
    float preHold = 0.0f;

    static Slot load (const VYKAudioProcessor& p, size_t k) noexcept
    {
        Slot slot;
        slot.antiAlias1 = p.antiAliasState1[k];
        slot.antiAlias2 = p.antiAliasState2[k];
        slot.reconstruction = p.reconstructionState[k];
        slot.noiseColour = p.noiseColourState[k];
        slot.held = p.heldSample[k];
        slot.dcInput = p.dcLastInput[k];
        slot.dcOutput = p.dcLastOutput[k];
        slot.lastOutput = p.lastOutput[k];
        slot.crossfadeFrom = p.crossfadeFrom[k];
        return slot;
    }

    void store (VYKAudioProcessor& p, size_t k) const noexcept
    {
        p.antiAliasState1[k] = antiAlias1;
        p.antiAliasState2[k] = antiAlias2;
        p.reconstructionState[k] = reconstruction;
        p.noiseColourState[k] = noiseColour;
        p.heldSample[k] = held;
        p.dcLastInput[k] = dcInput;
        p.dcLastOutput[k] = dcOutput;
        p.lastOutput[k] = lastOutput;
    }
};

/** Calls body (channel, slot) for each input channel. With a fixed count of 1 or 2 the calls
    are spelled out, so that each slot's fields can live in registers. */
template <int fixedChannels, typename Body>
void forEachChannel (int numInputs, Slot& first, Slot& second, Body&& body) noexcept
{
    if constexpr (fixedChannels == 1)
    {
        body (0, first);
    }
    else if constexpr (fixedChannels == 2)
    {
        body (0, first);
        body (1, second);
    }
    else if constexpr (fixedChannels < 0)
    {
        for (int channel = 0; channel < numInputs; ++channel)
            body (channel, channel == 0 ? first : second);
    }
    else
    {
        juce::ignoreUnused (numInputs, first, second, body);
    }
}

/** The eight smoothers, copied out of the processor for the length of a block. */
struct Smoothers
{
    decltype (VYKAudioProcessor::rateSmoother) rate;
    decltype (VYKAudioProcessor::jitterSmoother) jitter;
    decltype (VYKAudioProcessor::aliasSmoother) alias;
    decltype (VYKAudioProcessor::driveSmoother) drive;
    decltype (VYKAudioProcessor::noiseSmoother) noise;
    decltype (VYKAudioProcessor::mixSmoother) mix;
    decltype (VYKAudioProcessor::outputSmoother) output;
    decltype (VYKAudioProcessor::powerSmoother) power;

    /** Advances every smoother by one sample, in the chain's fixed order. */
    void advance (SampleValues& values, const CharacterSettings& settings, double sampleRate, float sampleRateHz,
                  const DerivedAhead* ahead = nullptr, int index = 0) noexcept
    {
        const float r = rate.getNextValue();
        const float j = jitter.getNextValue();
        const float a = alias.getNextValue();
        const float d = drive.getNextValue();
        const float n = noise.getNextValue();
        const float m = mix.getNextValue();
        const float o = output.getNextValue();
        const float p = power.getNextValue();
        values.update (r, j, a, d, n, m, o, p, settings, sampleRate, sampleRateHz, ahead, index);
    }
};

/** The per-sample chain over a whole block. The processor's state is copied into locals
    here and written back at the end, so the loop is not slowed by reloading members that
    the output buffer might alias; every formula is the one the building blocks use, and
    the order of operations and random draws is theirs. fixedChannels is 0, 1, 2, or -1
    for any other count (a third channel and beyond share slot 1). With ramping false no
    smoother is moving, so every smoothed value is its target for the whole block and the
    derived values are computed once. */
template <int fixedChannels, bool ramping>
void runChain (VYKAudioProcessor& p, float* const* channelData, int numInputs, int numSamples,
               const BlockSetup& block) noexcept
{
    // With one or two channels the shaping, which keeps no state, runs ahead over a piece of
    // the block at a time, four samples at once, into the scratch; the loop below reads it.
    constexpr bool shapeAhead = fixedChannels == 1 || fixedChannels == 2;
    const int pieceLength = static_cast<int> (p.shapingScratch.size()) / VYKAudioProcessor::shapingScratchRows;
    float* const row = p.shapingScratch.data();
    float* const shapedInput[2] { row, row + pieceLength };
    float* const driveGains = row + 2 * pieceLength;
    float* const rates = row + 3 * pieceLength;
    float* const aliases = row + 4 * pieceLength;
    const DerivedAhead derived { row + 5 * pieceLength, row + 6 * pieceLength, row + 7 * pieceLength, row + 8 * pieceLength };
    auto rateAhead = p.rateSmoother;
    auto aliasAhead = p.aliasSmoother;
    auto driveAhead = p.driveSmoother;

    const CharacterSettings& settings = block.settings;
    const double sampleRate = p.dspSampleRate;
    const float sampleRateHz = static_cast<float> (std::max (sampleRate, 1.0));
    const float dcPole = p.dcCoefficient;

    Slot first = Slot::load (p, 0);
    Slot second = Slot::load (p, 1);
    const int crossfadeLength = p.crossfadeLength;
    int crossfadeRemaining = p.crossfadeRemaining;
    double holdCounter = p.holdCounter;
    std::uint32_t random = p.randomState;

    Smoothers smoothers { p.rateSmoother, p.jitterSmoother, p.aliasSmoother, p.driveSmoother,
                          p.noiseSmoother, p.mixSmoother, p.outputSmoother, p.powerSmoother };
    SampleValues v;

    if constexpr (! ramping)
        smoothers.advance (v, settings, sampleRate, sampleRateHz);

    for (int pieceStart = 0; pieceStart < numSamples; pieceStart += pieceLength)
    {
        const int pieceEnd = std::min (numSamples, pieceStart + pieceLength);

        if constexpr (ramping)
            deriveAhead (rateAhead, aliasAhead, driveAhead, rates, aliases, driveGains, derived, pieceEnd - pieceStart,
                         settings, sampleRate, sampleRateHz);

        if constexpr (shapeAhead)
        {

            for (int channel = 0; channel < fixedChannels; ++channel)
                DspKernels::shapeBlock (channelData[channel] + pieceStart, ramping ? driveGains : nullptr, v.driveGain,
                                        shapedInput[channel], pieceEnd - pieceStart, settings, block.shaper, block.character);
        }

        for (int i = pieceStart; i < pieceEnd; ++i)
        {
            if constexpr (ramping)
                smoothers.advance (v, settings, sampleRate, sampleRateHz, &derived, i - pieceStart);

            if (! std::isfinite (holdCounter))
                holdCounter = 0.0;

            holdCounter = std::min (holdCounter, v.pendingHoldLimit);

            first.dry = first.preHold = 0.0f;
            second.dry = second.preHold = 0.0f;

            forEachChannel<fixedChannels> (numInputs, first, second, [&] (int channel, Slot& slot)
            {
                const float u = DspKernels::finiteOrZero (channelData[channel][i]);
                slot.dry = u;
                float shaped;

                if constexpr (shapeAhead)
                    shaped = shapedInput[channel][i - pieceStart];
                else
                    shaped = DspKernels::shape (u * v.driveGain, settings, block.shaper, block.character);

                const float filtered = DspKernels::antiAlias (slot.antiAlias1, slot.antiAlias2, shaped, v.preFilterPole);
                slot.preHold = (shaped - filtered) * v.aliasWeight + filtered;
            });

            if (holdCounter <= 0.0)
            {
                forEachChannel<fixedChannels> (numInputs, first, second, [&] (int, Slot& slot)
                {
                    slot.held = DspKernels::quantize (slot.preHold, block.quantiser, block.quantize, block.dither, random);
                });

                const float r1 = DspKernels::nextRandom (random);
                double step = (1.0 + static_cast<double> (std::min (jitterSpread * v.jitter, maximumJitterSpread) * r1))
                              * static_cast<double> (v.perHold);

                if (settings.glitchChance > 0.0f)
                {
                    const float chance = (std::min (v.jitter, 1.0f) + glitchChanceOffset) * settings.glitchChance;
                    const float r2 = DspKernels::nextRandom (random);

                    if (chance > (r2 + 1.0f) * 0.5f)
                    {
                        const float r3 = DspKernels::nextRandom (random);
                        step *= static_cast<double> ((r3 + 1.0f) * 0.5f * glitchStretchRange + glitchStretchMinimum);
                    }
                }

                holdCounter += std::max (step, 1.0);
            }

            holdCounter -= 1.0;

            const bool crossfading = crossfadeRemaining > 0;
            float crossfadeWeight = 1.0f;

            if (crossfading && crossfadeLength > 0)
            {
                const float a = 1.0f - static_cast<float> (crossfadeRemaining) / static_cast<float> (crossfadeLength);
                crossfadeWeight = (3.0f - 2.0f * a) * (a * a);
            }

            forEachChannel<fixedChannels> (numInputs, first, second, [&] (int channel, Slot& slot)
            {
                const float h = slot.held;
                const float reconstructed = DspKernels::onePole (slot.reconstruction, h, v.reconstructionPole);
                float y = ((reconstructed - h) * v.reconstructionShare + h) * v.makeup;

                if (v.addNoise)
                    y = y + DspKernels::colourNoise (DspKernels::nextRandom (random), block.character, slot.noiseColour) * v.noiseAmp;

                if (block.character == DspKernels::broken)
                {
                    const float envelope = std::min (1.0f, crackleEnvelopeGain * std::abs (y));
                    const float r = DspKernels::nextRandom (random);
                    y = y + (v.jitter + crackleJitterOffset) * crackleDepth * envelope * r;
                }

                float out = DspKernels::dcBlock (DspKernels::finiteOrZero (y), slot.dcInput, slot.dcOutput, dcPole);

                if (crossfading)
                    out = slot.crossfadeFrom + (out - slot.crossfadeFrom) * crossfadeWeight;

                slot.lastOutput = out;

                const float d = slot.dry;
                channelData[channel][i] = DspKernels::finiteOrZero (d + ((d + (out - d) * v.mix) * v.outGain - d) * v.power);
            });

            if (crossfading)
                --crossfadeRemaining;
        }
    }

    first.store (p, 0);
    second.store (p, 1);
    p.crossfadeRemaining = crossfadeRemaining;
    p.holdCounter = holdCounter;
    p.randomState = random;

    if constexpr (ramping)
    {
        p.rateSmoother = smoothers.rate;
        p.jitterSmoother = smoothers.jitter;
        p.aliasSmoother = smoothers.alias;
        p.driveSmoother = smoothers.drive;
        p.noiseSmoother = smoothers.noise;
        p.mixSmoother = smoothers.mix;
        p.outputSmoother = smoothers.output;
        p.powerSmoother = smoothers.power;
    }
}

template <int fixedChannels>
void runChain (VYKAudioProcessor& p, float* const* channelData, int numInputs, int numSamples,
               const BlockSetup& block) noexcept
{
    const bool ramping = p.rateSmoother.isSmoothing() || p.jitterSmoother.isSmoothing() || p.aliasSmoother.isSmoothing()
                      || p.driveSmoother.isSmoothing() || p.noiseSmoother.isSmoothing() || p.mixSmoother.isSmoothing()
                      || p.outputSmoother.isSmoothing() || p.powerSmoother.isSmoothing();

    if (ramping)
        runChain<fixedChannels, true> (p, channelData, numInputs, numSamples, block);
    else
        runChain<fixedChannels, false> (p, channelData, numInputs, numSamples, block);
}
} // namespace SignalChainBlock
