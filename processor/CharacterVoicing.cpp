#include "VYKAudioProcessor.h"

// Placeholder until the character voicing lands.

CharacterSettings VYKAudioProcessor::getCharacterSettings (int) noexcept { return {}; }
float VYKAudioProcessor::shapeSample (float x, const CharacterSettings&, int) noexcept { return x; }
float VYKAudioProcessor::antiAliasFilter (float x, int, float) noexcept { return x; }
float VYKAudioProcessor::reconstructionFilter (float held, int, float) noexcept { return held; }
float VYKAudioProcessor::colourNoise (float white, int, int) noexcept { return white; }
float VYKAudioProcessor::dcBlocker (float x, int) noexcept { return x; }
