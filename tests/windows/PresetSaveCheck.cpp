// Saves a user preset through the shared code that the Windows module ships and reads
// it back, then walks names that Windows files cannot carry as typed through save, list,
// load, rename and delete, and stores a display-size default in the settings file.
// Prints the presets folder and the settings file (as "presets folder: <path>" and
// "settings file: <path>") so the caller can check where they landed from outside the
// program. The caller starts it with no product folder in the roaming application-data
// folder: looking the folder up must not create it, only the first save does.
// Usage: KorvelWindowsPresetSave <preset name>

#include "editor/GuiScaleSettings.h"
#include "helpers/PlainChecks.h"
#include "processor/VYKAudioProcessor.h"

#include <array>
#include <cmath>
#include <iostream>

namespace
{
using PlainChecks::check;
using PlainChecks::checkEqual;

constexpr int mixIndex = 10;
constexpr float savedMix = 0.25f;
constexpr float changedMix = 0.9f;
constexpr float tolerance = 1.0e-4f;

/** A name as the user types it, the file-name form the presets folder lists it under,
    and a second name of the same kind to rename it to. */
struct WindowsName
{
    const char* typedUtf8;
    const char* listed;
    const char* renamedUtf8;
    const char* renamedListed;
};

// Accented letters are outside the kept characters; device names get a trailing "_"
// because Windows opens the device, not a file, for CON.xml or aux.xml.
constexpr std::array<WindowsName, 2> windowsNames { {
    { "Caf\xc3\xa9", "Caf", "Cr\xc3\xa8me", "Crme" },
    { "CON", "CON_", "aux", "aux_" },
} };

bool mixIs (const juce::AudioProcessorParameter& mix, float expected) { return std::abs (mix.getValue() - expected) < tolerance; }

void checkWindowsName (VYKAudioProcessor& processor, const WindowsName& name)
{
    auto& mix = *processor.getParameters()[mixIndex];
    const auto typed = juce::String::fromUTF8 (name.typedUtf8);
    const auto renamed = juce::String::fromUTF8 (name.renamedUtf8);
    const auto folder = processor.settingsStore.getUserPresetsFolder();
    const auto what = "\"" + typed + "\"";

    mix.setValueNotifyingHost (savedMix);
    check (processor.saveUserPreset (typed), what + " saves");
    check (folder.getChildFile (juce::String (name.listed) + ".xml").existsAsFile(), what + " is stored as " + name.listed + ".xml");
    check (processor.getUserPresetNames().contains (name.listed), what + " is listed as " + name.listed);
    checkEqual (processor.getCurrentPresetName(), typed, what + " is the current preset as typed");

    mix.setValueNotifyingHost (changedMix);
    check (processor.loadUserPreset (name.listed), what + " loads by the listed name");
    check (mixIs (mix, savedMix), what + " restores mix through its listed name");
    mix.setValueNotifyingHost (changedMix);
    check (processor.loadUserPreset (typed), what + " loads by the typed name");
    check (mixIs (mix, savedMix), what + " restores mix");

    check (processor.renameUserPreset (typed, renamed), what + " renames to \"" + renamed + "\"");
    const auto names = processor.getUserPresetNames();
    check (! names.contains (name.listed) && names.contains (name.renamedListed),
           what + " is listed under its new name only (" + names.joinIntoString (", ") + ")");
    checkEqual (processor.getCurrentPresetName(), renamed, "the current preset follows the rename of " + what);
    check (processor.loadUserPreset (renamed), "\"" + renamed + "\" loads after the rename");

    check (processor.deleteUserPreset (renamed), "\"" + renamed + "\" deletes");
    check (! folder.getChildFile (juce::String (name.renamedListed) + ".xml").exists(), "\"" + renamed + "\" leaves no file");
    check (! processor.getUserPresetNames().contains (name.renamedListed), "\"" + renamed + "\" is no longer listed");
    check (! processor.isCurrentPresetUser(), "deleting the current user preset leaves no user preset current");
}

/** Stores a display-size default the way the editor's settings menu does. */
void checkSettingsFile()
{
    ProductDefinition definition;
    ProductInfo info;
    fillProductInfo (info, definition);

    GuiScaleSettings settings;
    settings.initialiseFromProductInfo (info);
    check (settings.setDefaultGuiScalePreset ("125"), "the display-size default is stored");

    if (auto* file = settings.getUserSettingsFile())
    {
        file->saveIfNeeded();
        std::cout << "settings file: " << file->getFile().getFullPathName() << std::endl;
        check (file->getFile().existsAsFile(), "the settings file exists after the store");
    }
    else
    {
        check (false, "the settings file opens");
    }
}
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

        for (const auto& windowsName : windowsNames)
            checkWindowsName (processor, windowsName);
    }

    checkSettingsFile();
    return PlainChecks::finish ("preset save");
}
