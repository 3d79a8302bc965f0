#include "TopBarTestSupport.h"

#include "editor/VYKAudioProcessorEditor.h"
#include "processor/ParameterIds.h"
#include "processor/VYKAudioProcessor.h"

namespace
{
/** The real editor on a real processor, with the preset folder in a temporary home. */
class TopBarWithProcessor : public ::testing::Test
{
protected:
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        while (auto* alert = topAlertWindow())
            alert->exitModalState (0);
        pumpUntil ([] { return topModalComponent() == nullptr; });
    }

    MenuBar& bar() { return editor->getMenuBar(); }
    juce::String label() { return MenuBarTestAccess::preset (bar()).getText().upToFirstOccurrenceOf ("  ", false, false); }

    juce::AlertWindow& dialog (const juce::String& title)
    {
        pumpMessages (5);
        auto* alert = topAlertWindow();
        if (alert == nullptr || alert->getName() != title)
        {
            ADD_FAILURE() << "expected the dialog \"" << title << "\"";
            throw std::runtime_error ("no dialog");
        }
        return *alert;
    }

    void click (juce::AlertWindow& alert, const juce::String& buttonText)
    {
        juce::Component::SafePointer<juce::Component> watched (&alert);
        alert.triggerButtonClick (buttonText);
        EXPECT_TRUE (pumpUntil ([&] { return watched == nullptr; }));
        pumpMessages (5);
    }

    void saveWithBits (const juce::String& name, float bits)
    {
        processor.setParameterValue (ParameterIds::bits, bits);
        ASSERT_TRUE (processor.saveUserPreset (name));
    }

    float bitsInFile (const juce::String& fileName)
    {
        const auto tree = juce::ValueTree::fromXml (presetsFolder.getChildFile (fileName).loadFileAsString());
        const auto bits = tree.getChildWithProperty ("id", ParameterIds::bits);
        return bits.isValid() ? static_cast<float> (bits["value"]) : -1.0f;
    }

    juce::StringArray presetFiles()
    {
        juce::StringArray names;
        for (const auto& file : presetsFolder.findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());
        names.sort (false);
        return names;
    }

    ScopedTestHome home;
    const juce::File presetsFolder { home.config.getChildFile ("VordenAudio/VYK/version_1.0.0/Presets") };
    VYKAudioProcessor processor;
    std::unique_ptr<VYKAudioProcessorEditor> editor = std::make_unique<VYKAudioProcessorEditor> (processor);
};
} // namespace

TEST_F (TopBarWithProcessor, FactoryPresetFromTheMenuEnablesUndoAndUndoRestores)
{
    const auto bitsBefore = processor.getParameterValue (ParameterIds::bits);
    auto& undo = MenuBarTestAccess::undo (bar());
    auto& redo = MenuBarTestAccess::redo (bar());
    EXPECT_FALSE (undo.isEnabled());

    MenuBar::PresetMenuContents contents;
    bar().createPresetMenu (contents);
    const int index = 9; // a factory preset whose bit depth differs from the default's
    MenuBar::handlePresetMenuResult (&bar(), contents, contents.factoryId (index));
    EXPECT_EQ (label(), contents.factoryNames[index]) << "the label follows at once";
    EXPECT_TRUE (pumpUntil ([&] { return undo.isEnabled(); })) << "undo follows at the next tick";

    undo.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return redo.isEnabled() && ! undo.isEnabled(); }));
    EXPECT_EQ (processor.getParameterValue (ParameterIds::bits), bitsBefore);
    EXPECT_EQ (label(), "Presets");

    redo.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return undo.isEnabled(); }));
    EXPECT_EQ (label(), contents.factoryNames[index]);
}

TEST_F (TopBarWithProcessor, SavingInOtherLetterCaseOrWithDroppedCharactersKeepsOneFile)
{
    saveWithBits ("Bass", 4.0f);
    processor.setParameterValue (ParameterIds::bits, 9.0f);

    for (const auto* typed : { "bass", "Bass!" })
    {
        SCOPED_TRACE (typed);
        EXPECT_FALSE (bar().savePreset (typed));
        EXPECT_EQ (bitsInFile ("Bass.xml"), 4.0f) << "nothing is written before the answer";
        auto& question = dialog ("Overwrite Preset?");
        EXPECT_EQ (question.getDescription(), "Overwrite Preset?. A preset named \"Bass\" already exists.\nDo you want to overwrite it?");
        click (question, "Overwrite");
        EXPECT_EQ (presetFiles().joinIntoString (","), "Bass.xml");
        EXPECT_EQ (bitsInFile ("Bass.xml"), 9.0f);
        EXPECT_EQ (processor.getCurrentPresetName(), "Bass");
        click (dialog ("Success"), "OK");
        processor.setParameterValue (ParameterIds::bits, 4.0f);
        ASSERT_TRUE (processor.saveUserPreset ("Bass"));
        processor.setParameterValue (ParameterIds::bits, 9.0f);
    }
}

TEST_F (TopBarWithProcessor, RenameOntoAnExistingPresetReplacesItAndDeletesTheBackup)
{
    saveWithBits ("A", 3.0f);
    saveWithBits ("B", 7.0f);
    saveWithBits ("B__backup", 11.0f);
    processor.setCurrentPreset ("A", true, false);

    bar().renamePreset ("A", "b");
    click (dialog ("Overwrite Preset?"), "Overwrite");

    EXPECT_EQ (presetFiles().joinIntoString (","), "B__backup.xml,b.xml");
    EXPECT_EQ (bitsInFile ("b.xml"), 3.0f);
    EXPECT_EQ (bitsInFile ("B__backup.xml"), 11.0f) << "an unrelated preset named like a backup is kept";
    EXPECT_EQ (processor.getCurrentPresetName(), "b") << "the current preset follows the rename";
    EXPECT_EQ (dialog ("Success").getDescription(), "Success. Preset \"A\" was renamed to \"b\".");
}

TEST_F (TopBarWithProcessor, DeletingTheCurrentPresetResetsTheLabel)
{
    saveWithBits ("Bass", 4.0f);
    bar().setPresettableProcessor (&processor);
    EXPECT_EQ (label(), "Bass");

    bar().showDeletePresetDialog ("Bass");
    click (dialog ("Delete Preset?"), "Delete");
    EXPECT_EQ (label(), "Presets");
    EXPECT_TRUE (presetFiles().isEmpty());
    EXPECT_EQ (dialog ("Success").getDescription(), "Success. Preset \"Bass\" has been deleted.");
}

TEST_F (TopBarWithProcessor, LoadOfAPresetDeletedWhileTheMenuWasOpenFails)
{
    saveWithBits ("Gone", 4.0f);
    processor.setCurrentPreset ("Presets", false, false);
    bar().setPresettableProcessor (&processor);

    MenuBar::PresetMenuContents contents;
    bar().createPresetMenu (contents);
    ASSERT_TRUE (processor.deleteUserPreset ("Gone"));
    MenuBar::handlePresetMenuResult (&bar(), contents, contents.loadId (0));

    EXPECT_EQ (label(), "Presets");
    EXPECT_FALSE (processor.canUndo());
    pumpMessages (20);
    EXPECT_EQ (topModalComponent(), nullptr) << "failures show nothing";
}

TEST_F (TopBarWithProcessor, ASaveThatCannotBeWrittenShowsNoSuccess)
{
    // A name too long for a file name, and a name whose file is taken by a folder (which
    // no file permission can lift, not even for root).
    ASSERT_TRUE (presetsFolder.getChildFile ("Blocked.xml").createDirectory());
    const auto labelBefore = label();
    const auto currentBefore = processor.getCurrentPresetName();

    for (const auto& name : { juce::String::repeatedString ("x", 300), juce::String ("Blocked") })
    {
        SCOPED_TRACE (name);
        bar().showSavePresetDialog();
        auto& save = dialog ("Save Preset");
        save.getTextEditor ("presetName")->setText (name);
        click (save, "Save");

        EXPECT_EQ (topModalComponent(), nullptr) << "no success message";
        EXPECT_EQ (label(), labelBefore);
        EXPECT_EQ (processor.getCurrentPresetName(), currentBefore);
        EXPECT_TRUE (presetFiles().isEmpty()) << "nothing written, nothing left over";
    }
}

TEST_F (TopBarWithProcessor, DialogsSitOverTheEditorAndCloseWithIt)
{
    editor->addToDesktop (0);
    editor->setTopLeftPosition (200, 100);
    editor->setVisible (true);

    bar().showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    EXPECT_LE (save.getScreenBounds().getCentre().getDistanceFrom (editor->getScreenBounds().getCentre()), 2);
    EXPECT_GE (save.getHeight(), MenuBar::minDialogHeight);

    juce::Component::SafePointer<juce::Component> watched (&save);
    editor.reset();
    EXPECT_EQ (watched, nullptr);
    pumpMessages (50);
    EXPECT_TRUE (presetFiles().isEmpty());
}

TEST_F (TopBarWithProcessor, SnapshotOfTheWholeEditorWithItsBar)
{
    MenuBar::PresetMenuContents contents;
    bar().createPresetMenu (contents);
    MenuBar::handlePresetMenuResult (&bar(), contents, contents.factoryId (1));
    processor.setParameterValueWithGesture (ParameterIds::mix, 60.0f);
    // The bar shows both at its next tick.
    EXPECT_TRUE (pumpUntil ([&] { return MenuBarTestAccess::undo (bar()).isEnabled() && label().endsWith (" *"); })) << label();

    EXPECT_EQ (editor->getWidth(), 945);
    EXPECT_EQ (bar().getHeight(), 62);
    EXPECT_TRUE (MenuBarTestAccess::settings (bar()).isVisible());

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    writeSnapshot (image, "editor-with-top-bar-100.png");
    EXPECT_EQ (image.getPixelAt (3, 3).getARGB(), 0xff0a0b0cu);
}
