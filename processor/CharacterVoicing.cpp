#include "DspKernels.h"
#include "VYKAudioProcessor.h"

#include <algorithm>
#include <array>

// The six characters and the per-sample blocks they voice: the waveshaper, the two
// low-passes, the noise colouring and the DC blocker. The formulas live in DspKernels.h,
// shared with processBlock; these apply them to the processor's own state. Audio thread only.

namespace
{
// preFilterRatio, reconstructionRatio, reconstructionBlend, jitterScale, noiseScale,
// saturation, asymmetry, curve, glitchChance; one row per "character" choice.
constexpr std::array<CharacterSettings, 6> characterRows { {
    { 0.455f, 0.46f, 0.04f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f },           // Clean
    { 0.36f, 0.38f, 0.30f, 1.15f, 1.15f, 0.12f, 0.0f, 0.18f, 0.0f },        // Sampler
    { 0.32f, 0.34f, 0.18f, 1.35f, 1.35f, 0.08f, 0.016f, 0.0f, 0.0f },       // 8-Bit
    { 0.41f, 0.43f, 0.14f, 0.80f, 0.72f, 0.055f, 0.0f, 0.0f, 0.0f },        // 16-Bit
    { 0.44f, 0.30f, 0.58f, 1.40f, 1.10f, 0.18f, 0.0f, 0.08f, 0.0f },        // DAC
    { 0.48f, 0.46f, 0.08f, 2.0f, 1.7f, 0.22f, 0.03f, 0.0f, 0.026f } } };    // Broken

size_t slotOf (int channel) noexcept { return static_cast<size_t> (std::clamp (channel, 0, 1)); }
} // namespace

CharacterSettings VYKAudioProcessor::getCharacterSettings (int character) noexcept
{
    return characterRows[static_cast<size_t> (std::clamp (character, 0, static_cast<int> (characterRows.size()) - 1))];
}

float VYKAudioProcessor::shapeSample (float x, const CharacterSettings& settings, int character) noexcept
{
    return DspKernels::shape (x, settings, DspKernels::Shaper (settings), character);
}

float VYKAudioProcessor::antiAliasFilter (float x, int channel, float coefficient) noexcept
{
    const auto k = slotOf (channel);
    return DspKernels::antiAlias (antiAliasState1[k], antiAliasState2[k], x, DspKernels::clampPole (coefficient));
}

float VYKAudioProcessor::reconstructionFilter (float held, int channel, float coefficient) noexcept
{
    return DspKernels::onePole (reconstructionState[slotOf (channel)], held, DspKernels::clampPole (coefficient));
}

float VYKAudioProcessor::colourNoise (float white, int character, int channel) noexcept
{
    return DspKernels::colourNoise (white, character, noiseColourState[slotOf (channel)]);
}

float VYKAudioProcessor::dcBlocker (float x, int channel) noexcept
{
    const auto k = slotOf (channel);
    return DspKernels::dcBlock (x, dcLastInput[k], dcLastOutput[k], dcCoefficient);
}
