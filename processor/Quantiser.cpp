#include "DspKernels.h"
#include "VYKAudioProcessor.h"

// The quantiser and the one random source of the signal chain (formulas in DspKernels.h).
// The order in which the chain draws from randomState fixes the whole random sequence,
// so nothing here draws more or less than documented. Audio thread only.

float VYKAudioProcessor::nextRandom() noexcept
{
    return DspKernels::nextRandom (randomState);
}

float VYKAudioProcessor::quantizeSample (float x, int bits, int quantizeMode, bool dither) noexcept
{
    return DspKernels::quantize (x, bits, quantizeMode, dither, randomState);
}
