#pragma once

/** The nine numbers with which a "character" voices the whole signal chain. */
struct CharacterSettings
{
    float preFilterRatio = 0.0f;      // anti-alias cutoff as a multiple of the hold rate
    float reconstructionRatio = 0.0f; // reconstruction cutoff as a multiple of the hold rate
    float reconstructionBlend = 0.0f; // share of the reconstructed signal over the held one
    float jitterScale = 1.0f;
    float noiseScale = 1.0f;
    float saturation = 0.0f;
    float asymmetry = 0.0f;
    float curve = 0.0f;
    float glitchChance = 0.0f;
};
