#include "SettingsStore.h"

// Placeholder until user preset files land: records the options, touches no file.

juce::File SettingsStore::settingsFolderFor (const ProductInfo&) { return {}; }

juce::PropertiesFile::Options SettingsStore::settingsFileOptionsFor (const ProductInfo& info)
{
    juce::PropertiesFile::Options options;
    options.applicationName = info.productName;
    options.filenameSuffix = ".settings";
    options.folderName = info.companyFolderName + "/" + info.productName + "/version_" + info.version;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::String SettingsStore::makeLegalPresetName (const juce::String& name) { return name; }

void SettingsStore::initialiseSettingsStorage()
{
    properties.setStorageParameters (settingsFileOptionsFor (productInfo));
}

juce::File SettingsStore::getSettingsFolder() const { return {}; }
juce::File SettingsStore::getUserPresetsFolder() const { return {}; }
juce::File SettingsStore::getUserPresetFile (const juce::String&) const { return {}; }
juce::StringArray SettingsStore::findUserPresetNames() const { return {}; }
bool SettingsStore::saveUserPresetFile (const juce::String&, const juce::ValueTree&) { return false; }
bool SettingsStore::loadUserPresetFile (const juce::String&, juce::ValueTree&) const { return false; }
bool SettingsStore::deleteUserPresetFile (const juce::String&) { return false; }
bool SettingsStore::renameUserPresetFile (const juce::String&, const juce::String&) { return false; }
