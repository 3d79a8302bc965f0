#include "processor/ChainMath.h"
#include "processor/MultiplicativeRamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

// Every float of each domain that the chain feeds these functions, through both the scalar
// and the four-lane form: the two must agree bit for bit, and both must lie within 1 ULP of
// the platform's double-precision function rounded to float. About 1.8 billion floats, most
// of the time in the reference functions: some 50 s of CPU, split across the machine's cores.

namespace
{
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

float floatOf (std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

/** Position on the number line in ULPs: neighbouring floats differ by 1, +0 and -0 coincide. */
std::int64_t ulpIndex (float value)
{
    const auto bits = bitsOf (value);
    const auto magnitude = static_cast<std::int64_t> (bits & 0x7FFFFFFFu);
    return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
}

struct Failures
{
    std::atomic<std::uint64_t> count { 0 };
    std::atomic<std::uint32_t> firstInput { 0 };
    std::atomic<bool> mismatchedForms { false };
};

/** Checks the floats first, first + stride, ... up to last (bit patterns of magnitudes,
    negated when negative) in both forms against the reference. */
template <typename Scalar, typename Lanes, typename Reference>
void check (Scalar scalar, Lanes lanes, Reference reference, std::uint32_t first, std::uint32_t last,
            std::uint32_t stride, bool negative, Failures& failures)
{
    std::uint64_t count = 0;
    alignas (16) float inputs[4];
    alignas (16) float fromLanes[4];
    const std::uint32_t sign = negative ? 0x80000000u : 0u;

    for (std::uint64_t start = first; start <= last; start += 4u * stride)
    {
        for (std::uint32_t lane = 0; lane < 4; ++lane)
            inputs[lane] = floatOf (static_cast<std::uint32_t> (std::min<std::uint64_t> (start + lane * stride, last)) | sign);

        _mm_store_ps (fromLanes, lanes (_mm_load_ps (inputs)));

        for (int lane = 0; lane < 4; ++lane)
        {
            const float x = inputs[lane];
            const float ours = scalar (x);
            const auto expected = static_cast<float> (reference (static_cast<double> (x)));
            const bool sameForms = bitsOf (ours) == bitsOf (fromLanes[lane]);
            const bool accurate = std::isnan (expected) ? std::isnan (ours)
                                                        : std::abs (ulpIndex (ours) - ulpIndex (expected)) <= 1;

            if (! sameForms || ! accurate)
            {
                if (count++ == 0)
                    failures.firstInput.store (bitsOf (x));
                if (! sameForms)
                    failures.mismatchedForms = true;
            }
        }
    }

    failures.count += count;
}

/** Every stride-th float from lowest to highest (same sign, both included), in slices
    across the machine's cores. */
template <typename Scalar, typename Lanes, typename Reference>
void expectAccurate (const std::string& name, float lowest, float highest, Scalar scalar, Lanes lanes,
                     Reference reference, std::uint32_t stride = 1)
{
    const bool negative = std::signbit (highest);
    const auto a = bitsOf (std::abs (lowest)), b = bitsOf (std::abs (highest));
    const auto first = std::min (a, b), last = std::max (a, b);

    const auto numThreads = std::clamp (std::thread::hardware_concurrency(), 1u, 8u);
    const std::uint64_t sliceSize = ((static_cast<std::uint64_t> (last - first) / stride + numThreads) / numThreads) * stride;
    Failures failures;
    std::vector<std::thread> threads;

    for (std::uint32_t t = 0; t < numThreads; ++t)
    {
        const std::uint64_t sliceStart = first + t * sliceSize;
        if (sliceStart > last)
            break;
        const auto sliceLast = static_cast<std::uint32_t> (std::min<std::uint64_t> (sliceStart + sliceSize - 1, last));
        threads.emplace_back ([&, sliceStart, sliceLast]
                              { check (scalar, lanes, reference, static_cast<std::uint32_t> (sliceStart), sliceLast, stride, negative, failures); });
    }

    for (auto& thread : threads)
        thread.join();

    const float x = floatOf (failures.firstInput.load());
    EXPECT_EQ (failures.count.load(), 0u)
        << name << ": first failure at x = " << x << " (bits 0x" << std::hex << bitsOf (x) << std::dec
        << "): scalar " << scalar (x) << ", lanes " << _mm_cvtss_f32 (lanes (_mm_set1_ps (x))) << ", reference "
        << reference (static_cast<double> (x)) << (failures.mismatchedForms ? "; scalar and lanes disagree" : "");
}

void expectPowAccurate (const std::string& name, float lowest, float highest, float exponent, std::uint32_t stride = 1)
{
    expectAccurate (name + ", |x|^" + std::to_string (exponent), lowest, highest,
                    [exponent] (float x) { return ChainMath::pow (x, exponent); },
                    [exponent] (__m128 x) { return ChainMath::pow (x, exponent); },
                    [exponent] (double x) { return std::pow (std::abs (x), static_cast<double> (exponent)); }, stride);
}

constexpr float infinity = std::numeric_limits<float>::infinity();

// Audio levels: from the smallest step of 24-bit audio to 48 dB above full scale. Every
// float in them is checked; across the rest of the float range, every 97th.
constexpr float quietestLevel = 1.0f / 16777216.0f;
constexpr float loudestLevel = 256.0f;
constexpr std::uint32_t sparseStride = 97;

// Both curve characters saturate right after the curve: from an input of 8 on (7.3 for
// "Sampler", 5.8 for "DAC") the shaped value is exactly +-1, whatever the curve gives.
constexpr float curveSaturatedLevel = 8.0f;

// The exponents of the chain: 1 - 0.38 x curve for "Sampler" and "DAC", the alias weight's
// 0.72 and the drive makeup's -0.2, each in single precision as the chain forms them.
const float samplerCurve = 1.0f - 0.38f * 0.18f;
const float dacCurve = 1.0f - 0.38f * 0.08f;
} // namespace

TEST (ChainMath, ExpCoversTheFilterAndDcBlockerPoles)
{
    // Arguments -2 pi fc / S: cutoffs from 20 Hz up to 0.49 S, and the DC blocker's 5 Hz,
    // at sample rates up to 2^20 x 31.4 Hz (33 MHz); below, the pole rounds to 1 anyway.
    auto scalar = [] (float x) { return ChainMath::exp (x); };
    auto lanes = [] (__m128 x) { return ChainMath::exp (x); };
    auto reference = [] (double x) { return std::exp (x); };
    expectAccurate ("exp", -1.0f / 1048576.0f, -31.5f, scalar, lanes, reference);
    expectAccurate ("exp", -0.0f, -infinity, scalar, lanes, reference, sparseStride);
    expectAccurate ("exp", 0.0f, infinity, scalar, lanes, reference, sparseStride);
}

TEST (ChainMath, Exp10CoversEveryDecibelLevelOfTheParameters)
{
    // decibels x 0.05 for levels from -96 dB (noise) to +24 dB (drive), in the parameters'
    // 0.01 dB steps: no level but 0 dB lies within 0.01 dB of 0.
    auto scalar = [] (float x) { return ChainMath::exp10 (x); };
    auto lanes = [] (__m128 x) { return ChainMath::exp10 (x); };
    auto reference = [] (double x) { return std::pow (10.0, x); };
    expectAccurate ("exp10", -0.0004f, -4.8f, scalar, lanes, reference);
    expectAccurate ("exp10", 0.0004f, 1.2f, scalar, lanes, reference);
    expectAccurate ("exp10", -0.0f, -infinity, scalar, lanes, reference, sparseStride);
    expectAccurate ("exp10", 0.0f, infinity, scalar, lanes, reference, sparseStride);
}

TEST (ChainMath, PowCoversTheCurveAliasAndMakeupExponents)
{
    expectPowAccurate ("Sampler curve", quietestLevel, curveSaturatedLevel, samplerCurve);
    expectPowAccurate ("DAC curve", quietestLevel, curveSaturatedLevel, dacCurve);
    expectPowAccurate ("Sampler curve", 0.0f, infinity, samplerCurve, sparseStride);
    expectPowAccurate ("DAC curve", 0.0f, infinity, dacCurve, sparseStride);

    // The alias amount ramps in 1440 steps or more between 0.01 % steps: never below 2^-25
    // but at 0. The drive gain: 0 to 24 dB, 1 to 15.85.
    expectPowAccurate ("alias weight", 1.0f / 33554432.0f, 1.0f, 0.72f);
    expectPowAccurate ("drive makeup", 1.0f, 16.0f, -0.2f);
    expectPowAccurate ("alias weight", 0.0f, infinity, 0.72f, sparseStride);
    expectPowAccurate ("drive makeup", 0.0f, infinity, -0.2f, sparseStride);
}

TEST (ChainMath, TanhCoversAudioLevelsAndEveryOtherFloatSparsely)
{
    // Its argument is the shaped level times 1.19 to 1.77.
    auto scalar = [] (float x) { return ChainMath::tanh (x); };
    auto lanes = [] (__m128 x) { return ChainMath::tanh (x); };
    auto reference = [] (double x) { return std::tanh (x); };
    expectAccurate ("tanh", quietestLevel, 2.0f * loudestLevel, scalar, lanes, reference);
    expectAccurate ("tanh", -quietestLevel, -2.0f * loudestLevel, scalar, lanes, reference);
    expectAccurate ("tanh", 0.0f, infinity, scalar, lanes, reference, sparseStride);
    expectAccurate ("tanh", -0.0f, -infinity, scalar, lanes, reference, sparseStride);
}

TEST (ChainMath, TanhIsOddExactAtZeroAndKeepsFullScaleThroughTheNormalisation)
{
    EXPECT_EQ (bitsOf (ChainMath::tanh (0.0f)), bitsOf (0.0f));
    EXPECT_EQ (bitsOf (ChainMath::tanh (-0.0f)), bitsOf (-0.0f));
    EXPECT_EQ (ChainMath::tanh (infinity), 1.0f);
    EXPECT_EQ (ChainMath::tanh (-infinity), -1.0f);

    // Non-negative floats across the range against their negations: the accuracy test
    // checks each side against the reference, this the exact symmetry.
    std::uint64_t asymmetric = 0;
    for (std::uint32_t bits = 0; bits <= 0x7F800000u; bits += 997)
    {
        const float x = floatOf (bits);
        asymmetric += bitsOf (ChainMath::tanh (-x)) != (bitsOf (ChainMath::tanh (x)) ^ 0x80000000u) ? 1u : 0u;
    }
    EXPECT_EQ (asymmetric, 0u);

    // The saturation gains k = saturation x 3.5 + 1 of the five saturating characters:
    // tanh (k x) / tanh (k) maps +-1 to exactly +-1.
    for (const float saturation : { 0.12f, 0.08f, 0.055f, 0.18f, 0.22f })
    {
        const float k = saturation * 3.5f + 1.0f;
        const float norm = ChainMath::tanh (k);
        EXPECT_EQ (ChainMath::tanh (k * 1.0f) / norm, 1.0f) << "k = " << k;
        EXPECT_EQ (ChainMath::tanh (k * -1.0f) / norm, -1.0f) << "k = " << k;
    }
}

TEST (ChainMath, PassesInfinityAndNanThroughLikeTheStandardFunctions)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float value;
        float expected; // from the C standard's special values
    };

    const Case cases[] {
        { "exp (-inf)", ChainMath::exp (-infinity), 0.0f },
        { "exp (+inf)", ChainMath::exp (infinity), infinity },
        { "exp (0)", ChainMath::exp (0.0f), 1.0f },
        { "exp (200)", ChainMath::exp (200.0f), infinity },
        { "exp (-200)", ChainMath::exp (-200.0f), 0.0f },
        { "exp10 (39)", ChainMath::exp10 (39.0f), infinity },
        { "exp10 (-46)", ChainMath::exp10 (-46.0f), 0.0f },
        { "pow (0, 0.72)", ChainMath::pow (0.0f, 0.72f), 0.0f },
        { "pow (-0, 0.72)", ChainMath::pow (-0.0f, 0.72f), 0.0f },
        { "pow (0, -0.2)", ChainMath::pow (0.0f, -0.2f), infinity },
        { "pow (inf, 0.9316)", ChainMath::pow (infinity, samplerCurve), infinity },
        { "pow (inf, -0.2)", ChainMath::pow (infinity, -0.2f), 0.0f },
        { "pow (1, 0.72)", ChainMath::pow (1.0f, 0.72f), 1.0f },
        { "pow (x, 0)", ChainMath::pow (123.0f, 0.0f), 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bitsOf (c.value), bitsOf (c.expected)) << c.name << " gave " << c.value;

    EXPECT_TRUE (std::isnan (ChainMath::exp (nan)));
    EXPECT_TRUE (std::isnan (ChainMath::exp10 (nan)));
    EXPECT_TRUE (std::isnan (ChainMath::pow (nan, 0.72f)));
    EXPECT_TRUE (std::isnan (ChainMath::tanh (nan)));
    EXPECT_TRUE (std::isnan (ChainMath::tanh (-nan)));
}

TEST (MultiplicativeRamp, MovesByEqualRatiosAndLandsOnTheTarget)
{
    struct Case
    {
        const char* name;
        float from, to;
        int steps;
    };

    // Drive and output gains across their ranges, and a rate ramp; 1200 steps = 25 ms at 48 kHz.
    const Case cases[] { { "drive 0 -> 24 dB", 1.0f, 15.848932f, 1200 },
                         { "output +12 -> -24 dB", 3.9810717f, 0.063095734f, 1200 },
                         { "rate 250 -> 96000 Hz", 250.0f, 96000.0f, 1102 },
                         { "one step", 0.5f, 2.0f, 1 } };

    for (const auto& c : cases)
    {
        MultiplicativeRamp ramp (c.from);
        ramp.reset (static_cast<double> (c.steps), 1.0);
        ramp.setTargetValue (c.to);

        for (int i = 1; i <= c.steps; ++i)
        {
            const float value = ramp.getNextValue();
            // The exact geometric ramp, in double: a float factor carries a relative error
            // of at most 2^-24, compounded over the steps taken.
            const double exact = static_cast<double> (c.from) * std::pow (static_cast<double> (c.to) / static_cast<double> (c.from),
                                                                           static_cast<double> (i) / c.steps);
            ASSERT_NEAR (static_cast<double> (value) / exact, 1.0, 2.0e-7 * i + 1.0e-6) << c.name << ", step " << i;
        }

        EXPECT_EQ (ramp.getCurrentValue(), c.to) << c.name;
        EXPECT_FALSE (ramp.isSmoothing()) << c.name;
        EXPECT_EQ (ramp.getNextValue(), c.to) << c.name;
    }
}

TEST (MultiplicativeRamp, TakesTheLimitsOfTheStandardFormulaAtZeroAndInfinity)
{
    // The framework's ramp forms exp ((log |to| - log |from|) / steps); these are its limits.
    EXPECT_EQ (ChainMath::rampFactor (1.0f, infinity, 100), infinity);
    EXPECT_EQ (ChainMath::rampFactor (infinity, 1.0f, 100), 0.0f);
    EXPECT_EQ (ChainMath::rampFactor (0.0f, 1.0f, 100), infinity);
    EXPECT_EQ (ChainMath::rampFactor (1.0f, 0.0f, 100), 0.0f);
    EXPECT_TRUE (std::isnan (ChainMath::rampFactor (infinity, infinity, 100)));
    EXPECT_TRUE (std::isnan (ChainMath::rampFactor (1.0f, std::numeric_limits<float>::quiet_NaN(), 100)));
    EXPECT_EQ (ChainMath::rampFactor (3.0f, 3.0f, 100), 1.0f);

    MultiplicativeRamp ramp (1.0f);
    ramp.reset (48000.0, 0.025);
    ramp.setTargetValue (infinity);
    EXPECT_EQ (ramp.getNextValue(), infinity);
}
