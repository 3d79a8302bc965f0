#include "VYKAudioProcessor.h"

// Placeholder until the signal chain lands: audio passes through unchanged.

void VYKAudioProcessor::prepareToPlay (double sampleRate, int)
{
    dspSampleRate = std::isfinite (sampleRate) && sampleRate > 1.0 ? sampleRate : 44100.0;
    resetDspState();
}

void VYKAudioProcessor::releaseResources() {}

void VYKAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    if (numSamples <= 0)
        return;

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
}

void VYKAudioProcessor::resetDspState() noexcept {}
float VYKAudioProcessor::clampUnit (float value) noexcept { return value; }
float VYKAudioProcessor::decibelsToGain (float decibels) noexcept { return decibels; }
float VYKAudioProcessor::noiseDecibelsToGain (float decibels) noexcept { return decibels; }
