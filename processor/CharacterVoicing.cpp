#include "VYKAudioProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>

// The six characters and the small per-sample blocks they voice: the waveshaper, the
// two low-passes, the noise colouring and the DC blocker. Everything here runs on the
// audio thread, once per sample and channel.

namespace
{
enum CharacterIndex
{
    clean = 0,
    sampler = 1,
    eightBit = 2,
    sixteenBit = 3,
    dac = 4,
    broken = 5
};

// preFilterRatio, reconstructionRatio, reconstructionBlend, jitterScale, noiseScale,
// saturation, asymmetry, curve, glitchChance; one row per "character" choice.
constexpr std::array<CharacterSettings, 6> characterRows { {
    { 0.455f, 0.46f, 0.04f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f },           // Clean
    { 0.36f, 0.38f, 0.30f, 1.15f, 1.15f, 0.12f, 0.0f, 0.18f, 0.0f },        // Sampler
    { 0.32f, 0.34f, 0.18f, 1.35f, 1.35f, 0.08f, 0.016f, 0.0f, 0.0f },       // 8-Bit
    { 0.41f, 0.43f, 0.14f, 0.80f, 0.72f, 0.055f, 0.0f, 0.0f, 0.0f },        // 16-Bit
    { 0.44f, 0.30f, 0.58f, 1.40f, 1.10f, 0.18f, 0.0f, 0.08f, 0.0f },        // DAC
    { 0.48f, 0.46f, 0.08f, 2.0f, 1.7f, 0.22f, 0.03f, 0.0f, 0.026f } } };    // Broken

constexpr float curveExponentDepth = 0.38f;
constexpr float saturationDepth = 3.5f;
constexpr float minimumSaturationNorm = 0.001f;
constexpr float brokenCubicAmount = 0.025f;
constexpr float samplerNoiseColour = 0.14f;
constexpr float dacNoiseColour = 0.08f;

// The largest pole below 1 in single precision (1 - 2^-23): a filter at this pole
// still decays, so it never holds a value forever or runs away.
constexpr float maximumPole = 0.9999999f;

int slotOf (int channel) noexcept { return std::clamp (channel, 0, 1); }

float finiteOrZero (float value) noexcept { return std::isfinite (value) ? value : 0.0f; }

// A coefficient that is not finite (a rate that was not a number upstream, say) would
// poison the filter state for good, so it passes the input straight through instead.
float clampPole (float coefficient) noexcept
{
    if (! std::isfinite (coefficient) || coefficient < 0.0f)
        return 0.0f;

    return std::min (coefficient, maximumPole);
}
} // namespace

CharacterSettings VYKAudioProcessor::getCharacterSettings (int character) noexcept
{
    return characterRows[static_cast<size_t> (std::clamp (character, 0, static_cast<int> (characterRows.size()) - 1))];
}

float VYKAudioProcessor::shapeSample (float x, const CharacterSettings& settings, int character) noexcept
{
    if (settings.curve > 0.0f)
    {
        const float sign = x < 0.0f ? -1.0f : 1.0f;
        x = sign * powf (std::abs (x), 1.0f - curveExponentDepth * settings.curve);
    }

    if (settings.asymmetry > 0.0f)
        x = x >= 0.0f ? x * (1.0f + settings.asymmetry) : x * (1.0f - settings.asymmetry);

    if (settings.saturation > 0.0f)
    {
        // Normalised by tanh (k) so that full scale stays at full scale.
        const float k = settings.saturation * saturationDepth + 1.0f;
        x = tanhf (k * x) / std::max (tanhf (k), minimumSaturationNorm);
    }

    if (character == broken)
        x = x + x * brokenCubicAmount * x * x;

    return finiteOrZero (x);
}

float VYKAudioProcessor::antiAliasFilter (float x, int channel, float coefficient) noexcept
{
    const int k = slotOf (channel);
    const float c = clampPole (coefficient);

    // Each stage is state = c * state + (1 - c) * input. A state that overflowed on an
    // extreme input restarts from 0 rather than staying infinite.
    antiAliasState1[k] = finiteOrZero ((antiAliasState1[k] - x) * c + x);
    antiAliasState2[k] = finiteOrZero ((antiAliasState2[k] - antiAliasState1[k]) * c + antiAliasState1[k]);
    return antiAliasState2[k];
}

float VYKAudioProcessor::reconstructionFilter (float held, int channel, float coefficient) noexcept
{
    const int k = slotOf (channel);
    const float c = clampPole (coefficient);

    reconstructionState[k] = finiteOrZero ((reconstructionState[k] - held) * c + held);
    return reconstructionState[k];
}

float VYKAudioProcessor::colourNoise (float white, int character, int channel) noexcept
{
    float factor = 0.0f;

    if (character == sampler)
        factor = samplerNoiseColour;
    else if (character == dac)
        factor = dacNoiseColour;
    else
        return white;

    const int k = slotOf (channel);
    noiseColourState[k] = finiteOrZero ((white - noiseColourState[k]) * factor + noiseColourState[k]);
    return noiseColourState[k];
}

float VYKAudioProcessor::dcBlocker (float x, int channel) noexcept
{
    const int k = slotOf (channel);

    const float out = finiteOrZero ((x - dcLastInput[k]) + dcLastOutput[k] * dcCoefficient);
    dcLastInput[k] = x;
    dcLastOutput[k] = out;
    return out;
}
