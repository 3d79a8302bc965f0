#include "VYKAudioProcessor.h"

// Placeholder until the quantiser lands.

float VYKAudioProcessor::quantizeSample (float x, int, int, bool) noexcept { return x; }
float VYKAudioProcessor::nextRandom() noexcept { return 0.0f; }
