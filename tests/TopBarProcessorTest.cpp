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
    EXPECT_TRUE (pumpUntil ([&] { return undo.isEnabled(); }, 2000)) << "undo follows at the next tick";

    undo.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return redo.isEnabled() && ! undo.isEnabled(); }, 500));
    EXPECT_EQ (processor.getParameterValue (ParameterIds::bits), bitsBefore);
    EXPECT_EQ (label(), "Presets");

    redo.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return undo.isEnabled(); }, 500));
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
    pumpMessages (300);

    EXPECT_EQ (editor->getWidth(), 945);
    EXPECT_EQ (bar().getHeight(), 62);
    EXPECT_TRUE (MenuBarTestAccess::settings (bar()).isVisible());
    EXPECT_TRUE (MenuBarTestAccess::undo (bar()).isEnabled());
    EXPECT_TRUE (label().endsWith (" *")) << label();

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    writeSnapshot (image, "editor-with-top-bar-100.png");
    EXPECT_EQ (image.getPixelAt (3, 3).getARGB(), 0xff0a0b0cu);
}

// Preset names the bar must handle with care: a listed preset whose file name holds
// characters a new file name would drop, a name too long for the preset button, and the
// names typed into the Save and Rename dialogs.

TEST_F (TopBarWithProcessor, ForeignFileNameIsNotTakenForTheNameItsCharactersReduceTo)
{
    // "Café.xml" came from elsewhere; a preset saved here as "Café" would go to Caf.xml.
    processor.setParameterValue (ParameterIds::bits, 5.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Imported"));
    const auto cafe = presetsFolder.getChildFile (juce::CharPointer_UTF8 ("Caf\xc3\xa9.xml"));
    ASSERT_TRUE (presetsFolder.getChildFile ("Imported.xml").moveFileTo (cafe));
    ASSERT_TRUE (processor.getUserPresetNames().contains (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));

    processor.setParameterValue (ParameterIds::bits, 9.0f);
    EXPECT_TRUE (bar().savePreset ("Caf")) << "saved at once, without an overwrite question";
    click (dialog ("Success"), "OK");
    EXPECT_EQ (bitsInFile ("Caf.xml"), 9.0f);
    EXPECT_EQ (bitsInFile (cafe.getFileName()), 5.0f) << "the listed preset's own file is untouched";

    ASSERT_TRUE (presetsFolder.getChildFile ("Caf.xml").deleteFile());
    bar().renamePreset (juce::CharPointer_UTF8 ("Caf\xc3\xa9"), "Caf");
    click (dialog ("Success"), "OK");
    EXPECT_FALSE (cafe.exists());
    EXPECT_EQ (bitsInFile ("Caf.xml"), 5.0f) << "the rename moved the preset";
}

TEST_F (TopBarWithProcessor, LongNameOnThePresetButtonKeepsItsStartAndTheArrowsGap)
{
    auto& button = MenuBarTestAccess::preset (bar());
    const auto font = button.getTextFont();

    processor.setCurrentPreset ("Bass", true, false);
    bar().updatePresetButtonLabel();
    const auto shortName = button.layoutText (font);
    EXPECT_FALSE (shortName.elided);
    EXPECT_EQ (shortName.caption, "Bass  ") << "a name that fits stays whole and centred";

    const juce::String longName ("Evening session lead take 2 final");
    processor.setCurrentPreset (longName, true, false);
    bar().updatePresetButtonLabel();
    const auto layout = button.layoutText (font);

    const auto innerWidth = static_cast<float> (button.getWidth() - 1);
    EXPECT_TRUE (layout.elided);
    EXPECT_GE (static_cast<float> (layout.x), 0.5f + innerWidth * 0.1f - 0.5f) << "the text starts inside the button's content band";
    EXPECT_TRUE (layout.caption.startsWith ("Evening")) << layout.caption;
    EXPECT_TRUE (layout.caption.endsWith ("...  ")) << "an ellipsis, then the gap before the arrow: " << layout.caption;
    EXPECT_LE (static_cast<float> (layout.x) + font.getStringWidthFloat (layout.caption), static_cast<float> (layout.right) + 0.5f);
    EXPECT_TRUE (layout.hasArrow);
    EXPECT_GE (layout.arrowLeft, static_cast<float> (layout.x) + font.getStringWidthFloat (layout.caption.trimEnd()) + 1.0f)
        << "the arrow keeps its gap";
    EXPECT_LE (layout.arrowLeft + layout.arrowWidth, static_cast<float> (button.getWidth())) << "the arrow stays inside";

    // On screen: the start of the name is drawn in the button's left part.
    const auto image = bar().createComponentSnapshot (bar().getLocalBounds(), true, 1.0f);
    writeSnapshot (image, "bar-long-preset-name.png");
    const auto area = button.getBounds();
    int textPixels = 0;
    for (int y = area.getY() + 2; y < area.getBottom() - 2; ++y)
        for (int x = area.getX() + 2; x < area.getX() + layout.x + 12; ++x)
            textPixels += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (textPixels, 5) << "the first letter is drawn where the caption starts";
}

TEST_F (TopBarWithProcessor, NameDialogsFocusTheirFieldAndReturnConfirmsTheTypedName)
{
    ASSERT_TRUE (processor.saveUserPreset ("Bass"));
    processor.setCurrentPreset ("Presets", false, false); // a factory state: Save proposes a new name

    struct Case
    {
        const char* title;
        std::function<void()> open;
        const char* proposed;
        const char* typed;
        const char* expectedFile;
    };

    const Case cases[] {
        { "Save Preset", [this] { bar().showSavePresetDialog(); }, "MyPreset", "Keys", "Keys.xml" },
        { "Rename Preset", [this] { bar().showRenamePresetDialog ("Bass"); }, "Bass", "Lead", "Lead.xml" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        c.open();
        auto* nameDialog = &dialog (c.title);
        auto* field = nameDialog->getTextEditor ("presetName");
        ASSERT_NE (field, nullptr);

        // Whenever the window gets the system's focus, the framework hands it to the
        // traverser's default component.
        const auto traverser = nameDialog->createKeyboardFocusTraverser();
        EXPECT_EQ (traverser->getDefaultComponent (nameDialog), field) << "the name field comes first, not the first button";
        EXPECT_EQ (field->getText(), juce::String (c.proposed));
        EXPECT_EQ (field->getHighlightedText(), juce::String (c.proposed)) << "typing replaces the proposed name";

        for (const auto character : juce::String (c.typed))
            field->keyPressed (juce::KeyPress (static_cast<int> (character), juce::ModifierKeys(), character));
        EXPECT_EQ (field->getText(), juce::String (c.typed));

        EXPECT_FALSE (field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey))) << "the field lets Return through";
        EXPECT_TRUE (static_cast<juce::Component*> (nameDialog)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        click (dialog ("Success"), "OK");
        EXPECT_TRUE (presetsFolder.getChildFile (c.expectedFile).existsAsFile());
    }

    EXPECT_FALSE (presetsFolder.getChildFile ("Bass.xml").exists()) << "renamed away";
    EXPECT_FALSE (presetsFolder.getChildFile ("MyPreset.xml").exists());
}
