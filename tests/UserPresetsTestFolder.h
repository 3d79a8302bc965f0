#pragma once

#include "processor/ProductInfo.h"
#include "processor/SettingsStore.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace juce
{
// Readable values in test failure messages.
inline void PrintTo (const File& file, std::ostream* os) { *os << file.getFullPathName().quoted(); }
inline void PrintTo (const String& text, std::ostream* os) { *os << text.quoted(); }
inline void PrintTo (const StringArray& texts, std::ostream* os) { *os << "{" << texts.joinIntoString (", ") << "}"; }
} // namespace juce

/** Sets or clears one environment variable and puts the old value back when it ends. */
class ScopedEnvironmentVariable
{
public:
    explicit ScopedEnvironmentVariable (const char* variableName) : name (variableName)
    {
        if (const auto* value = std::getenv (name))
            previous = std::string (value);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

    void set (const juce::String& value) { ::setenv (name, value.toRawUTF8(), 1); }
    void clear() { ::unsetenv (name); }

private:
    const char* name;
    std::optional<std::string> previous;
};

/** A fresh folder under the system's temporary folder with HOME and XDG_CONFIG_HOME
    pointed into it, so no test ever reaches the user's real configuration. The folder's
    name is unique, so test programs running side by side never share one. */
class TemporaryConfigHome
{
public:
    TemporaryConfigHome()
    {
        root.createDirectory();
        home.createDirectory();
        config.createDirectory();
        homeVariable.set (home.getFullPathName());
        configVariable.set (config.getFullPathName());
    }

    ~TemporaryConfigHome() { root.deleteRecursively(); }

    /** Every file and folder below the root, as paths relative to it. */
    juce::StringArray everythingBelowRoot() const
    {
        juce::StringArray paths;

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
            paths.add (entry.getFile().getRelativePathFrom (root));

        paths.sort (false);
        return paths;
    }

    const juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("korvel-userpresets-" + juce::Uuid().toString()) };
    const juce::File home { root.getChildFile ("home") };
    const juce::File config { root.getChildFile ("config") };
    const juce::File settingsFolder { config.getChildFile ("VordenAudio/VYK/version_1.0.0") };
    const juce::File presetsFolder { settingsFolder.getChildFile ("Presets") };

    ScopedEnvironmentVariable homeVariable { "HOME" };
    ScopedEnvironmentVariable configVariable { "XDG_CONFIG_HOME" };
};

inline ProductInfo makeProductInfo()
{
    ProductInfo info;
    fillProductInfo (info, ProductDefinition {});
    return info;
}

/** A preset-shaped tree whose "bits" entry tells files apart. */
inline juce::ValueTree makePresetTree (float bits)
{
    juce::ValueTree tree ("PARAMETERS");
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "bits" }, { "value", bits } }), nullptr);
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "mix" }, { "value", 50.0f } }), nullptr);
    return tree;
}

inline void writePresetFile (const juce::File& file, float bits)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (makePresetTree (bits).toXmlString());
}

/** The "bits" value a tree holds, or -1 when it has none. */
inline float bitsIn (const juce::ValueTree& tree)
{
    const auto child = tree.getChildWithProperty ("id", "bits");
    return child.isValid() ? static_cast<float> (child["value"]) : -1.0f;
}

/** A settings store set up for the product inside its own temporary config home. */
class SettingsStoreFixture
{
protected:
    SettingsStoreFixture()
    {
        store.productInfo = makeProductInfo();
        store.initialiseSettingsStorage();
    }

    /** The names of everything in the presets folder, sorted. */
    juce::StringArray filesInPresetsFolder() const
    {
        juce::StringArray names;

        for (const auto& file : folders.presetsFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }

    TemporaryConfigHome folders;
    SettingsStore store;
};
