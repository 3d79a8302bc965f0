/*
 * Tests the top bar's preset menu. createPresetMenu builds a juce::PopupMenu and records in a
 * PresetMenuContents the names it showed, and the static handlePresetMenuResult maps a chosen item
 * id back through that record. An id leads to a factory or user load, a rename or delete dialog,
 * or nothing. describe turns a menu into text lines so whole menus can be compared; collectIds
 * gathers every id from nested sub-menus. The BarOverEditorFixture supplies bar, label() and a
 * processor whose calls are recorded in processor.calls.
 */
#include "TopBarTestSupport.h"

#include <set>

namespace
{
/** Describes a menu as text: "[header]", "-", "id text *" (ticked), "name>" for a sub-menu
    followed by its items indented. */
juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    // Recurses into sub-menus with two more spaces of indent. Ticked items end in " *" and
    // disabled items in " disabled", so ticks can be found with endsWith.
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            lines.add (indent + "[" + item.text + "]");
        else if (item.isSeparator)
            lines.add (indent + "-");
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + item.text + ">" + (item.isTicked ? " *" : "") + (item.isEnabled ? "" : " disabled"));
            lines.addArray (describe (*item.subMenu, indent + "  "));
        }
        else
            lines.add (indent + juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : "")
                       + (item.isEnabled ? "" : " disabled"));
    }
    return lines;
}

// Depth-first: a sub-menu entry adds its children's ids, not its own. Items with id 0, such as
// separators and section headers, are skipped.
void collectIds (const juce::PopupMenu& menu, std::vector<int>& ids)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            collectIds (*item.subMenu, ids);
        else if (item.itemID != 0)
            ids.push_back (item.itemID);
    }
}

class PresetMenuTest : public BarOverEditorFixture
{
protected:
    // Builds a fresh menu on each call and discards the contents record, since only the shown
    // lines are checked.
    juce::StringArray menuLines()
    {
        MenuBar::PresetMenuContents contents;
        return describe (bar->createPresetMenu (contents));
    }
};
} // namespace

// With no user files, one header and ten factory items give 11 lines and no separator. "Crushed"
// is factory index 2, so the ticked line is 1002.
TEST_F (PresetMenuTest, FactoryPresetsOnlyWhenThereAreNoUserPresets)
{
    processor.currentName = "Crushed";
    const auto lines = menuLines();
    ASSERT_EQ (lines.size(), 11);
    EXPECT_EQ (lines[0], "[Factory Presets]");
    EXPECT_EQ (lines[1], "1000 Init");
    EXPECT_EQ (lines[3], "1002 Crushed *");
    EXPECT_EQ (lines[10], "1009 Handheld");
    EXPECT_FALSE (lines.contains ("-"));
}

TEST_F (PresetMenuTest, UserPresetsGetLoadRenameAndDeleteSubMenus)
{
    processor.addFile ("Bass");
    processor.addFile ("lead");
    const auto lines = menuLines();
    // 11 factory lines, a separator and a header, then four lines for each of the two presets (the
    // sub-menu and Load, Rename, Delete): 11 + 2 + 8 = 21.
    ASSERT_EQ (lines.size(), 11 + 2 + 2 * 4);
    EXPECT_EQ (lines.joinIntoString ("|").fromFirstOccurrenceOf ("1009 Handheld|", false, false),
               "-|[User Presets]|Bass>|  2000 Load|  5000 Rename|  8000 Delete|lead>|  2001 Load|  5001 Rename|  8001 Delete");
}

TEST_F (PresetMenuTest, TicksOnlyTheExactCurrentFactoryPreset)
{
    processor.addFile ("Dust");
    // Only a factory preset whose name matches exactly, letter case included, is ticked, whether
    // or not it was edited. A user preset sub-menu of the same name stays unticked, and "Presets"
    // matches nothing.
    struct Case { const char* name; bool isUser; bool modified; const char* ticked; };
    const Case cases[] {
        { "Dust", false, false, "1008 Dust *" },
        { "Dust", false, true, "1008 Dust *" },  // edited since loading: still ticked
        { "Dust", true, false, nullptr },        // a user preset of the same name: nothing
        { "dust", false, false, nullptr },       // other letter case: nothing
        { "Presets", false, false, nullptr },
    };

    for (const auto& c : cases)
    {
        processor.currentName = c.name;
        processor.currentIsUser = c.isUser;
        processor.currentModified = c.modified;
        juce::StringArray ticked;
        for (const auto& line : menuLines())
            if (line.endsWith (" *"))
                ticked.add (line);

        EXPECT_EQ (ticked.joinIntoString ("|"), c.ticked == nullptr ? "" : c.ticked) << c.name << " user " << c.isUser;
    }
}

TEST_F (PresetMenuTest, ResultsLoadAndOpenDialogs)
{
    processor.addFile ("Bass");
    processor.addFile ("Lead");
    MenuBar::PresetMenuContents contents;
    bar->createPresetMenu (contents);
    // handlePresetMenuResult is static and takes a SafePointer, so it can run after the bar is
    // gone.
    const juce::Component::SafePointer<MenuBar> safeBar (bar.get());

    // 1003 is factory index 3, "Lo-Fi"; the label must change before any message is processed.
    MenuBar::handlePresetMenuResult (safeBar, contents, 1003);
    EXPECT_EQ (label(), "Lo-Fi") << "the label follows at once";
    MenuBar::handlePresetMenuResult (safeBar, contents, 2001);
    EXPECT_EQ (label(), "Lead");
    EXPECT_EQ (processor.calls.joinIntoString (","), "loadFactory:Lo-Fi,load:Lead");

    // 5000 is Rename for user index 0, so the dialog opens prefilled with "Bass".
    // exitModalState(0) closes it without confirming, and pumpUntil runs the message loop until it
    // is gone.
    MenuBar::handlePresetMenuResult (safeBar, contents, 5000);
    auto* rename = topAlertWindow();
    ASSERT_NE (rename, nullptr);
    EXPECT_EQ (rename->getName(), "Rename Preset");
    EXPECT_EQ (rename->getTextEditorContents ("presetName"), "Bass");
    rename->exitModalState (0);
    pumpUntil ([] { return topModalComponent() == nullptr; });

    MenuBar::handlePresetMenuResult (safeBar, contents, 8001);
    auto* remove = topAlertWindow();
    ASSERT_NE (remove, nullptr);
    EXPECT_EQ (remove->getName(), "Delete Preset?");
    remove->exitModalState (0);
    pumpUntil ([] { return topModalComponent() == nullptr; });
    // Only the two loads were recorded: closing either dialog without confirming calls nothing.
    EXPECT_EQ (processor.calls.size(), 2) << "opening a dialog calls nothing";
}

TEST_F (PresetMenuTest, UnknownResultsDoNothing)
{
    processor.addFile ("Bass");
    MenuBar::PresetMenuContents contents;
    bar->createPresetMenu (contents);

    // Ids outside every range, and ids that would address a second user preset (2001, 5001, 8001)
    // when only one exists. Every one must be ignored.
    for (const auto result : { 0, -1, 1, 999, 1010, 1999, 2001, 4999, 5001, 8001, 8000 + 902001, 920003 })
        MenuBar::handlePresetMenuResult (bar.get(), contents, result);

    // Flushes anything the handler might have posted before the checks.
    runPostedMessages();
    EXPECT_TRUE (processor.calls.isEmpty()) << processor.calls.joinIntoString (",");
    EXPECT_EQ (topModalComponent(), nullptr);
}

// The contents record keeps the names as they were shown, so results act on those names rather
// than on the folder's current order.
TEST_F (PresetMenuTest, ActsOnTheNameThatWasShownEvenIfTheFolderChanged)
{
    for (const auto* name : { "A", "B", "C" })
        processor.addFile (name);
    MenuBar::PresetMenuContents contents;
    bar->createPresetMenu (contents);
    processor.currentName = "Init";

    // Another instance deletes A while the menu is open: B moves up to index 0.
    processor.files.erase ("A");
    // loadId(1) still means B even though A's removal moved B to index 0.
    MenuBar::handlePresetMenuResult (bar.get(), contents, contents.loadId (1));
    EXPECT_EQ (processor.calls.joinIntoString (","), "load:B");

    // The preset that is gone fails to load; the label stays.
    MenuBar::handlePresetMenuResult (bar.get(), contents, contents.loadId (0));
    EXPECT_EQ (processor.calls.joinIntoString (","), "load:B,load:A");
    EXPECT_EQ (label(), "B");

    // Index 2 was C when the menu was built; clicking Delete in the confirmation removes C.
    MenuBar::handlePresetMenuResult (bar.get(), contents, contents.deleteId (2));
    auto* remove = topAlertWindow();
    ASSERT_NE (remove, nullptr);
    EXPECT_EQ (remove->getName(), "Delete Preset?");
    remove->triggerButtonClick ("Delete");
    pumpUntil ([&] { return processor.calls.size() == 3; });
    EXPECT_EQ (processor.calls[2], "delete:C");
}

// With 3500 user presets, ids must not run into the next range: 2000 + 3000 would equal the first
// Rename id 5000. The test checks that loadId(3000) loads instead of opening a dialog.
TEST_F (PresetMenuTest, EveryItemHasItsOwnIdBeyondThreeThousandUserPresets)
{
    for (int i = 0; i < 3500; ++i)
        processor.addFile ("P" + juce::String (i).paddedLeft ('0', 4));

    MenuBar::PresetMenuContents contents;
    const auto menu = bar->createPresetMenu (contents);
    std::vector<int> ids;
    collectIds (menu, ids);
    // Ten factory items plus three per user preset: 10 + 3 × 3500 = 10510 ids, all distinct.
    EXPECT_EQ (ids.size(), 10u + 3u * 3500u);
    EXPECT_EQ (std::set<int> (ids.begin(), ids.end()).size(), ids.size());

    MenuBar::handlePresetMenuResult (bar.get(), contents, contents.loadId (3000));
    EXPECT_EQ (processor.calls.joinIntoString (","), "load:P3000");
    EXPECT_EQ (topModalComponent(), nullptr) << "no rename dialog";
    MenuBar::handlePresetMenuResult (bar.get(), contents, contents.renameId (3499));
    ASSERT_NE (topAlertWindow(), nullptr);
    EXPECT_EQ (topAlertWindow()->getTextEditorContents ("presetName"), "P3499");
}

TEST_F (PresetMenuTest, OpensAtThePresetButtonWithItsSizes)
{
    processor.addFile ("Bass");
    processor.currentName = "Warm Tape";
    bar->showPresetMenu();
    // showPresetMenu opens the menu through the message loop, so the test pumps until a modal
    // component appears.
    ASSERT_TRUE (pumpUntil ([] { return topModalComponent() != nullptr; }));

    // Used at once: a menu may close itself whenever the process loses the focus.
    auto* menuWindow = topModalComponent();
    EXPECT_GE (menuWindow->getWidth(), 256) << "minimum width roundf (64 x 4)";
    EXPECT_EQ (MenuBarTestAccess::menuLookAndFeel (*bar).getMenuItemHeight(), 21);
    const auto buttonOnScreen = MenuBarTestAccess::preset (*bar).getScreenBounds();
    EXPECT_LE (std::abs (menuWindow->getScreenY() - buttonOnScreen.getBottom()), 4) << "opens under the button";

    writeSnapshot (menuWindow->createComponentSnapshot (menuWindow->getLocalBounds()), "preset-menu.png");

    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([] { return topModalComponent() == nullptr; }));
    EXPECT_TRUE (processor.calls.isEmpty()) << "dismissed: nothing happens";

    // At a 500 × 40 bar the scaled minimum width would be smaller, and the menu is then held at
    // the 180 floor.
    bar->setBounds (0, 0, 500, 40);
    bar->showPresetMenu();
    ASSERT_TRUE (pumpUntil ([] { return topModalComponent() != nullptr; }));
    EXPECT_GE (topModalComponent()->getWidth(), 180) << "the floor of the minimum width";
}

TEST_F (PresetMenuTest, NoProcessorNoMenu)
{
    // With no processor, showPresetMenu shows nothing, even after posted messages run.
    bar->setPresettableProcessor (nullptr);
    bar->showPresetMenu();
    runPostedMessages();
    EXPECT_EQ (topModalComponent(), nullptr);
}

// Destroying the bar while its menu is open closes the menu and nulls safeBar. Results handed over
// afterwards, even from a contents record built earlier, call nothing.
TEST_F (PresetMenuTest, ClosingTheEditorWithTheMenuOpenDropsTheResult)
{
    processor.addFile ("Bass");
    bar->showPresetMenu();
    ASSERT_TRUE (pumpUntil ([] { return topModalComponent() != nullptr; }));

    MenuBar::PresetMenuContents contents;
    bar->createPresetMenu (contents);
    const juce::Component::SafePointer<MenuBar> safeBar (bar.get());
    bar.reset();

    EXPECT_TRUE (pumpUntil ([] { return topModalComponent() == nullptr; })) << "the menu closes with the bar";
    MenuBar::handlePresetMenuResult (safeBar, contents, contents.loadId (0));
    MenuBar::handlePresetMenuResult (safeBar, contents, contents.factoryId (0));
    runPostedMessages();
    EXPECT_TRUE (processor.calls.isEmpty());
}
