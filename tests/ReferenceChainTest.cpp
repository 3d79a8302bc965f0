/*
 * Runs processBlock beside ReferenceChain::process on two processors that are prepared and driven
 * identically. compareThrough builds one noisy input with a tone, plants NaN, negative infinity
 * and huge values in it at fixed strides, and steps both processors through a sequence of
 * settings. After each block it compares every output sample by bit pattern, then the random
 * state, the hold counter, the crossfade and the per-channel filter and output state. The tests
 * vary character, sample rate, channel count, block size, blocks longer than the prepared size and
 * non-finite parameter values.
 */
#include "helpers/ReferenceChain.h"
#include "helpers/Signals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

// processBlock reuses a coefficient while the smoothed values behind it stay put. These
// tests run it beside the plain per-sample formulation on twin processors and demand the
// same output and state, bit for bit, through steady stretches and ramps.

namespace
{
// Comparing bit patterns treats NaNs with the same bits as equal and tells -0 from +0, which float
// == would not do. memcpy is the defined way to read a float's bits.
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// The braced rows in the tests fill these fields in order: character, bits, rate, jitter, alias,
// drive, noise, quantize, dither, mix, output, power.
struct Settings
{
    float character, bits, rate, jitter, alias, drive, noise, quantize, dither, mix, output, power;
};

// All twelve raw values are written on every call, including those that did not change, in the
// same order for both processors.
void apply (VYKAudioProcessor& p, const Settings& s)
{
    Signals::setRaw (p.characterParameter, s.character);
    Signals::setRaw (p.bitsParameter, s.bits);
    Signals::setRaw (p.rateParameter, s.rate);
    Signals::setRaw (p.jitterParameter, s.jitter);
    Signals::setRaw (p.aliasParameter, s.alias);
    Signals::setRaw (p.driveParameter, s.drive);
    Signals::setRaw (p.noiseParameter, s.noise);
    Signals::setRaw (p.quantizeParameter, s.quantize);
    Signals::setRaw (p.ditherParameter, s.dither);
    Signals::setRaw (p.mixParameter, s.mix);
    Signals::setRaw (p.outputParameter, s.output);
    Signals::setRaw (p.powerParameter, s.power);
}

void expectSameState (const VYKAudioProcessor& a, const VYKAudioProcessor& b, const std::string& where)
{
    ASSERT_EQ (a.getRandomState(), b.getRandomState()) << where;
    ASSERT_EQ (a.holdCounter, b.holdCounter) << where;
    ASSERT_EQ (a.crossfadeRemaining, b.crossfadeRemaining) << where;

    // Two slots per field are compared, so mono runs also compare the unused second slot.
    for (int k = 0; k < 2; ++k)
    {
        ASSERT_EQ (a.antiAliasState2[k], b.antiAliasState2[k]) << where;
        ASSERT_EQ (a.reconstructionState[k], b.reconstructionState[k]) << where;
        ASSERT_EQ (a.heldSample[k], b.heldSample[k]) << where;
        ASSERT_EQ (a.dcLastOutput[k], b.dcLastOutput[k]) << where;
        ASSERT_EQ (a.lastOutput[k], b.lastOutput[k]) << where;
    }
}

/** Runs both formulations through a sequence of settings, each held for a number of
    blocks: a change starts ramps, the blocks after it are steady once the ramps end. */
void compareThrough (const std::vector<Settings>& sequence, int blocksPerSetting, int blockSize,
                     double sampleRate, int channels, std::uint32_t seed, int preparedBlockSize = 0)
{
    VYKAudioProcessor optimised, plain;
    // Settings are applied before prepare, so both processors start from the first settings and
    // begin with no ramp pending. Both are prepared with the same seed so their random streams
    // match.
    apply (optimised, sequence.front());
    apply (plain, sequence.front());
    // A value of 0 means prepare for the block size that processBlock will receive.
    const int prepared = preparedBlockSize > 0 ? preparedBlockSize : blockSize;
    Signals::prepare (optimised, sampleRate, channels, prepared, seed);
    Signals::prepare (plain, sampleRate, channels, prepared, seed);

    // For example, 7 settings × 6 blocks × 256 samples gives 10752 samples.
    const int total = static_cast<int> (sequence.size()) * blocksPerSetting * blockSize;
    auto input = Signals::noise (total, 0.6f, seed);
    const auto tone = Signals::sine (total, 187.0, sampleRate, 0.5f);
    for (size_t i = 0; i < input.size(); ++i)
    {
        input[i] += tone[i];
        // The tone is added first and the planted values then overwrite the sample. NaN lands at
        // 5, 1002 and so on, negative infinity at 7, 1506 and so on, and 1e30 at 11, 2014 and so
        // on. Where strides coincide, NaN takes precedence over the others.
        if (i % 997 == 5)
            input[i] = std::numeric_limits<float>::quiet_NaN();
        else if (i % 1499 == 7)
            input[i] = -std::numeric_limits<float>::infinity();
        else if (i % 2003 == 11)
            input[i] = 1.0e30f;
    }

    auto a = Signals::bufferOf (input, channels);
    // b starts as a copy of a, so both chains see identical input.
    auto b = a;
    juce::MidiBuffer midi;
    int block = 0;

    for (int start = 0; start < total; start += blockSize, ++block)
    {
        // With 6 blocks per setting, blocks 0 to 5 use the first row and blocks 6 to 11 the
        // second.
        const auto& s = sequence[static_cast<size_t> (block / blocksPerSetting)];
        apply (optimised, s);
        apply (plain, s);

        // Each view covers the same span of each processor's own buffer, so both chains process in
        // place.
        juce::AudioBuffer<float> blockA (a.getArrayOfWritePointers(), channels, start, blockSize);
        juce::AudioBuffer<float> blockB (b.getArrayOfWritePointers(), channels, start, blockSize);
        optimised.processBlock (blockA, midi);
        ReferenceChain::process (plain, blockB);

        const std::string where = "block " + std::to_string (block) + ", character " + std::to_string (s.character);
        for (int c = 0; c < channels; ++c)
            for (int i = start; i < start + blockSize; ++i)
                ASSERT_EQ (bitsOf (a.getSample (c, i)), bitsOf (b.getSample (c, i)))
                    << where << ", channel " << c << ", sample " << i;
        expectSameState (optimised, plain, where);
    }
}
} // namespace

TEST (ReferenceChain, EveryCharacterMatchesThroughRampsAndSteadyStretches)
{
    for (int character = 0; character <= 5; ++character)
    {
        const auto ch = static_cast<float> (character);
        const std::vector<Settings> sequence {
            { ch, 12, 12000, 0, 55, 0, -96, 0, 0, 100, 0, 1 },
            { ch, 8, 3000, 35, 20, 9, -50, 1, 1, 80, -3, 1 },     // every continuous value ramps
            { ch, 8, 3000, 35, 20, 9, -50, 1, 1, 80, -3, 1 },     // steady
            { ch, 3, 900, 100, 90, 24, -30, 2, 0, 60, 6, 1 },
            { ch, 16, 44100, 10, 0, 3, -80, 0, 1, 100, -12, 0 },  // power off while things ramp
            { ch, 1, 250, 70, 100, 0, -96, 0, 1, 100, 0, 1 },
            { ch, 24, 96000, 0, 55, 0.5f, -95.95f, 2, 0, 100, 12, 1 },
        };

        // The seed changes with each character, so every character also gets different noise.
        compareThrough (sequence, 6, 256, 44100.0, 2, 100u + static_cast<std::uint32_t> (character));
        // An ASSERT inside the helpers only leaves the helper, so the loop stops here after the
        // first character that fails.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST (ReferenceChain, MatchesMonoAtOtherRatesAndBlockSizes)
{
    const std::vector<Settings> sequence {
        { 4, 10, 5000, 20, 40, 6, -60, 0, 1, 90, 0, 1 },
        { 1, 10, 20000, 60, 70, 12, -40, 2, 1, 100, -6, 1 },
        { 5, 5, 1500, 100, 10, 18, -70, 1, 0, 50, 3, 1 },
    };

    // One-sample blocks, mono: 3 settings × 20 blocks gives 60 samples, and every block is a ramp
    // boundary or next to one.
    compareThrough (sequence, 20, 1, 48000.0, 1, 7u);
    compareThrough (sequence, 3, 1500, 96000.0, 2, 8u);
    // Blocks of 4096 at 22050 Hz: two blocks per setting, so the second block follows a ramp that
    // started in the first.
    compareThrough (sequence, 2, 4096, 22050.0, 2, 9u);
}

TEST (ReferenceChain, MatchesInBlocksLongerThanThePreparedSize)
{
    // processBlock shapes ahead in pieces of the prepared size: blocks of 1500 and 701
    // samples after a prepare for 64 and for 256 run in many pieces and a ragged last one.
    // Ramps alone and together: drive only, alias only, rate only, then all at once.
    const std::vector<Settings> sequence {
        { 1, 8, 7000, 30, 60, 12, -50, 0, 1, 100, 0, 1 },
        { 1, 8, 7000, 30, 60, 20, -50, 0, 1, 100, 0, 1 },
        { 1, 8, 7000, 30, 10, 20, -50, 0, 1, 100, 0, 1 },
        { 4, 8, 3000, 30, 10, 20, -50, 0, 1, 100, 0, 1 },
        { 5, 4, 2000, 90, 80, 6, -60, 1, 1, 70, 3, 1 },
    };

    // A 1500-sample block after a prepare for 64 runs as 23 pieces of 64 (1472 samples) and a last
    // piece of 28.
    compareThrough (sequence, 3, 1500, 48000.0, 2, 21u, 64);
    // A 701-sample block after a prepare for 256 runs as 256, 256 and a last piece of 189.
    compareThrough (sequence, 3, 701, 44100.0, 1, 22u, 256);
}

TEST (ReferenceChain, MatchesWithValuesThatAreNotFinite)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The middle rows make every field non-finite, including character, quantize, dither and
    // power. The finite last row checks that both chains recover the same way.
    const std::vector<Settings> sequence {
        { 2, 6, nan, 50, 50, 6, -40, 0, 1, 100, 0, 1 },
        { nan, inf, -inf, nan, inf, nan, inf, -inf, nan, nan, -inf, nan },
        { 5, -inf, inf, inf, nan, -inf, nan, inf, inf, inf, nan, inf },
        { 3, 9, 8000, 20, 30, 3, -50, 1, 0, 100, 0, 1 },
    };

    compareThrough (sequence, 5, 300, 44100.0, 2, 11u);
}
