#pragma once

#include "ChainMath.h"
#include "CharacterSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

/** The signal chain's per-sample formulas on explicit state. The processor's building
    blocks (antiAliasFilter, quantizeSample, ...) apply them to its members; processBlock
    applies the very same functions to local copies of those members, which the compiler
    can keep in registers, and writes them back once per block. All of it is
    allocation-free, lock-free and noexcept: audio thread only. */
namespace DspKernels
{
enum Character
{
    clean = 0,
    sampler = 1,
    eightBit = 2,
    sixteenBit = 3,
    dac = 4,
    broken = 5
};

enum QuantizeMode
{
    roundMode = 0,
    truncMode = 1,
    shiftMode = 2
};

constexpr int minimumBits = 1;
constexpr int maximumBits = 24;

inline float finiteOrZero (float value) noexcept { return std::isfinite (value) ? value : 0.0f; }

//==============================================================================
// One-pole low-passes

/** The largest pole below 1 in single precision (1 - 2^-23): a filter at this pole still
    decays, so it never holds a value forever or runs away. */
constexpr float maximumPole = 0.9999999f;

/** A coefficient that is not finite (from a rate that was not a number, say) would poison
    the filter state for good, so it passes the input straight through instead. */
inline float clampPole (float coefficient) noexcept
{
    if (! std::isfinite (coefficient) || coefficient < 0.0f)
        return 0.0f;

    return std::min (coefficient, maximumPole);
}

/** state = c x state + (1 - c) x input, for a clamped c. A state that overflowed on an
    extreme input restarts from 0 instead of staying infinite. */
inline float onePole (float& state, float input, float clampedPole) noexcept
{
    state = finiteOrZero ((state - input) * clampedPole + input);
    return state;
}

/** Two one-pole stages in series; returns the second. */
inline float antiAlias (float& stage1, float& stage2, float x, float clampedPole) noexcept
{
    onePole (stage1, x, clampedPole);
    return onePole (stage2, stage1, clampedPole);
}

//==============================================================================
// Waveshaping

constexpr float curveExponentDepth = 0.38f;
constexpr float saturationDepth = 3.5f;
constexpr float minimumSaturationNorm = 0.001f;
constexpr float brokenCubicAmount = 0.025f;

/** The parts of the shaping that depend only on the character's row. */
struct Shaper
{
    float curveExponent = 1.0f;
    float saturationGain = 1.0f;
    float saturationNorm = 1.0f;

    explicit Shaper (const CharacterSettings& settings) noexcept
    {
        if (settings.curve > 0.0f)
            curveExponent = 1.0f - curveExponentDepth * settings.curve;

        if (settings.saturation > 0.0f)
        {
            // Normalised by tanh (k), so that full scale stays at full scale.
            saturationGain = settings.saturation * saturationDepth + 1.0f;
            saturationNorm = std::max (ChainMath::tanh (saturationGain), minimumSaturationNorm);
        }
    }
};

/** Power curve, asymmetry, tanh saturation and the extra cubic term of "Broken", in that order. */
inline float shape (float x, const CharacterSettings& settings, const Shaper& shaper, int character) noexcept
{
    if (settings.curve > 0.0f)
    {
        const float sign = x < 0.0f ? -1.0f : 1.0f;
        x = sign * ChainMath::pow (x, shaper.curveExponent);
    }

    if (settings.asymmetry > 0.0f)
        x = x >= 0.0f ? x * (1.0f + settings.asymmetry) : x * (1.0f - settings.asymmetry);

    if (settings.saturation > 0.0f)
        x = ChainMath::tanh (shaper.saturationGain * x) / shaper.saturationNorm;

    if (character == broken)
        x = x + x * brokenCubicAmount * x * x;

    return finiteOrZero (x);
}

/** All ones in the lanes that hold a finite value. */
inline __m128 finiteMask (__m128 values) noexcept
{
    const __m128 magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), values);
    return _mm_cmplt_ps (magnitude, _mm_set1_ps (std::numeric_limits<float>::infinity()));
}

inline __m128 finiteOrZero (__m128 values) noexcept { return _mm_and_ps (finiteMask (values), values); }

inline __m128 select (__m128 mask, __m128 ifTrue, __m128 ifFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
}

/** shape() on groups of four samples, with the same operations in the same order: each
    lane comes out bit for bit as the scalar form would give it. The groups go through each
    stage together, so the processor can overlap their long dependency chains. */
template <std::size_t numGroups>
inline void shape (__m128 (&x)[numGroups], const CharacterSettings& settings, const Shaper& shaper, int character) noexcept
{
    const __m128 zero = _mm_setzero_ps();

    if (settings.curve > 0.0f)
        for (auto& group : x)
            group = _mm_mul_ps (select (_mm_cmplt_ps (group, zero), _mm_set1_ps (-1.0f), _mm_set1_ps (1.0f)),
                                ChainMath::pow (group, shaper.curveExponent));

    if (settings.asymmetry > 0.0f)
        for (auto& group : x)
            group = select (_mm_cmpge_ps (group, zero), _mm_mul_ps (group, _mm_set1_ps (1.0f + settings.asymmetry)),
                            _mm_mul_ps (group, _mm_set1_ps (1.0f - settings.asymmetry)));

    if (settings.saturation > 0.0f)
        for (auto& group : x)
            group = _mm_div_ps (ChainMath::tanh (_mm_mul_ps (_mm_set1_ps (shaper.saturationGain), group)),
                                _mm_set1_ps (shaper.saturationNorm));

    if (character == broken)
        for (auto& group : x)
            group = _mm_add_ps (group, _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (group, _mm_set1_ps (brokenCubicAmount)), group), group));

    for (auto& group : x)
        group = finiteOrZero (group);
}

/** The stateless front of the chain over numSamples samples: out[i] = shape (input i made
    finite, times the drive gain), with the gain gains[i], or constantGain when gains is
    null. Sixteen samples at a time, then the rest one by one; the results equal the scalar ones. */
inline void shapeBlock (const float* input, const float* gains, float constantGain, float* out, int numSamples,
                        const CharacterSettings& settings, const Shaper& shaper, int character) noexcept
{
    constexpr int numGroups = 2;
    int i = 0;

    for (; i + 4 * numGroups <= numSamples; i += 4 * numGroups)
    {
        __m128 x[numGroups];

        for (int g = 0; g < numGroups; ++g)
        {
            const __m128 gain = gains != nullptr ? _mm_loadu_ps (gains + i + 4 * g) : _mm_set1_ps (constantGain);
            x[g] = _mm_mul_ps (finiteOrZero (_mm_loadu_ps (input + i + 4 * g)), gain);
        }

        shape (x, settings, shaper, character);

        for (int g = 0; g < numGroups; ++g)
            _mm_storeu_ps (out + i + 4 * g, x[g]);
    }

    for (; i < numSamples; ++i)
        out[i] = shape (finiteOrZero (input[i]) * (gains != nullptr ? gains[i] : constantGain), settings, shaper, character);
}

//==============================================================================
// Noise colour and DC blocker

constexpr float samplerNoiseColour = 0.14f;
constexpr float dacNoiseColour = 0.08f;

/** "Sampler" and "DAC" low-pass their noise; every other character leaves it white and the state alone. */
inline float colourNoise (float white, int character, float& state) noexcept
{
    if (character != sampler && character != dac)
        return white;

    const float factor = character == sampler ? samplerNoiseColour : dacNoiseColour;
    state = finiteOrZero ((white - state) * factor + state);
    return state;
}

inline float dcBlock (float x, float& lastInput, float& lastOutput, float pole) noexcept
{
    const float out = finiteOrZero ((x - lastInput) + lastOutput * pole);
    lastInput = x;
    lastOutput = out;
    return out;
}

//==============================================================================
// Random source and quantiser

constexpr std::uint32_t lowBitsMask = 0xFFFFFFu;
constexpr float lowBitsMaximum = 16777215.0f;

/** xorshift32, never 0 from a non-zero state; the low 24 bits mapped to -1..1, both ends reachable. */
inline float nextRandom (std::uint32_t& state) noexcept
{
    std::uint32_t s = state;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    state = s;
    return static_cast<float> (s & lowBitsMask) / lowBitsMaximum * 2.0f - 1.0f;
}

constexpr float oneBitDitherDepth = 0.12f;
constexpr float oneBitThreshold = 0.3f;

/** Peak of the dither in quantiser steps: gentle at very low depths, where a whole step
    would swamp the signal, and a full step from 16 bits up. */
inline float ditherStepsFor (int bits) noexcept
{
    if (bits <= 3)
        return 0.25f;
    if (bits <= 13)
        return 0.5f;
    if (bits <= 15)
        return 0.75f;
    return 1.0f;
}

/** Triangular dither: the mean of two uniform draws, peaking at 0. */
inline float triangular (std::uint32_t& state) noexcept
{
    const float r1 = nextRandom (state);
    const float r2 = nextRandom (state);
    return (r1 + r2) * 0.5f;
}

inline float signOf (float x) noexcept { return x < 0.0f ? -1.0f : 1.0f; }

// roundf and floorf are library calls on plain x86-64; the quantiser only ever asks them
// about values below 2^23 in magnitude (|x| <= 1 over a step of at least 1 / 8388607),
// where a conversion to int gives the same results exactly, signed zeros included.

/** roundf (v), halves away from zero, for |v| < 2^23. */
inline float roundHalfAway (float v) noexcept
{
    const float whole = std::copysign (static_cast<float> (static_cast<std::int32_t> (v)), v);
    const float fraction = v - whole; // exact: the bits below the integer part, with the sign of v

    // One step away from zero for a fraction of a half or more, else a zero of v's sign,
    // which leaves whole as it is (-0 included). Without a branch: the fraction is as good
    // as random, and a mispredicted jump costs more than this whole function.
    const __m128 atLeastHalf = _mm_cmpge_ss (_mm_set_ss (std::abs (fraction)), _mm_set_ss (0.5f));
    const float away = _mm_cvtss_f32 (_mm_and_ps (atLeastHalf, _mm_set_ss (1.0f)));
    return whole + std::copysign (away, v);
}

/** floorf (v) for 0 <= v < 2^23. */
inline float floorNonNegative (float v) noexcept
{
    return static_cast<float> (static_cast<std::int32_t> (v));
}

/** What the quantiser derives from the bit depth alone, which processBlock works out once a block. */
struct QuantiserSteps
{
    int bits;
    float step;        // 1 / (2^(bits - 1) - 1), the distance between levels (unused at one bit)
    float ditherSteps; // ditherStepsFor (bits)

    explicit QuantiserSteps (int bitDepth) noexcept
        : bits (std::clamp (bitDepth, minimumBits, maximumBits)),
          step (1.0f / static_cast<float> (std::max (1, (1 << (bits - 1)) - 1))),
          ditherSteps (ditherStepsFor (bits))
    {
    }
};

/** Quantises to 1..24 bits by rounding, truncation or a mid-rise shift, with optional TPDF
    dither (exactly two draws when on, none when off). Always finite, always in -1..1. */
inline float quantize (float x, const QuantiserSteps& steps, int quantizeMode, bool dither, std::uint32_t& state) noexcept
{
    x = std::clamp (finiteOrZero (x), -1.0f, 1.0f);

    if (steps.bits == minimumBits)
    {
        if (dither)
            x = std::clamp (triangular (state) * oneBitDitherDepth + x, -1.0f, 1.0f);

        if (std::abs (x) < oneBitThreshold)
            return 0.0f;

        return x >= 0.0f ? 1.0f : -1.0f;
    }

    const float step = steps.step;

    if (dither)
        x = std::clamp (triangular (state) * step * steps.ditherSteps + x, -1.0f, 1.0f);

    if (quantizeMode == truncMode)
        return std::clamp (floorNonNegative (std::abs (x) / step) * step, 0.0f, 1.0f) * signOf (x);

    if (quantizeMode >= shiftMode)
    {
        // Mid-rise: the levels sit half a step off zero, and a small signal is silent.
        if (std::abs (x) < step * 0.5f)
            return 0.0f;

        return std::clamp ((floorNonNegative (std::abs (x) / step) + 0.5f) * step, 0.0f, 1.0f) * signOf (x);
    }

    return std::clamp (roundHalfAway (x / step) * step, -1.0f, 1.0f);
}

inline float quantize (float x, int bits, int quantizeMode, bool dither, std::uint32_t& state) noexcept
{
    return quantize (x, QuantiserSteps (bits), quantizeMode, dither, state);
}
} // namespace DspKernels
