// Saves a user preset through the shared code that the Windows module ships and reads
// it back, then walks names that Windows files cannot carry as typed through save, list,
// load, rename and delete, saves each name of the shared preset-name cases twice (those
// whose file names keep a blank at one end among them), printing the file the second
// save left as "<case>: "<typed>" saved again -> "<file>"", loads, renames and deletes
// listed names with blanks at an end or only blanks beside a file they come close to,
// and stores a display-size default in the settings file.
// Prints the presets folder and the settings file (as "presets folder: <path>" and
// "settings file: <path>") so the caller can check where they landed from outside the
// program. The caller starts it with no product folder in the roaming application-data
// folder: looking the folder up must not create it, only the first save does.
// Usage: KorvelWindowsPresetSave <preset name>

#include "editor/GuiScaleSettings.h"
#include "helpers/PlainChecks.h"
#include "helpers/PresetNameCases.h"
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

juce::StringArray presetFileNames (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        names.add (file.getFileName());

    names.sort (true);
    return names;
}

/** The preset files in the folder that were not there before. */
juce::StringArray newPresetFiles (const juce::File& folder, const juce::StringArray& before)
{
    juce::StringArray names;

    for (const auto& name : presetFileNames (folder))
        if (! before.contains (name))
            names.add (name);

    return names;
}

// Saving a name twice, or over a listed preset it stands for, must leave one file: the
// listed preset's own. Windows keeps blanks before ".xml" and compares file names
// ignoring case, so the file that a save lands in is printed and checked by its exact name.
void checkNameSavedTwice (VYKAudioProcessor& processor, const PresetNameCase& nameCase, const juce::String& otherPreset)
{
    auto& mix = *processor.getParameters()[mixIndex];
    const auto folder = processor.settingsStore.getUserPresetsFolder();
    const auto typed = juce::String::fromUTF8 (nameCase.typedUtf8);
    const auto listed = juce::String::fromUTF8 (nameCase.listedUtf8);
    const auto listedFile = listed + ".xml";
    const auto what = juce::String (nameCase.label) + " \"" + typed + "\"";
    const auto before = presetFileNames (folder);

    mix.setValueNotifyingHost (changedMix);

    if (nameCase.existingUtf8 != nullptr)
    {
        const auto existing = folder.getChildFile (juce::String::fromUTF8 (nameCase.existingUtf8) + ".xml");
        check (existing.replaceWithText (processor.parameters.copyState().toXmlString()), what + ": the existing preset is written");
    }
    else
    {
        check (processor.saveUserPreset (typed), what + " saves the first time");
    }

    mix.setValueNotifyingHost (savedMix);
    check (processor.saveUserPreset (typed), what + " saves again");
    std::cout << nameCase.label << ": \"" << typed << "\" saved again -> \""
              << newPresetFiles (folder, before).joinIntoString ("\", \"") << "\"" << std::endl;
    checkEqual (newPresetFiles (folder, before).joinIntoString ("|"), listedFile, what + ": one file, the listed preset's");
    check (processor.getUserPresetNames().contains (listed), what + " is listed as \"" + listed + "\"");
    checkEqual (processor.settingsStore.findExistingUserPresetFile (typed).getFileName(), listedFile,
                what + ": the typed name finds the listed file");

    mix.setValueNotifyingHost (changedMix);
    check (processor.loadUserPreset (listed) && mixIs (mix, savedMix), what + " loads by the listed name");
    mix.setValueNotifyingHost (changedMix);
    check (processor.loadUserPreset (typed) && mixIs (mix, savedMix), what + " loads by the typed name");

    check (! processor.renameUserPreset (otherPreset, typed), what + ": another preset is not renamed onto it");
    check (processor.renameUserPreset (listed, "Renamed"), what + " renames by the listed name");
    checkEqual (newPresetFiles (folder, before).joinIntoString ("|"), juce::String ("Renamed.xml"), what + ": only the renamed file");
    checkEqual (processor.getCurrentPresetName(), juce::String ("Renamed"), what + ": the current preset follows the rename");

    check (processor.renameUserPreset ("Renamed", typed), what + " renames back to the typed name");
    const auto renamedBack = newPresetFiles (folder, before);
    check (renamedBack.size() == 1, what + ": one file after the rename back (" + renamedBack.joinIntoString (", ") + ")");
    check (processor.deleteUserPreset (listed), what + " deletes by the listed name");
    check (newPresetFiles (folder, before).isEmpty(), what + " leaves no file");
    check (! processor.isCurrentPresetUser(), what + ": deleting the current preset leaves no user preset current");

    // After a failure, the next case still starts from the same folder.
    for (const auto& leftOver : newPresetFiles (folder, before))
        folder.getChildFile (leftOver).deleteFile();
}

// A listed name with blanks at an end, or only blanks, beside a file that it comes close
// to: loading, renaming and deleting by the listed name reach its own file. The menu
// passes listed names as they are; Windows keeps leading blanks and blanks before ".xml".
void checkListedNameBesideItsSibling (VYKAudioProcessor& processor, const ListedNameCase& nameCase)
{
    auto& mix = *processor.getParameters()[mixIndex];
    const auto folder = processor.settingsStore.getUserPresetsFolder();
    const juce::String chosen (nameCase.chosen);
    const auto chosenFile = folder.getChildFile (chosen + ".xml");
    const auto siblingFile = folder.getChildFile (juce::String (nameCase.sibling) + ".xml");
    const auto what = juce::String (nameCase.label) + " \"" + chosen + "\"";
    const auto before = presetFileNames (folder);

    const auto writeWithMix = [&] (const juce::File& file, float value)
    {
        mix.setValueNotifyingHost (value);
        return file.replaceWithText (processor.parameters.copyState().toXmlString());
    };

    check (writeWithMix (chosenFile, savedMix) && writeWithMix (siblingFile, changedMix), what + ": both files are written");
    check (processor.getUserPresetNames().contains (chosen), what + " is listed as it is");

    check (processor.loadUserPreset (chosen) && mixIs (mix, savedMix), what + " loads its own file");
    check (processor.renameUserPreset (chosen, "Renamed"), what + " renames");
    juce::StringArray afterRename { juce::String ("Renamed.xml"), siblingFile.getFileName() };
    afterRename.sort (true);
    checkEqual (newPresetFiles (folder, before).joinIntoString ("|"), afterRename.joinIntoString ("|"),
                what + ": its own file was renamed");
    check (processor.deleteUserPreset ("Renamed"), what + ": the renamed preset deletes");

    check (writeWithMix (chosenFile, savedMix), what + " is written again");
    check (processor.deleteUserPreset (chosen), what + " deletes");
    checkEqual (newPresetFiles (folder, before).joinIntoString ("|"), siblingFile.getFileName(), what + ": its own file was deleted");

    check (processor.loadUserPreset (nameCase.sibling) && mixIs (mix, changedMix), what + ": the file beside it is untouched");

    for (const auto& leftOver : newPresetFiles (folder, before))
        folder.getChildFile (leftOver).deleteFile();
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

        for (const auto& nameCase : presetNameCases)
            checkNameSavedTwice (processor, nameCase, name);

        for (const auto& nameCase : listedNameCases)
            checkListedNameBesideItsSibling (processor, nameCase);
    }

    checkSettingsFile();
    return PlainChecks::finish ("preset save");
}
