/*
 * Tests user preset files in a temporary configuration folder: saving, loading, deleting and
 * renaming, and how each operation affects the current-preset record (name, user flag, modified
 * flag) and the undo history. The fixture declares the folder object before the processor, so the
 * processor is created after the folders exist and destroyed before they go away. record() packs
 * the three record fields into a PresetRecord, whose operator== and PrintTo let gtest compare and
 * print them. A parameterised suite covers names whose typed and listed forms differ, and the last
 * test checks that damaged files neither break loading nor leave non-finite values behind.
 */
#include "helpers/PresetNameCases.h"
#include "processor/ParameterIds.h"
#include "processor/VYKAudioProcessor.h"
#include "UserPresetsTestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
struct PresetRecord
{
    juce::String name;
    bool isUser;
    bool modified;

    bool operator== (const PresetRecord& other) const
    {
        return name == other.name && isUser == other.isUser && modified == other.modified;
    }
};

// Found by gtest through argument lookup, so failed comparisons print the quoted name, "user" or
// "factory", and "modified" when set.
void PrintTo (const PresetRecord& record, std::ostream* os)
{
    *os << record.name.quoted() << (record.isUser ? " user" : " factory") << (record.modified ? " modified" : "");
}

class UserPresets : public ::testing::Test
{
protected:
    PresetRecord record() const
    {
        return { processor->getCurrentPresetName(), processor->isCurrentPresetUser(), processor->currentPresetModified.load() };
    }

    // Path of a file in the temporary presets folder; the folder itself may not exist yet.
    juce::File presetFile (const char* fileName) const { return folders.presetsFolder.getChildFile (fileName); }

    float value (const char* id) const { return processor->getParameterValue (id); }

    TemporaryConfigHome folders;
    // Declared after folders, so it is constructed after them and destroyed before them.
    std::unique_ptr<VYKAudioProcessor> processor = std::make_unique<VYKAudioProcessor>();
};
} // namespace

//==============================================================================
TEST_F (UserPresets, SavingWritesTheParametersAndMakesTheNameCurrent)
{
    // Starts from a modified factory record, so the save visibly replaces it with a user record
    // that is not modified.
    processor->setParameterValue (ParameterIds::bits, 5.0f);
    processor->setCurrentPreset ("Before", false, true);

    ASSERT_TRUE (processor->saveUserPreset ("a/b"));

    // The file takes the legal name, the record the name as passed.
    EXPECT_TRUE (presetFile ("ab.xml").existsAsFile());
    EXPECT_EQ (processor->getUserPresetNames(), juce::StringArray ({ "ab" }));
    EXPECT_EQ (record(), (PresetRecord { "a/b", true, false }));
    EXPECT_FALSE (processor->canUndo()) << "saving records no undo step";

    // The file holds only the parameter tree: type PARAMETERS with one child per parameter, and no
    // preset-name property.
    const auto saved = juce::ValueTree::fromXml (presetFile ("ab.xml").loadFileAsString());
    EXPECT_TRUE (saved.hasType ("PARAMETERS"));
    EXPECT_EQ (bitsIn (saved), 5.0f);
    EXPECT_EQ (saved.getNumChildren(), static_cast<int> (ParameterIds::all.size()));
    EXPECT_FALSE (saved.hasProperty ("uiCurrentPresetName")) << "saving adds nothing to the parameter state";
}

TEST_F (UserPresets, OperationsThatCannotSucceedLeaveTheRecordAlone)
{
    ASSERT_TRUE (processor->saveUserPreset ("Alpha"));
    ASSERT_TRUE (processor->saveUserPreset ("Beta"));
    processor->setCurrentPreset ("Beta", true, true);
    const auto before = record();
    const auto filesBefore = processor->getUserPresetNames();

    struct Case
    {
        const char* label;
        std::function<bool (VYKAudioProcessor&)> operation;
    };

    // Each case must return false: names that are blank, white space or too long, missing files,
    // names that lead outside the presets folder, a rename onto an existing preset, and a rename
    // onto its own file.
    const Case cases[] {
        { "save blank", [] (auto& p) { return p.saveUserPreset (""); } },
        { "save white space", [] (auto& p) { return p.saveUserPreset (" \t "); } },
        { "save 300 characters", [] (auto& p) { return p.saveUserPreset (juce::String::repeatedString ("x", 300)); } },
        { "load missing", [] (auto& p) { return p.loadUserPreset ("Missing"); } },
        { "load blank", [] (auto& p) { return p.loadUserPreset (""); } },
        { "load escaping", [] (auto& p) { return p.loadUserPreset ("../VYK"); } },
        { "delete missing", [] (auto& p) { return p.deleteUserPreset ("Missing"); } },
        { "delete escaping", [] (auto& p) { return p.deleteUserPreset ("../../version_1.0.0"); } },
        { "rename missing", [] (auto& p) { return p.renameUserPreset ("Missing", "Gamma"); } },
        { "rename onto existing", [] (auto& p) { return p.renameUserPreset ("Beta", "Alpha"); } },
        { "rename to blank", [] (auto& p) { return p.renameUserPreset ("Beta", "  "); } },
        { "rename to own file", [] (auto& p) { return p.renameUserPreset ("Beta", "Beta?"); } },
    };

    // After each failure, the record, the undo history and the file list must all be as they were.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_FALSE (c.operation (*processor));
        EXPECT_EQ (record(), before);
        EXPECT_FALSE (processor->canUndo());
        EXPECT_EQ (processor->getUserPresetNames(), filesBefore);
    }

    // The escaping delete must not have removed the settings folder.
    EXPECT_TRUE (folders.settingsFolder.isDirectory());
}

TEST_F (UserPresets, LoadingIsOneUndoableStep)
{
    processor->setParameterValue (ParameterIds::bits, 7.0f);
    processor->setParameterValue (ParameterIds::mix, 40.0f);
    ASSERT_TRUE (processor->saveUserPreset ("Crunch"));

    processor->setParameterValue (ParameterIds::bits, 5.0f);
    processor->setParameterValue (ParameterIds::mix, 90.0f);
    // The record is set directly, and neither the plain parameter changes nor the save made an
    // undo step, as the following assertion confirms.
    processor->setCurrentPreset ("Before", false, false);
    ASSERT_FALSE (processor->canUndo());

    ASSERT_TRUE (processor->loadUserPreset ("Crunch"));
    EXPECT_EQ (value (ParameterIds::bits), 7.0f);
    EXPECT_EQ (value (ParameterIds::mix), 40.0f);
    EXPECT_EQ (record(), (PresetRecord { "Crunch", true, false }));
    EXPECT_EQ (processor->getCurrentPresetDisplayName(), "Crunch");
    EXPECT_FALSE (processor->isSuspended());

    ASSERT_TRUE (processor->canUndo());
    EXPECT_EQ (processor->undoManager.getUndoDescription(), "Load User Preset");
    // The load's value changes and record change form a single stored action, not one per
    // parameter.
    EXPECT_EQ (processor->undoManager.getNumberOfUnitsTakenUpByStoredCommands(), 1) << "one step holding one action";

    processor->undo();
    EXPECT_EQ (value (ParameterIds::bits), 5.0f);
    EXPECT_EQ (value (ParameterIds::mix), 90.0f);
    EXPECT_EQ (record(), (PresetRecord { "Before", false, false }));
    EXPECT_FALSE (processor->canUndo()) << "exactly one step";

    processor->redo();
    EXPECT_EQ (value (ParameterIds::bits), 7.0f);
    EXPECT_EQ (record(), (PresetRecord { "Crunch", true, false }));

    // A later knob change marks the loaded preset modified, as for any preset.
    processor->setParameterValue (ParameterIds::bits, 9.0f);
    EXPECT_EQ (processor->getCurrentPresetDisplayName(), "Crunch *");
}

TEST_F (UserPresets, LoadingKeepsAHostsOwnSuspension)
{
    ASSERT_TRUE (processor->saveUserPreset ("Any"));

    // Loading must keep whatever suspension the host set, whether processing was running or
    // suspended.
    for (const bool suspendedByHost : { false, true })
    {
        SCOPED_TRACE (suspendedByHost ? "suspended by host" : "running");
        processor->suspendProcessing (suspendedByHost);
        ASSERT_TRUE (processor->loadUserPreset ("Any"));
        EXPECT_EQ (processor->isSuspended(), suspendedByHost);
    }
}

TEST_F (UserPresets, ForeignXmlLoadsWhatItNames)
{
    processor->setParameterValue (ParameterIds::mix, 30.0f);
    folders.presetsFolder.createDirectory();
    // The root type differs and carries a preset-name attribute; only the PARAM child named in the
    // file is applied, and the record takes the file's name.
    presetFile ("Foreign.xml").replaceWithText ("<Other uiCurrentPresetName=\"Ignored\"><PARAM id=\"bits\" value=\"5\"/></Other>");

    ASSERT_TRUE (processor->loadUserPreset ("Foreign"));
    EXPECT_EQ (value (ParameterIds::bits), 5.0f);
    EXPECT_EQ (value (ParameterIds::mix), 30.0f) << "a parameter the file does not name keeps its value";
    EXPECT_EQ (record(), (PresetRecord { "Foreign", true, false }));
}

TEST_F (UserPresets, DeletingTheCurrentUserPresetInAnyLetterCaseClearsTheRecord)
{
    ASSERT_TRUE (processor->saveUserPreset ("Alpha"));
    ASSERT_TRUE (processor->saveUserPreset ("Default"));
    ASSERT_TRUE (processor->saveUserPreset ("Other"));

    // Record name in different letter case from the file, with user and modified flags set.
    processor->setCurrentPreset ("ALPHA", true, true);
    ASSERT_TRUE (processor->deleteUserPreset ("Other"));
    EXPECT_EQ (record(), (PresetRecord { "ALPHA", true, true })) << "another preset's deletion leaves the record";

    // The record names this file regardless of letter case, so deleting the file resets the record
    // to "Presets", factory, unmodified.
    ASSERT_TRUE (processor->deleteUserPreset ("Alpha"));
    EXPECT_EQ (record(), (PresetRecord { "Presets", false, false }));

    // A user file that shares the current factory preset's name is not the current preset.
    processor->setCurrentPreset ("Default", false, false);
    ASSERT_TRUE (processor->deleteUserPreset ("Default"));
    EXPECT_EQ (record(), (PresetRecord { "Default", false, false }));
    EXPECT_TRUE (processor->getUserPresetNames().isEmpty());
    // Deleting presets makes no undo step.
    EXPECT_FALSE (processor->canUndo());
}

TEST_F (UserPresets, RenamingTheCurrentUserPresetMakesTheNewNameCurrent)
{
    ASSERT_TRUE (processor->saveUserPreset ("Alpha"));
    ASSERT_TRUE (processor->saveUserPreset ("Beta"));
    processor->setCurrentPreset ("alpha", true, true);

    // Renaming a file the record does not name leaves the record as it was.
    ASSERT_TRUE (processor->renameUserPreset ("Beta", "Delta"));
    EXPECT_EQ (record(), (PresetRecord { "alpha", true, true })) << "renaming another preset leaves the record";

    // The values in use still differ from the file, whatever the file is called.
    ASSERT_TRUE (processor->renameUserPreset ("Alpha", "Gamma"));
    EXPECT_EQ (record(), (PresetRecord { "Gamma", true, true }));
    EXPECT_EQ (processor->getCurrentPresetDisplayName(), "Gamma *");

    processor->setCurrentPreset ("Gamma", true, false);
    ASSERT_TRUE (processor->renameUserPreset ("Gamma", "Omega"));
    EXPECT_EQ (record(), (PresetRecord { "Omega", true, false })) << "an unmodified preset stays unmodified";
    EXPECT_EQ (processor->getUserPresetNames(), juce::StringArray ({ "Delta", "Omega" }));
    EXPECT_FALSE (processor->canUndo());
}

namespace
{
class CurrentPresetByListedName : public UserPresets,
                                  public ::testing::WithParamInterface<PresetNameCase>
{
protected:
    // typed is the name the user enters, and listed is the name the preset appears under in the
    // file list.
    const juce::String typed = juce::String::fromUTF8 (GetParam().typedUtf8);
    const juce::String listed = juce::String::fromUTF8 (GetParam().listedUtf8);
};
} // namespace

// The record keeps the name as typed; the menu renames and deletes by the listed name.
TEST_P (CurrentPresetByListedName, RenameAndDeleteFollowTheCurrentPresetsFile)
{
    // With an existing name the file is written directly under it; otherwise saving the typed name
    // creates it.
    if (GetParam().existingUtf8 != nullptr)
        writePresetFile (folders.presetsFolder.getChildFile (juce::String::fromUTF8 (GetParam().existingUtf8) + ".xml"), 3.0f);
    else
        ASSERT_TRUE (processor->saveUserPreset (typed));

    ASSERT_TRUE (processor->loadUserPreset (typed));
    ASSERT_EQ (record(), (PresetRecord { typed, true, false }));

    // Rename goes by the listed name and must still find the current preset's file.
    ASSERT_TRUE (processor->renameUserPreset (listed, "Renamed"));
    EXPECT_EQ (record(), (PresetRecord { "Renamed", true, false }));

    // Saved anew, the preset takes its legal file name and is listed under it.
    ASSERT_TRUE (processor->saveUserPreset (typed));
    // A fresh save files the preset under makeLegalPresetName of the typed name; deleting that
    // entry resets the record to "Presets".
    const auto relisted = SettingsStore::makeLegalPresetName (typed);
    ASSERT_TRUE (processor->getUserPresetNames().contains (relisted)) << processor->getUserPresetNames().joinIntoString ("|");
    ASSERT_TRUE (processor->deleteUserPreset (relisted));
    EXPECT_EQ (record(), (PresetRecord { "Presets", false, false }));
}

// Each instance is named after its case label.
INSTANTIATE_TEST_SUITE_P (PresetNames, CurrentPresetByListedName, ::testing::ValuesIn (presetNameCases),
                          [] (const auto& testCase) { return std::string (testCase.param.label); });

TEST_F (UserPresets, AnotherPresetWhoseNameMapsToTheCurrentFileNameIsNotCurrent)
{
    // "Café" is listed under its own file; "Caf" is another preset, the file "Café" would
    // get if it were saved anew.
    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");
    writePresetFile (presetFile ("Caf.xml"), 3.0f);
    writePresetFile (folders.presetsFolder.getChildFile (cafe + ".xml"), 4.0f);

    ASSERT_TRUE (processor->loadUserPreset (cafe));
    // Deleting "Caf" must leave the record on the loaded preset and that preset's file in place.
    ASSERT_TRUE (processor->deleteUserPreset ("Caf"));
    EXPECT_EQ (record(), (PresetRecord { cafe, true, false }));
    EXPECT_EQ (processor->getUserPresetNames(), juce::StringArray (cafe));
}

TEST_F (UserPresets, DamagedFilesLeaveTheProcessorWorking)
{
    processor->setParameterValue (ParameterIds::bits, 6.0f);
    processor->setParameterValue (ParameterIds::rate, 16000.0f);
    folders.presetsFolder.createDirectory();

    // Truncated XML makes the load fail and records no step.
    presetFile ("Truncated.xml").replaceWithText ("<PARAMETERS><PARAM id=\"bits\" val");
    EXPECT_FALSE (processor->loadUserPreset ("Truncated"));
    EXPECT_FALSE (processor->canUndo());

    // Non-finite values are skipped, so bits and rate keep their earlier values while mix takes
    // 25, and the window size stays finite.
    presetFile ("Odd.xml").replaceWithText ("<PARAMETERS uiSavedWindowWidth=\"inf\" uiSavedWindowHeight=\"nan\" "
                                            "uiSavedWindowSizeSet=\"1\"><PARAM id=\"bits\" value=\"nan\"/>"
                                            "<PARAM id=\"rate\" value=\"inf\"/><PARAM id=\"mix\" value=\"25\"/></PARAMETERS>");
    ASSERT_TRUE (processor->loadUserPreset ("Odd"));

    EXPECT_EQ (value (ParameterIds::bits), 6.0f);
    EXPECT_EQ (value (ParameterIds::rate), 16000.0f);
    EXPECT_EQ (value (ParameterIds::mix), 25.0f);

    // No parameter may be left non-finite by the load.
    for (const auto* id : ParameterIds::all)
        EXPECT_TRUE (std::isfinite (value (id))) << id;

    EXPECT_TRUE (std::isfinite (processor->savedWindowWidth.load()));
    EXPECT_TRUE (std::isfinite (processor->savedWindowHeight.load()));

    // The processor still runs: a sine goes in, finite samples come out.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    // A 1 kHz sine at amplitude 0.5 on both channels for one 512-sample block at 48 kHz.
    processor->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * static_cast<float> (i) / static_cast<float> (sampleRate)));

    // Every output sample must be finite after the damaged load.
    processor->processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));

    // Paired with prepareToPlay above.
    processor->releaseResources();
}
