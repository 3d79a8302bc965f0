#include "VYKAudioProcessor.h"

#include <algorithm>
#include <cmath>

// The quantiser and the one random source of the signal chain. Both run only on the
// audio thread; the order in which the chain draws from randomState fixes the whole
// random sequence, so nothing here draws more or less than documented.

namespace
{
constexpr int minimumBits = 1;
constexpr int maximumBits = 24;

// One bit: the dither's peak as a share of full scale, and the dead zone around 0.
constexpr float oneBitDitherDepth = 0.12f;
constexpr float oneBitThreshold = 0.3f;

enum QuantizeMode
{
    roundMode = 0,
    truncMode = 1,
    shiftMode = 2
};

constexpr std::uint32_t lowBitsMask = 0xFFFFFFu;
constexpr float lowBitsMaximum = 16777215.0f;

// Peak of the dither in quantiser steps: gentle at very low depths, where a whole
// step would swamp the signal, and a full step from 16 bits up.
float ditherStepsFor (int bits) noexcept
{
    if (bits <= 3)
        return 0.25f;
    if (bits <= 13)
        return 0.5f;
    if (bits <= 15)
        return 0.75f;
    return 1.0f;
}

float signOf (float x) noexcept { return x < 0.0f ? -1.0f : 1.0f; }
} // namespace

float VYKAudioProcessor::nextRandom() noexcept
{
    // xorshift32: never reaches 0 from a non-zero state.
    std::uint32_t s = randomState;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    randomState = s;

    return static_cast<float> (s & lowBitsMask) / lowBitsMaximum * 2.0f - 1.0f;
}

float VYKAudioProcessor::quantizeSample (float x, int bits, int quantizeMode, bool dither) noexcept
{
    bits = std::clamp (bits, minimumBits, maximumBits);

    if (! std::isfinite (x))
        x = 0.0f;

    x = std::clamp (x, -1.0f, 1.0f);

    // Triangular dither: the mean of two uniform draws, peaking at 0.
    auto triangular = [this]
    {
        const float r1 = nextRandom();
        const float r2 = nextRandom();
        return (r1 + r2) * 0.5f;
    };

    if (bits == minimumBits)
    {
        if (dither)
            x = std::clamp (triangular() * oneBitDitherDepth + x, -1.0f, 1.0f);

        if (std::abs (x) < oneBitThreshold)
            return 0.0f;

        return x >= 0.0f ? 1.0f : -1.0f;
    }

    const int levels = std::max (1, (1 << (bits - 1)) - 1);
    const float step = 1.0f / static_cast<float> (levels);

    if (dither)
        x = std::clamp (triangular() * step * ditherStepsFor (bits) + x, -1.0f, 1.0f);

    if (quantizeMode == truncMode)
    {
        const float q = std::clamp (floorf (std::abs (x) / step) * step, 0.0f, 1.0f);
        return q * signOf (x);
    }

    if (quantizeMode >= shiftMode)
    {
        // Mid-rise: the levels sit half a step off zero, and a small signal is silent.
        if (std::abs (x) < step * 0.5f)
            return 0.0f;

        const float q = std::clamp ((floorf (std::abs (x) / step) + 0.5f) * step, 0.0f, 1.0f);
        return q * signOf (x);
    }

    return std::clamp (roundf (x / step) * step, -1.0f, 1.0f);
}
