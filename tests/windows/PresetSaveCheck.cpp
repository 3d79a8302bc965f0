// Saves a user preset through the shared code that the Windows module ships and reads
// it back. Prints the presets folder (as "presets folder: <path>") so the caller can
// check where the file landed from outside the program. The caller starts it with no
// product folder in the roaming application-data folder: looking the folder up must
// not create it, only the first save does.
// Usage: KorvelWindowsPresetSave <preset name>

#include "helpers/PlainChecks.h"
#include "processor/VYKAudioProcessor.h"

#include <cmath>
#include <iostream>

namespace
{
using PlainChecks::check;

constexpr int mixIndex = 10;
constexpr float savedMix = 0.25f;
constexpr float changedMix = 0.9f;
constexpr float tolerance = 1.0e-4f;
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cout << "usage: KorvelWindowsPresetSave <preset name>" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::String name = juce::CharPointer_UTF8 (argv[1]);

    {
        VYKAudioProcessor processor;
        auto* mix = processor.getParameters()[mixIndex];

        std::cout << "presets folder: " << processor.settingsStore.getUserPresetsFolder().getFullPathName() << std::endl;
        check (processor.settingsStore.getUserPresetsFolder() != juce::File(), "the presets folder is known");

        check (! processor.settingsStore.getSettingsFolder().exists(), "looking up the settings folder creates nothing");

        mix->setValueNotifyingHost (savedMix);
        check (processor.saveUserPreset (name), "saveUserPreset (\"" + name + "\") succeeds");
        check (processor.getUserPresetNames().contains (name), "the saved preset is listed");

        mix->setValueNotifyingHost (changedMix);
        check (processor.loadUserPreset (name), "loadUserPreset (\"" + name + "\") succeeds");
        check (std::abs (mix->getValue() - savedMix) < tolerance,
               "loading the preset restores mix (" + juce::String (mix->getValue()) + ")");
    }

    return PlainChecks::finish ("preset save");
}
