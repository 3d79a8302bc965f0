#pragma once

#include "processor/VYKAudioProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

/** Signal makers and small measurements for the signal-chain tests. */
namespace Signals
{
constexpr double twoPi = 6.283185307179586;

inline std::vector<float> sine (int numSamples, double frequencyHz, double sampleRate, float amplitude,
                                double phase = 0.0)
{
    std::vector<float> samples (static_cast<size_t> (numSamples));

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * static_cast<float> (std::sin (twoPi * frequencyHz * static_cast<double> (i) / sampleRate + phase));

    return samples;
}

/** Seeded uniform noise in -amplitude..amplitude, independent of the processor's own source. */
inline std::vector<float> noise (int numSamples, float amplitude, std::uint32_t seed)
{
    juce::Random random (static_cast<juce::int64> (seed));
    std::vector<float> samples (static_cast<size_t> (numSamples));

    for (auto& s : samples)
        s = amplitude * (random.nextFloat() * 2.0f - 1.0f);

    return samples;
}

/** A buffer whose channel c holds the signal, the later channels a little delayed so that they differ. */
inline juce::AudioBuffer<float> bufferOf (const std::vector<float>& signal, int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, static_cast<int> (signal.size()));

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, signal[static_cast<size_t> (std::max (0, i - 3 * c))]);

    return buffer;
}

/** Largest absolute difference between neighbouring samples of channel c in [start, end). */
inline float largestStep (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    float largest = 0.0f;

    for (int i = std::max (start, 1); i < end; ++i)
        largest = std::max (largest, std::abs (buffer.getSample (channel, i) - buffer.getSample (channel, i - 1)));

    return largest;
}

inline float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    double sum = 0.0;

    for (int i = start; i < end; ++i)
        sum += static_cast<double> (buffer.getSample (channel, i)) * static_cast<double> (buffer.getSample (channel, i));

    return static_cast<float> (std::sqrt (sum / std::max (1, end - start)));
}

/** Runs the buffer through the processor in blocks of blockSize samples (the last may be shorter). */
inline void processInBlocks (VYKAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int length = std::min (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }
}

/** Writes a raw parameter value the way the chain reads it, including values the parameter
    objects would never produce (not-a-number, infinities, out of range). */
inline void setRaw (std::atomic<float>* parameter, float value) { parameter->store (value); }

/** A processor in the given channel layout, prepared at the sample rate, with a known random state. */
inline void prepare (VYKAudioProcessor& processor, double sampleRate, int numChannels, int blockSize = 512,
                     std::uint32_t randomState = 12345u)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setRandomState (randomState);
}
} // namespace Signals
