/*
 * Checks where SettingsStore keeps its settings file and user presets, and how preset names map to
 * files. The location tests point the configuration and home variables into a temporary root and
 * compare the computed folders and properties-file options. Without a usable base folder, every
 * preset operation must fail and nothing may be created. The preset tests run a fixture store
 * whose presets folder lies in a temporary tree. They cover the name-to-file rule, listing, load,
 * save, rename and delete, and how a typed name is matched against the listed names.
 */
#include "helpers/PresetNameCases.h"
#include "processor/SettingsStore.h"
#include "UserPresetsTestFolder.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Joins gtest's fixture with SettingsStoreFixture, whose store and folders the tests below use.
class PresetFiles : public ::testing::Test,
                    protected SettingsStoreFixture
{
protected:
    // Returns the bits value the loaded tree holds, or -1 when no file is found or loading fails.
    // Tests compare against -1 to show that a name reaches nothing.
    float loadedBits (const juce::String& name) const
    {
        juce::ValueTree tree;
        return store.loadUserPresetFile (name, tree) ? bitsIn (tree) : -1.0f;
    }
};
} // namespace

//==============================================================================
TEST (SettingsLocation, FolderFollowsTheUsersConfigurationFolder)
{
    struct Case
    {
        const char* label;
        // nullopt leaves the variable unset, while an empty string sets it to empty; the two cases
        // are told apart.
        std::optional<juce::String> configHome; // relative to the temporary root; nullopt: unset
        const char* expectedBase;               // relative to the temporary root
    };

    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config (relative values are
    // ignored, as the XDG rules say, rather than landing below the host's working folder).
    const std::array<Case, 4> cases { {
        { "absolute XDG_CONFIG_HOME", juce::String ("config"), "config" },
        { "XDG_CONFIG_HOME unset", std::nullopt, "home/.config" },
        { "XDG_CONFIG_HOME empty", juce::String(), "home/.config" },
        { "XDG_CONFIG_HOME relative", juce::String ("relative/config"), "home/.config" },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each case gets a fresh temporary root, so one case's folders cannot satisfy the next.
        TemporaryConfigHome folders;

        // Empty and relative values are set verbatim. An absolute value is made into a full path
        // under the temporary root.
        if (! c.configHome.has_value())
            folders.configVariable.clear();
        else if (c.configHome->isEmpty() || c.configHome->startsWith ("relative"))
            folders.configVariable.set (*c.configHome);
        else
            folders.configVariable.set (folders.root.getChildFile (*c.configHome).getFullPathName());

        const auto info = makeProductInfo();
        // The company, product and version folders are appended under whichever base folder
        // applies.
        const auto expectedFolder = folders.root.getChildFile (c.expectedBase).getChildFile ("VordenAudio/VYK/version_1.0.0");
        // The static lookup and an initialised store must give the same folder.
        EXPECT_EQ (SettingsStore::settingsFolderFor (info), expectedFolder);

        SettingsStore store;
        store.productInfo = info;
        // productInfo has to be set before initialiseSettingsStorage, which derives the folders
        // from it.
        store.initialiseSettingsStorage();
        EXPECT_EQ (store.getSettingsFolder(), expectedFolder);
        EXPECT_EQ (store.getUserPresetsFolder(), expectedFolder.getChildFile ("Presets"));

        // The settings file sits beside the presets folder, whoever opens it.
        const auto options = SettingsStore::settingsFileOptionsFor (info);
        EXPECT_EQ (options.getDefaultFile(), expectedFolder.getChildFile ("VYK.settings"));
        EXPECT_EQ (store.properties.getUserSettings()->getFile(), expectedFolder.getChildFile ("VYK.settings"));
        // The properties file is closed before this case's temporary root is destroyed.
        store.properties.closeFiles();
    }
}

TEST (SettingsLocation, OptionsMatchTheProductsSettingsFile)
{
    TemporaryConfigHome folders;
    const auto options = SettingsStore::settingsFileOptionsFor (makeProductInfo());

    EXPECT_EQ (options.applicationName, "VYK");
    EXPECT_EQ (options.filenameSuffix, ".settings");
    EXPECT_TRUE (options.folderName.endsWith ("VordenAudio/VYK/version_1.0.0"));
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    // Edits are written back after a 3000 ms delay rather than on every change.
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.processLock, nullptr);
}

TEST (SettingsLocation, WithoutABaseFolderNothingIsListedOrWritten)
{
    TemporaryConfigHome folders;
    // With the config variable unset, only home could give a base folder, and the loop makes home
    // unusable.
    folders.configVariable.clear();

    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    // Counting the working folder's entries beforehand lets any new file or folder show up as a
    // changed count.
    const auto before = workingFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size();

    for (const juce::String home : { "", "relative-home" })
    {
        SCOPED_TRACE (home);
        folders.homeVariable.set (home);

        SettingsStore store;
        store.productInfo = makeProductInfo();
        store.initialiseSettingsStorage();

        // Every getter returns the default File and every operation returns false.
        EXPECT_EQ (store.getSettingsFolder(), juce::File());
        EXPECT_EQ (store.getUserPresetsFolder(), juce::File());
        EXPECT_EQ (store.getUserPresetFile ("A"), juce::File());
        EXPECT_TRUE (store.findUserPresetNames().isEmpty());
        EXPECT_FALSE (store.saveUserPresetFile ("A", makePresetTree (4.0f)));

        juce::ValueTree tree;
        EXPECT_FALSE (store.loadUserPresetFile ("A", tree));
        EXPECT_FALSE (store.deleteUserPresetFile ("A"));
        EXPECT_FALSE (store.renameUserPresetFile ("A", "B"));
    }

    // The bug this guards against put the folder chain at the file-system root or below
    // the working folder.
    EXPECT_FALSE (juce::File ("/VordenAudio").exists());
    // No folder may appear at the file-system root, in the working folder, or under the temporary
    // config or home folders.
    EXPECT_FALSE (juce::File ("/Presets").exists());
    EXPECT_EQ (workingFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), before);
    EXPECT_FALSE (folders.config.getChildFile ("VordenAudio").exists());
    EXPECT_FALSE (folders.home.getChildFile ("VordenAudio").exists());
}

//==============================================================================
TEST_F (PresetFiles, NamesBecomeLegalFileNames)
{
    struct Case
    {
        const char* name; // UTF-8
        const char* expectedFileName;
    };

    // Trim first, then keep ASCII letters, digits, blank, "_" and "-"; nothing left is
    // "Preset". Device names that Windows would open instead of a file get a "_".
    const std::array<Case, 12> cases { {
        { "a/b", "ab.xml" },
        { "!!!", "Preset.xml" },
        { " A !", "A .xml" },
        { "  My Preset  ", "My Preset.xml" },
        { "Caf\xc3\xa9", "Caf.xml" },
        { "../../escape", "escape.xml" },
        { "..\\..\\escape", "escape.xml" },
        { "...", "Preset.xml" },
        { "under_score-dash 9", "under_score-dash 9.xml" },
        { "con", "con_.xml" },
        { "LPT1 !", "LPT1 _.xml" },
        { "Console", "Console.xml" },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Worked cases: "a/b" drops the slash and becomes "ab". " A !" is trimmed, then loses "!"
        // and keeps its inner blank, giving "A ". "../../escape" loses its dots and slashes, so
        // the file stays inside the presets folder. "LPT1 !" becomes "LPT1 " and then gets "_".
        // "Console" is not a device name and is kept as is.
        const auto file = store.getUserPresetFile (juce::String::fromUTF8 (c.name));
        EXPECT_EQ (file.getFileName(), c.expectedFileName);
        // Whatever the name, the file lands directly in the presets folder.
        EXPECT_EQ (file.getParentDirectory(), folders.presetsFolder);
    }
}

TEST_F (PresetFiles, ListsXmlFilesSortedIgnoringCase)
{
    // The folder does not exist yet, and listing it gives an empty result rather than a failure.
    EXPECT_TRUE (store.findUserPresetNames().isEmpty()) << "no presets folder yet";

    for (const auto* name : { "b.xml", "A.xml", "c.xml", "p.q.xml" })
        writePresetFile (folders.presetsFolder.getChildFile (name), 4.0f);

    folders.presetsFolder.getChildFile ("notes.txt").replaceWithText ("not a preset");
    // A directory named like a preset, and a file inside it, must not be listed.
    folders.presetsFolder.getChildFile ("x.xml").createDirectory();
    folders.presetsFolder.getChildFile ("x.xml/inner.xml").replaceWithText ("<PARAMETERS/>");

    // Only the last ".xml" is removed, so "p.q.xml" lists as "p.q". Sorting ignores case, so "A"
    // comes before "b".
    EXPECT_EQ (store.findUserPresetNames(), juce::StringArray ({ "A", "b", "c", "p.q" }));
}

TEST_F (PresetFiles, ListedNamesReachTheirOwnFiles)
{
    // Each pair lists as two names whose legal file names collide; every operation on a
    // listed name must reach the file it was listed from.
    writePresetFile (folders.presetsFolder.getChildFile ("p.q.xml"), 3.0f);
    writePresetFile (folders.presetsFolder.getChildFile ("pq.xml"), 4.0f);
    writePresetFile (folders.presetsFolder.getChildFile (juce::String::fromUTF8 ("Caf\xc3\xa9.xml")), 5.0f);
    writePresetFile (folders.presetsFolder.getChildFile ("Caf.xml"), 6.0f);

    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");
    // "p.q" and "pq" both map to the file name "pq", and the two cafe names both map to "Caf".
    // Each listed name must still reach its own file.
    EXPECT_EQ (store.findUserPresetNames().joinIntoString ("|"), "Caf|" + cafe + "|p.q|pq");

    EXPECT_EQ (loadedBits ("p.q"), 3.0f);
    EXPECT_EQ (loadedBits ("pq"), 4.0f);
    EXPECT_EQ (loadedBits (cafe), 5.0f);
    EXPECT_EQ (loadedBits ("Caf"), 6.0f);

    // Saving over a listed preset rewrites that preset's own file.
    ASSERT_TRUE (store.saveUserPresetFile ("p.q", makePresetTree (7.0f)));
    EXPECT_EQ (loadedBits ("p.q"), 7.0f);
    EXPECT_EQ (loadedBits ("pq"), 4.0f);

    ASSERT_TRUE (store.renameUserPresetFile (cafe, "Latte"));
    EXPECT_EQ (loadedBits ("Latte"), 5.0f);
    EXPECT_EQ (loadedBits ("Caf"), 6.0f);

    ASSERT_TRUE (store.deleteUserPresetFile ("p.q"));
    EXPECT_EQ (store.findUserPresetNames(), juce::StringArray ({ "Caf", "Latte", "pq" }));
}

TEST_F (PresetFiles, NamesMatchTheListTrimmedAndIgnoringCase)
{
    // " A !" is saved as "A .xml" and listed as "A "; the editor passes names trimmed.
    ASSERT_TRUE (store.saveUserPresetFile (" A !", makePresetTree (3.0f)));
    EXPECT_EQ (store.findUserPresetNames(), juce::StringArray ({ "A " }));
    EXPECT_EQ (loadedBits ("A"), 3.0f);
    EXPECT_EQ (loadedBits ("a "), 3.0f);

    // A name unknown to the list still reaches the file its legal form names, so a
    // preset saved under "x/y" can be loaded and deleted under that name.
    ASSERT_TRUE (store.saveUserPresetFile ("x/y", makePresetTree (5.0f)));
    EXPECT_EQ (loadedBits ("x/y"), 5.0f);
    EXPECT_TRUE (store.deleteUserPresetFile ("x/y"));
    EXPECT_FALSE (folders.presetsFolder.getChildFile ("xy.xml").exists());
}

//==============================================================================
namespace
{
class ListedPresetLookup : public PresetFiles,
                           public ::testing::WithParamInterface<PresetNameCase>
{
protected:
    // The file the listed name stands for, directly in the presets folder.
    juce::File listedFile() const { return folders.presetsFolder.getChildFile (listed + ".xml"); }

    // typed is the name the user enters; listed is the name the folder listing must show for it.
    const juce::String typed = juce::String::fromUTF8 (GetParam().typedUtf8);
    const juce::String listed = juce::String::fromUTF8 (GetParam().listedUtf8);
};
} // namespace

TEST_P (ListedPresetLookup, TypedNameReachesTheListedPresetsOwnFile)
{
    // Either a file already exists under a given name, or the typed name creates one by saving.
    if (GetParam().existingUtf8 != nullptr)
        writePresetFile (folders.presetsFolder.getChildFile (juce::String::fromUTF8 (GetParam().existingUtf8) + ".xml"), 3.0f);
    else
        ASSERT_TRUE (store.saveUserPresetFile (typed, makePresetTree (3.0f)));

    // Exactly one name is listed, the expected one.
    ASSERT_EQ (store.findUserPresetNames(), juce::StringArray (listed));
    EXPECT_EQ (store.findExistingUserPresetFile (typed), listedFile());

    // Saving again under the typed name must overwrite the listed file, not add a second one.
    ASSERT_TRUE (store.saveUserPresetFile (typed, makePresetTree (9.0f)));
    EXPECT_EQ (filesInPresetsFolder(), juce::StringArray (listed + ".xml")) << "no second file";
    EXPECT_EQ (loadedBits (listed), 9.0f);
    EXPECT_EQ (loadedBits (typed), 9.0f);

    ASSERT_TRUE (store.saveUserPresetFile ("Other", makePresetTree (5.0f)));
    // Both renames must be refused: "Other" would take the listed preset's name, and renaming the
    // listed preset to its own typed name changes nothing.
    EXPECT_FALSE (store.renameUserPresetFile ("Other", typed)) << "the new name stands for the listed preset";
    EXPECT_FALSE (store.renameUserPresetFile (listed, typed)) << "a rename to its own name";
    EXPECT_EQ (loadedBits (listed), 9.0f);
    EXPECT_EQ (loadedBits ("Other"), 5.0f);

    ASSERT_TRUE (store.renameUserPresetFile (typed, "Renamed"));
    EXPECT_EQ (filesInPresetsFolder(), juce::StringArray ({ "Other.xml", "Renamed.xml" }));
    EXPECT_EQ (loadedBits ("Renamed"), 9.0f);

    // The listed file is recreated, so the delete below is checked to reach it through the typed
    // name.
    writePresetFile (listedFile(), 4.0f);
    ASSERT_TRUE (store.deleteUserPresetFile (typed));
    EXPECT_EQ (filesInPresetsFolder(), juce::StringArray ({ "Other.xml", "Renamed.xml" }));
}

// Each instance is named by its case's label.
INSTANTIATE_TEST_SUITE_P (PresetNames, ListedPresetLookup, ::testing::ValuesIn (presetNameCases),
                          [] (const auto& testCase) { return std::string (testCase.param.label); });

TEST (ListedPresetNames, PlainNameEqualityWinsOverTheFileName)
{
    using Match = SettingsStore::PresetNameMatch;

    // "Mix " is the legal file name of "Mix #", but "mix #" is also a listed name itself;
    // each typed name reaches the listed name it equals before one it maps to.
    const juce::StringArray listed { "Mix ", "mix #", "Mix #" };
    // Returns the index of the listed name, or -1. "Mix #" equals entry 2 exactly. "MIX #" equals
    // entries 1 and 2 ignoring case, so the first one listed, 1, wins. "mix!" only matches through
    // its file name, which points to entry 0.
    EXPECT_EQ (SettingsStore::findListedPresetName (listed, "Mix #"), 2) << "exact before the same name in other case";
    EXPECT_EQ (SettingsStore::findListedPresetName (listed, "MIX #"), 1) << "name before file, first listed among equals";
    EXPECT_EQ (SettingsStore::findListedPresetName (listed, "mix!"), 0) << "only the file matches";
    EXPECT_EQ (SettingsStore::findListedPresetName (listed, "Mixer"), -1);

    struct Case
    {
        const char* listedName;
        const char* name;
        Match expected;
    };

    // Only the typed name is converted by the file-name rule; the listed name is compared as it
    // stands. "!!!" maps to "Preset", but a blank name like "  " never maps to the fallback.
    const std::array<Case, 9> cases { {
        { "Mix ", "Mix ", Match::exact },
        { "Mix ", " mix", Match::nameIgnoringCase },
        { "Mix", "Mix #", Match::legalFileName },
        { " Mix", "mix.", Match::legalFileName },
        { "Mix", "Mix.#", Match::legalFileName },
        { "Preset", "!!!", Match::legalFileName },
        { "Preset", "  ", Match::none },
        { "Caf", "Caf\xc3\xa9", Match::legalFileName },
        { "Caf\xc3\xa9", "Caf", Match::none }, // only the name goes through the file-name rule
    } };

    for (const auto& c : cases)
    {
        const auto listedName = juce::String::fromUTF8 (c.listedName);
        const auto name = juce::String::fromUTF8 (c.name);
        SCOPED_TRACE (listedName.quoted() + " for " + name.quoted());
        EXPECT_EQ (SettingsStore::matchListedPresetName (listedName, name), c.expected);
    }
}

TEST_F (PresetFiles, FirstSaveCreatesTheFolderChainAndLaterSavesReplace)
{
    // Before the first save, not even the top folder of the chain exists.
    ASSERT_FALSE (folders.config.getChildFile ("VordenAudio").exists());

    ASSERT_TRUE (store.saveUserPresetFile ("First", makePresetTree (3.0f)));
    EXPECT_TRUE (folders.presetsFolder.getChildFile ("First.xml").existsAsFile());

    juce::ValueTree loaded;
    ASSERT_TRUE (store.loadUserPresetFile ("First", loaded));
    EXPECT_TRUE (loaded.isEquivalentTo (makePresetTree (3.0f)));

    ASSERT_TRUE (store.saveUserPresetFile ("First", makePresetTree (9.0f)));
    EXPECT_EQ (loadedBits ("First"), 9.0f);
    // The second save replaced First.xml rather than writing a second file.
    EXPECT_EQ (filesInPresetsFolder(), juce::StringArray ({ "First.xml" }));

    // The written file is the framework's default XML text of the tree.
    const auto text = folders.presetsFolder.getChildFile ("First.xml").loadFileAsString();
    // The file starts with the XML declaration followed by CRLF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("<PARAMETERS>"));
}

TEST_F (PresetFiles, BlankNamesAreRefused)
{
    // "!!!" is not blank: it writes Preset.xml, which the blank names below must not reach.
    ASSERT_TRUE (store.saveUserPresetFile ("!!!", makePresetTree (3.0f))); // writes Preset.xml
    ASSERT_TRUE (store.saveUserPresetFile ("Alpha", makePresetTree (4.0f)));

    for (const juce::String blank : { "", " ", "\t \n" })
    {
        SCOPED_TRACE ("\"" + blank + "\"");
        juce::ValueTree tree;
        EXPECT_FALSE (store.saveUserPresetFile (blank, makePresetTree (5.0f)));
        EXPECT_FALSE (store.loadUserPresetFile (blank, tree));
        EXPECT_FALSE (store.deleteUserPresetFile (blank));
        // A blank name is refused both as a rename source and as a rename target.
        EXPECT_FALSE (store.renameUserPresetFile ("Alpha", blank));
        EXPECT_FALSE (store.renameUserPresetFile (blank, "Beta"));
    }

    // Only the two valid saves are left, and the fallback file keeps its value.
    EXPECT_EQ (filesInPresetsFolder(), juce::StringArray ({ "Alpha.xml", "Preset.xml" }));
    EXPECT_EQ (loadedBits ("Preset"), 3.0f);
}

TEST_F (PresetFiles, AFileNamedOnlyBlanksIsReachedByItsListedName)
{
    // Copied in by hand: no save writes such a name, but once listed it can be loaded,
    // renamed and deleted by that name, and never stands for the fallback "Preset".
    writePresetFile (folders.presetsFolder.getChildFile ("   .xml"), 3.0f);
    writePresetFile (folders.presetsFolder.getChildFile ("Preset.xml"), 4.0f);
    // A name of three blanks is listed as it is.
    ASSERT_EQ (store.findUserPresetNames(), juce::StringArray ({ "   ", "Preset" }));

    EXPECT_EQ (loadedBits ("   "), 3.0f);
    // " " is refused as a blank name and is not the listed "   ", so nothing is loaded.
    EXPECT_EQ (loadedBits (" "), -1.0f) << "another blank name is no listed name";
    EXPECT_FALSE (store.saveUserPresetFile ("   ", makePresetTree (5.0f))) << "nothing is saved under a blank name";
    EXPECT_EQ (loadedBits ("   "), 3.0f);
    // Renaming to a blank name is refused even though a listed file has that name.
    EXPECT_FALSE (store.renameUserPresetFile ("Preset", "   "));

    ASSERT_TRUE (store.renameUserPresetFile ("   ", "Named"));
    EXPECT_EQ (filesInPresetsFolder(), juce::StringArray ({ "Named.xml", "Preset.xml" }));
    EXPECT_EQ (loadedBits ("Named"), 3.0f);

    // The blank-named file is written again so the delete below has something to reach.
    writePresetFile (folders.presetsFolder.getChildFile ("   .xml"), 3.0f);
    ASSERT_TRUE (store.deleteUserPresetFile ("   "));
    EXPECT_EQ (filesInPresetsFolder(), juce::StringArray ({ "Named.xml", "Preset.xml" }));
    EXPECT_EQ (loadedBits ("Preset"), 4.0f);
}

TEST_F (PresetFiles, RenameRefusesClashesAndMissingFiles)
{
    ASSERT_TRUE (store.saveUserPresetFile ("Alpha", makePresetTree (3.0f)));
    ASSERT_TRUE (store.saveUserPresetFile ("Beta", makePresetTree (4.0f)));

    struct Case
    {
        const char* oldName;
        const char* newName;
        const char* why;
    };

    const std::array<Case, 6> refused { {
        { "Alpha", "Beta", "the new file exists" },
        { "Alpha", "BETA", "the new name is a listed preset in other letter case" },
        { "Alpha", "Alpha!", "the new name maps to the old preset's own file" },
        { "Alpha", "alpha", "the new name is the old preset in other letter case" },
        { "Missing", "Gamma", "the old file does not exist" },
        { "Alpha", "...", "fine as a name, but Preset.xml exists" },
    } };

    // Preset.xml exists now, so the rename to "...", whose legal form is "Preset", clashes with
    // it.
    ASSERT_TRUE (store.saveUserPresetFile ("Preset", makePresetTree (5.0f)));

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.why);
        EXPECT_FALSE (store.renameUserPresetFile (c.oldName, c.newName));
        // After each refusal the folder still holds exactly the three files.
        EXPECT_EQ (filesInPresetsFolder(), juce::StringArray ({ "Alpha.xml", "Beta.xml", "Preset.xml" }));
    }

    EXPECT_EQ (loadedBits ("Alpha"), 3.0f);
    EXPECT_EQ (loadedBits ("Beta"), 4.0f);

    // "alpha" reaches Alpha.xml ignoring case, and "Gamma/Ray" is stored as GammaRay.xml.
    ASSERT_TRUE (store.renameUserPresetFile ("alpha", "Gamma/Ray"));
    EXPECT_EQ (filesInPresetsFolder(), juce::StringArray ({ "Beta.xml", "GammaRay.xml", "Preset.xml" }));
    EXPECT_EQ (loadedBits ("GammaRay"), 3.0f);
}
