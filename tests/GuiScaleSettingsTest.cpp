/*
 * Tests the GUI size settings and the menu bar's settings menu. Each fixture test gets a product
 * name built from the test's own name, inside a scoped home folder. Its settings file is deleted
 * before and after the test, and `storedValue` reads that file straight from disk. The value tests
 * check how stored size texts are validated and turned into presets. The file tests check reads,
 * writes and malformed files. The menu tests drive `MenuBar::handleSettingsMenuResult` and pump
 * the message loop to see menus open asynchronously.
 */
#include "TopBarTestSupport.h"

#include "processor/SettingsStore.h"

#include <memory>
#include <optional>

namespace
{
/** Whether a menu is open once the messages queued so far have run. A menu on this
    virtual display closes itself at the first tick of its own timer, since no window of
    the process has the focus, so polling may come too late. A message posted now runs
    straight after those already queued, before any tick of a menu they open. */
bool menuOpenAfterQueuedMessages()
{
    // Shared ownership keeps the result alive if `pumpUntil` gives up and this function returns
    // before the posted lambda runs. The empty optional means the lambda has not run yet.
    auto seen = std::make_shared<std::optional<bool>>();
    juce::MessageManager::callAsync ([seen] { *seen = topModalComponent() != nullptr; });
    // `EXPECT` rather than `ASSERT` because this helper returns a value; on a timeout `value_or`
    // reports no menu.
    EXPECT_TRUE (pumpUntil ([seen] { return seen->has_value(); }));
    return seen->value_or (false);
}

/** A settings file of the test's own, in a home folder of its own. */
class GuiScaleSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name gives each test its own product, and so its own settings file.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        product = testProductInfo (juce::String ("VYKTest") + info->name());
        // The `PropertiesFile` is built only to learn the path produced by `SettingsStore`'s
        // options. Any file left at that path is then removed.
        settingsFile = juce::PropertiesFile (SettingsStore::settingsFileOptionsFor (product)).getFile();
        settingsFile.deleteFile();
    }

    void TearDown() override { settingsFile.deleteFile(); }

    // Parses the file on disk at each call, so it shows what was saved, not what an object holds
    // in memory. It returns "<no file>" when the file is missing or is not XML, and "<absent>"
    // when no `VALUE` element carries the key.
    juce::String storedValue (const juce::String& key) const
    {
        const auto xml = juce::XmlDocument::parse (settingsFile);
        if (xml == nullptr)
            return "<no file>";

        // Looks at the `VALUE` children of the root only, using the name/val attributes that the
        // settings file stores.
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getStringAttribute ("val");

        return "<absent>";
    }

    // Creates the folder first, so a test can place a file before any settings object has touched
    // the path.
    void writeFile (const juce::String& content) const
    {
        settingsFile.getParentDirectory().createDirectory();
        // A failed `ASSERT` here returns from this helper only; the calling test carries on.
        ASSERT_TRUE (settingsFile.replaceWithText (content));
    }

    // Declared first, so the scoped home is constructed before `product` and `settingsFile` and
    // destroyed after them.
    ScopedTestHome home;
    ProductInfo product;
    juce::File settingsFile;
};
} // namespace

// Surrounding whitespace is trimmed. A percent sign, a value off the preset list, an empty text, a
// word and a negative number all fall back to "100". Preset lookup follows the same rules, for
// example " 150 " gives `scale150` and "125%" gives `scale100`.
TEST (GuiScaleValues, ValidationAndPresetTexts)
{
    struct Case { const char* stored; const char* validated; MenuBar::GuiScalePreset preset; };
    const Case cases[] {
        { "50", "50", MenuBar::scale50 },   { "75", "75", MenuBar::scale75 },
        { "100", "100", MenuBar::scale100 }, { "125", "125", MenuBar::scale125 },
        { " 150 ", "150", MenuBar::scale150 }, { "\t75\n", "75", MenuBar::scale75 },
        { "125%", "100", MenuBar::scale100 }, { "1500", "100", MenuBar::scale100 },
        { "", "100", MenuBar::scale100 },    { "large", "100", MenuBar::scale100 },
        { "-50", "100", MenuBar::scale100 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (GuiScaleSettings::validateGuiScaleValue (c.stored), c.validated) << "'" << c.stored << "'";
        EXPECT_EQ (guiScalePresetFromString (c.stored), c.preset) << "'" << c.stored << "'";
    }

    // Each label equals the preset's value text plus "%"; the out-of-range enum value 5 reads as
    // 100%.
    const std::pair<MenuBar::GuiScalePreset, const char*> labels[] {
        { MenuBar::scale50, "50%" }, { MenuBar::scale75, "75%" }, { MenuBar::scale100, "100%" },
        { MenuBar::scale125, "125%" }, { MenuBar::scale150, "150%" }, { static_cast<MenuBar::GuiScalePreset> (5), "100%" },
    };
    for (const auto& [preset, label] : labels)
    {
        EXPECT_EQ (guiScalePresetLabel (preset), label);
        EXPECT_EQ (guiScalePresetValue (preset) + "%", label);
    }
}

// Without `initialiseFromProductInfo` there is no file. Reads validate the fallback passed in,
// auto-save reads false, both writes return false, and no file appears.
TEST_F (GuiScaleSettingsTest, BeforeInitialisationReadsFallBackAndWritesFail)
{
    GuiScaleSettings settings;
    EXPECT_EQ (settings.getUserSettingsFile(), nullptr);
    EXPECT_EQ (settings.getDefaultGuiScalePreset (" 150 "), "150");
    EXPECT_EQ (settings.getDefaultGuiScalePreset ("huge"), "100");
    EXPECT_FALSE (settings.isGuiScaleAutoSaveEnabled());
    EXPECT_FALSE (settings.setDefaultGuiScalePreset ("75"));
    EXPECT_FALSE (settings.setGuiScaleAutoSaveEnabled (true));
    EXPECT_FALSE (settingsFile.exists());
}

TEST_F (GuiScaleSettingsTest, OpensTheProcessorsSettingsFile)
{
    GuiScaleSettings settings;
    settings.initialiseFromProductInfo (product);
    ASSERT_NE (settings.getUserSettingsFile(), nullptr);
    EXPECT_EQ (settings.getUserSettingsFile()->getFile(), settingsFile);
    EXPECT_EQ (settingsFile.getFileName(), product.productName + ".settings");
    EXPECT_EQ (settingsFile.getParentDirectory().getFileName(), "version_1.0.0");

    // With no file yet, reads return the fallback and auto-save is off.
    EXPECT_EQ (settings.getDefaultGuiScalePreset ("100"), "100") << "no file: the default";
    EXPECT_FALSE (settings.isGuiScaleAutoSaveEnabled());

    // Writes are validated before storing: " 125 " is stored as "125". "125%" still succeeds but
    // stores "100".
    EXPECT_TRUE (settings.setDefaultGuiScalePreset (" 125 "));
    EXPECT_EQ (storedValue (GuiScaleSettings::defaultPresetKey), "125") << "saved at once, validated";
    EXPECT_TRUE (settings.setDefaultGuiScalePreset ("125%"));
    EXPECT_EQ (storedValue (GuiScaleSettings::defaultPresetKey), "100");
}

// Two settings objects on one file make interleaved writes. The final file holds auto-save "1"
// from `second`'s last write and preset "75" from `first`'s, so no write discarded the other
// object's key.
TEST_F (GuiScaleSettingsTest, TwoEditorsWritingInTurnKeepBothChanges)
{
    GuiScaleSettings first, second;
    first.initialiseFromProductInfo (product);
    second.initialiseFromProductInfo (product);
    EXPECT_EQ (first.getDefaultGuiScalePreset ("100"), "100");
    EXPECT_EQ (second.getDefaultGuiScalePreset ("100"), "100"); // both have the file open now

    EXPECT_TRUE (first.setGuiScaleAutoSaveEnabled (true));
    EXPECT_TRUE (second.setDefaultGuiScalePreset ("150"));
    EXPECT_TRUE (first.setDefaultGuiScalePreset ("75"));
    EXPECT_TRUE (second.setGuiScaleAutoSaveEnabled (false));
    EXPECT_TRUE (second.setGuiScaleAutoSaveEnabled (true));

    EXPECT_EQ (storedValue (GuiScaleSettings::autoSaveKey), "1");
    EXPECT_EQ (storedValue (GuiScaleSettings::defaultPresetKey), "75");
    EXPECT_EQ (second.getDefaultGuiScalePreset ("100"), "75") << "reads see the other editor's write";
    // `first` last wrote auto-save as true, and `second`'s later writes set it off and then on
    // again, so true here matches the file.
    EXPECT_TRUE (first.isGuiScaleAutoSaveEnabled());
}

TEST_F (GuiScaleSettingsTest, UnreadableOrOddFilesFallBackAndAreNotDestroyed)
{
    struct Case { const char* name; const char* content; bool writable; };
    // Empty files and files holding settings XML can be written. Non-XML text and XML with a
    // different root can be read but not written, and they keep their exact contents. Unreadable
    // values fall back on read, while other keys survive a write.
    const Case cases[] {
        { "empty", "", true },
        { "not xml", "this is not a settings file", false },
        { "other xml", "<?xml version=\"1.0\"?><SOMETHING><VALUE name=\"defaultGuiScalePreset\" val=\"150\"/></SOMETHING>", false },
        { "unknown values",
          "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"defaultGuiScalePreset\" val=\"125%\"/>"
          "<VALUE name=\"guiScaleAutoSaveEnabled\" val=\"maybe\"/><VALUE name=\"otherKey\" val=\"keep me\"/></PROPERTIES>",
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeFile (c.content);

        GuiScaleSettings settings;
        settings.initialiseFromProductInfo (product);
        EXPECT_EQ (settings.getDefaultGuiScalePreset ("100"), "100");
        EXPECT_FALSE (settings.isGuiScaleAutoSaveEnabled());
        // Opening and reading never rewrite the file, whatever its contents.
        EXPECT_EQ (settingsFile.loadFileAsString(), c.content) << "reading leaves the file alone";

        // Whether the write succeeds depends only on the file's form, as listed in `cases`.
        EXPECT_EQ (settings.setDefaultGuiScalePreset ("150"), c.writable);

        if (c.writable)
        {
            EXPECT_EQ (storedValue (GuiScaleSettings::defaultPresetKey), "150");
            if (juce::String (c.content).contains ("otherKey"))
            {
                EXPECT_EQ (storedValue ("otherKey"), "keep me") << "keys of others are kept";
            }
        }
        else
        {
            EXPECT_EQ (settingsFile.loadFileAsString(), c.content);
        }
    }
}

// "Make Default" on a 125% bar turns auto-save on and stores the current size. It does not fire
// the size callback, and it posts a reopening of the menu.
TEST_F (GuiScaleSettingsTest, MakeDefaultStoresTheCurrentSizeAndReopensTheMenu)
{
    int changes = 0;
    juce::Component parent;
    MenuBar bar;
    parent.setSize (981, 800);
    parent.addAndMakeVisible (bar);
    bar.setBounds (0, 0, 981, 64);
    bar.initialiseGuiScaleSettings (product);
    bar.setOnGuiScaleChange ([&] (MenuBar::GuiScalePreset) { ++changes; });
    bar.setCurrentGuiScalePreset (MenuBar::scale125);
    auto& settings = MenuBarTestAccess::guiScaleSettings (bar);

    MenuBar::handleSettingsMenuResult (&bar, MenuBar::settingsMenuMakeDefaultId);
    EXPECT_EQ (storedValue (GuiScaleSettings::autoSaveKey), "1");
    EXPECT_EQ (storedValue (GuiScaleSettings::defaultPresetKey), "125");
    EXPECT_EQ (changes, 0);

    // The menu opens again (asynchronously) with the option ticked.
    EXPECT_EQ (topModalComponent(), nullptr);
    ASSERT_TRUE (menuOpenAfterQueuedMessages());
    juce::PopupMenu::dismissAllActiveMenus();
    // Waits for the dismissal so later steps start with no menu open.
    pumpUntil ([] { return topModalComponent() == nullptr; });

    // Builds a fresh menu model at each call and reports the tick of the Make Default item,
    // failing the test if the item is missing.
    auto makeDefaultTicked = [&]
    {
        const auto menu = bar.createSettingsMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == MenuBar::settingsMenuMakeDefaultId)
                return it.getItem().isTicked;
        ADD_FAILURE() << "no Make Default item";
        return false;
    };
    EXPECT_TRUE (makeDefaultTicked());

    // Unticking stores false only.
    bar.setCurrentGuiScalePreset (MenuBar::scale50);
    MenuBar::handleSettingsMenuResult (&bar, MenuBar::settingsMenuMakeDefaultId);
    EXPECT_EQ (storedValue (GuiScaleSettings::autoSaveKey), "0");
    EXPECT_EQ (storedValue (GuiScaleSettings::defaultPresetKey), "125");
    EXPECT_FALSE (makeDefaultTicked());
    EXPECT_FALSE (settings.isGuiScaleAutoSaveEnabled());
    EXPECT_TRUE (menuOpenAfterQueuedMessages());
    juce::PopupMenu::dismissAllActiveMenus();
    pumpUntil ([] { return topModalComponent() == nullptr; });
}

// The callback reads the file when it fires, which shows the order of storing and notifying. With
// auto-save off, picking 150% leaves no file. With it on, 75% is already stored when the callback
// runs.
TEST_F (GuiScaleSettingsTest, PickingASizeStoresItOnlyWithMakeDefault)
{
    MenuBar bar;
    bar.setSize (945, 62);
    bar.initialiseGuiScaleSettings (product);

    juce::StringArray seen;
    bar.setOnGuiScaleChange ([&] (MenuBar::GuiScalePreset preset)
    {
        seen.add (guiScalePresetValue (preset) + " stored " + storedValue (GuiScaleSettings::defaultPresetKey));
    });

    MenuBar::handleSettingsMenuResult (&bar, MenuBar::settingsMenuFirstScaleId + MenuBar::scale150);
    EXPECT_EQ (MenuBarTestAccess::currentScale (bar), MenuBar::scale150);

    ASSERT_TRUE (MenuBarTestAccess::guiScaleSettings (bar).setGuiScaleAutoSaveEnabled (true));
    MenuBar::handleSettingsMenuResult (&bar, MenuBar::settingsMenuFirstScaleId + MenuBar::scale75);
    // Picking the already current size still calls back, giving the third entry in `seen`.
    MenuBar::handleSettingsMenuResult (&bar, MenuBar::settingsMenuFirstScaleId + MenuBar::scale75); // already ticked
    // Result 0 and 920006, an id missing from the menu listing below, bring no callback. Neither
    // does a null bar.
    MenuBar::handleSettingsMenuResult (&bar, 0);
    MenuBar::handleSettingsMenuResult (&bar, 920006);
    MenuBar::handleSettingsMenuResult (nullptr, MenuBar::settingsMenuFirstScaleId);

    EXPECT_EQ (seen.joinIntoString ("|"), "150 stored <no file>|75 stored 75|75 stored 75");

    // A new bar on the same product reads the stored default when it loads.
    MenuBar next;
    next.initialiseGuiScaleSettings (product);
    EXPECT_EQ (next.loadDefaultGuiScalePreset(), MenuBar::scale75);
    EXPECT_EQ (MenuBarTestAccess::currentScale (next), MenuBar::scale75);
}

// The settings menu holds a section header, the five sizes with the current one ticked, a
// separator and Make Default. The test also checks the menu's look-and-feel metrics and its
// on-screen width.
TEST_F (GuiScaleSettingsTest, SettingsMenuModelAndMetrics)
{
    juce::Component parent;
    MenuBar bar;
    parent.setSize (945, 770);
    parent.addAndMakeVisible (bar);
    bar.setBounds (0, 0, 945, 62);
    bar.initialiseGuiScaleSettings (product);
    bar.setCurrentGuiScalePreset (MenuBar::scale125);

    juce::StringArray items;
    const auto menu = bar.createSettingsMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (item.isSectionHeader ? "[" + item.text + "]"
                   : item.isSeparator   ? juce::String ("-")
                                        : juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : ""));
    }
    EXPECT_EQ (items.joinIntoString ("|"),
               "[Display Size]|920001 50%|920002 75%|920003 100%|920004 125% *|920005 150%|-|920007 Make Default");

    // Without a size callback the menu does not open.
    bar.showSettingsMenu();
    runPostedMessages();
    EXPECT_EQ (topModalComponent(), nullptr);

    // Auto-save is switched on first, so Make Default is ticked in the snapshot.
    ASSERT_TRUE (MenuBarTestAccess::guiScaleSettings (bar).setGuiScaleAutoSaveEnabled (true)); // the snapshot shows the tick
    bar.setOnGuiScaleChange ([] (MenuBar::GuiScalePreset) {});
    bar.showSettingsMenu();
    auto& laf = MenuBarTestAccess::menuLookAndFeel (bar);
    // The metrics are read straight after the show call, at this 62-pixel bar height.
    EXPECT_EQ (laf.getMenuItemHeight(), 20);
    EXPECT_NEAR (laf.getMenuFontHeight(), 17.36f, 1.0e-3f);
    EXPECT_NEAR (laf.getMenuHeaderFontHeight(), 19.84f, 1.0e-3f);

    ASSERT_TRUE (pumpUntil ([] { return topModalComponent() != nullptr; }));
    // Taken at once: a menu may close itself whenever the process loses the focus.
    auto* menuWindow = topModalComponent();
    EXPECT_GE (menuWindow->getWidth(), 174) << "minimum width roundf (62 x 2.8)";
    writeSnapshot (menuWindow->createComponentSnapshot (menuWindow->getLocalBounds()), "settings-menu.png");
    juce::PopupMenu::dismissAllActiveMenus();
    pumpUntil ([] { return topModalComponent() == nullptr; });
}

// Destroys the bar while Make Default's reopening is still pending. The open menu goes with the
// bar, the menu is not opened again, and a later result sent through the dead pointer does
// nothing.
TEST_F (GuiScaleSettingsTest, ClosingTheEditorWithTheSettingsMenuOpen)
{
    juce::Component parent;
    auto bar = std::make_unique<MenuBar>();
    parent.setSize (981, 800);
    parent.addAndMakeVisible (*bar);
    bar->setBounds (0, 0, 981, 64);
    bar->initialiseGuiScaleSettings (product);
    int changes = 0;
    bar->setOnGuiScaleChange ([&] (MenuBar::GuiScalePreset) { ++changes; });

    bar->showSettingsMenu();
    ASSERT_TRUE (pumpUntil ([] { return topModalComponent() != nullptr; }));
    // A `SafePointer` becomes null when the bar is deleted, so the call at the end passes a null
    // bar.
    const juce::Component::SafePointer<MenuBar> safeBar (bar.get());

    // "Make Default" leaves a re-opening call pending; the bar goes before it runs.
    MenuBar::handleSettingsMenuResult (safeBar, MenuBar::settingsMenuMakeDefaultId);
    bar.reset();

    EXPECT_TRUE (pumpUntil ([] { return topModalComponent() == nullptr; })) << "the menu closes with the bar";
    runPostedMessages();
    EXPECT_EQ (topModalComponent(), nullptr) << "and is not opened again";
    MenuBar::handleSettingsMenuResult (safeBar, MenuBar::settingsMenuFirstScaleId);
    EXPECT_EQ (changes, 0);
}
