#pragma once

#include "ProductInfo.h"

#include <juce_data_structures/juce_data_structures.h>

/** Knows where the product's per-user files live: the settings file and, beside it,
    the folder of user preset files. It carries the settings file's options but never
    opens the file; the editor's display-size preferences open it with the same options. */
class SettingsStore
{
public:
    /** The per-user folder that holds the settings file and the "Presets" folder
        (Windows: roaming application data; Linux: $XDG_CONFIG_HOME or ~/.config),
        with the children companyFolderName/productName/version_<version>.
        Returns an empty File when the per-user base folder cannot be found. */
    static juce::File settingsFolderFor (const ProductInfo& info);

    /** The settings file's options for a product; every opener of the file uses these. */
    static juce::PropertiesFile::Options settingsFileOptionsFor (const ProductInfo& info);

    /** Strips a preset name down to the characters a file name keeps. */
    static juce::String makeLegalPresetName (const juce::String& name);

    void initialiseSettingsStorage();

    juce::File getSettingsFolder() const;
    juce::File getUserPresetsFolder() const;
    juce::File getUserPresetFile (const juce::String& name) const;

    juce::StringArray findUserPresetNames() const;
    bool saveUserPresetFile (const juce::String& name, const juce::ValueTree& tree);
    bool loadUserPresetFile (const juce::String& name, juce::ValueTree& tree) const;
    bool deleteUserPresetFile (const juce::String& name);
    bool renameUserPresetFile (const juce::String& oldName, const juce::String& newName);

    juce::ApplicationProperties properties;
    ProductInfo productInfo;
};
