/*
 * Tests of VYKAudioProcessor's signal chain: the hold schedule, the declick crossfade, the power
 * and bypass fades, noise, gain ramps, channel handling and the reported tail. Each test writes
 * raw parameter values with Signals::setRaw, then prepares the processor with a sample rate,
 * channel count, block size and random seed, builds input with the Signals helpers and runs
 * processBlock. Results are checked through the output buffers and through internal fields such as
 * holdCounter, lastOutput, crossfadeRemaining and the smoothers. How many random draws a block
 * took is found by stepping the xorshift state from its value before the block to its value after,
 * which shows when holds and noise happened. Parameters set before prepare set the starting state.
 * Parameters set after prepare reach the chain as changes during processing.
 */
#include "helpers/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Used both as raw parameter values outside any valid range and as input samples the chain has to
// handle.
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Declaration order gives the raw character values 0 to 5, so the literals 3.0f and 5.0f in later
// tests pick sixteenBit and broken, and loops step through the enumerators as integers.
enum Character { clean, sampler, eightBit, sixteenBit, dac, broken };

/** Number of xorshift steps from one random state to another (the chain's draws). */
int drawsBetween (std::uint32_t from, std::uint32_t to)
{
    // The loop stops after 10,000,000 steps, so an unreachable target returns that cap instead of
    // hanging; equal states return 0.
    int count = 0;

    for (auto s = from; s != to && count < 10000000; ++count)
    {
        // A state of zero stays zero under these three shifts, so counting from zero toward any
        // other state always runs to the cap.
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
    }

    return count;
}

/** Samples (in a run of one-sample blocks) on which a new held value was taken: with
    "Clean", no noise and no dither the only draw of a sample is r1 on a hold. */
std::vector<int> holdSamples (VYKAudioProcessor& processor, int numSamples)
{
    // Only sample 0 of channel 0 is written, but the buffer has as many channels as the
    // processor's input bus so processBlock sees the full layout.
    std::vector<int> holds;
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), 1);
    juce::MidiBuffer midi;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto before = processor.getRandomState();
        // The input is written again for every sample because processBlock replaces the buffer's
        // contents with its output in place.
        buffer.setSample (0, 0, 0.1f);
        processor.processBlock (buffer, midi);
        // More than one draw in a single sample would mean something other than the hold drew, so
        // the expectation fails and the index list would be wrong.
        const int draws = drawsBetween (before, processor.getRandomState());
        EXPECT_LE (draws, 1);
        if (draws == 1)
            holds.push_back (i);
    }

    return holds;
}

// gtest builds a fresh fixture for each test. Tests that prepare this processor again inside a
// loop keep the raw parameter values from earlier passes.
class SignalChain : public ::testing::Test
{
protected:
    VYKAudioProcessor processor;
    juce::MidiBuffer midi;

    void process (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); }
};
} // namespace

// Each rate gets its own processor, so the fractional hold counter always starts from a fresh
// prepare.
TEST_F (SignalChain, HoldsOnTheFractionalSchedule)
{
    // 44100 / 12000 = 3.675 samples per hold, the fraction carried from hold to hold. A rate
    // that is not finite is read as its default 12000 Hz, so the hold keeps running.
    const std::vector<int> expected { 0, 4, 8, 12, 15, 19, 23, 26, 30, 34, 37 };

    for (float rate : { 12000.0f, notANumber, infinity, -infinity })
    {
        VYKAudioProcessor p;
        Signals::setRaw (p.rateParameter, rate);
        Signals::prepare (p, 44100.0, 1);
        auto holds = holdSamples (p, 40);
        EXPECT_EQ (holds, expected) << "rate " << rate;
        // NaN and infinite rates must not leave the accumulated hold counter non-finite either.
        EXPECT_TRUE (std::isfinite (p.holdCounter));
    }
}

TEST_F (SignalChain, HoldsEverySampleAtOrAboveTheSampleRate)
{
    // At 96000 Hz the rate equals the sample rate, which covers the boundary case. At the lower
    // sample rates the rate is above it. Either way every one-sample block must take a new held
    // value.
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        Signals::setRaw (processor.rateParameter, 96000.0f);
        Signals::prepare (processor, sampleRate, 1);
        const auto holds = holdSamples (processor, 50);
        EXPECT_EQ (holds.size(), 50u) << sampleRate;
    }
}

TEST_F (SignalChain, FirstBlockAfterPrepareStartsNoCrossfadeOrRamp)
{
    // These values are set before prepare, so they form the starting state and not a change the
    // first block has to declick or ramp toward.
    Signals::setRaw (processor.characterParameter, 3.0f);
    Signals::setRaw (processor.bitsParameter, 5.0f);
    Signals::setRaw (processor.outputParameter, -6.0f);
    Signals::prepare (processor, 48000.0, 2);

    auto buffer = Signals::bufferOf (Signals::sine (64, 440.0, 48000.0, 0.5f), 2);
    process (buffer);
    EXPECT_EQ (processor.crossfadeRemaining, 0);
    EXPECT_FALSE (processor.outputSmoother.isSmoothing());
    EXPECT_FALSE (processor.rateSmoother.isSmoothing());
    // -6 dB is 10^(-6/20) = 10^-0.3, about 0.501. The output smoother has to sit at that value
    // already, not start a ramp toward it.
    EXPECT_FLOAT_EQ (processor.outputSmoother.getCurrentValue(), std::pow (10.0f, -0.3f));
}

TEST_F (SignalChain, DeclickCrossfadeStartsAtTheFrozenOutput)
{
    // Length max (16, round (0.006 x rate)); the weight (3 - 2a) a^2 runs from 0 toward 1.
    struct Case { double sampleRate; int length; };
    // 0.006 x 44100 = 264.6 rounds to 265, and 0.006 x 96000 = 576. At 2000 Hz, 0.006 x 2000 = 12
    // is raised to the minimum of 16.
    const Case cases[] { { 44100.0, 265 }, { 48000.0, 288 }, { 96000.0, 576 }, { 2000.0, 16 } };

    for (const auto& c : cases)
    {
        // Both twins get the same settings, seed 555 and 1000-sample lead-in, so their holds,
        // draws and filter states match exactly up to the bit change.
        VYKAudioProcessor declicked, undeclicked;
        for (auto* p : { &declicked, &undeclicked })
        {
            Signals::setRaw (p->rateParameter, 8000.0f);
            Signals::prepare (*p, c.sampleRate, 2, 512, 555u);
            auto lead = Signals::bufferOf (Signals::sine (1000, 220.0, c.sampleRate, 0.6f), 2);
            p->processBlock (lead, midi);
            // The bit depth changes only after the lead-in, so the next processed sample is the
            // first that sees a discrete change.
            Signals::setRaw (p->bitsParameter, 4.0f);
        }

        // The twin takes the new bit depth without a crossfade: what the declicked one fades to.
        undeclicked.lastBits = 4;
        // The declicked twin's last lead-in output is where its crossfade must start.
        const float frozen[2] { declicked.lastOutput[0], declicked.lastOutput[1] };

        // Twenty samples past the crossfade length cover the stretch where the weight is clamped
        // at 1 and the twins' outputs must agree.
        const auto tail = Signals::sine (c.length + 20, 220.0, c.sampleRate, 0.6f, 0.3);
        juce::AudioBuffer<float> one (2, 1);

        for (int j = 0; j < c.length + 20; ++j)
        {
            for (auto* p : { &declicked, &undeclicked })
            {
                one.setSample (0, 0, tail[static_cast<size_t> (j)]);
                // Channel 1 gets the inverted signal so a mix-up between channels would show.
                one.setSample (1, 0, -tail[static_cast<size_t> (j)]);
                p->processBlock (one, midi);
            }

            if (j == 0)
            {
                // crossfadeLength is set on the first sample that sees the change, and it depends
                // on the sample rate as listed in the cases.
                EXPECT_EQ (declicked.crossfadeLength, c.length) << c.sampleRate;
                EXPECT_EQ (declicked.lastOutput[0], frozen[0]) << "weight 0 on the first sample";
                EXPECT_EQ (declicked.lastOutput[1], frozen[1]);
            }

            // For length 265 and j = 100, a = 0.377 and w = (3 - 0.755) x 0.142, about 0.320. From
            // j = length on, a is clamped to 1 and w is 1.
            const float a = std::min (1.0f, static_cast<float> (j) / static_cast<float> (c.length));
            const float w = (3.0f - 2.0f * a) * a * a;
            for (int k = 0; k < 2; ++k)
                EXPECT_NEAR (declicked.lastOutput[k], frozen[k] + (undeclicked.lastOutput[k] - frozen[k]) * w, 1.0e-6f)
                    << c.sampleRate << " sample " << j;
        }

        // After length + 20 samples the crossfade has run out, and the undeclicked twin never
        // started one.
        EXPECT_EQ (declicked.crossfadeRemaining, 0);
        EXPECT_EQ (undeclicked.crossfadeRemaining, 0);
    }
}

TEST_F (SignalChain, EachDiscreteChangeRestartsTheCrossfade)
{
    Signals::prepare (processor, 44100.0, 2);
    auto buffer = Signals::bufferOf (Signals::sine (100, 300.0, 44100.0, 0.5f), 2);
    process (buffer);
    // The 100 warm-up samples change nothing discrete, so no crossfade starts.
    EXPECT_EQ (processor.crossfadeRemaining, 0);

    struct Change { std::atomic<float>* parameter; float value; };
    // Character, bits, quantize and dither are the discrete parameters. Each one must start the
    // declick on its own.
    const Change changes[] { { processor.characterParameter, 4.0f }, { processor.bitsParameter, 7.0f },
                             { processor.quantizeParameter, 2.0f }, { processor.ditherParameter, 1.0f } };

    for (const auto& change : changes)
    {
        // From the second pass on, this block starts with 164 samples of the previous crossfade
        // left (264 - 100), so the change lands mid-fade.
        process (buffer);
        // The output before the change is what the new crossfade must fade from, even while an
        // older crossfade is still running.
        const float before[2] { processor.lastOutput[0], processor.lastOutput[1] };
        Signals::setRaw (change.parameter, change.value);
        juce::AudioBuffer<float> one (2, 1);
        process (one);
        // At 44100 Hz the length is 265. The one processed sample has used one step, which leaves
        // 264.
        EXPECT_EQ (processor.crossfadeLength, 265);
        EXPECT_EQ (processor.crossfadeRemaining, 264) << "a change during a running crossfade restarts it";
        EXPECT_EQ (processor.crossfadeFrom[0], before[0]);
        EXPECT_EQ (processor.crossfadeFrom[1], before[1]);
    }

    // A value that only rounds to the same choice is no change.
    Signals::setRaw (processor.bitsParameter, 7.3f);
    // These 300 samples are more than the 264 left from the dither change. A remaining count of 0
    // therefore shows that 7.3 did not start a new crossfade.
    process (buffer);
    process (buffer);
    process (buffer);
    EXPECT_EQ (processor.crossfadeRemaining, 0);
}

TEST_F (SignalChain, PowerOffPassesTheInputBitForBit)
{
    Signals::setRaw (processor.outputParameter, 12.0f);
    Signals::setRaw (processor.mixParameter, 30.0f);
    Signals::setRaw (processor.characterParameter, 5.0f);
    Signals::setRaw (processor.noiseParameter, -30.0f);
    // Prepare runs before power is switched off, so the switch-off is a change during processing
    // and starts the ramp.
    Signals::prepare (processor, 44100.0, 2);

    // Switch off, then let the 15 ms (661-sample) ramp run out.
    Signals::setRaw (processor.powerParameter, 0.0f);
    auto ramp = Signals::bufferOf (Signals::sine (661, 500.0, 44100.0, 0.7f), 2);
    process (ramp);
    EXPECT_FALSE (processor.powerSmoother.isSmoothing());

    auto input = Signals::bufferOf (Signals::noise (4096, 0.9f, 3u), 2);
    // A NaN, a negative infinity and a huge finite value are placed in the input to check how the
    // switched-off path treats them.
    input.setSample (0, 100, notANumber);
    input.setSample (1, 200, -infinity);
    input.setSample (0, 300, 1.0e30f);
    auto output = input;
    process (output);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
        {
            const float x = input.getSample (c, i);
            // Non-finite input samples come out as 0. Every finite sample, even 1e30, passes
            // exactly, untouched by the +12 dB output, the 30 % mix or the noise.
            EXPECT_EQ (output.getSample (c, i), std::isfinite (x) ? x : 0.0f) << c << ", " << i;
        }
}

TEST_F (SignalChain, PowerRampIsLinearBetweenDryAndWet)
{
    // While the power ramp runs, the output moves linearly from dry to wet.
    Signals::setRaw (processor.powerParameter, 0.0f);
    Signals::setRaw (processor.mixParameter, 0.0f);
    Signals::setRaw (processor.outputParameter, -6.0f);
    Signals::prepare (processor, 44100.0, 1);
    auto buffer = Signals::bufferOf (std::vector<float> (661, 0.5f), 1);
    // Power is off at prepare and switched on just before the block, so all 661 samples fall
    // inside the ramp.
    Signals::setRaw (processor.powerParameter, 1.0f);
    process (buffer);

    // This is -6 dB, about 0.501. With mix at 0 the wet path is the input times this gain.
    const float gain = std::pow (10.0f, -0.3f);
    for (int i : { 0, 100, 330, 660 })
    {
        // The ramp advances before each sample is used, so sample 0 is already 1/661 wet and
        // sample 660 is fully wet. For example, i = 330 gives power 0.5008 and an expected output
        // of about 0.375.
        const float power = static_cast<float> (i + 1) / 661.0f;
        EXPECT_NEAR (buffer.getSample (0, i), 0.5f + (0.5f * gain - 0.5f) * power, 1.0e-5f) << i;
    }
}

TEST_F (SignalChain, MixZeroGivesInputTimesOutputGain)
{
    for (float outputDb : { -24.0f, -6.0f, 0.0f, 12.0f })
    {
        Signals::setRaw (processor.mixParameter, 0.0f);
        Signals::setRaw (processor.outputParameter, outputDb);
        Signals::setRaw (processor.characterParameter, 2.0f);
        // Each pass prepares the fixture processor again, so the new output level is the starting
        // gain and no ramp runs.
        Signals::prepare (processor, 48000.0, 2);

        auto input = Signals::bufferOf (Signals::sine (2048, 1000.0, 48000.0, 0.8f), 2);
        auto output = input;
        process (output);
        const float gain = std::pow (10.0f, outputDb * 0.05f);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 2048; ++i)
                ASSERT_NEAR (output.getSample (c, i), input.getSample (c, i) * gain, 1.0e-6f * std::max (1.0f, gain))
                    << outputDb << " dB, sample " << i;
    }
}

TEST_F (SignalChain, NoiseDrawsOnlyAboveTheOffThreshold)
{
    // Stereo: above -95.95 dB each sample draws once per channel for the noise, on top of the holds.
    auto draws = [this] (float noiseDb)
    {
        VYKAudioProcessor p;
        Signals::setRaw (p.noiseParameter, noiseDb);
        Signals::prepare (p, 44100.0, 2, 512, 777u);
        auto buffer = Signals::bufferOf (Signals::sine (3000, 440.0, 44100.0, 0.5f), 2);
        const auto before = p.getRandomState();
        p.processBlock (buffer, midi);
        return drawsBetween (before, p.getRandomState());
    };

    const int quiet = draws (-96.0f);
    // Holds fall at k x 3.675 for k = 0 to 816. The last is 2998.8, on sample 2999, and k = 817
    // would give 3002.5, past the block. That makes 817 draws.
    EXPECT_EQ (quiet, 817) << "one r1 per hold: ceil (3000 / 3.675)";
    EXPECT_EQ (draws (-95.95f), quiet);
    // The noise gate opens between -95.95 and -95.9 dB. Above it each stereo sample adds two
    // draws.
    EXPECT_EQ (draws (-95.9f), quiet + 2 * 3000);
    EXPECT_EQ (draws (-24.0f), quiet + 2 * 3000);
    EXPECT_EQ (draws (notANumber), quiet) << "a noise level that is not a number adds none";
    EXPECT_EQ (draws (infinity), quiet) << "nor does an infinite one";

    // Turned down to -96 dB, the draws stop once the 30 ms ramp has run.
    Signals::setRaw (processor.noiseParameter, -40.0f);
    // The first block runs at -40 dB. The second runs the whole 30 ms ramp (0.03 x 44100 = 1323
    // samples) down to -96 dB. Only the third block is measured.
    Signals::prepare (processor, 44100.0, 2, 512, 777u);
    auto buffer = Signals::bufferOf (Signals::sine (1323, 440.0, 44100.0, 0.5f), 2);
    process (buffer);
    Signals::setRaw (processor.noiseParameter, -96.0f);
    process (buffer);
    auto before = processor.getRandomState();
    process (buffer);
    // The bound of 1323 / 3 + 2 = 443 allows the roughly 360 hold draws (1323 / 3.675) but not the
    // 2646 that noise would add.
    EXPECT_LT (drawsBetween (before, processor.getRandomState()), 1323 / 3 + 2);
}

TEST_F (SignalChain, NoiseIsAddedAtItsLevel)
{
    Signals::setRaw (processor.noiseParameter, -40.0f);
    Signals::setRaw (processor.aliasParameter, 100.0f);
    Signals::prepare (processor, 48000.0, 1);
    // One second of silent input, so the output is the noise alone.
    auto buffer = Signals::bufferOf (std::vector<float> (48000, 0.0f), 1);
    process (buffer);

    // Uniform noise in -g..g has an RMS of g / sqrt 3; the DC blocker hardly touches it.
    EXPECT_NEAR (Signals::rms (buffer, 0, 4800, 48000), 0.01f / std::sqrt (3.0f), 0.0005f);
}

TEST_F (SignalChain, EmptyBlockChangesNothing)
{
    Signals::prepare (processor, 44100.0, 2);
    auto warm = Signals::bufferOf (Signals::sine (300, 440.0, 44100.0, 0.5f), 2);
    // Warm-up puts non-zero values into the filter, DC and output state, so a change made by the
    // empty block would show.
    process (warm);

    // These changes are pending: a block with samples would pick them up.
    Signals::setRaw (processor.rateParameter, 3000.0f);
    Signals::setRaw (processor.bitsParameter, 3.0f);
    const auto before = processor.getRandomState();
    const double counter = processor.holdCounter;
    const float states[] { processor.antiAliasState1[0], processor.reconstructionState[1], processor.dcLastOutput[0], processor.lastOutput[1] };

    juce::AudioBuffer<float> empty (2, 0);
    process (empty);

    EXPECT_EQ (processor.getRandomState(), before);
    EXPECT_EQ (processor.holdCounter, counter);
    // lastBits stays at its default of 12 and the rate target stays at 12000. So an empty block
    // does not even read the parameters, which could otherwise set off a crossfade or ramp with no
    // samples to run it.
    EXPECT_EQ (processor.lastBits, 12);
    EXPECT_EQ (processor.crossfadeRemaining, 0);
    EXPECT_EQ (processor.rateSmoother.getTargetValue(), 12000.0f);
    EXPECT_FALSE (processor.rateSmoother.isSmoothing());
    const float after[] { processor.antiAliasState1[0], processor.reconstructionState[1], processor.dcLastOutput[0], processor.lastOutput[1] };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (after[i], states[i]);
}

TEST_F (SignalChain, MonoLeavesSlotOneAlone)
{
    Signals::prepare (processor, 44100.0, 1);
    // After a mono prepare, marker values are written into the second channel's state slots to
    // show whether processing touches them.
    processor.antiAliasState1[1] = 0.25f;
    processor.reconstructionState[1] = -0.5f;
    processor.heldSample[1] = 0.125f;
    processor.dcLastOutput[1] = 0.75f;

    auto buffer = Signals::bufferOf (Signals::sine (2000, 440.0, 44100.0, 0.5f), 1);
    process (buffer);

    EXPECT_EQ (processor.antiAliasState1[1], 0.25f);
    EXPECT_EQ (processor.reconstructionState[1], -0.5f);
    EXPECT_EQ (processor.heldSample[1], 0.125f);
    EXPECT_EQ (processor.dcLastOutput[1], 0.75f);
    // The input sine's RMS is about 0.354. Staying above 0.3 shows channel 0 really was processed.
    EXPECT_GT (Signals::rms (buffer, 0, 500, 2000), 0.3f);
}

TEST_F (SignalChain, MissingParametersReadAsDefaults)
{
    VYKAudioProcessor withDefaults;
    // This twin keeps its own parameter objects at their defaults and shares seed 31 with the
    // processor under test.
    Signals::prepare (withDefaults, 48000.0, 2, 512, 31u);

    // Odd values behind the pointers prove that none of them is read.
    for (auto* p : { processor.powerParameter, processor.characterParameter, processor.bitsParameter,
                     processor.rateParameter, processor.jitterParameter, processor.aliasParameter,
                     processor.driveParameter, processor.noiseParameter, processor.quantizeParameter,
                     processor.ditherParameter, processor.mixParameter, processor.outputParameter })
        p->store (3.0f);

    // The first pointer is saved separately so the restore at the end can be checked.
    auto* const saved = processor.powerParameter;
    // The test takes the addresses of the pointer members, so writing nullptr through them removes
    // the parameters from the processor itself.
    std::atomic<float>** pointers[] { &processor.powerParameter, &processor.characterParameter, &processor.bitsParameter,
                                      &processor.rateParameter, &processor.jitterParameter, &processor.aliasParameter,
                                      &processor.driveParameter, &processor.noiseParameter, &processor.quantizeParameter,
                                      &processor.ditherParameter, &processor.mixParameter, &processor.outputParameter };
    std::atomic<float>* kept[12] {};
    for (size_t i = 0; i < 12; ++i)
    {
        kept[i] = *pointers[i];
        *pointers[i] = nullptr;
    }

    // Prepare also runs with the null pointers, so both prepare and processBlock must fall back to
    // defaults.
    Signals::prepare (processor, 48000.0, 2, 512, 31u);
    auto a = Signals::bufferOf (Signals::sine (4096, 330.0, 48000.0, 0.7f), 2);
    auto b = a;
    process (a);
    withDefaults.processBlock (b, midi);

    // The output must match the default twin bit for bit. The 3.0 values still behind the saved
    // pointers would change it if any of them were read.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << c << ", " << i;

    // Putting the pointers back leaves the processor the way it was before the nulling.
    for (size_t i = 0; i < 12; ++i)
        *pointers[i] = kept[i];
    EXPECT_EQ (processor.powerParameter, saved);
}

TEST_F (SignalChain, BlockSizeDoesNotChangeTheOutput)
{
    // The sizes include single samples, an odd size and 1000, which does not divide 6000, so block
    // boundaries land in many places.
    const int blockSizes[] { 1, 7, 64, 512, 1000, 4096 };
    const auto input = Signals::noise (6000, 0.8f, 11u);
    juce::AudioBuffer<float> first;

    for (int blockSize : blockSizes)
    {
        VYKAudioProcessor p;
        // Character 5, jitter, noise and dither all draw random numbers. The output stays the same
        // only if the draws happen in the same order wherever the blocks split.
        Signals::setRaw (p.characterParameter, 5.0f);
        Signals::setRaw (p.jitterParameter, 60.0f);
        Signals::setRaw (p.noiseParameter, -50.0f);
        Signals::setRaw (p.ditherParameter, 1.0f);
        Signals::setRaw (p.rateParameter, 7000.0f);
        Signals::prepare (p, 44100.0, 2, blockSize, 2024u);
        auto buffer = Signals::bufferOf (input, 2);
        Signals::processInBlocks (p, buffer, blockSize);

        // The first block size gives the reference output that the others must match exactly.
        if (first.getNumSamples() == 0)
        {
            first = buffer;
            continue;
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (c, i), first.getSample (c, i)) << "block size " << blockSize << ", sample " << i;
    }
}

TEST_F (SignalChain, PrepareResetsSoARerunMatches)
{
    Signals::setRaw (processor.characterParameter, 1.0f);
    Signals::setRaw (processor.noiseParameter, -60.0f);
    Signals::setRaw (processor.jitterParameter, 40.0f);
    const auto input = Signals::sine (3000, 700.0, 96000.0, 0.9f);

    Signals::prepare (processor, 96000.0, 2, 256, 8u);
    auto first = Signals::bufferOf (input, 2);
    Signals::processInBlocks (processor, first, 256);

    // Preparing again with the same seed must reset every piece of state the first run changed,
    // since the second run has to match it bit for bit.
    Signals::prepare (processor, 96000.0, 2, 256, 8u);
    auto second = Signals::bufferOf (input, 2);
    Signals::processInBlocks (processor, second, 256);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ (first.getSample (c, i), second.getSample (c, i)) << i;
}

TEST_F (SignalChain, KeepsASineAtItsLevel)
{
    // The defaults (12 bits, 12 kHz hold, 55 % alias) keep a 1 kHz tone at its level, mono
    // and stereo, at the usual sample rates.
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (int channels : { 1, 2 })
        {
            VYKAudioProcessor p;
            Signals::prepare (p, sampleRate, channels);
            // Half a second of samples. The level is measured over the second half, after any
            // start-up transient.
            const int n = static_cast<int> (sampleRate / 2);
            auto buffer = Signals::bufferOf (Signals::sine (n, 1000.0, sampleRate, 0.5f), channels);
            Signals::processInBlocks (p, buffer, 480);

            for (int c = 0; c < channels; ++c)
            {
                const float level = Signals::rms (buffer, c, n / 2, n);
                // 0.5 / sqrt 2, about 0.354, is the input sine's RMS. The output must be within 1
                // dB of it.
                EXPECT_NEAR (juce::Decibels::gainToDecibels (level / (0.5f / std::sqrt (2.0f))), 0.0f, 1.0f)
                    << sampleRate << " Hz, " << channels << " channels";
            }
        }
}

TEST_F (SignalChain, LowRateAliasesAndLowBitsQuantise)
{
    // At a 1 kHz hold rate and full alias, a 700 Hz tone folds to 300 Hz; at 2 bits the
    // held values take only the levels -1, 0, 1.
    Signals::setRaw (processor.rateParameter, 1000.0f);
    Signals::setRaw (processor.aliasParameter, 100.0f);
    Signals::setRaw (processor.bitsParameter, 2.0f);
    Signals::prepare (processor, 48000.0, 1);

    auto buffer = Signals::bufferOf (Signals::sine (48000, 700.0, 48000.0, 0.9f), 1);
    // One-sample blocks let the test read the held value after every sample.
    juce::AudioBuffer<float> one (1, 1);
    for (int i = 0; i < 48000; ++i)
    {
        one.setSample (0, 0, buffer.getSample (0, i));
        process (one);
        const float held = processor.heldSample[0];
        // The values must be exactly -1, 0 or 1, not just close to them.
        ASSERT_TRUE (held == -1.0f || held == 0.0f || held == 1.0f) << held;
        buffer.setSample (0, i, one.getSample (0, 0));
    }

    // Correlate the second half with 300 Hz and 700 Hz: the alias dominates.
    auto energyAt = [&buffer] (double hz)
    {
        double re = 0.0, im = 0.0;
        for (int i = 24000; i < 48000; ++i)
        {
            const double phase = Signals::twoPi * hz * i / 48000.0;
            re += static_cast<double> (buffer.getSample (0, i)) * std::cos (phase);
            im += static_cast<double> (buffer.getSample (0, i)) * std::sin (phase);
        }
        return std::sqrt (re * re + im * im);
    };

    // At a 1000 Hz hold, the 700 Hz tone folds to 1000 - 700 = 300 Hz, which must hold at least
    // 1.5 times the energy left at 700 Hz.
    EXPECT_GT (energyAt (300.0), 1.5 * energyAt (700.0));
}

TEST_F (SignalChain, NonFiniteLevelsReadAsZeroDecibels)
{
    // Drive and output ride multiplicative ramps: a level that is not finite is taken as
    // 0 dB, both when preparing and when it arrives mid-stream.
    for (float bad : { notANumber, infinity, -infinity })
        for (bool isDrive : { true, false })
        {
            // Both processors use seed 5, so the only difference between them is the bad level.
            VYKAudioProcessor broken, reference;
            auto param = [&] (VYKAudioProcessor& p) { return isDrive ? p.driveParameter : p.outputParameter; };
            Signals::setRaw (param (broken), bad);
            Signals::prepare (broken, 44100.0, 2, 512, 5u);
            Signals::prepare (reference, 44100.0, 2, 512, 5u);

            auto a = Signals::bufferOf (Signals::sine (2000, 440.0, 44100.0, 0.5f), 2);
            auto b = a;
            broken.processBlock (a, midi);
            reference.processBlock (b, midi);
            // Channel 0 must match the 0 dB reference exactly, which shows the bad value was read
            // as 0 dB at prepare.
            for (int i = 0; i < 2000; ++i)
                ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << bad << (isDrive ? " drive" : " output");

            // From +6 dB to a bad value mid-stream: a ramp to 0 dB, never silence or NaN.
            Signals::setRaw (param (broken), 6.0f);
            Signals::prepare (broken, 44100.0, 2);
            Signals::setRaw (param (broken), bad);
            auto c = Signals::bufferOf (Signals::sine (4410, 440.0, 44100.0, 0.5f), 2);
            broken.processBlock (c, midi);
            for (int i = 0; i < 4410; ++i)
                ASSERT_TRUE (std::isfinite (c.getSample (0, i)));
            // The first 1000 samples must not collapse toward silence while the ramp runs from +6
            // dB.
            EXPECT_GT (Signals::rms (c, 0, 0, 1000), 0.2f);
            // By the second half the ramp has reached 0 dB, so the output RMS is close to the
            // sine's 0.354.
            EXPECT_NEAR (Signals::rms (c, 0, 2205, 4410), 0.5f / std::sqrt (2.0f), 0.05f);
        }
}

TEST_F (SignalChain, SameSeedSameOutput)
{
    auto run = [this] (std::uint32_t seed)
    {
        VYKAudioProcessor p;
        Signals::setRaw (p.characterParameter, 5.0f);
        Signals::setRaw (p.jitterParameter, 80.0f);
        Signals::setRaw (p.noiseParameter, -40.0f);
        Signals::setRaw (p.ditherParameter, 1.0f);
        // The seed is the only argument that differs between runs.
        Signals::prepare (p, 48000.0, 2, 512, seed);
        auto buffer = Signals::bufferOf (Signals::sine (8192, 440.0, 48000.0, 0.5f), 2);
        Signals::processInBlocks (p, buffer, 512);
        return buffer;
    };

    const auto a = run (1234u);
    const auto b = run (1234u);
    const auto c = run (4321u);
    int differing = 0;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8192; ++i)
        {
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << i;
            // Samples that differ from the other seed's run are counted across both channels.
            differing += a.getSample (ch, i) != c.getSample (ch, i) ? 1 : 0;
        }

    // Over 8000 of the 16384 samples must differ, so the seed affects most of the signal, not just
    // a few samples.
    EXPECT_GT (differing, 8000) << "another seed gives another noise";
}

TEST_F (SignalChain, GlitchesStretchHoldsOnlyForBroken)
{
    // With jitter 0 "Clean" holds every 3.675 samples; "Broken" draws r2 each hold and now
    // and then stretches an interval 1.35 to 3 times.
    auto longestGap = [] (int character)
    {
        VYKAudioProcessor p;
        Signals::setRaw (p.characterParameter, static_cast<float> (character));
        // With 24 bits and full alias the held value follows the input closely.
        Signals::setRaw (p.bitsParameter, 24.0f);
        Signals::setRaw (p.aliasParameter, 100.0f);
        Signals::prepare (p, 44100.0, 1, 512, 99u);
        juce::AudioBuffer<float> one (1, 1);
        juce::MidiBuffer none;
        int gap = 0, longest = 0;
        float lastHeld = p.heldSample[0];

        for (int i = 0; i < 20000; ++i)
        {
            // The input moves 0.37 rad every sample, so each new hold changes heldSample and shows
            // up as the end of a gap.
            one.setSample (0, 0, 0.5f * static_cast<float> (std::sin (i * 0.37 + 1.0)));
            p.processBlock (one, none);
            if (p.heldSample[0] != lastHeld)
            {
                longest = std::max (longest, gap);
                gap = 0;
                lastHeld = p.heldSample[0];
            }
            else
                ++gap;
        }
        return longest;
    };

    // Clean intervals are 3 or 4 samples long, which leaves at most 3 samples without a change.
    EXPECT_LE (longestGap (clean), 3);
    // A gap of 6 means an interval of at least 7 samples, about 1.9 x 3.675, which the regular
    // schedule never produces.
    EXPECT_GE (longestGap (broken), 6);
}

TEST_F (SignalChain, OutputRampsUpFromSilence)
{
    // An output level at or below -100 dB (only a value outside the parameter's range gets
    // there) is silence, yet the multiplicative ramp back up must still run: a ramp that
    // starts at exactly 0 would compute 0 x infinity and stay silent for its whole length.
    Signals::setRaw (processor.outputParameter, -1000.0f);
    Signals::prepare (processor, 44100.0, 1);
    auto quiet = Signals::bufferOf (std::vector<float> (441, 0.5f), 1);
    process (quiet);
    // After 441 samples (10 ms) the output is still effectively silent.
    EXPECT_LT (std::abs (quiet.getSample (0, 440)), 1.0e-4f);

    Signals::setRaw (processor.outputParameter, 0.0f);
    Signals::setRaw (processor.mixParameter, 0.0f);
    auto ramp = Signals::bufferOf (std::vector<float> (1102, 0.5f), 1);
    // Output and mix both move toward their new values during this block.
    process (ramp);

    // Mix moves to 0 too, so the output is the input times the rising output gain.
    for (int i : { 551, 826, 1000 })
        EXPECT_GT (ramp.getSample (0, i), ramp.getSample (0, i - 100) * 1.2f) << i;
    // By the last of the 1102 samples the gain has reached unity.
    EXPECT_NEAR (ramp.getSample (0, 1101), 0.5f, 1.0e-5f);
}

TEST_F (SignalChain, BufferWithFewerChannelsThanTheBusIsSafe)
{
    // A caller may pass fewer channels than the stereo layout has: only those are touched.
    Signals::prepare (processor, 48000.0, 2);
    auto mono = Signals::bufferOf (Signals::sine (1024, 440.0, 48000.0, 0.5f), 1);
    process (mono);
    EXPECT_GT (Signals::rms (mono, 0, 512, 1024), 0.25f);
    // heldSample[1] is still 0 after prepare, which shows the missing second channel was never
    // written.
    EXPECT_EQ (processor.heldSample[1], 0.0f);

    // A buffer with no channels but 256 samples must leave the hold counter finite.
    juce::AudioBuffer<float> none (0, 256);
    process (none);
    EXPECT_TRUE (std::isfinite (processor.holdCounter));
}

TEST_F (SignalChain, HostBypassSoundsLikeSwitchingThePowerOffAndOn)
{
    // The host's bypass and the power switch take the same 15 ms fades and leave the
    // chain running underneath, so the same input gives the same output sample for sample,
    // while the power parameter itself never moves under the bypass.
    auto run = [] (bool throughHostBypass)
    {
        VYKAudioProcessor p;
        Signals::setRaw (p.characterParameter, static_cast<float> (broken));
        Signals::setRaw (p.bitsParameter, 4.0f);
        Signals::setRaw (p.rateParameter, 3000.0f);
        Signals::setRaw (p.jitterParameter, 60.0f);
        Signals::setRaw (p.noiseParameter, -50.0f);
        Signals::setRaw (p.ditherParameter, 1.0f);
        Signals::prepare (p, 44100.0, 2, 512, 777u);
        // The twelve 512-sample blocks come from one long buffer so the two runs can be compared
        // as a whole.
        auto buffer = Signals::bufferOf (Signals::sine (512 * 12, 110.0, 44100.0, 0.8f), 2);
        juce::MidiBuffer noMidi;

        for (int block = 0; block < 12; ++block)
        {
            // Blocks 3 to 7 are off, by host bypass in one run and by the power parameter in the
            // other.
            const bool off = block >= 3 && block < 8;
            // This JUCE constructor refers to the channel data of buffer instead of copying it, so
            // processing each piece writes the result into buffer.
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, block * 512, 512);

            if (throughHostBypass)
            {
                if (off)
                    p.processBlockBypassed (piece, noMidi);
                else
                    p.processBlock (piece, noMidi);

                // The host bypass must leave the power parameter at 1 in every block.
                EXPECT_EQ (p.powerParameter->load(), 1.0f);
            }
            else
            {
                Signals::setRaw (p.powerParameter, off ? 0.0f : 1.0f);
                p.processBlock (piece, noMidi);
            }
        }

        return buffer;
    };

    const auto bypassed = run (true);
    const auto switched = run (false);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < bypassed.getNumSamples(); ++i)
            ASSERT_EQ (bypassed.getSample (c, i), switched.getSample (c, i)) << c << ", " << i;

    // The fade out ends within the bypass's first block: from there the input is untouched.
    const auto input = Signals::bufferOf (Signals::sine (512 * 12, 110.0, 44100.0, 0.8f), 2);
    // The fade starts at sample 1536 and takes 661 samples, so from sample 2197 to 4095 the output
    // must equal the input exactly.
    for (int i = 3 * 512 + 661; i < 8 * 512; ++i)
        ASSERT_EQ (bypassed.getSample (0, i), input.getSample (0, i)) << i;
    // The first bypassed sample still differs from the input, which shows the bypass fades in
    // rather than switching at once.
    EXPECT_GT (std::abs (bypassed.getSample (0, 3 * 512) - input.getSample (0, 3 * 512)), 0.0f) << "bypass fades, not cuts";
}

TEST_F (SignalChain, LeavingTheHostBypassDoesNotReplayTheSoundItStoppedWith)
{
    // A low, loud note at the lowest rate leaves a large held value and filter state. The
    // host bypasses the plug-in, a second of silence passes, and the bypass ends while the
    // input is still silent: what comes out must be silence, not the note's old state.
    for (int numChannels : { 1, 2 })
    {
        VYKAudioProcessor p;
        // At a 250 Hz hold rate each held value lasts 192 samples at 48 kHz, which leaves a large
        // value when the bypass begins.
        Signals::setRaw (p.rateParameter, 250.0f);
        Signals::prepare (p, 48000.0, numChannels, 480);
        auto note = Signals::bufferOf (Signals::sine (4800, 55.0, 48000.0, 0.8f), numChannels);
        Signals::processInBlocks (p, note, 480);

        // 100 blocks of 480 samples make one second at 48 kHz.
        for (int block = 0; block < 100; ++block)
        {
            juce::AudioBuffer<float> silence (numChannels, 480);
            // JUCE leaves a newly allocated buffer's contents undefined, so each silent block has
            // to be cleared explicitly.
            silence.clear();
            p.processBlockBypassed (silence, midi);
        }

        float peak = 0.0f;
        for (int block = 0; block < 10; ++block)
        {
            juce::AudioBuffer<float> silence (numChannels, 480);
            silence.clear();
            p.processBlock (silence, midi);
            for (int c = 0; c < numChannels; ++c)
                peak = std::max (peak, silence.getMagnitude (c, 0, 480));
        }

        // A peak below 1e-5 over the first 4800 samples after the bypass shows the stale held
        // value and filter state were dropped.
        EXPECT_LT (peak, 1.0e-5f) << numChannels << " channel(s)";
    }
}

TEST_F (SignalChain, ReactivatedWhileBypassedStartsAtTheInput)
{
    Signals::setRaw (processor.bitsParameter, 2.0f);
    Signals::prepare (processor, 44100.0, 1);
    auto bypassed = Signals::bufferOf (Signals::sine (1024, 440.0, 44100.0, 0.5f), 1);
    // The processor is left bypassed at 44100 Hz with 2-bit processing.
    processor.processBlockBypassed (bypassed, midi);

    // prepareToPlay is called directly at a new rate while the processor is still bypassed, as a
    // host would do.
    processor.prepareToPlay (48000.0, 512);
    const auto input = Signals::bufferOf (Signals::sine (512, 440.0, 48000.0, 0.5f), 1);
    auto output = input;
    processor.processBlockBypassed (output, midi);

    // The first bypassed block after the new prepare must equal the input exactly, with no fade
    // out of the processed sound.
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << i;
}

TEST_F (SignalChain, FallsBelowTheNoiseFloorWithinTheReportedTail)
{
    // The DC blocker lets go of what the held signal built up only slowly; the host is told
    // how long that takes, so that it keeps processing until the output has died away. The
    // worst case: a full-scale DC input (a low note is no worse) through the most drive,
    // the lowest rate, full jitter and the highest output level, then silence.
    const float floor = std::pow (10.0f, -96.0f / 20.0f);

    // Two sample rates, six characters and two DC levels of opposite sign make 24 cases.
    for (double sampleRate : { 44100.0, 192000.0 })
        for (int character = clean; character <= broken; ++character)
            for (float level : { 1.0f, -0.8f })
            {
                VYKAudioProcessor p;
                Signals::setRaw (p.characterParameter, static_cast<float> (character));
                Signals::setRaw (p.rateParameter, 250.0f);
                Signals::setRaw (p.jitterParameter, 100.0f);
                Signals::setRaw (p.driveParameter, 24.0f);
                Signals::setRaw (p.outputParameter, 12.0f);
                Signals::setRaw (p.bitsParameter, 24.0f);
                Signals::prepare (p, sampleRate, 2, 512);
                // The tail the processor reports, rounded up to whole samples.
                const int tailSamples = static_cast<int> (std::ceil (p.getTailLengthSeconds() * sampleRate));

                // One second of DC input builds up the state that the DC blocker lets go of only
                // slowly.
                auto loud = Signals::bufferOf (std::vector<float> (static_cast<size_t> (sampleRate), level), 2);
                Signals::processInBlocks (p, loud, 512);

                // The buffer runs one second past the reported tail, so output that is still
                // audible after the tail would be caught.
                juce::AudioBuffer<float> silence (2, tailSamples + static_cast<int> (sampleRate));
                silence.clear();
                Signals::processInBlocks (p, silence, 512);

                // This is the last sample above the floor in either channel.
                int lastAudible = -1;
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < silence.getNumSamples(); ++i)
                        if (std::abs (silence.getSample (c, i)) > floor)
                            lastAudible = std::max (lastAudible, i);

                EXPECT_LT (lastAudible, tailSamples)
                    << "character " << character << " at " << sampleRate << " Hz, level " << level << ": audible until "
                    << static_cast<double> (lastAudible) / sampleRate << " s";
                // The silence must show a real tail above 0.1, so the tail-length check cannot
                // pass just because the case left nothing behind.
                EXPECT_GT (silence.getMagnitude (0, 0, silence.getNumSamples()), 0.1f) << "the case does leave a tail";
            }
}
