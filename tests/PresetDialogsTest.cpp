/*
 * Tests the preset dialogs that the menu bar opens over the editor: save, rename, delete, the
 * overwrite question and the success message. BarOverEditorFixture supplies a bar placed over an
 * editor component and a fake processor. The fake's files map holds preset names and contents, and
 * its calls list records each save, rename and delete in order. Each test opens a dialog through
 * the bar, runs posted messages, and finds the dialog as the top alert window. It reads the title,
 * message and buttons, answers by clicking or pressing keys, then checks the calls, the files, the
 * label and which dialog comes next. A parameterised suite runs saving and renaming over the
 * shared preset name cases.
 */
#include "TopBarTestSupport.h"

#include "helpers/PresetNameCases.h"

namespace
{
// What one alert window shows: its title, its message and its button texts in order.
struct DialogText
{
    juce::String title, message;
    juce::StringArray buttons;
};

/** The texts of an alert window as the user sees them. */
DialogText readDialog (juce::AlertWindow& window)
{
    // Buttons are collected in child order, so the joined list reads in the order the window added
    // them.
    DialogText text { window.getName(), {}, {} };
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            text.buttons.add (button->getButtonText());

    // The framework describes an alert window as its title, ". " and its message.
    const auto description = window.getDescription();
    EXPECT_TRUE (description.startsWith (text.title + ". ")) << description;
    // Everything after the first "title. " counts as the message.
    text.message = description.fromFirstOccurrenceOf (text.title + ". ", false, false);
    return text;
}

class PresetDialogsTest : public BarOverEditorFixture
{
protected:
    /** The open dialog, which must have the given title. */
    juce::AlertWindow& dialog (const juce::String& title)
    {
        // Dialogs open through posted messages, so these run first. A missing or different dialog
        // records a failure and throws, which ends the test before anything touches a bad
        // reference.
        runPostedMessages();
        auto* alert = topAlertWindow();
        if (alert == nullptr || alert->getName() != title)
        {
            ADD_FAILURE() << "expected the dialog \"" << title << "\", found "
                          << (alert == nullptr ? juce::String ("none") : "\"" + alert->getName() + "\"");
            throw std::runtime_error ("no dialog");
        }
        return *alert;
    }

    /** Clicks a button and lets the dialog's callback run. */
    void click (juce::AlertWindow& alert, const juce::String& buttonText)
    {
        // The SafePointer turns null when the window is deleted, and that is how closing is
        // detected.
        juce::Component::SafePointer<juce::Component> watched (&alert);
        alert.triggerButtonClick (buttonText);
        EXPECT_TRUE (pumpUntil ([&] { return watched == nullptr; })) << "the dialog closes";
        // Runs whatever the dialog's callback posted, such as the next dialog.
        runPostedMessages();
    }

    /** Presses Return in a dialog, as the user confirms it, and lets its callback run. */
    void pressReturn (juce::AlertWindow& alert)
    {
        juce::Component::SafePointer<juce::Component> watched (&alert);
        // The key goes to the window's key handler as a user's key press would. true means the
        // window handled it.
        EXPECT_TRUE (static_cast<juce::Component&> (alert).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_TRUE (pumpUntil ([&] { return watched == nullptr; })) << "the dialog closes";
        runPostedMessages();
    }

    void type (juce::AlertWindow& alert, const juce::String& text)
    {
        // The dialogs' text field is the one named "presetName".
        alert.getTextEditor ("presetName")->setText (text);
    }

    // Lists the fake's file names in the map's iteration order, as the joined expectations below
    // assume.
    juce::StringArray fileNames()
    {
        juce::StringArray names;
        for (const auto& file : processor.files)
            names.add (file.first);
        return names;
    }
};
} // namespace

TEST_F (PresetDialogsTest, ProposedNames)
{
    // With no files present, the proposal is MyPreset.
    EXPECT_EQ (bar->defaultPresetSaveName(), "MyPreset");

    processor.addFile ("MyPreset");
    processor.addFile ("mypreset1");
    // Names are compared without regard to case. With MyPreset and "mypreset1" both taken, the
    // next free name is MyPreset2.
    EXPECT_EQ (bar->defaultPresetSaveName(), "MyPreset2");
    // A blank wish falls back to the default proposal. The ignored name counts as free even when
    // it differs only in case.
    EXPECT_EQ (bar->makeUniquePresetName ("  ", {}), "MyPreset2");
    EXPECT_EQ (bar->makeUniquePresetName ("Bass", {}), "Bass");
    EXPECT_EQ (bar->makeUniquePresetName ("MyPreset", "MYPRESET"), "MyPreset") << "the ignored name is not taken";
    processor.addFile ("MyPreset2 "); // what saving "MyPreset2 #" leaves
    EXPECT_EQ (bar->defaultPresetSaveName(), "MyPreset3") << "a name listed with a blank at its end is taken too";

    // Once MyPreset and MyPreset2 through MyPreset9999 are all taken, numbering stops and "_New"
    // is appended instead.
    for (int k = 2; k <= 9999; ++k)
        processor.addFile ("MyPreset" + juce::String (k));
    EXPECT_EQ (bar->defaultPresetSaveName(), "MyPreset_New");

    // A user preset in force is offered, trimmed, ahead of any numbered name.
    processor.currentName = "  Lead  ";
    processor.currentIsUser = true;
    EXPECT_EQ (bar->defaultPresetSaveName(), "Lead") << "saving again offers the preset in force";

    // Once detached from the processor, the bar proposes MyPreset again, and both savePreset and
    // userPresetExists answer false.
    bar->setPresettableProcessor (nullptr);
    EXPECT_EQ (bar->defaultPresetSaveName(), "MyPreset");
    EXPECT_FALSE (bar->savePreset ("X"));
    EXPECT_FALSE (bar->userPresetExists ("MyPreset"));
}

TEST_F (PresetDialogsTest, SaveANewName)
{
    bar->showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    const auto text = readDialog (save);
    EXPECT_EQ (text.message, "Enter a name:");
    EXPECT_EQ (text.buttons.joinIntoString (","), "Save,Cancel");
    // The name field starts out holding the proposal.
    EXPECT_EQ (save.getTextEditorContents ("presetName"), "MyPreset");

    // Blanks typed around the name are trimmed before saving, and the label shows the saved name.
    type (save, "  Bass  ");
    click (save, "Save");
    EXPECT_EQ (processor.calls.joinIntoString (","), "save:Bass");
    EXPECT_EQ (label(), "Bass");

    // The success message follows the save and has a single OK button.
    auto& success = dialog ("Success");
    EXPECT_EQ (readDialog (success).buttons.joinIntoString (","), "OK");
    EXPECT_EQ (readDialog (success).message, "Preset \"Bass\" has been saved.") << readDialog (success).message;
    click (success, "OK");
}

TEST_F (PresetDialogsTest, ReturnConfirmsAndEscapeCancels)
{
    bar->showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    // Escape closes the save dialog without saving. Below, Return saves the proposed name.
    EXPECT_TRUE (static_cast<juce::Component&> (save).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    pumpUntil ([] { return topModalComponent() == nullptr; });
    EXPECT_TRUE (processor.calls.isEmpty());

    bar->showSavePresetDialog();
    auto& again = dialog ("Save Preset");
    EXPECT_TRUE (static_cast<juce::Component&> (again).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    pumpUntil ([&] { return processor.calls.size() == 1; });
    EXPECT_EQ (processor.calls.joinIntoString (","), "save:MyPreset");
}

TEST_F (PresetDialogsTest, SaveEmptyOrCancelledDoesNothing)
{
    bar->showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    // A blank name saves nothing, and then no success message opens.
    type (save, "   ");
    click (save, "Save");

    bar->showSavePresetDialog();
    click (dialog ("Save Preset"), "Cancel");

    EXPECT_TRUE (processor.calls.isEmpty());
    EXPECT_EQ (topModalComponent(), nullptr) << "no success message";
}

TEST_F (PresetDialogsTest, SavingOverAPresetInOtherLetterCaseWritesItsOwnFile)
{
    processor.addFile ("Bass");
    bar->showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    type (save, "bass");
    click (save, "Save");
    // "bass" matches the listed "Bass" without regard to case, so the bar asks before writing
    // anything.
    EXPECT_TRUE (processor.calls.isEmpty()) << "nothing is written before the answer";

    auto& question = dialog ("Overwrite Preset?");
    const auto text = readDialog (question);
    EXPECT_EQ (text.buttons.joinIntoString (","), "Overwrite,Cancel");
    // The question quotes the listed name, not the typed one.
    EXPECT_EQ (text.message, "A preset named \"Bass\" already exists.\nDo you want to overwrite it?");
    click (question, "Overwrite");

    // After Overwrite, the save goes to the listed name, so only one file remains.
    EXPECT_EQ (processor.calls.joinIntoString (","), "save:Bass");
    EXPECT_EQ (fileNames().joinIntoString (","), "Bass") << "no second file beside the first";
    EXPECT_EQ (readDialog (dialog ("Success")).message, "Preset \"Bass\" has been saved.");
}

TEST_F (PresetDialogsTest, OverwriteAnsweredWithCancelSavesNothing)
{
    processor.addFile ("Bass");
    // savePreset returns false when it must ask first. Cancel then leaves calls empty and no
    // dialog open.
    EXPECT_FALSE (bar->savePreset ("BASS"));
    click (dialog ("Overwrite Preset?"), "Cancel");
    EXPECT_TRUE (processor.calls.isEmpty());
    EXPECT_EQ (topModalComponent(), nullptr);
}

TEST_F (PresetDialogsTest, ANameThatMapsToAnExistingFileAsksFirst)
{
    processor.addFile ("Bass");
    EXPECT_FALSE (bar->savePreset ("Bass!")) << "\"Bass!\" is stored in the file of \"Bass\"";
    auto& question = dialog ("Overwrite Preset?");
    EXPECT_EQ (readDialog (question).message, "A preset named \"Bass\" already exists.\nDo you want to overwrite it?");
    click (question, "Overwrite");
    // The save goes to the existing file's name, and no second file appears.
    EXPECT_EQ (processor.calls.joinIntoString (","), "save:Bass");
    EXPECT_EQ (fileNames().joinIntoString (","), "Bass");
}

namespace
{
// Each parameter case gives a typed name, the name it is listed under, and optionally an existing
// file in another spelling. All of these come from the case's UTF-8 text.
class PresetNameDialogs : public PresetDialogsTest,
                          public ::testing::WithParamInterface<PresetNameCase>
{
protected:
    juce::String overwriteQuestion() const
    {
        // The question must quote the listed name, whatever the user typed.
        return "A preset named \"" + listed + "\" already exists.\nDo you want to overwrite it?";
    }

    const juce::String typed = juce::String::fromUTF8 (GetParam().typedUtf8);
    const juce::String listed = juce::String::fromUTF8 (GetParam().listedUtf8);
};
} // namespace

TEST_P (PresetNameDialogs, SavingAgainAsksAndWritesTheListedPresetsFile)
{
    // The preset either exists as a file added directly, or is created by saving the typed name,
    // which must then be listed under the listed name.
    if (GetParam().existingUtf8 != nullptr)
    {
        processor.addFile (juce::String::fromUTF8 (GetParam().existingUtf8));
    }
    else
    {
        ASSERT_TRUE (bar->savePreset (typed));
        click (dialog ("Success"), "OK");
    }
    ASSERT_EQ (fileNames(), juce::StringArray (listed));
    // Its content is kept to show that the second save rewrites this same file.
    const auto firstContent = processor.files[listed];
    // Calls from the setup are cleared, so only the dialog flow is checked.
    processor.calls.clear();

    bar->showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    type (save, typed);
    // Return confirms both the save dialog and the question, as a user at the keyboard would.
    pressReturn (save);
    EXPECT_TRUE (processor.calls.isEmpty()) << "written before the question: " << processor.calls.joinIntoString (",");

    auto& question = dialog ("Overwrite Preset?");
    EXPECT_EQ (readDialog (question).message, overwriteQuestion());
    pressReturn (question);

    EXPECT_EQ (processor.calls.joinIntoString (","), "save:" + listed);
    EXPECT_EQ (fileNames(), juce::StringArray (listed)) << "no second file";
    EXPECT_NE (processor.files[listed], firstContent) << "the listed preset's own file was written";
    EXPECT_EQ (readDialog (dialog ("Success")).message, "Preset \"" + listed + "\" has been saved.");
}

TEST_P (PresetNameDialogs, RenamingToTheNameAsksAndReplacesTheListedPreset)
{
    // Adds the existing spelling if the case gives one, otherwise the listed name, plus a second
    // preset to rename onto it.
    processor.addFile (juce::String::fromUTF8 (GetParam().existingUtf8 != nullptr ? GetParam().existingUtf8 : GetParam().listedUtf8));
    processor.addFile ("Other");
    const auto contentOfOther = processor.files["Other"];

    // Renaming the listed preset to its own typed spelling does nothing and opens nothing.
    bar->renamePreset (listed, typed);
    runPostedMessages();
    EXPECT_TRUE (processor.calls.isEmpty()) << "a rename to the preset's own name: " << processor.calls.joinIntoString (",");
    EXPECT_EQ (topModalComponent(), nullptr);

    bar->showRenamePresetDialog ("Other");
    auto& rename = dialog ("Rename Preset");
    type (rename, typed);
    pressReturn (rename);
    EXPECT_TRUE (processor.calls.isEmpty()) << "renamed before the question: " << processor.calls.joinIntoString (",");

    auto& question = dialog ("Overwrite Preset?");
    EXPECT_EQ (readDialog (question).message, overwriteQuestion());
    pressReturn (question);

    // Other replaced the listed preset, so one file remains and it holds Other's content.
    ASSERT_EQ (processor.files.size(), 1u) << "one preset left: " << fileNames().joinIntoString ("|");
    EXPECT_EQ (processor.files.begin()->second, contentOfOther);
    EXPECT_EQ (readDialog (dialog ("Success")).message, "Preset \"Other\" was renamed to \"" + typed + "\".");
}

// Each instance is named after its case's label in the test output.
INSTANTIATE_TEST_SUITE_P (PresetNames, PresetNameDialogs, ::testing::ValuesIn (presetNameCases),
                          [] (const auto& testCase) { return std::string (testCase.param.label); });

TEST_F (PresetDialogsTest, RenameOntoAnExistingNameMovesItAsideFirst)
{
    // B__backup already exists, so B's backup must take the next free name, B__backup1.
    for (const auto* name : { "A", "B", "B__backup" })
        processor.addFile (name);
    const auto contentOfA = processor.files["A"];

    bar->showRenamePresetDialog ("A");
    auto& rename = dialog ("Rename Preset");
    EXPECT_EQ (readDialog (rename).message, "Enter a new name:");
    EXPECT_EQ (readDialog (rename).buttons.joinIntoString (","), "Rename,Cancel");
    EXPECT_EQ (rename.getTextEditorContents ("presetName"), "A");
    // Blanks around the typed name are trimmed, so " B " means B.
    type (rename, " B ");
    click (rename, "Rename");
    EXPECT_TRUE (processor.calls.isEmpty());

    auto& question = dialog ("Overwrite Preset?");
    EXPECT_EQ (readDialog (question).message, "A preset named \"B\" already exists.\nDo you want to overwrite it?");
    click (question, "Overwrite");

    // B is moved aside under a free backup name, A is renamed to B, then the backup is deleted.
    // The existing B__backup is left alone.
    EXPECT_EQ (processor.calls.joinIntoString (","), "rename:B>B__backup1,rename:A>B,delete:B__backup1");
    EXPECT_EQ (fileNames().joinIntoString (","), "B,B__backup");
    EXPECT_EQ (processor.files["B"], contentOfA);
    EXPECT_EQ (readDialog (dialog ("Success")).message, "Preset \"A\" was renamed to \"B\".");
}

TEST_F (PresetDialogsTest, RenameOntoTheCurrentPresetLeavesNoPresetCurrent)
{
    processor.addFile ("A");
    processor.addFile ("B");
    processor.currentName = "B";
    processor.currentIsUser = true;

    bar->renamePreset ("A", "B");
    // When the replaced preset was the current one, the processor is left with no current preset
    // and the label shows the fallback.
    click (dialog ("Overwrite Preset?"), "Overwrite");
    EXPECT_EQ (processor.currentName, "Presets");
    EXPECT_EQ (label(), "Presets");
}

TEST_F (PresetDialogsTest, FailedRenameMovesTheSetAsidePresetBack)
{
    processor.addFile ("A");
    processor.addFile ("B");
    bar->renamePreset ("A", "B");
    // Removing A after the question has opened makes the rename of A fail.
    processor.files.erase ("A"); // gone before the answer
    click (dialog ("Overwrite Preset?"), "Overwrite");

    // With no B__backup present, the backup takes that plain name. After the failed rename, it is
    // moved back to B.
    EXPECT_EQ (processor.calls.joinIntoString (","), "rename:B>B__backup,rename:A>B,rename:B__backup>B");
    EXPECT_EQ (fileNames().joinIntoString (","), "B");
    EXPECT_EQ (topModalComponent(), nullptr) << "failures show nothing";
}

TEST_F (PresetDialogsTest, RenameToTheSameNameDoesNothing)
{
    processor.addFile ("Lead");
    // Each new name equals Lead after trimming or case folding, or is stored under Lead, or is
    // blank. An empty old name is refused too, so none of these makes a call or opens a dialog.
    for (const auto* newName : { "lead", " Lead ", "LEAD", "Lead!", "", "  " })
        bar->renamePreset ("Lead", newName);
    bar->renamePreset ("  ", "Other");

    runPostedMessages();
    EXPECT_TRUE (processor.calls.isEmpty()) << processor.calls.joinIntoString (",");
    EXPECT_EQ (topModalComponent(), nullptr);

    // The old name is trimmed too, so " Lead " renames the file Lead.
    bar->renamePreset (" Lead ", "Pad");
    EXPECT_EQ (processor.calls.joinIntoString (","), "rename:Lead>Pad");
    EXPECT_EQ (readDialog (dialog ("Success")).message, "Preset \"Lead\" was renamed to \"Pad\".");
}

TEST_F (PresetDialogsTest, DeleteTheCurrentPreset)
{
    processor.addFile ("Bass");
    processor.currentName = "Bass";
    processor.currentIsUser = true;
    // Attached again so the bar reads the preset in force before the delete.
    bar->setPresettableProcessor (&processor);

    bar->showDeletePresetDialog ("Bass");
    auto& question = dialog ("Delete Preset?");
    const auto text = readDialog (question);
    EXPECT_EQ (text.buttons.joinIntoString (","), "Delete,Cancel");
    EXPECT_EQ (text.message, "Are you sure you want to delete \"Bass\"?");

    juce::Component::SafePointer<juce::Component> watched (&question);
    // Clicking Delete and waiting for the window to close lets the delete run. The label is
    // checked before the success message is opened.
    question.triggerButtonClick ("Delete");
    ASSERT_TRUE (pumpUntil ([&] { return watched == nullptr; }));
    EXPECT_EQ (label(), "Presets") << "the label follows before the message";
    EXPECT_TRUE (fileNames().isEmpty());
    EXPECT_EQ (readDialog (dialog ("Success")).message, "Preset \"Bass\" has been deleted.");
}

TEST_F (PresetDialogsTest, DeleteCancelledOrFailedShowsNothing)
{
    processor.addFile ("Bass");
    bar->showDeletePresetDialog ("Bass");
    click (dialog ("Delete Preset?"), "Cancel");

    bar->showDeletePresetDialog ("Gone");
    // Deleting a missing preset is still attempted, but it fails, so no success message follows.
    click (dialog ("Delete Preset?"), "Delete");

    EXPECT_EQ (processor.calls.joinIntoString (","), "delete:Gone");
    EXPECT_EQ (topModalComponent(), nullptr);
    EXPECT_EQ (fileNames().joinIntoString (","), "Bass");
}

TEST_F (PresetDialogsTest, FailedSaveRenameOrDeleteShowsNoSuccess)
{
    // Each flow through its dialog, the write refused: nothing changes and no message
    // claims otherwise.
    processor.unwritable.addArray ({ "Bass", "Lead", "Pad" });
    // Lead is listed but cannot be written, so overwriting it fails too.
    processor.addFile ("Lead");
    processor.addFile ("Keep");

    bar->showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    type (save, "Bass");
    click (save, "Save");
    // Bass cannot be written, so the save fails and no dialog follows.
    EXPECT_EQ (topModalComponent(), nullptr) << "after a failed save of a new name";

    EXPECT_FALSE (bar->savePreset ("lead"));
    click (dialog ("Overwrite Preset?"), "Overwrite");
    EXPECT_EQ (topModalComponent(), nullptr) << "after a failed overwrite";

    bar->showRenamePresetDialog ("Keep");
    auto& rename = dialog ("Rename Preset");
    type (rename, "Pad");
    click (rename, "Rename");
    EXPECT_EQ (topModalComponent(), nullptr) << "after a failed rename";

    bar->showDeletePresetDialog ("Lead");
    click (dialog ("Delete Preset?"), "Delete");
    EXPECT_EQ (topModalComponent(), nullptr) << "after a failed delete";

    // Every refused write was still attempted, once each, in the order of the flows. The files and
    // the fallback label are left as they were.
    EXPECT_EQ (processor.calls.joinIntoString (","), "save:Bass,save:Lead,rename:Keep>Pad,delete:Lead");
    EXPECT_EQ (fileNames().joinIntoString (","), "Keep,Lead");
    EXPECT_EQ (label(), "Presets");
}

TEST_F (PresetDialogsTest, SuccessMessageClosesItself)
{
    bar->showSuccessMessage ("Success", "Preset \"X\" has been saved.");
    auto& success = dialog ("Success");
    juce::Component::SafePointer<juce::Component> watched (&success);

    // The message's own timer closes it, due after 3000 ms; the test drives it. A timer
    // of the window's own goes with the window, so a message dismissed early leaves
    // nothing behind that could close another dialog later.
    auto* timer = dynamic_cast<juce::Timer*> (&success);
    ASSERT_NE (timer, nullptr) << "the message closes itself with a timer of its own";
    EXPECT_TRUE (timer->isTimerRunning());
    // The interval is MenuBar::successMessageMs.
    EXPECT_EQ (timer->getTimerInterval(), MenuBar::successMessageMs);
    timer->stopTimer(); // from here the test is its clock
    runPostedMessages();
    EXPECT_NE (watched, nullptr) << "open until its timer fires";
    // Firing the callback by hand closes the message through the message loop.
    timer->timerCallback();
    EXPECT_TRUE (pumpUntil ([&] { return watched == nullptr; })) << "closes when its time is up";

    // Dismissed early, with another dialog opened after it.
    bar->showSuccessMessage ("Success", "Preset \"Y\" has been saved.");
    click (dialog ("Success"), "OK");
    bar->showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    juce::Component::SafePointer<juce::Component> saveWatched (&save);
    runPostedMessages();
    // Once the earlier message is dismissed, nothing it left behind may close the save dialog.
    EXPECT_NE (saveWatched, nullptr) << "the closed message leaves other dialogs alone";
    click (save, "Cancel");
}

TEST_F (PresetDialogsTest, DialogsArePlacedOverTheEditor)
{
    // The editor component is put on the desktop at (100, 50), so the dialogs' screen positions
    // can be compared with it.
    editorStandIn.addToDesktop (0);
    editorStandIn.setTopLeftPosition (100, 50);

    bar->showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    // Dialogs are at least minDialogHeight high, no wider than the 981-wide editor, and centred on
    // it within 2 pixels.
    EXPECT_GE (save.getHeight(), MenuBar::minDialogHeight);
    EXPECT_LE (save.getWidth(), 981);
    const auto editorCentre = editorStandIn.getScreenBounds().getCentre();
    EXPECT_LE (save.getScreenBounds().getCentre().getDistanceFrom (editorCentre), 2);
    click (save, "Cancel");

    // An editor lower than a dialog cuts the dialog to its height.
    editorStandIn.setSize (600, 120);
    bar->showDeletePresetDialog ("Bass");
    auto& question = dialog ("Delete Preset?");
    EXPECT_EQ (question.getHeight(), 120);
    EXPECT_LE (question.getWidth(), 600);
    click (question, "Cancel");
    editorStandIn.removeFromDesktop();

    // A bar outside any editor measures its dialogs against itself.
    MenuBar loneBar;
    loneBar.setSize (700, 64);
    loneBar.setPresettableProcessor (&processor);
    loneBar.showDeletePresetDialog ("Bass");
    auto& lone = dialog ("Delete Preset?");
    // With no editor, the bar's own height of 64 limits the dialog.
    EXPECT_EQ (lone.getHeight(), 64);
    EXPECT_LE (lone.getWidth(), 700);
    click (lone, "Cancel");
}

TEST_F (PresetDialogsTest, SaveDialogSnapshot)
{
    processor.addFile ("MyPreset");
    bar->showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    // The dialog uses the bar's own dialog look-and-feel, not the default one.
    EXPECT_EQ (&save.getLookAndFeel(), &MenuBarTestAccess::dialogLookAndFeel (*bar));
    runPostedMessages();
    writeSnapshot (save.createComponentSnapshot (save.getLocalBounds()), "save-dialog.png");
    click (save, "Cancel");
}

TEST_F (PresetDialogsTest, ClosingTheEditorClosesItsDialogs)
{
    processor.addFile ("Bass");
    bar->showSavePresetDialog();
    auto& save = dialog ("Save Preset");
    juce::Component::SafePointer<juce::Component> saveWatched (&save);
    bar->showSuccessMessage ("Success", "message");
    juce::Component::SafePointer<juce::Component> successWatched (topAlertWindow());

    // Destroying the bar closes its open dialogs at once, because they use its look-and-feel.
    bar.reset();
    EXPECT_EQ (saveWatched, nullptr) << "no dialog outlives the bar and its look-and-feel";
    EXPECT_EQ (successWatched, nullptr);

    runPostedMessages(); // the dropped callbacks run now and find the bar gone
    EXPECT_TRUE (processor.calls.isEmpty());
    EXPECT_EQ (topModalComponent(), nullptr);
}

TEST_F (PresetDialogsTest, ClosingTheEditorDuringTheOverwriteQuestion)
{
    processor.addFile ("A");
    processor.addFile ("B");
    bar->renamePreset ("A", "B");
    auto& question = dialog ("Overwrite Preset?");
    juce::Component::SafePointer<juce::Component> watched (&question);

    bar.reset();
    EXPECT_EQ (watched, nullptr);
    runPostedMessages();
    EXPECT_TRUE (processor.calls.isEmpty());
    // Neither file moved, because the rename never started.
    EXPECT_EQ (fileNames().joinIntoString (","), "A,B");
}

TEST_F (PresetDialogsTest, LongNamesAreShortenedSoTheTextFitsTheEditor)
{
    // A dialog is cut to the editor's width, and a text laid out wider than that would
    // lose the end of every line. The dialog's own layout of the message it shows must
    // fit the editor: names are shortened from their ends when, and only as far as, needed.
    const juce::String shortName ("Warm Tape Bass");
    const juce::String words ("Very Long Preset Name For The Big Ambient Pad Session In Studio B Twenty Twenty Four Final Mix Take");
    // 120 letters with no space, so the name cannot wrap.
    const auto oneWord = juce::String::repeatedString ("W", 120);

    struct Kind
    {
        const char* title;
        const char* closeWith;
        std::function<void (MenuBar&, FakePresettableProcessor&, const juce::String&)> open;
    };
    // The four kinds are delete, the overwrite question, save success and rename success. The
    // rename success also quotes the name with " 2" appended.
    const Kind kinds[] {
        { "Delete Preset?", "Cancel", [] (MenuBar& b, FakePresettableProcessor&, const juce::String& name) { b.showDeletePresetDialog (name); } },
        { "Overwrite Preset?", "Cancel", [] (MenuBar& b, FakePresettableProcessor& p, const juce::String& name) { p.addFile (name); b.savePreset (name); } },
        { "Success", "OK", [] (MenuBar& b, FakePresettableProcessor&, const juce::String& name) { b.savePreset (name); } },
        { "Success", "OK", [] (MenuBar& b, FakePresettableProcessor& p, const juce::String& name) { p.addFile (name); b.renamePreset (name, name + " 2"); } },
    };

    for (const int editorWidth : { 500, 1276 })
        for (const auto& name : { shortName, words, oneWord })
            for (const auto& kind : kinds)
            {
                SCOPED_TRACE (juce::String (kind.title) + " at " + juce::String (editorWidth) + " for " + juce::String (name.length()) + " characters");
                // Each round sets the editor width and clears the files, so every kind starts with
                // no presets.
                editorStandIn.setSize (editorWidth, 800);
                processor.files.clear();
                kind.open (*bar, processor, name);
                auto& shown = dialog (kind.title);
                const auto message = readDialog (shown).message;

                // A fresh alert window with the same title, message and look-and-feel measures the
                // width the message needs when it is not cut.
                juce::AlertWindow natural (kind.title, message, shown.getAlertType(), nullptr);
                natural.setLookAndFeel (&MenuBarTestAccess::dialogLookAndFeel (*bar));
                EXPECT_LE (natural.getWidth(), editorWidth) << "the text is laid out wider than the editor: " << message;
                EXPECT_EQ (shown.getWidth(), natural.getWidth()) << "the dialog is not cut";
                // The look-and-feel is detached before the window goes out of scope.
                natural.setLookAndFeel (nullptr);

                // Every quoted name is the name, or its start followed by "...".
                juce::StringArray quotedNames;
                // Splitting on quotes puts every quoted name at an odd index.
                quotedNames.addTokens (message, "\"", {});
                for (int i = 1; i < quotedNames.size(); i += 2)
                {
                    const auto& inQuotes = quotedNames[i];
                    const bool whole = inQuotes == name || inQuotes == name + " 2";
                    // A shortened name must be a real prefix of the name followed by "...",
                    // keeping at least one character.
                    EXPECT_TRUE (whole || (inQuotes.endsWith ("...") && inQuotes.length() > 3 && name.startsWith (inQuotes.dropLastCharacters (3))))
                        << inQuotes;
                    // The short name, and the long word name on the wide editor, must never be
                    // shortened.
                    if (name == shortName || (name == words && editorWidth > 1000))
                    {
                        EXPECT_TRUE (whole) << "a name that fits is not shortened: " << inQuotes;
                    }
                }

                if (editorWidth == 500 && name == words && juce::String (kind.title) == "Delete Preset?")
                    writeSnapshot (shown.createComponentSnapshot (shown.getLocalBounds()), "delete-question-long-name-50.png");

                click (shown, kind.closeWith);
            }
}
