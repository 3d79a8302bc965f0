/*
 * Runs the editor's MenuBar against a real processor with its presets in a temporary home, and
 * checks preset files, undo state, dialog text and the pixels of the preset button and preset
 * menu. The fixture's helpers carry the flow. dialog() runs posted messages and returns the top
 * alert only if its title matches. click() presses a button and waits until the window is gone.
 * choose() rebuilds the preset menu and hands the id for a listed name to handlePresetMenuResult,
 * as an opened menu would. A parameterised fixture repeats load, rename and delete over
 * listedNameCases, and column-run helpers find the arrow and the text in rendered images.
 */
#include "TopBarTestSupport.h"

#include "editor/VYKAudioProcessorEditor.h"
#include "helpers/PresetNameCases.h"
#include "processor/ParameterIds.h"
#include "processor/VYKAudioProcessor.h"

#include <functional>

namespace
{
/** The real editor on a real processor, with the preset folder in a temporary home. */
class TopBarWithProcessor : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Open menus are dismissed before the alerts, so the pump below can wait for an empty
        // modal stack.
        juce::PopupMenu::dismissAllActiveMenus();
        while (auto* alert = topAlertWindow())
            alert->exitModalState (0);
        pumpUntil ([] { return topModalComponent() == nullptr; });
    }

    MenuBar& bar() { return editor->getMenuBar(); }
    // Cuts the button text at the first double blank, which drops the gap kept before the arrow:
    // "Bass  " reads as "Bass", while "Bass *" keeps its mark.
    juce::String label() { return MenuBarTestAccess::preset (bar()).getText().upToFirstOccurrenceOf ("  ", false, false); }

    juce::AlertWindow& dialog (const juce::String& title)
    {
        // Dialogs are posted, so pending messages run before the lookup.
        runPostedMessages();
        auto* alert = topAlertWindow();
        if (alert == nullptr || alert->getName() != title)
        {
            ADD_FAILURE() << "expected the dialog \"" << title << "\"";
            // ADD_FAILURE alone would let the body go on with no dialog to return. The exception
            // ends the test instead, and the test framework reports it as a failure.
            throw std::runtime_error ("no dialog");
        }
        return *alert;
    }

    void click (juce::AlertWindow& alert, const juce::String& buttonText)
    {
        // The SafePointer turns null when the alert is deleted, which is how the wait below knows
        // the window closed.
        juce::Component::SafePointer<juce::Component> watched (&alert);
        alert.triggerButtonClick (buttonText);
        EXPECT_TRUE (pumpUntil ([&] { return watched == nullptr; }));
        // Runs whatever the button posted, such as the next dialog, before the test looks for it.
        runPostedMessages();
    }

    void saveWithBits (const juce::String& name, float bits)
    {
        // Saves through the processor directly, so no dialog and no bar logic is involved.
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
        // Lists only plain files, not folders, one level deep. sort(false) is case sensitive, so
        // for example "B__backup.xml" comes before "b.xml" in the joined strings compared below.
        for (const auto& file : presetsFolder.findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());
        names.sort (false);
        return names;
    }

    static juce::StringArray sorted (juce::StringArray names)
    {
        names.sort (false);
        return names;
    }

    /** Puts a preset file in the folder by hand, as a user copies one in: the current
        parameters with the given bit depth, under exactly this file name (plus ".xml"). */
    void writePresetFile (const juce::String& name, float bits)
    {
        // Writes the processor's current state with only the bits value changed, under exactly the
        // given name, bypassing any name handling in saveUserPreset. createDirectory covers a
        // folder that does not exist yet.
        auto state = processor.parameters.copyState();
        state.getChildWithProperty ("id", ParameterIds::bits).setProperty ("value", bits, nullptr);
        presetsFolder.createDirectory();
        ASSERT_TRUE (presetsFolder.getChildFile (name + ".xml").replaceWithText (state.toXmlString()));
    }

    enum class MenuAction { load, rename, remove };

    /** Picks an action from the sub-menu of the user preset listed exactly as `listedName`,
        as the user does: the menu is built as it opens and its result is handed back. */
    void choose (const juce::String& listedName, MenuAction action)
    {
        MenuBar::PresetMenuContents contents;
        // The contents are built fresh on each call, as when the menu opens, and the exact listed
        // name picks the row. A name that is not listed fails the test with all listed names
        // joined by "|".
        bar().createPresetMenu (contents);
        const auto index = contents.userNames.indexOf (listedName);
        ASSERT_GE (index, 0) << listedName.quoted() << " is not listed: " << contents.userNames.joinIntoString ("|");

        const auto id = action == MenuAction::load     ? contents.loadId (index)
                        : action == MenuAction::rename ? contents.renameId (index)
                                                       : contents.deleteId (index);
        // The id stands for the row and its action, so handlePresetMenuResult acts as on a real
        // menu choice.
        MenuBar::handlePresetMenuResult (&bar(), contents, id);
    }

    // The home exists before the processor reads presets, and the editor, built last, is destroyed
    // first.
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
    // The label is set as soon as the result is handled, while undo is only refreshed by the bar's
    // tick, hence the polling.
    EXPECT_TRUE (pumpUntil ([&] { return undo.isEnabled(); })) << "undo follows at the next tick";

    undo.triggerClick();
    // One undo step reverses the whole preset load: both the bits value and the "Presets" label
    // come back.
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

    // "bass" differs only in letter case, and "Bass!" only by a character a file name drops. Each
    // must find the existing Bass preset instead of making a second file.
    for (const auto* typed : { "bass", "Bass!" })
    {
        SCOPED_TRACE (typed);
        // A false return means the save waits for the answer to the overwrite question.
        EXPECT_FALSE (bar().savePreset (typed));
        EXPECT_EQ (bitsInFile ("Bass.xml"), 4.0f) << "nothing is written before the answer";
        auto& question = dialog ("Overwrite Preset?");
        // The question names the existing preset "Bass", not the typed text. The description is
        // the title, a full stop, then the message.
        EXPECT_EQ (question.getDescription(), "Overwrite Preset?. A preset named \"Bass\" already exists.\nDo you want to overwrite it?");
        click (question, "Overwrite");
        EXPECT_EQ (presetFiles().joinIntoString (","), "Bass.xml");
        EXPECT_EQ (bitsInFile ("Bass.xml"), 9.0f);
        // After overwriting, the stored name stays the existing one.
        EXPECT_EQ (processor.getCurrentPresetName(), "Bass");
        click (dialog ("Success"), "OK");
        // Puts the file and the parameter back, so the second typed name faces the same state.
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

    // Renaming A to "b" meets the existing B, which differs only in letter case, so the overwrite
    // question comes up.
    bar().renamePreset ("A", "b");
    click (dialog ("Overwrite Preset?"), "Overwrite");

    // B.xml is gone and b.xml holds A's value 3, so unlike a save, this rename keeps the typed
    // case. A file merely named like a backup survives.
    EXPECT_EQ (presetFiles().joinIntoString (","), "B__backup.xml,b.xml");
    EXPECT_EQ (bitsInFile ("b.xml"), 3.0f);
    EXPECT_EQ (bitsInFile ("B__backup.xml"), 11.0f) << "an unrelated preset named like a backup is kept";
    EXPECT_EQ (processor.getCurrentPresetName(), "b") << "the current preset follows the rename";
    EXPECT_EQ (dialog ("Success").getDescription(), "Success. Preset \"A\" was renamed to \"b\".");
}

TEST_F (TopBarWithProcessor, DeletingTheCurrentPresetResetsTheLabel)
{
    saveWithBits ("Bass", 4.0f);
    // Connecting the processor makes the bar show its current preset, here the one just saved.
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
    // The menu is built while "Gone" exists, and its file is removed before the choice is handled,
    // so loadId(0) names a preset that no longer has a file.
    bar().createPresetMenu (contents);
    ASSERT_TRUE (processor.deleteUserPreset ("Gone"));
    MenuBar::handlePresetMenuResult (&bar(), contents, contents.loadId (0));

    // The failed load leaves the label as it was and adds no undo step; even after posted messages
    // run, no dialog is shown.
    EXPECT_EQ (label(), "Presets");
    EXPECT_FALSE (processor.canUndo());
    runPostedMessages();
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
        // Clicking Save runs the save, and the write fails for both names.
        click (save, "Save");

        // Nothing changes: no Success alert, the same label and current preset, and no partly
        // written file.
        EXPECT_EQ (topModalComponent(), nullptr) << "no success message";
        EXPECT_EQ (label(), labelBefore);
        EXPECT_EQ (processor.getCurrentPresetName(), currentBefore);
        EXPECT_TRUE (presetFiles().isEmpty()) << "nothing written, nothing left over";
    }
}

TEST_F (TopBarWithProcessor, DialogsSitOverTheEditorAndCloseWithIt)
{
    // The editor is put on the desktop, so the dialog is placed in screen coordinates relative to
    // it.
    editor->addToDesktop (0);
    editor->setTopLeftPosition (200, 100);
    editor->setVisible (true);

    bar().showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    // The dialog's centre lies within 2 px of the editor's centre.
    EXPECT_LE (save.getScreenBounds().getCentre().getDistanceFrom (editor->getScreenBounds().getCentre()), 2);
    EXPECT_GE (save.getHeight(), MenuBar::minDialogHeight);

    juce::Component::SafePointer<juce::Component> watched (&save);
    // Destroying the editor deletes the open dialog at once, and the posted messages run
    // afterwards without writing a preset.
    editor.reset();
    EXPECT_EQ (watched, nullptr);
    runPostedMessages();
    EXPECT_TRUE (presetFiles().isEmpty());
}

TEST_F (TopBarWithProcessor, SnapshotOfTheWholeEditorWithItsBar)
{
    MenuBar::PresetMenuContents contents;
    bar().createPresetMenu (contents);
    MenuBar::handlePresetMenuResult (&bar(), contents, contents.factoryId (1));
    // A gesture on mix after loading factory preset 1 marks the preset as modified, shown as a "
    // *" suffix.
    processor.setParameterValueWithGesture (ParameterIds::mix, 60.0f);
    // The bar shows both at its next tick.
    EXPECT_TRUE (pumpUntil ([&] { return MenuBarTestAccess::undo (bar()).isEnabled() && label().endsWith (" *"); })) << label();

    // At its default size the editor is 945 wide and the bar 62 tall.
    EXPECT_EQ (editor->getWidth(), 945);
    EXPECT_EQ (bar().getHeight(), 62);
    EXPECT_TRUE (MenuBarTestAccess::settings (bar()).isVisible());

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
    // The preset is saved normally and its file then renamed, so the listed name carries a UTF-8
    // letter that no save here would produce.
    ASSERT_TRUE (processor.saveUserPreset ("Imported"));
    const auto cafe = presetsFolder.getChildFile (juce::CharPointer_UTF8 ("Caf\xc3\xa9.xml"));
    ASSERT_TRUE (presetsFolder.getChildFile ("Imported.xml").moveFileTo (cafe));
    ASSERT_TRUE (processor.getUserPresetNames().contains (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));

    processor.setParameterValue (ParameterIds::bits, 9.0f);
    // A true return means the preset was written at once: a name that merely reduces to the same
    // characters asks no question.
    EXPECT_TRUE (bar().savePreset ("Caf")) << "saved at once, without an overwrite question";
    click (dialog ("Success"), "OK");
    EXPECT_EQ (bitsInFile ("Caf.xml"), 9.0f);
    EXPECT_EQ (bitsInFile (cafe.getFileName()), 5.0f) << "the listed preset's own file is untouched";

    ASSERT_TRUE (presetsFolder.getChildFile ("Caf.xml").deleteFile());
    // Renaming by the listed name moves that exact file to Caf.xml.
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
    // The two 0.5 terms cancel, so the caption starts at least a tenth of the inner width in.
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
    // Counts bright pixels from 2 px inside the button up to 12 px past where the caption starts.
    // layout.x is relative to the button, hence area.getX().
    for (int y = area.getY() + 2; y < area.getBottom() - 2; ++y)
        for (int x = area.getX() + 2; x < area.getX() + layout.x + 12; ++x)
            textPixels += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (textPixels, 5) << "the first letter is drawn where the caption starts";
}

namespace
{
/** Runs of columns, left to right, that hold a pixel the test takes for ink, looking only
    at least `margin` pixels inside the image's edges. */
std::vector<juce::Range<int>> columnRunsWith (const juce::Image& image, int margin, const std::function<bool (juce::Colour)>& isInk)
{
    // A column from margin to width − margin counts as inked if any row in the same margin band
    // passes isInk, and the inner loop stops at the first hit. Adjacent inked columns extend the
    // last run, so columns 5, 6, 7 and 10 give [5, 8) and [10, 11). A margin of half the image
    // size or more gives no runs.
    std::vector<juce::Range<int>> runs;
    for (int x = margin; x < image.getWidth() - margin; ++x)
    {
        bool inked = false;
        for (int y = margin; y < image.getHeight() - margin && ! inked; ++y)
            inked = isInk (image.getPixelAt (x, y));

        if (! inked)
            continue;
        // Runs are half-open, so an end equal to x means column x adjoins the last run.
        if (! runs.empty() && runs.back().getEnd() == x)
            runs.back().setEnd (x + 1);
        else
            runs.push_back ({ x, x + 1 });
    }
    return runs;
}

/** Runs of columns inside the text button's face (clear of its rounded outline) that hold
    anything brighter than the face, left to right. */
std::vector<juce::Range<int>> inkedColumnRuns (const juce::Image& image)
{
    // Ink is anything brighter than the up face by more than 0.1, which still counts anti-aliased
    // edges; the 3 px clearance keeps out the rounded outline.
    const juce::Colour face { 0xff181e24 }; // the button's face when up
    constexpr int outlineClearance = 3;
    constexpr float inkBrightness = 0.1f; // above the face's; anti-aliased edges included

    return columnRunsWith (image, outlineClearance,
                           [&] (juce::Colour c) { return c.getBrightness() > face.getBrightness() + inkBrightness; });
}

/** The start of `name` one letter longer than `start` (blanks come along with the letter). */
juce::String oneLetterLonger (const juce::String& name, const juce::String& start)
{
    // Adds one character, then keeps adding while the result ends in a blank, so a start never
    // ends on a word gap: for "Evening session" after "Evening" it gives "Evening s". An empty
    // start gives the first letter, and the result never grows past the whole name.
    auto longer = name.substring (0, start.length() + 1);
    while (longer.endsWithChar (' ') && longer.length() < name.length())
        longer = name.substring (0, longer.length() + 1);
    return longer;
}
} // namespace

TEST_F (TopBarWithProcessor, ShortenedPresetNameKeepsTheModifiedMarkAndTheArrowAtEveryDisplaySize)
{
    // The bar at each display size of a 1920 x 1040 display (the editor sizing tests hold
    // the editor's sizes; the bar is 8 % of its height, the button 24 % of its width).
    struct SizeCase
    {
        MenuBar::GuiScalePreset preset;
        int buttonWidth, buttonHeight;
        const char* snapshot; // of the whole bar with the widest modified factory name
    };
    // Expected button size at each scale; only the 50 % and 100 % cases write a snapshot.
    const SizeCase sizes[] { { MenuBar::scale50, 120, 18, "bar-modified-preset-50.png" },
                             { MenuBar::scale75, 170, 29, nullptr },
                             { MenuBar::scale100, 227, 41, "bar-modified-preset-100.png" },
                             { MenuBar::scale150, 306, 55, nullptr } };

    enum class Expect { whole, shortened };
    struct NameCase
    {
        juce::String name;
        bool modified;
        Expect expect;
    };

    auto& button = MenuBarTestAccess::preset (bar());
    const auto factoryNames = processor.getFactoryPresetNames();
    const juce::String longName ("Evening session lead take 2 final");

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (guiScalePresetLabel (size.preset).toStdString());
        // Applying the scale lays the bar out again, and the asserts stop the test on any other
        // size.
        editor->applyGuiScalePreset (size.preset);
        ASSERT_EQ (button.getWidth(), size.buttonWidth);
        ASSERT_EQ (button.getHeight(), size.buttonHeight);

        const auto font = button.getTextFont();
        const auto blank = font.getStringWidthFloat (" ");
        // Together with the blank's width, these rebuild the button's room for a caption below.
        const auto arrowWidth = font.getHeight() * 0.5f; // the arrow's box, as the button draws it
        const auto width = [&] (const juce::String& name) { return font.getStringWidthFloat (name); };

        // A caption is centred in the middle 80 % of the button. One too wide for that starts
        // at the band's left edge and may run up to its gap and the arrow, 6 px from the
        // button's right edge; only a name too wide even for that is shortened. Find the
        // longest modified start of the long name that fits exactly.
        const auto bandLeft = std::round (0.5f + 0.1f * static_cast<float> (button.getWidth() - 1));
        const auto room = static_cast<float> (button.getWidth() - 6) - std::ceil (arrowWidth) - bandLeft - width ("  ");
        const auto fitsWhole = [&] (const juce::String& displayName) { return width (displayName) <= room; };
        juce::String exactFit;
        // Grows a start of the long name one letter at a time while it still fits with " *". It
        // ends at the longest marked start that fits, and the assert requires it to be neither
        // empty nor the whole name.
        while (exactFit.length() < longName.length() && fitsWhole (oneLetterLonger (longName, exactFit) + " *"))
            exactFit = oneLetterLonger (longName, exactFit);
        ASSERT_TRUE (exactFit.isNotEmpty() && exactFit != longName);

        std::vector<NameCase> cases;
        for (const auto& name : factoryNames)
            for (const bool modified : { true, false })
                cases.push_back ({ name, modified, fitsWhole (name + (modified ? " *" : "")) ? Expect::whole : Expect::shortened });
        cases.push_back ({ "A", true, Expect::whole }); // the mark with a single letter beside it
        // exactFit must stay whole and one letter more must be shortened, which pins the boundary
        // to a single letter.
        cases.push_back ({ exactFit, true, Expect::whole });
        cases.push_back ({ oneLetterLonger (longName, exactFit), true, Expect::shortened });
        cases.push_back ({ longName, false, Expect::shortened }); // no mark: shortened as it always was

        juce::String widestFactoryName;
        // The widest is chosen by measured width, starting from the empty string, whose width is
        // zero.
        for (const auto& name : factoryNames)
            if (width (name) > width (widestFactoryName))
                widestFactoryName = name;

        for (const auto& c : cases)
        {
            // The middle flag is false for every case, and the last sets the modified state per
            // case.
            processor.setCurrentPreset (c.name, false, c.modified);
            bar().updatePresetButtonLabel();
            const juce::String mark (c.modified ? " *" : "");
            const auto displayName = c.name + mark;
            SCOPED_TRACE (displayName.toStdString());

            const auto layout = button.layoutText (font);
            // paintEntireComponent draws what the bar would, and paintAndReadText reports the
            // drawn text, its ink bounds and its narrowest horizontal scale.
            const auto drawn = paintAndReadText (button.getWidth(), button.getHeight(), button.getText() + ".",
                                                 [&] (juce::Graphics& g) { button.paintEntireComponent (g, true); });

            EXPECT_EQ (drawn.text, layout.caption.trim()) << "the button draws the caption its layout reports";
            EXPECT_EQ (drawn.narrowestHorizontalScale, 1.0f) << "nothing on the bar is squeezed";

            // A name drawn whole must not be one expected to be shortened, and a shortened one
            // must not be expected whole.
            if (drawn.text == displayName)
            {
                EXPECT_NE (c.expect, Expect::shortened) << drawn.text;
            }
            else
            {
                EXPECT_NE (c.expect, Expect::whole) << drawn.text;
                // A shortened name ends in "...", followed by the mark when modified.
                const auto ending = "..." + mark;
                EXPECT_TRUE (drawn.text.endsWith (ending)) << "shortened names end in \"" << ending << "\": " << drawn.text;

                const auto kept = drawn.text.dropLastCharacters (ending.length());
                EXPECT_TRUE (kept.isNotEmpty() && c.name.startsWith (kept)) << "the name's start is kept: " << drawn.text;
                // Maximality: one more letter of the name, plus the ending and the two-blank gap,
                // would pass layout.right, so no more of the name could have been kept.
                EXPECT_GT (static_cast<float> (layout.x) + width (oneLetterLonger (c.name, kept) + ending) + width ("  "),
                           static_cast<float> (layout.right))
                    << "as much of the name's start as fits: one more letter would not: " << drawn.text;
            }

            // In the pixels: the rightmost ink is the arrow alone, and a clear gap of at least a
            // blank separates it from the caption's last ink.
            ASSERT_TRUE (layout.hasArrow);
            // The rightmost column run has to be the arrow alone.
            const auto runs = inkedColumnRuns (drawn.image);
            ASSERT_GE (runs.size(), 2u);
            const auto arrow = runs.back();
            // The triangle is 0.8 of the arrow box wide and centred in it, so its first column is
            // expected at arrowLeft plus half the spare width, within a pixel.
            const auto triangleWidth = layout.arrowWidth * 0.8f;
            EXPECT_LE (static_cast<float> (arrow.getLength()), std::ceil (triangleWidth) + 1.0f) << "nothing touches the arrow";
            EXPECT_NEAR (static_cast<float> (arrow.getStart()), layout.arrowLeft + (layout.arrowWidth - triangleWidth) * 0.5f, 1.0f);
            // The text's ink ends before the arrow's first column, and the space between the last
            // two runs is at least one blank, rounded down.
            EXPECT_LE (drawn.ink.getRight(), static_cast<float> (arrow.getStart())) << "no glyph reaches the arrow";
            EXPECT_GE (static_cast<float> (arrow.getStart() - runs[runs.size() - 2].getEnd()), std::floor (blank))
                << "the arrow keeps its gap";

            // The widest factory name, when modified, is the snapshot case at the sizes that have
            // one.
            if (size.snapshot != nullptr && c.name == widestFactoryName && c.modified)
                writeSnapshot (bar().createComponentSnapshot (bar().getLocalBounds()), size.snapshot);
        }
    }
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
        // dialog() fails and ends the test if no window with this title is on top.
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
        // The field lets Return pass, and the dialog's own key handler confirms with the typed
        // name.
        EXPECT_TRUE (static_cast<juce::Component*> (nameDialog)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        click (dialog ("Success"), "OK");
        EXPECT_TRUE (presetsFolder.getChildFile (c.expectedFile).existsAsFile());
    }

    // Bass.xml was renamed to Lead.xml, and MyPreset was never written because Keys replaced it.
    EXPECT_FALSE (presetsFolder.getChildFile ("Bass.xml").exists()) << "renamed away";
    EXPECT_FALSE (presetsFolder.getChildFile ("MyPreset.xml").exists());
}

namespace
{
class ListedPresetFromTheMenu : public TopBarWithProcessor,
                                public ::testing::WithParamInterface<ListedNameCase>
{
protected:
    // The chosen and sibling names come from the current parameter case; siblingFile is the
    // sibling's file name.
    const juce::String chosen { GetParam().chosen };
    const juce::String sibling { GetParam().sibling };
    const juce::String siblingFile { sibling + ".xml" };
};
} // namespace

TEST_P (ListedPresetFromTheMenu, LoadRenameAndDeleteReachTheChosenFile)
{
    // Both files are written by hand with distinct bits values, so any mix-up between them shows
    // in the values read back.
    writePresetFile (chosen, 3.0f);
    writePresetFile (sibling, 7.0f);

    choose (chosen, MenuAction::load);
    // The load must read the chosen file, not the sibling.
    EXPECT_EQ (processor.getParameterValue (ParameterIds::bits), 3.0f) << "the chosen file was loaded";
    EXPECT_EQ (processor.getCurrentPresetName(), chosen);
    EXPECT_EQ (label(), GetParam().barLabel);

    choose (chosen, MenuAction::rename);
    auto& rename = dialog ("Rename Preset");
    // The rename field starts with the name exactly as the menu listed it.
    EXPECT_EQ (rename.getTextEditorContents ("presetName"), chosen) << "the field shows the name as listed";
    rename.getTextEditor ("presetName")->setText ("Renamed");
    click (rename, "Rename");
    // Only the chosen file was renamed; the sibling keeps its name and its value 7.
    EXPECT_EQ (presetFiles().joinIntoString ("|"), sorted ({ "Renamed.xml", siblingFile }).joinIntoString ("|"));
    EXPECT_EQ (bitsInFile ("Renamed.xml"), 3.0f) << "the chosen file was renamed";
    EXPECT_EQ (bitsInFile (siblingFile), 7.0f);
    EXPECT_EQ (label(), juce::String ("Renamed")) << "the current preset follows its file";
    auto& renamed = dialog ("Success");
    EXPECT_EQ (renamed.getDescription(), "Success. Preset \"" + chosen + "\" was renamed to \"Renamed\".");
    click (renamed, "OK");

    // Copied back in, loaded again and deleted from the menu.
    writePresetFile (chosen, 3.0f);
    // The chosen file is copied back and loaded again, so the delete acts on the current preset.
    choose (chosen, MenuAction::load);
    EXPECT_EQ (label(), GetParam().barLabel);
    choose (chosen, MenuAction::remove);
    auto& question = dialog ("Delete Preset?");
    EXPECT_EQ (question.getDescription(), "Delete Preset?. Are you sure you want to delete \"" + chosen + "\"?");
    click (question, "Delete");
    // Only the chosen file is gone; Renamed.xml and the sibling remain.
    EXPECT_EQ (presetFiles().joinIntoString ("|"), sorted ({ "Renamed.xml", siblingFile }).joinIntoString ("|")) << "the chosen file was deleted";
    EXPECT_EQ (bitsInFile (siblingFile), 7.0f);
    // Deleting the current preset returns the label to "Presets".
    EXPECT_EQ (label(), juce::String ("Presets")) << "the deleted preset was the current one";
    click (dialog ("Success"), "OK");
}

TEST_P (ListedPresetFromTheMenu, RenameOntoAnotherPresetMovesTheChosenFile)
{
    writePresetFile (chosen, 3.0f);
    writePresetFile (sibling, 7.0f);
    writePresetFile ("Other", 11.0f);

    choose (chosen, MenuAction::rename);
    auto& rename = dialog ("Rename Preset");
    rename.getTextEditor ("presetName")->setText ("Other");
    click (rename, "Rename");
    // Because "Other" exists, the rename asks first, and no file moves until the answer.
    EXPECT_EQ (presetFiles().joinIntoString ("|"), sorted ({ chosen + ".xml", "Other.xml", siblingFile }).joinIntoString ("|"))
        << "nothing moved before the answer";

    auto& question = dialog ("Overwrite Preset?");
    EXPECT_EQ (question.getDescription(), "Overwrite Preset?. A preset named \"Other\" already exists.\nDo you want to overwrite it?");
    click (question, "Overwrite");
    // After Overwrite, Other.xml holds the chosen file's value 3, and no backup file is left.
    EXPECT_EQ (presetFiles().joinIntoString ("|"), sorted ({ "Other.xml", siblingFile }).joinIntoString ("|")) << "no backup left behind";
    EXPECT_EQ (bitsInFile ("Other.xml"), 3.0f) << "the chosen file took the name";
    EXPECT_EQ (bitsInFile (siblingFile), 7.0f);
    EXPECT_EQ (dialog ("Success").getDescription(), "Success. Preset \"" + chosen + "\" was renamed to \"Other\".");
}

// Each instance is named by its case's label field.
INSTANTIATE_TEST_SUITE_P (ListedNames, ListedPresetFromTheMenu, ::testing::ValuesIn (listedNameCases),
                          [] (const auto& testCase) { return std::string (testCase.param.label); });

TEST_F (TopBarWithProcessor, RenamingTheCurrentPresetKeepsItsModifiedMark)
{
    // The values in use differ from the file while the preset is modified; a new name for
    // the file does not change that, and the bar must keep saying so.
    struct Case
    {
        const char* label;
        bool modified;
        bool ontoExistingPreset; // through the Overwrite question
    };
    const Case cases[] { { "modified", true, false },
                         { "unmodified", false, false },
                         { "modified, onto an existing preset", true, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The folder is emptied each round, so every case starts from only its own files.
        for (const auto& file : presetsFolder.findChildFiles (juce::File::findFiles, false, "*"))
            file.deleteFile();

        if (c.ontoExistingPreset)
            saveWithBits ("Pad", 6.0f);
        saveWithBits ("Lead", 4.0f);
        // Setting bits after the save makes the values in use differ from the file, which the
        // later asserts treat as modified.
        if (c.modified)
            processor.setParameterValue (ParameterIds::bits, 9.0f);

        const juce::String mark (c.modified ? " *" : "");
        // The bar refreshes its label on its tick, and calling the tick directly avoids waiting
        // for a timer.
        MenuBarTestAccess::tick (bar());
        ASSERT_EQ (label(), "Lead" + mark);

        choose ("Lead", MenuAction::rename);
        auto& rename = dialog ("Rename Preset");
        rename.getTextEditor ("presetName")->setText ("Pad");
        click (rename, "Rename");
        // Only the onto-existing case meets the overwrite question.
        if (c.ontoExistingPreset)
            click (dialog ("Overwrite Preset?"), "Overwrite");

        EXPECT_EQ (presetFiles().joinIntoString ("|"), "Pad.xml");
        // The label keeps the mark right after the rename, and again after a tick rereads the
        // processor's state.
        EXPECT_EQ (label(), "Pad" + mark) << "at once";
        MenuBarTestAccess::tick (bar());
        EXPECT_EQ (label(), "Pad" + mark) << "and at the next tick";
        EXPECT_EQ (processor.currentPresetModified.load(), c.modified);
        // The rename does not save the edit: the file keeps 4, and the parameter keeps 9 when
        // modified.
        EXPECT_EQ (bitsInFile ("Pad.xml"), 4.0f) << "the file holds the saved value";
        EXPECT_EQ (processor.getParameterValue (ParameterIds::bits), c.modified ? 9.0f : 4.0f) << "the edit stays in use";
        click (dialog ("Success"), "OK");
    }
}

namespace
{
/** Columns of an item's image, left to right, that hold a nearly opaque pixel: text and
    the sub-menu arrow are, the highlight's faint fill is not. */
std::vector<juce::Range<int>> opaqueColumnRuns (const juce::Image& image)
{
    // Alpha above 128 counts as ink, and the margin of 0 scans the whole item.
    constexpr juce::uint8 opaque = 128;
    return columnRunsWith (image, 0, [] (juce::Colour c) { return c.getAlpha() > opaque; });
}
} // namespace

TEST_F (TopBarWithProcessor, CutUserPresetNameStaysClearOfTheSubMenuArrow)
{
    // The menu measures its items in a smaller font than it draws them in, so the widest
    // name is always cut with "..."; the arrow sits 12.5 to 17 px in from the item's
    // inner right edge (4 px inside the item).
    const juce::String longName ("Evening session lead take 2 final with the long tail and the echo");
    // The long name is the only user preset.
    ASSERT_TRUE (processor.saveUserPreset (longName));
    constexpr float itemInset = 4.0f;
    constexpr float arrowBackFromRight = 17.0f;
    constexpr float arrowHalfStroke = 0.7f;
    constexpr float minimumGap = 2.0f;

    struct SizeCase
    {
        MenuBar::GuiScalePreset preset;
        const char* snapshot;
    };
    const SizeCase sizes[] { { MenuBar::scale50, "preset-menu-cut-name-50.png" },
                             { MenuBar::scale100, "preset-menu-cut-name-100.png" },
                             { MenuBar::scale150, "preset-menu-cut-name-150.png" } };

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (guiScalePresetLabel (size.preset).toStdString());
        editor->applyGuiScalePreset (size.preset);
        bar().showPresetMenu();
        // The menu opens asynchronously, so the pump waits until it is the top modal component.
        ASSERT_TRUE (pumpUntil ([] { return topModalComponent() != nullptr; }));
        auto* menuWindow = topModalComponent();

        // The only user preset is the menu's lowest row.
        juce::Component* item = nullptr;
        // The child with the largest y is taken as the user preset's row, the lowest in the menu.
        for (auto* child : menuWindow->getChildren())
            if (item == nullptr || child->getY() > item->getY())
                item = child;
        ASSERT_NE (item, nullptr);

        const auto drawn = paintAndReadText (item->getWidth(), item->getHeight(), longName + ".",
                                             [&] (juce::Graphics& g) { item->paintEntireComponent (g, true); });
        writeSnapshot (menuWindow->createComponentSnapshot (menuWindow->getLocalBounds()), size.snapshot);

        ASSERT_TRUE (drawn.text.endsWith ("...")) << "the name is cut: " << drawn.text;
        EXPECT_TRUE (longName.startsWith (drawn.text.dropLastCharacters (3))) << drawn.text;

        // Worked example: for a 300 px item the arrow's left edge is 300 − 4 − 17 − 0.7 = 278.3,
        // so the text's ink must end at 276.3 or before.
        const auto arrowLeft = static_cast<float> (item->getWidth()) - itemInset - arrowBackFromRight - arrowHalfStroke;
        EXPECT_LE (drawn.ink.getRight(), arrowLeft - minimumGap) << "the text ends clear of the arrow";

        // In the pixels: the rightmost ink is the arrow alone, with a clear gap before it.
        const auto runs = opaqueColumnRuns (drawn.image);
        ASSERT_GE (runs.size(), 2u);
        // The last opaque run starts within a pixel of that edge, so it is the arrow.
        EXPECT_NEAR (static_cast<float> (runs.back().getStart()), arrowLeft, 1.0f) << "the arrow is the rightmost ink";
        EXPECT_GE (runs.back().getStart() - runs[runs.size() - 2].getEnd(), static_cast<int> (minimumGap)) << "nothing touches the arrow";

        // The menu is closed, and the pump waits, before the next scale opens it again.
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([] { return topModalComponent() == nullptr; }));
    }
}
