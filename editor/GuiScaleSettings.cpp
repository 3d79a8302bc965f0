/*
 * Stores two scale settings, an auto-save flag and a default preset, in the user settings file
 * whose options come from the product record. initialiseFromProductInfo must run first; until then
 * every getter returns its fallback and every setter returns false. Each read and write clears the
 * in-memory properties and reloads the file, so values saved by another instance are picked up.
 * Presets are reduced to one of five allowed strings on the way in and on the way out.
 */
#include "GuiScaleSettings.h"

#include "../processor/SettingsStore.h"

void GuiScaleSettings::initialiseFromProductInfo (const ProductInfo& info)
{
    productInfo = info;
    setStorageParameters();
    initialised = true;
}

void GuiScaleSettings::setStorageParameters()
{
    properties.setStorageParameters (SettingsStore::settingsFileOptionsFor (productInfo));
}

juce::PropertiesFile* GuiScaleSettings::getUserSettingsFile()
{
    if (! initialised)
        return nullptr;

    return properties.getUserSettings();
}

bool GuiScaleSettings::refreshFromDisk (juce::PropertiesFile& file)
{
    // Clearing first means that a failed reload leaves no stale values, and the getters then
    // return their fallbacks.
    const juce::ScopedLock lock (file.getLock());
    file.getAllProperties().clear();

    if (file.reload())
        return true;

    // An empty file holds nothing that a write could destroy.
    return file.getFile().getSize() == 0;
}

bool GuiScaleSettings::isGuiScaleAutoSaveEnabled()
{
    auto* file = getUserSettingsFile();
    if (file == nullptr)
        return false;

    // The refresh result is ignored: an unreadable file simply reads as the default of false.
    refreshFromDisk (*file);
    return file->getBoolValue (autoSaveKey, false);
}

bool GuiScaleSettings::setGuiScaleAutoSaveEnabled (bool shouldBeEnabled)
{
    return writeValue (autoSaveKey, shouldBeEnabled);
}

juce::String GuiScaleSettings::getDefaultGuiScalePreset (const juce::String& fallback)
{
    const auto validatedFallback = validateGuiScaleValue (fallback);
    auto* file = getUserSettingsFile();
    if (file == nullptr)
        return validatedFallback;

    refreshFromDisk (*file);
    return validateGuiScaleValue (file->getValue (defaultPresetKey, validatedFallback));
}

bool GuiScaleSettings::setDefaultGuiScalePreset (const juce::String& value)
{
    return writeValue (defaultPresetKey, validateGuiScaleValue (value));
}

bool GuiScaleSettings::writeValue (const juce::String& key, const juce::var& value)
{
    auto* file = getUserSettingsFile();
    if (file == nullptr)
        return false;

    // The lock is held across reload, change and save so that no other user of this file's lock
    // can come in between.
    const juce::ScopedLock lock (file->getLock());

    // A file that is there but unreadable is kept as it is rather than replaced by
    // one holding only this key.
    if (! refreshFromDisk (*file))
        return false;

    file->setValue (key, value);
    // The result is the save's success, which becomes the setter's return value.
    return file->saveIfNeeded();
}

juce::String GuiScaleSettings::validateGuiScaleValue (const juce::String& value)
{
    // " 150 " becomes "150"; "200" or an unlisted value becomes "100".
    const auto cleaned = value.trim().toLowerCase();

    for (const auto* allowed : { "50", "75", "100", "125", "150" })
        if (cleaned == allowed)
            return cleaned;

    return "100";
}
