#pragma once

#include "editor/MenuBar.h"
#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

/** Reaches the bar's private children and look-and-feels for the tests. */
struct MenuBarTestAccess
{
    static IconButton& undo (MenuBar& bar) { return bar.undoButton; }
    static IconButton& redo (MenuBar& bar) { return bar.redoButton; }
    static IconButton& preset (MenuBar& bar) { return bar.presetButton; }
    static IconButton& save (MenuBar& bar) { return bar.saveButton; }
    static IconButton& settings (MenuBar& bar) { return bar.settingsButton; }
    static MenuBarLookAndFeel& menuLookAndFeel (MenuBar& bar) { return bar.menuLookAndFeel; }
    static DialogLookAndFeel& dialogLookAndFeel (MenuBar& bar) { return bar.dialogLookAndFeel; }
    static MenuBar::GuiScalePreset currentScale (MenuBar& bar) { return bar.guiScalePreset; }
    static GuiScaleSettings& guiScaleSettings (MenuBar& bar) { return bar.guiScaleSettings; }
    static int timerInterval (MenuBar& bar) { return bar.isTimerRunning() ? bar.getTimerInterval() : 0; }
    /** What the bar's timer does at each tick, driven by the test. */
    static void tick (MenuBar& bar) { bar.timerCallback(); }
};

/** Pumps until the condition holds or the time runs out; returns the condition. The
    default bound is one that only a hang reaches, never a busy machine. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = MessageLoop::hangLimitMs);

/** Delivers every message posted so far, and what those post in turn: what a test runs
    before it checks that something has not happened. Timers are driven directly. */
void runPostedMessages();

/** The topmost window in a modal state (an open menu or dialog), or null. */
juce::Component* topModalComponent();
juce::AlertWindow* topAlertWindow();

/** Writes a snapshot as a PNG in the build folder and returns its path. */
juce::File writeSnapshot (const juce::Image& image, const juce::String& fileName);

/** What a paint routine drew, with its text read back from the glyphs it handed the
    renderer rather than from the strings the code meant to draw. */
struct DrawnText
{
    juce::Image image;
    juce::String text;              // blanks stand where two glyphs are more than half a blank apart
    juce::Rectangle<float> ink;     // the union of the glyph outlines, in pixels
    float narrowestHorizontalScale = 1.0f;
};

/** Paints into a transparent image of the given size through the software renderer and
    records every glyph; `alphabet` holds the characters the glyphs may stand for (any
    other glyph reads as '?'). */
DrawnText paintAndReadText (int width, int height, const juce::String& alphabet,
                            const std::function<void (juce::Graphics&)>& paint);

/** HOME and XDG_CONFIG_HOME pointed at a fresh folder of this test's own (unique across
    the test programs that run at once), removed with everything in it at the end. */
class ScopedTestHome
{
public:
    ScopedTestHome();
    ~ScopedTestHome();

    const juce::File root;
    const juce::File config;

private:
    struct SavedVariable
    {
        const char* name;
        bool wasSet;
        juce::String value;
    };
    std::vector<SavedVariable> saved;
};

/** The product record the editor hands the bar, with a product name of the test's own
    so every test gets a settings file of its own. */
ProductInfo testProductInfo (const juce::String& productName);

/** A preset folder in memory that behaves like the processor's: a name reaches the listed
    file it stands for by the settings store's comparison, else the file its legal name
    names; file names are case-sensitive as on Linux, and every call is recorded. */
class FakePresettableProcessor : public PresettableProcessor
{
public:
    FakePresettableProcessor();

    juce::StringArray getFactoryPresetNames() override;
    juce::StringArray getUserPresetNames() override;
    void loadFactoryPreset (const juce::String& name) override;
    bool saveUserPreset (const juce::String& name) override;
    bool loadUserPreset (const juce::String& name) override;
    bool deleteUserPreset (const juce::String& name) override;
    bool renameUserPreset (const juce::String& oldName, const juce::String& newName) override;
    juce::String getCurrentPresetName() override;
    juce::String getCurrentPresetDisplayName() override;
    bool isCurrentPresetUser() override;
    bool canUndo() override;
    bool canRedo() override;
    void undo() override;
    void redo() override;

    /** Adds a preset file without recording a call. */
    void addFile (const juce::String& name);

    /** The file name (no extension) that an operation on this name reaches. */
    juce::String fileFor (const juce::String& name);

    juce::StringArray factoryNames;
    std::map<juce::String, int> files; // file name (no extension) -> content id
    juce::StringArray calls;           // "save:Bass", "rename:A>B", ...
    juce::StringArray unwritable;      // file names whose save, rename and delete fail, as on a read-only disk
    juce::String currentName { "Presets" };
    bool currentIsUser = false;
    bool currentModified = false;
    bool undoAvailable = false;
    bool redoAvailable = false;
    int nextContent = 1;
};

/** A bar over a stand-in for the editor, wired to a fake processor. Tear-down closes
    whatever menu or dialog a test left open, so the next test starts with none. */
class BarOverEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editorStandIn.setSize (981, 800);
        editorStandIn.addAndMakeVisible (*bar);
        bar->setBounds (0, 0, 981, 64);
        bar->setPresettableProcessor (&processor);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        while (auto* alert = topAlertWindow())
            alert->exitModalState (0);
        pumpUntil ([] { return topModalComponent() == nullptr; });
    }

    /** The preset button's text without the arrow. */
    juce::String label() { return MenuBarTestAccess::preset (*bar).getText().upToFirstOccurrenceOf ("  ", false, false); }

    FakePresettableProcessor processor;
    juce::Component editorStandIn;
    std::unique_ptr<MenuBar> bar = std::make_unique<MenuBar>();
};
