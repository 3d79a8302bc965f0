#pragma once

#include "../processor/ProductInfo.h"

#include <juce_data_structures/juce_data_structures.h>

/** The display-size preferences in the per-user settings file: whether each chosen size
    becomes the default, and the default size itself.

    Several editors (one per plug-in instance) may have the file open at once, so every
    read and every change re-reads the file first and a change writes only its own key
    on top of what the file holds now; one editor's change never undoes another's. */
class GuiScaleSettings
{
public:
    static constexpr const char* autoSaveKey = "guiScaleAutoSaveEnabled";
    static constexpr const char* defaultPresetKey = "defaultGuiScalePreset";

    /** Places the settings file after the product record; until then reads give their
        fallbacks and writes are refused. */
    void initialiseFromProductInfo (const ProductInfo& info);
    void setStorageParameters();

    /** Null until initialised; opens the file on first use. */
    juce::PropertiesFile* getUserSettingsFile();

    bool isGuiScaleAutoSaveEnabled();
    bool setGuiScaleAutoSaveEnabled (bool shouldBeEnabled);

    juce::String getDefaultGuiScalePreset (const juce::String& fallback);
    bool setDefaultGuiScalePreset (const juce::String& value);

    /** One of "50", "75", "100", "125", "150" (trimmed, lower-cased); "100" for anything else. */
    static juce::String validateGuiScaleValue (const juce::String& value);

private:
    /** Re-reads the file so this copy holds exactly what is stored now. False when the
        file exists but cannot be read as a settings file: it is then left untouched. */
    bool refreshFromDisk (juce::PropertiesFile& file);
    bool writeValue (const juce::String& key, const juce::var& value);

    ProductInfo productInfo;
    juce::ApplicationProperties properties;
    bool initialised = false;
};
