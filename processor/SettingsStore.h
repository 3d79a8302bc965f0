#pragma once

#include "ProductInfo.h"

#include <juce_data_structures/juce_data_structures.h>

/** Knows where the product's per-user files live: the settings file and, beside it,
    the folder of user preset files. It carries the settings file's options but never
    opens the file; the editor's display-size preferences open it with the same options.

    Every preset file it touches lies directly inside the "Presets" folder: a name is
    resolved to a file that the folder already holds, or to a new file named by
    makeLegalPresetName, which keeps only characters that cannot form a path. All file
    work runs on the message thread and blocks. */
class SettingsStore
{
public:
    /** The per-user folder that holds the settings file and the "Presets" folder
        (Windows: roaming application data; Linux: $XDG_CONFIG_HOME or ~/.config),
        with the children companyFolderName/productName/version_<version>.
        Returns an empty File when the per-user base folder cannot be found (on Linux:
        neither $XDG_CONFIG_HOME nor $HOME is an absolute path) or the record has no
        company or product name; then no preset is listed and every file operation fails. */
    static juce::File settingsFolderFor (const ProductInfo& info);

    /** The settings file's options for a product; every opener of the file uses these.
        Outside Windows the folder name is the absolute settingsFolderFor folder, so the
        file lands beside the presets; without one it stays relative, where the framework
        puts it below the home folder. */
    static juce::PropertiesFile::Options settingsFileOptionsFor (const ProductInfo& info);

    /** Strips a preset name down to the characters a file name keeps. */
    static juce::String makeLegalPresetName (const juce::String& name);

    /** How a listed preset name (its file's own name without ".xml") stands for a name;
        a better match compares greater. */
    enum class PresetNameMatch
    {
        none,
        legalFileName,    // the listed name is the name's legal file name, both trimmed, ignoring case
        nameIgnoringCase, // the two are equal trimmed and ignoring case
        exact
    };

    /** The one comparison of a listed preset with a name, for the store and the editor. A
        listed name may hold characters that a new file name drops ("Café"), so only the
        name goes through makeLegalPresetName, and blanks that the rule leaves at either end
        ("Mix #" gives "Mix ") do not count. A name equal to the listed one is exact even
        when it is all blanks: the menu passes the names it lists as they are. */
    static PresetNameMatch matchListedPresetName (const juce::String& listedName, const juce::String& name);

    /** The index of the listed name that the name stands for: the best match, and among
        equal matches the first listed; -1 when none matches. */
    static int findListedPresetName (const juce::StringArray& listedNames, const juce::String& name);

    void initialiseSettingsStorage();

    juce::File getSettingsFolder() const;
    juce::File getUserPresetsFolder() const;

    /** The file a new preset of this name is written to; empty without a presets folder. */
    juce::File getUserPresetFile (const juce::String& name) const;

    /** The listed preset file that this name stands for, chosen by findListedPresetName
        among the folder's files. Empty when no listed file matches. */
    juce::File findExistingUserPresetFile (const juce::String& name) const;

    juce::StringArray findUserPresetNames() const;
    bool saveUserPresetFile (const juce::String& name, const juce::ValueTree& tree);
    bool loadUserPresetFile (const juce::String& name, juce::ValueTree& tree) const;
    bool deleteUserPresetFile (const juce::String& name);
    bool renameUserPresetFile (const juce::String& oldName, const juce::String& newName);

    juce::ApplicationProperties properties;
    ProductInfo productInfo;

private:
    juce::Array<juce::File> findUserPresetFiles() const;
    juce::File resolveUserPresetFile (const juce::String& name) const;
};
