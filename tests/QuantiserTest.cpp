/*
 * Tests quantizeSample, which maps a sample onto a grid of 2^(bits-1) - 1 levels each side of zero
 * by mode, clamps out-of-range input and treats non-finite input as zero. With dither on, it adds
 * noise from exactly two random draws scaled by bit depth. Also tests the xorshift source
 * (nextRandom, get/setRandomState) and checks that DspKernels' inline rounding matches roundf and
 * floorf bit for bit. Each test makes its own processor and seeds it when randomness is involved,
 * so results repeat.
 */
#include "processor/DspKernels.h"
#include "processor/VYKAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Mode values passed to quantizeSample; the cases below show out-of-range values taken as the
// nearest end.
enum Mode { roundMode = 0, truncMode = 1, shiftMode = 2 };

struct QuantiseCase
{
    const char* name;
    int bits;
    int mode;
    float input;
    float expected;
};

// Expected values: at 2 bits the step is 1, at 3 bits 1/3 (levels = 2^(bits-1) - 1);
// "Round" rounds to the nearest step, "Trunc" drops toward 0, "Shift" sits half a step off.
const QuantiseCase quantiseCases[] {
    { "1 bit below the dead zone", 1, roundMode, 0.29f, 0.0f },
    { "1 bit at the threshold", 1, roundMode, 0.3f, 1.0f },
    { "1 bit negative", 1, roundMode, -0.5f, -1.0f },
    { "1 bit zero", 1, roundMode, 0.0f, 0.0f },
    { "1 bit ignores the mode", 1, shiftMode, 0.5f, 1.0f },
    { "1 bit trunc ignores the mode", 1, truncMode, -0.31f, -1.0f },
    { "2 bits round down", 2, roundMode, 0.4f, 0.0f },
    { "2 bits round up", 2, roundMode, 0.6f, 1.0f },
    { "2 bits round half away from zero", 2, roundMode, -0.5f, -1.0f },
    { "2 bits trunc below one step", 2, truncMode, 0.99f, 0.0f },
    { "2 bits trunc full scale", 2, truncMode, 1.0f, 1.0f },
    { "2 bits shift inside half a step", 2, shiftMode, 0.4f, 0.0f },
    { "2 bits shift to the half step", 2, shiftMode, 0.6f, 0.5f },
    { "2 bits shift clamps 1.5 to 1", 2, shiftMode, 1.0f, 1.0f },
    // Exactly half a step: "Round" goes away from zero, "Shift" leaves the dead zone.
    { "2 bits round half a step up", 2, roundMode, 0.5f, 1.0f },
    { "2 bits shift at half a step", 2, shiftMode, 0.5f, 0.5f },
    { "2 bits shift at minus half a step", 2, shiftMode, -0.5f, -0.5f },
    { "2 bits shift just inside half a step", 2, shiftMode, std::nextafter (0.5f, 0.0f), 0.0f },
    { "3 bits shift at half a step", 3, shiftMode, 1.0f / 3.0f * 0.5f, 1.0f / 3.0f * 0.5f },
    { "3 bits round at half a step", 3, roundMode, 1.0f / 3.0f * 0.5f, 1.0f / 3.0f },
    { "3 bits trunc at one step", 3, truncMode, 1.0f / 3.0f, 1.0f / 3.0f },
    { "3 bits round", 3, roundMode, 0.5f, 2.0f / 3.0f },
    { "3 bits trunc negative", 3, truncMode, -0.5f, -1.0f / 3.0f },
    { "3 bits shift", 3, shiftMode, 0.5f, 0.5f },
    { "3 bits shift silent below half a step", 3, shiftMode, 0.1f, 0.0f },
    { "mode below 0 rounds", 3, -4, 0.5f, 2.0f / 3.0f },
    { "mode above 2 shifts", 3, 7, 0.5f, 0.5f },
    { "bits below 1 act as 1", -3, roundMode, 0.29f, 0.0f },
    { "bits above 24 act as 24", 99, roundMode, 0.5f, std::round (0.5f * 8388607.0f) / 8388607.0f },
};

// Out-of-range and non-finite inputs: 2 is treated as 1, infinities and NaN as 0.
struct ExtremeCase
{
    // Case label, the unusual input, and the ordinary input it must behave exactly like.
    const char* name;
    float input;
    float asInput;
};

const ExtremeCase extremeCases[] {
    { "2 acts as 1", 2.0f, 1.0f },
    { "-2 acts as -1", -2.0f, -1.0f },
    { "+infinity acts as 0", infinity, 0.0f },
    { "-infinity acts as 0", -infinity, 0.0f },
    { "NaN acts as 0", notANumber, 0.0f },
};
} // namespace

// Dither is off, so each result depends only on input, bits and mode.
TEST (Quantiser, MapsInputsByBitsAndMode)
{
    VYKAudioProcessor processor;

    for (const auto& c : quantiseCases)
        EXPECT_FLOAT_EQ (processor.quantizeSample (c.input, c.bits, c.mode, false), c.expected) << c.name;
}

// For every extreme input, bit depth and mode, the result equals that of its substitute input
// exactly, is finite and stays within ±1.
TEST (Quantiser, ExtremeInputsActAsClampedOrZero)
{
    VYKAudioProcessor processor;

    for (const auto& c : extremeCases)
        for (int bits : { 1, 2, 3, 8, 16, 24 })
            for (int mode : { roundMode, truncMode, shiftMode })
            {
                const float got = processor.quantizeSample (c.input, bits, mode, false);
                EXPECT_EQ (got, processor.quantizeSample (c.asInput, bits, mode, false))
                    << c.name << ", " << bits << " bits, mode " << mode;
                EXPECT_TRUE (std::isfinite (got));
                EXPECT_LE (std::abs (got), 1.0f);
            }
}

TEST (Quantiser, ResultsSitOnTheGrid)
{
    VYKAudioProcessor processor;
    processor.setRandomState (99u);

    // Up to 12 bits single precision places each level within 1/1000 of a step.
    for (int bits = 2; bits <= 12; ++bits)
    {
        // Step between levels: 2 bits give 1, 12 bits give 1/2047; max keeps the divisor at least
        // 1.
        const double step = 1.0 / std::max (1, (1 << (bits - 1)) - 1);

        for (int mode : { roundMode, truncMode, shiftMode })
            for (int i = -50; i <= 50; ++i)
            {
                // Inputs run from -1.065 to 1.065 in steps of 0.0213, so the ends go past full
                // scale and test clamping.
                const float x = static_cast<float> (i) * 0.0213f;
                // Dither is on for even i, so dithered results must land on the grid as well.
                const double q = processor.quantizeSample (x, bits, mode, i % 2 == 0);
                // Shift results sit half a step off the grid, so adding 0.5 steps brings them to
                // whole numbers; ±1 and 0 are accepted as the clamp and dead-zone values.
                const double inSteps = std::abs (q) / step + (mode == shiftMode ? 0.5 : 0.0);
                const bool onGrid = std::abs (inSteps - std::round (inSteps)) < 1.0e-3 || std::abs (q) == 1.0 || q == 0.0;
                EXPECT_TRUE (onGrid) << bits << " bits, mode " << mode << ", x " << x << " gave " << q;
                EXPECT_LE (std::abs (q), 1.0);
            }
    }
}

TEST (Quantiser, DitherDrawsExactlyTwoValuesPerCall)
{
    for (int bits : { 1, 2, 3, 4, 13, 14, 16, 24 })
        for (int mode : { roundMode, truncMode, shiftMode })
            for (float x : { 0.0f, 0.001f, -0.7f, 2.0f, notANumber, infinity })
            {
                // Two processors with the same seed: the reference advances by two draws by hand,
                // and its state must then match the dithered call, for every depth and input
                // including NaN and infinity.
                VYKAudioProcessor withDither, reference;
                withDither.setRandomState (777u);
                reference.setRandomState (777u);

                const float got = withDither.quantizeSample (x, bits, mode, true);
                reference.nextRandom();
                reference.nextRandom();
                EXPECT_EQ (withDither.getRandomState(), reference.getRandomState()) << bits << " bits, x " << x;
                EXPECT_TRUE (std::isfinite (got));
                EXPECT_LE (std::abs (got), 1.0f);

                const auto before = withDither.getRandomState();
                withDither.quantizeSample (x, bits, mode, false);
                EXPECT_EQ (withDither.getRandomState(), before) << "no draw without dither";
            }
}

TEST (Quantiser, DitherPeakFollowsTheBitDepth)
{
    // The dither adds t x m steps, t the mean of two uniform draws in -1..1 and m a
    // quarter at 2-3 bits, half at 4-13, three quarters at 14-15 and one from 16 bits.
    // "Trunc" of a sample 0.2 steps below the first step reaches that step exactly when
    // t >= 0.2 / m, which happens with the chance (1 - 0.2 / m)^2 / 2: 0.02, 0.18, 0.269
    // and 0.32 for the four depths of m. It never reaches a second step.
    struct Case { int bits; double m; };
    // Depths on both sides of each change of m, so a wrong boundary would give the wrong share.
    const Case cases[] { { 2, 0.25 }, { 3, 0.25 }, { 4, 0.5 }, { 13, 0.5 },
                         { 14, 0.75 }, { 15, 0.75 }, { 16, 1.0 }, { 24, 1.0 } };
    constexpr double belowStep = 0.2;
    constexpr int draws = 40000;

    for (const auto& c : cases)
    {
        VYKAudioProcessor processor;
        processor.setRandomState (4242u);
        // Example at 4 bits: step is 1/7 and x is 0.8/7; with m = 0.5 the expected share is (1 -
        // 0.4)^2 / 2 = 0.18.
        const float step = 1.0f / static_cast<float> ((1 << (c.bits - 1)) - 1);
        const float x = step * static_cast<float> (1.0 - belowStep);
        int reached = 0;

        for (int i = 0; i < draws; ++i)
        {
            const float q = processor.quantizeSample (x, c.bits, truncMode, true);
            // Trunc with dither can only give 0 or the first step; any other value ends this test
            // at once.
            ASSERT_TRUE (q == 0.0f || q == step) << c.bits << " bits gave " << q;
            reached += q == step ? 1 : 0;
        }

        const double expectedShare = 0.5 * std::pow (1.0 - belowStep / c.m, 2.0);
        // Allows 0.01 of error over 40000 draws.
        EXPECT_NEAR (static_cast<double> (reached) / draws, expectedShare, 0.01) << c.bits << " bits";
    }

    VYKAudioProcessor oneBit;
    oneBit.setRandomState (4242u);
    int nonZero = 0;
    for (int i = 0; i < draws; ++i)
        nonZero += oneBit.quantizeSample (0.25f, 1, roundMode, true) != 0.0f ? 1 : 0;

    // At one bit the peak is 0.12 of full scale: 0.25 crosses the 0.3 threshold when
    // t > 5/12, a chance of (7/12)^2 / 2, about 17 %.
    EXPECT_NEAR (static_cast<double> (nonZero) / draws, 0.1701, 0.01);
}

TEST (RandomSource, XorshiftFromStateOne)
{
    VYKAudioProcessor processor;
    processor.setRandomState (1u);
    // One xorshift step from state 1.
    const float value = processor.nextRandom();

    // The state is mapped to a float by dividing by 16777215, doubling and subtracting 1.
    EXPECT_EQ (processor.getRandomState(), 0x42021u);
    EXPECT_EQ (value, static_cast<float> (0x42021) / 16777215.0f * 2.0f - 1.0f);
    EXPECT_NEAR (value, -0.968, 0.001);
}

TEST (RandomSource, StaysInRangeAndNeverReachesZero)
{
    VYKAudioProcessor processor;
    // Starts from a state with only the top bit set. Over 200000 draws the state never becomes
    // zero, values come within 0.001 of both ends of -1..1, and the mean stays within 0.01 of
    // zero.
    processor.setRandomState (0x80000000u);
    float lowest = 1.0f, highest = -1.0f;
    double sum = 0.0;

    for (int i = 0; i < 200000; ++i)
    {
        const float v = processor.nextRandom();
        ASSERT_NE (processor.getRandomState(), 0u);
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
        sum += static_cast<double> (v);
    }

    EXPECT_GE (lowest, -1.0f);
    EXPECT_LE (highest, 1.0f);
    EXPECT_LT (lowest, -0.999f);
    EXPECT_GT (highest, 0.999f);
    EXPECT_NEAR (sum / 200000.0, 0.0, 0.01);
}

TEST (RandomSource, SeededByTheConstructorAndKeptByPrepare)
{
    VYKAudioProcessor first;
    VYKAudioProcessor second;
    EXPECT_NE (first.getRandomState(), 0u);
    // The two instances differ at the first draw, since each starts from its own seed.
    EXPECT_NE (first.getRandomState(), second.getRandomState()) << "instances at different addresses differ";

    const auto seeded = first.getRandomState();
    first.prepareToPlay (48000.0, 256);
    first.releaseResources();
    // prepareToPlay and releaseResources leave the seeded state as it was.
    EXPECT_EQ (first.getRandomState(), seeded);
}

TEST (Quantiser, InlineRoundingMatchesTheLibrary)
{
    // The quantiser rounds without library calls below 2^23; it must agree with roundf and
    // floorf there bit for bit, signed zeros and exact halves included.
    auto bitsOf = [] (float v) { std::uint32_t b = 0; std::memcpy (&b, &v, sizeof (b)); return b; };
    auto check = [&] (float v)
    {
        ASSERT_EQ (bitsOf (DspKernels::roundHalfAway (v)), bitsOf (roundf (v))) << v;
        if (! std::signbit (v)) // the quantiser floors magnitudes, never -0
        {
            ASSERT_EQ (bitsOf (DspKernels::floorNonNegative (v)), bitsOf (floorf (v))) << v;
        }
    };

    // Positive float bit patterns increase with value, so patterns 0 up to 0x4B000000 cover every
    // float from 0 to 2^23. Stepping by 127 checks about 9.9 million of them, each with both
    // signs.
    constexpr std::uint32_t limit = 0x4B000000u; // 2^23
    for (std::uint32_t pattern = 0; pattern < limit; pattern += 127)
    {
        float v = 0.0f;
        std::memcpy (&v, &pattern, sizeof (v));
        check (v);
        check (-v);
    }

    // Exact halves k + 0.5 and k - 0.5, and the float just below k + 0.5 toward zero, which must
    // round down, for every k below 2^20.
    for (int k = 0; k < 1 << 20; ++k)
        for (float v : { static_cast<float> (k) + 0.5f, static_cast<float> (k) - 0.5f, std::nextafter (static_cast<float> (k) + 0.5f, 0.0f) })
        {
            check (v);
            check (-v);
        }

    // 8388607.5 is the largest half below 2^23, and -0.0 must round to -0.0.
    check (8388607.5f);
    check (-0.0f);
}
