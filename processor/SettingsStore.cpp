#include "SettingsStore.h"

#include "XmlSafety.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <shlobj.h>
#endif

namespace
{
constexpr const char* presetsFolderName = "Presets";
constexpr const char* presetFileExtension = ".xml";
constexpr const char* fallbackPresetName = "Preset";
constexpr const char* legalPresetNameCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-";

// A preset file is about 1 KB; anything far larger is not ours, and parsing it on the
// message thread would stall the host.
constexpr juce::int64 maxPresetFileBytes = 1 << 20;

// Device names that Windows opens instead of a file, whatever the extension.
const juce::StringArray& windowsDeviceNames()
{
    static const juce::StringArray names { "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3",
                                           "COM4", "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1",
                                           "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8",
                                           "LPT9" };
    return names;
}

juce::File perUserBaseFolder()
{
   #if JUCE_WINDOWS
    WCHAR path[MAX_PATH + 1] {};

    if (! SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, FALSE) || path[0] == 0)
        return {};

    return juce::File (juce::String (path));
   #else
    // The framework's own look-up reads only ~/.config/user-dirs.dirs, not the
    // environment, and would turn a relative path into one below the host's working
    // folder; relative values are ignored here, as the XDG rules say.
    const auto absoluteFromEnvironment = [] (const char* variable) -> juce::String
    {
        const auto* value = std::getenv (variable);
        const auto text = juce::String::fromUTF8 (value != nullptr ? value : "");
        return juce::File::isAbsolutePath (text) ? text : juce::String();
    };

    const auto configHome = absoluteFromEnvironment ("XDG_CONFIG_HOME");

    if (configHome.isNotEmpty())
        return juce::File (configHome);

    const auto home = absoluteFromEnvironment ("HOME");
    return home.isNotEmpty() ? juce::File (home).getChildFile (".config") : juce::File();
   #endif
}

juce::String relativeSettingsFolderName (const ProductInfo& info)
{
    return info.companyFolderName + "/" + info.productName + "/version_" + info.version;
}

bool isFiniteNumber (const juce::var& value)
{
    return std::isfinite (static_cast<double> (value));
}

// Values that are not finite would reach the parameters and the window size; entries
// holding one are dropped, so those parameters keep their current values.
void dropNonFiniteValues (juce::ValueTree& tree)
{
    static const juce::Identifier valueId ("value");

    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);

        if (child.hasProperty (valueId) && ! isFiniteNumber (child[valueId]))
            tree.removeChild (i, nullptr);
    }

    for (const juce::Identifier id : { "uiSavedWindowWidth", "uiSavedWindowHeight" })
        if (tree.hasProperty (id) && ! isFiniteNumber (tree[id]))
            tree.removeProperty (id, nullptr);
}

// Moves source over target in one step, so a reader sees either the old file or the new
// one, never a mix or nothing (File::moveFileTo deletes the target first).
bool replaceFileAtomically (const juce::File& source, const juce::File& target)
{
   #if JUCE_WINDOWS
    return MoveFileExW (source.getFullPathName().toWideCharPointer(),
                        target.getFullPathName().toWideCharPointer(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
   #else
    return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
   #endif
}

bool writeFileCompletely (const juce::File& file, const juce::MemoryBlock& bytes)
{
    {
        juce::FileOutputStream stream (file);

        if (! stream.openedOk() || ! stream.write (bytes.getData(), bytes.getSize()))
            return false;

        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    // A short write is not reported by flush(), so the length on disk decides.
    return file.getSize() == static_cast<juce::int64> (bytes.getSize());
}

juce::File makeTemporarySibling (const juce::File& folder)
{
    juce::Random random;

    for (;;)
    {
        const auto candidate = folder.getChildFile (".saving-" + juce::String::toHexString (random.nextInt64()) + ".tmp");

        if (! candidate.exists())
            return candidate;
    }
}
} // namespace

//==============================================================================
juce::File SettingsStore::settingsFolderFor (const ProductInfo& info)
{
    const auto base = perUserBaseFolder();

    if (base == juce::File() || info.companyFolderName.isEmpty() || info.productName.isEmpty())
        return {};

    return base.getChildFile (info.companyFolderName)
               .getChildFile (info.productName)
               .getChildFile ("version_" + info.version);
}

juce::PropertiesFile::Options SettingsStore::settingsFileOptionsFor (const ProductInfo& info)
{
    juce::PropertiesFile::Options options;
    options.applicationName = info.productName;
    options.filenameSuffix = ".settings";
    options.folderName = relativeSettingsFolderName (info);
    options.osxLibrarySubFolder = {};
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

   #if ! JUCE_WINDOWS
    // Elsewhere the framework puts a relative folder below the home folder, away from the
    // presets; an absolute folder is taken as it is.
    const auto folder = settingsFolderFor (info);

    if (folder != juce::File())
        options.folderName = folder.getFullPathName();
   #endif

    return options;
}

juce::String SettingsStore::makeLegalPresetName (const juce::String& name)
{
    auto legal = name.trim().retainCharacters (legalPresetNameCharacters);

    if (legal.isEmpty())
        return fallbackPresetName;

    if (windowsDeviceNames().contains (legal.trimEnd(), true))
        legal << "_";

    return legal;
}

SettingsStore::PresetNameMatch SettingsStore::matchListedPresetName (const juce::String& listedName,
                                                                     const juce::String& name)
{
    // A listed name is its file's own name, so it reaches that file whatever blanks it
    // holds: "Mix " is not "Mix", and a file copied in as "   .xml" is listed as "   ".
    if (name.isNotEmpty() && listedName == name)
        return PresetNameMatch::exact;

    const auto trimmed = name.trim();

    // Any other blank name would map to the fallback file name, but it names no preset.
    if (trimmed.isEmpty())
        return PresetNameMatch::none;

    const auto listed = listedName.trim();

    if (listed.equalsIgnoreCase (trimmed))
        return PresetNameMatch::nameIgnoringCase;

    if (listed.equalsIgnoreCase (makeLegalPresetName (name).trim()))
        return PresetNameMatch::legalFileName;

    return PresetNameMatch::none;
}

int SettingsStore::findListedPresetName (const juce::StringArray& listedNames, const juce::String& name)
{
    auto best = PresetNameMatch::none;
    int bestIndex = -1;

    for (int i = 0; i < listedNames.size(); ++i)
    {
        const auto match = matchListedPresetName (listedNames[i], name);

        if (match > best)
        {
            best = match;
            bestIndex = i;
        }
    }

    return bestIndex;
}

void SettingsStore::initialiseSettingsStorage()
{
    properties.setStorageParameters (settingsFileOptionsFor (productInfo));
}

juce::File SettingsStore::getSettingsFolder() const { return settingsFolderFor (productInfo); }

juce::File SettingsStore::getUserPresetsFolder() const
{
    const auto settingsFolder = getSettingsFolder();
    return settingsFolder == juce::File() ? juce::File() : settingsFolder.getChildFile (presetsFolderName);
}

juce::File SettingsStore::getUserPresetFile (const juce::String& name) const
{
    const auto folder = getUserPresetsFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile (makeLegalPresetName (name) + presetFileExtension);
}

//==============================================================================
juce::Array<juce::File> SettingsStore::findUserPresetFiles() const
{
    const auto folder = getUserPresetsFolder();

    if (folder == juce::File() || ! folder.isDirectory())
        return {};

    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetFileExtension);
    files.removeIf ([] (const juce::File& file) { return file.getFileNameWithoutExtension().isEmpty(); });
    return files;
}

juce::StringArray SettingsStore::findUserPresetNames() const
{
    juce::StringArray names;

    for (const auto& file : findUserPresetFiles())
        names.add (file.getFileNameWithoutExtension());

    names.sort (true);
    return names;
}

juce::File SettingsStore::findExistingUserPresetFile (const juce::String& name) const
{
    const auto files = findUserPresetFiles();
    juce::StringArray listedNames;

    for (const auto& file : files)
        listedNames.add (file.getFileNameWithoutExtension());

    const auto index = findListedPresetName (listedNames, name);
    return index >= 0 ? files[index] : juce::File();
}

juce::File SettingsStore::resolveUserPresetFile (const juce::String& name) const
{
    const auto existing = findExistingUserPresetFile (name);

    if (existing != juce::File())
        return existing;

    // A blank name that is not listed as it is would fall back to "Preset.xml".
    return name.trim().isEmpty() ? juce::File() : getUserPresetFile (name);
}

//==============================================================================
bool SettingsStore::saveUserPresetFile (const juce::String& name, const juce::ValueTree& tree)
{
    const auto folder = getUserPresetsFolder();

    // Nothing is saved under a blank name, not even over a listed one copied in by hand.
    if (folder == juce::File() || name.trim().isEmpty() || ! tree.isValid())
        return false;

    if (! folder.isDirectory() && (folder.createDirectory().failed() || ! folder.isDirectory()))
        return false;

    const auto target = resolveUserPresetFile (name);

    if (target.getParentDirectory() != folder || target.isDirectory())
        return false;

    const auto xml = tree.createXml();

    if (xml == nullptr)
        return false;

    juce::MemoryOutputStream text;
    xml->writeTo (text, {});

    const auto temporary = makeTemporarySibling (folder);

    if (writeFileCompletely (temporary, text.getMemoryBlock()) && replaceFileAtomically (temporary, target))
        return true;

    temporary.deleteFile();
    return false;
}

bool SettingsStore::loadUserPresetFile (const juce::String& name, juce::ValueTree& tree) const
{
    const auto source = resolveUserPresetFile (name);

    if (source == juce::File() || ! source.existsAsFile() || source.getSize() > maxPresetFileBytes)
        return false;

    juce::MemoryBlock bytes;

    if (! source.loadFileAsData (bytes) || bytes.getSize() == 0
        || bytes.getSize() > static_cast<size_t> (maxPresetFileBytes))
        return false;

    const auto element = parseUntrustedXmlFile (bytes.getData(), bytes.getSize());

    if (element == nullptr)
        return false;

    auto loaded = juce::ValueTree::fromXml (*element);

    if (! loaded.isValid())
        return false;

    dropNonFiniteValues (loaded);
    tree = loaded;
    return true;
}

bool SettingsStore::deleteUserPresetFile (const juce::String& name)
{
    const auto file = resolveUserPresetFile (name);
    return file != juce::File() && file.existsAsFile() && file.deleteFile();
}

bool SettingsStore::renameUserPresetFile (const juce::String& oldName, const juce::String& newName)
{
    const auto source = resolveUserPresetFile (oldName);

    if (source == juce::File() || ! source.existsAsFile() || newName.trim().isEmpty())
        return false;

    // The new name must not stand for any preset already there, this one included.
    if (findExistingUserPresetFile (newName) != juce::File())
        return false;

    const auto target = getUserPresetFile (newName);

    if (target.exists() || target == source || target.getParentDirectory() != source.getParentDirectory())
        return false;

    return source.moveFileTo (target);
}
