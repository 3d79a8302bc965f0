// Loads the built VST3 module through the framework's VST3 hosting, as a host does,
// and checks what a host sees: identity, parameters, layouts, processing and state.
// Usage: KorvelHostTest <path to the .vst3 bundle, or on Windows the DLL inside it>

#include "helpers/PlainChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>

namespace
{
using PlainChecks::check;

using PlainChecks::checkEqual;

// One input bus and one output bus, the shape checkBusesLayoutSupported and setBusesLayout are
// given here.
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Checks the description made by scanning the file, before any instance exists.
void checkIdentity (const juce::PluginDescription& description)
{
    checkEqual (description.name, juce::String ("VYK Korvel"), "plug-in name");
    checkEqual (description.manufacturerName, juce::String ("Vorden Audio"), "vendor");
    checkEqual (description.version, juce::String ("1.0.0"), "version");
    checkEqual (description.category, juce::String ("Fx|Distortion"), "category");
    check (! description.isInstrument, "not an instrument");
    checkEqual (description.pluginFormatName, juce::String ("VST3"), "format");
}

void checkParameters (juce::AudioPluginInstance& instance)
{
    const juce::StringArray expectedNames { "Power", "Character", "Bits", "Rate", "Jitter", "Alias",
                                            "Drive", "Noise", "Quantize", "Dither", "Mix", "Output", "Bypass" };
    const auto& parameters = instance.getParameters();
    checkEqual (parameters.size(), expectedNames.size(), "parameter count");

    // Stops at the shorter list, so a wrong count is reported once by the check above and neither
    // list is read past its end.
    for (int i = 0; i < juce::jmin (parameters.size(), expectedNames.size()); ++i)
    {
        checkEqual (parameters[i]->getName (100), expectedNames[i], "parameter " + juce::String (i) + " name");
        check (parameters[i]->isAutomatable(), expectedNames[i] + " is automatable");
    }

    // The bypass must be the instance's own bypass object and also the last of the 13 parameters.
    check (instance.getBypassParameter() != nullptr && instance.getBypassParameter() == parameters.getLast(),
           "the last parameter is the host bypass");
}

void checkLayoutsAndTimings (juce::AudioPluginInstance& instance)
{
    using Set = juce::AudioChannelSet;
    check (instance.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())), "mono to mono accepted");
    check (instance.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())), "stereo to stereo accepted");
    check (! instance.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())), "mono to stereo refused");
    // Stereo is set last because checkProcessing feeds a two-channel buffer.
    check (instance.setBusesLayout (layoutOf (Set::stereo(), Set::stereo())), "stereo layout set");

    checkEqual (instance.getLatencySamples(), 0, "latency");
    // The host is told the tail in samples, at the rate the instance was created with.
    check (std::abs (instance.getTailLengthSeconds() - 0.5) < 1.0 / 48000.0,
           "a tail of 0.5 s (" + juce::String (instance.getTailLengthSeconds()) + ")");
    check (! instance.acceptsMidi(), "takes no MIDI");
    check (! instance.producesMidi(), "makes no MIDI");
}

void checkProcessing (juce::AudioPluginInstance& instance)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double toneHz = 440.0;

    instance.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    bool allFinite = true;

    // 20 blocks of 512 samples make 10240 samples, about 0.21 s at 48 kHz.
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The phase uses the absolute sample index, so the sine runs on without a jump at each
            // block boundary.
            const auto phase = juce::MathConstants<double>::twoPi * toneHz * (block * blockSize + i) / sampleRate;
            const auto sample = static_cast<float> (0.5 * std::sin (phase));
            buffer.setSample (0, i, sample);
            buffer.setSample (1, i, sample);
        }

        instance.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const float value = buffer.getSample (channel, i);
                allFinite = allFinite && std::isfinite (value);
                peak = juce::jmax (peak, std::abs (value));
            }
    }

    check (allFinite, "processed audio is finite");
    // 0.05 rules out silence and 4.0 rules out a runaway level, while the chain is still free to
    // reshape a 0.5 sine.
    check (peak > 0.05f && peak < 4.0f, "processed audio carries the tone (peak " + juce::String (peak) + ")");
    instance.releaseResources();
}

void checkStateRoundTrip (juce::AudioPluginInstance& instance)
{
    // Index 10 is "Mix" in the list checked by checkParameters.
    auto* mix = instance.getParameters()[10];
    mix->setValueNotifyingHost (0.25f);

    juce::MemoryBlock state;
    instance.getStateInformation (state);
    // More than 16 bytes rules out an empty or header-only block.
    check (state.getSize() > 16, "state block is written");

    // Moves Mix away first, so that passing requires the restore to bring back 0.25.
    mix->setValueNotifyingHost (0.9f);
    instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    check (std::abs (mix->getValue() - 0.25f) < 1.0e-4f,
           "state block restores the parameters (mix " + juce::String (mix->getValue()) + ")");
}
} // namespace

int main (int argc, char* argv[])
{
    // Exits with 2 when no plug-in path is given, before the framework is initialised.
    if (argc < 2)
    {
        std::cout << "usage: KorvelHostTest <plug-in file>" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::String path = juce::CharPointer_UTF8 (argv[1]);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    // Exactly one plug-in class is expected in the file.
    format.findAllTypesForFile (descriptions, path);
    checkEqual (descriptions.size(), 1, "plug-in classes in " + path);

    if (! descriptions.isEmpty())
    {
        checkIdentity (*descriptions[0]);

        juce::String error;
        // Created at 48 kHz, the rate the tail tolerance of one sample in checkLayoutsAndTimings
        // assumes.
        auto instance = format.createInstanceFromDescription (*descriptions[0], 48000.0, 512, error);
        check (instance != nullptr, "instance created: " + error);

        // A failed creation is already recorded by check, so the instance checks are skipped
        // rather than run on null.
        if (instance != nullptr)
        {
            checkEqual (instance->getName(), juce::String ("VYK Korvel"), "instance name");
            checkParameters (*instance);
            checkLayoutsAndTimings (*instance);
            checkProcessing (*instance);
            checkStateRoundTrip (*instance);
        }
    }

    // The exit code comes from the failures counted by check and checkEqual.
    return PlainChecks::finish ("host");
}
