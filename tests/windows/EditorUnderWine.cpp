// The Windows editor as a user meets it: a real top-level window of the cross-built
// shared code under Wine on a virtual X server, used through synthetic mouse and key
// input that Win32 SendInput puts into the system's input queue, so every click and key
// takes the platform's path into the window. The screen is read back through the
// desktop's device context, so what is checked is what the window peer painted.
// Usage: KorvelWineEditor [two-monitors] [--compare-with <Linux window test's snapshot>]
//   plain: a 1920 x 1040 screen; the first size, 50, 100 and 150 % through the
//          settings menu, a click that must repaint, values typed into the value labels
//          (the Linux window test's steps), the preset menu, the Save dialog taking a
//          typed name, renaming that preset by keyboard, and closing the editor while a
//          menu or dialog is open.
//          Writes snapshots/wine-editor-{first,50,100,150,typed-values}.png and
//          wine-save-dialog.png, and compares the first paint with the Linux snapshot
//          outside the text.
//   two-monitors: the first editor on the primary of two monitors.

#include "editor/VYKAudioProcessorEditor.h"
#include "helpers/EditorPixels.h"
#include "helpers/PlainChecks.h"
#include "helpers/WindowTestApplication.h"
#include "window/SyntheticInput.h"
#include "window/UserSteps.h"
#include "windows/Win32Desktop.h"

#include <cstdio>
#include <functional>
#include <iostream>
#include <iterator>
#include <typeinfo>
#include <vector>

namespace
{
using EditorPixels::isAmber;
using EditorPixels::isNear;
using Win32Desktop::clickOn;
using Win32Desktop::grabScreen;
using Win32Desktop::pressKey;
using Win32Desktop::typeText;
using PlainChecks::check;
using PlainChecks::checkEqual;

constexpr int tickMs = 20;
constexpr int stepLimitMs = 20000;  // per step, reached only by a hang
constexpr int hardLimitMs = 180000; // the whole run, checked on its own thread
constexpr int settleMs = 300;       // before grabbing the screen again after a state change
const juce::Point<int> windowPosition { 24, 16 };
const juce::String typedPresetName ("Typed Under Wine");
const juce::String renamedPresetName ("Renamed Under Wine");

// Comparing with the Linux window test's snapshot of the fresh editor at the same size.
// Text comes through GDI here and FreeType there, from whatever font each system picks,
// so the text's own pixels and a margin around them are left out; everything else (artwork, knobs, arcs,
// segments, plates) must land on the same pixels. A pixel differs when a channel is off
// by more than the rounding of two renderers' anti-aliasing.
constexpr int textMarginPx = 4;
constexpr int channelTolerance = 24;
constexpr double maxDifferingShare = 0.001;

// Sizes of the display-size presets on a 1920 x 1040 display (the editor sizing tests
// work them out by hand): 50 %, 100 %, 150 %.
struct ScaleCase
{
    int menuItem; // position among the settings menu's display-size items
    int width, height;
    const char* snapshot;
};
constexpr ScaleCase scaleCases[] { { 0, 500, 408, "wine-editor-50" },
                                   { 4, 1276, 1040, "wine-editor-150" },
                                   { 2, 945, 770, "wine-editor-100" } };

juce::Component* findChildNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

/** Whether keys sent now reach this window. The framework's focus can be on a window
    before the system gives that window the keyboard, and SendInput's keys go where the
    system's focus is. */
bool keyboardIsIn (juce::Component* window)
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    return peer != nullptr && SyntheticInput::hasInputFocus (peer->getNativeHandle());
}

/** The framework's keyboard focus in words, with the native handle of its window in the
    form describeInputFocus() gives the system's, so the two can be told apart. */
juce::String describeFrameworkFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return "nothing";

    auto* peer = focused->getPeer();
    char handle[32] {};
    std::snprintf (handle, sizeof (handle), "%p", peer != nullptr ? peer->getNativeHandle() : nullptr);
    return juce::String (typeid (*focused).name()) + " " + focused->getName().quoted() + " in the window " + juce::String (handle) + " "
           + focused->getTopLevelComponent()->getName().quoted();
}

juce::String describeFocus()
{
    return juce::String (SyntheticInput::describeInputFocus()) + "; the framework's focus on " + describeFrameworkFocus();
}

//==============================================================================
/** A list of steps run from a timer on the message thread. Each step is called every
    tick until it returns true or its limit passes; a step that waits for a state is
    called once more at the limit, with isFinalCall() true, to check what it has. */
class StepRunner : private juce::Timer
{
public:
    using Step = std::function<bool()>;

    /** onStepEnded runs after every step, finished or not, so that no step's own state
        is left over for the next. */
    StepRunner (std::vector<std::pair<juce::String, Step>> stepsToRun, std::function<void()> onStepEndedToUse,
                std::function<void()> onFinishedToUse)
        : steps (std::move (stepsToRun)), onStepEnded (std::move (onStepEndedToUse)), onFinished (std::move (onFinishedToUse))
    {
        startTimer (tickMs);
    }

    /** Puts steps right after the current one, once it has finished. */
    void insertNext (std::vector<std::pair<juce::String, Step>> more)
    {
        for (auto& step : more)
            inserted.push_back (std::move (step));
    }

    /** Milliseconds since the current step began. */
    juce::uint32 stepTime() const { return juce::Time::getMillisecondCounter() - stepStart; }

    /** True while the current step is called for the last time: its limit has passed. */
    bool isFinalCall() const { return finalCall; }

private:
    void timerCallback() override
    {
        if (current >= steps.size())
            return;

        // Where the system and the framework each have the focus, whenever either moves.
        if (const auto focus = describeFocus(); focus != lastFocus)
            UserSteps::note (lastFocus = focus);

        // A step that never finishes is a failure; the run goes on with the next one, so
        // one fault does not hide the checks after it.
        finalCall = stepTime() > static_cast<juce::uint32> (stepLimitMs);
        if (finalCall)
        {
            auto* open = modal();
            check (false, "step \"" + steps[current].first + "\" finished within " + juce::String (stepLimitMs) + " ms; top modal window: "
                              + (open != nullptr ? open->getName().quoted() : juce::String ("none")) + "; " + describeFocus());
            std::cout << "what the run saw last:\n" << UserSteps::recentNotes() << std::endl;
        }

        const bool finished = steps[current].second();
        if (finished || finalCall)
        {
            finalCall = false;
            onStepEnded();
            // Not while the step runs: growing the list would move the step's own function.
            steps.insert (steps.begin() + static_cast<std::ptrdiff_t> (current + 1), std::make_move_iterator (inserted.begin()),
                          std::make_move_iterator (inserted.end()));
            inserted.clear();
            ++current;
            stepStart = juce::Time::getMillisecondCounter();
        }

        if (current >= steps.size())
        {
            stopTimer();
            onFinished();
        }
    }

    static juce::Component* modal() { return juce::Component::getCurrentlyModalComponent(); }

    std::vector<std::pair<juce::String, Step>> steps, inserted;
    std::function<void()> onStepEnded, onFinished;
    size_t current = 0;
    juce::uint32 stepStart = juce::Time::getMillisecondCounter();
    bool finalCall = false;
    juce::String lastFocus;
};

//==============================================================================
class WineEditorRun
{
public:
    WineEditorRun (const juce::String& commandLine, std::function<void (int)> onFinished)
        : arguments (juce::StringArray::fromTokens (commandLine, true)),
          linuxSnapshot (linuxSnapshotArgument (arguments))
    {
        const auto twoMonitors = arguments.contains ("two-monitors");

        // Each run starts as a new user: no presets and no display-size default left by
        // an earlier run in this prefix.
        processor.settingsStore.getSettingsFolder().deleteRecursively();
        std::vector<std::pair<juce::String, StepRunner::Step>> steps;
        steps.push_back ({ "open the editor", [this] { return openEditor(); } });
        steps.push_back ({ "the window shows", [this] { return windowShows(); } });

        if (twoMonitors)
        {
            steps.push_back ({ "two monitors are reported", [this] { return checkTwoMonitors(); } });
        }
        else
        {
            steps.push_back ({ "the first paint shows the bar and the lit CLEAN", [this] { return firstPaint(); } });
            steps.push_back ({ "click SAMPLER", [this] { clickOn (panel().getCharacterButton (1)); return true; } });
            steps.push_back ({ "a repaint lights SAMPLER and darkens CLEAN on screen", [this] { return samplerLit(); } });
            steps.push_back ({ "click CLEAN", [this] { clickOn (panel().getCharacterButton (0)); return true; } });
            steps.push_back ({ "CLEAN is chosen again", [this] { return settled (clean()); } });

            for (const auto& scaleCase : scaleCases)
            {
                steps.push_back ({ "open the settings menu", [this] { return openMenuFrom ("Settings"); } });
                steps.push_back ({ "choose a display size", [this, scaleCase] { return chooseMenuItem (1 + scaleCase.menuItem); } });
                steps.push_back ({ juce::String (scaleCase.snapshot) + ": the resized window repaints, CLEAN lit where the panel now has it",
                                   [this, scaleCase] { return scaledEditor (scaleCase); } });
            }

            steps.push_back ({ "type into the value labels", [this] { return insertUserSteps (UserSteps::typeIntoValueLabels (editor(), processor)); } });
            steps.push_back ({ "snapshot the typed values", [this] { return snapshotEditor ("wine-editor-typed-values"); } });

            steps.push_back ({ "open the preset menu", [this] { return openMenuFrom ("Preset"); } });
            steps.push_back ({ "the preset menu lists the factory presets", [this] { return presetMenuOpen(); } });
            // The framework's menu windows take no keys of their own: the editor's window
            // takes them for the menu.
            steps.push_back ({ "press Escape in the preset menu", [this] { return whenKeyboardIn (&editor(), "pressing Escape", [] { pressKey (VK_ESCAPE); }); } });
            steps.push_back ({ "the preset menu closes", [this] { return settled (modal() == nullptr); } });

            steps.push_back ({ "open the Save dialog", [this] { return openSaveDialog(); } });
            steps.push_back ({ "type a name", [this] { return typeName(); } });
            steps.push_back ({ "snapshot the Save dialog", [this] { return snapshotDialog(); } });
            steps.push_back ({ "save by Return", [this] { return saveByReturn(); } });
            steps.push_back ({ "rename it by keyboard", [this] { return renameSaved(); } });
            // Closed in the tick that sees it: the message closes itself after a while.
            steps.push_back ({ "close the editor under the rename's success message", [this]
            {
                return modal() != nullptr && modal()->getName() == "Success" && closeUnderModal ("the success message");
            } });
            steps.push_back ({ "nothing left of the success message", [this] { return nothingLeft ("the success message"); } });

            struct Opener { const char* button; const char* what; };
            for (const auto opener : { Opener { "Save", "the Save dialog" }, Opener { "Preset", "the preset menu" } })
            {
                const juce::String what (opener.what);
                steps.push_back ({ "open another editor", [this] { return openEditor(); } });
                steps.push_back ({ "its window shows", [this] { return windowShows(); } });
                steps.push_back ({ "open " + what, [this, opener] { return openMenuFrom (opener.button); } });
                steps.push_back ({ "close the editor under " + what, [this, what] { return closeUnderModal (what); } });
                steps.push_back ({ "nothing left of " + what, [this, what] { return nothingLeft (what); } });
            }
        }

        steps.push_back ({ "close", [this] { closeEditor(); return true; } });
        runner = std::make_unique<StepRunner> (std::move (steps), [this] { forgetStepState(); },
                                               [onFinished] { onFinished (PlainChecks::finish ("wine editor")); });
    }

    ~WineEditorRun()
    {
        runner.reset();
        closeEditor();
    }

private:
    VYKAudioProcessorEditor& editor() { return *korvelEditor; }
    VYKGUI& panel() { return korvelEditor->getMainPanel(); }
    static juce::Component* modal() { return juce::Component::getCurrentlyModalComponent(); }

    /** True once the condition holds and the screen has had time to follow: for steps
        that then act on the screen, take a picture, or grab the screen again until it
        shows the state. Nothing checked may depend on the pause. */
    bool settled (bool condition)
    {
        if (! condition)
        {
            settleStart = 0;
            return false;
        }
        if (settleStart == 0)
            settleStart = juce::Time::getMillisecondCounter();
        if (juce::Time::getMillisecondCounter() - settleStart < static_cast<juce::uint32> (settleMs))
            return false;
        settleStart = 0;
        return true;
    }

    /** Sends keys once the system gives the window the keyboard; false until then. */
    static bool whenKeyboardIn (juce::Component* window, const juce::String& what, const std::function<void()>& send)
    {
        if (! keyboardIsIn (window))
            return false;

        UserSteps::note (what);
        send();
        return true;
    }

    /** A step that waits for a state before it checks it runs its checks once the state
        holds, or at its limit with what is there, so a failure names the part that
        never came. */
    bool stateOrFinalCall (bool state) const { return state || runner->isFinalCall(); }

    void forgetStepState()
    {
        settleStart = 0;
        menuRequested = false;
        returnPressed = false;
        scaledSizeChecked = false;
    }

    bool clean() { return panel().getCharacterButton (0).getToggleState(); }

    juce::Image grabEditor() { return grabScreen (editor().getScreenBounds()); }

    juce::Point<int> segmentFace (juce::Component& button)
    {
        const auto b = editor().getLocalArea (&button, button.getLocalBounds());
        return { b.getX() + b.getWidth() / 8, b.getCentreY() };
    }

    bool openEditor()
    {
        processor.savedWindowSizeSet.exchange (false);
        editorHolder.reset (processor.createEditorIfNeeded());
        korvelEditor = dynamic_cast<VYKAudioProcessorEditor*> (editorHolder.get());
        check (korvelEditor != nullptr, "the processor makes the product's editor");
        if (korvelEditor == nullptr)
            return false;

        // As a host's own view does: a plain top-level window, placed, then shown.
        editor().setTopLeftPosition (windowPosition);
        editor().addToDesktop (0);
        editor().setVisible (true);
        return true;
    }

    bool windowShows()
    {
        if (! editor().isShowing() || editor().getPeer() == nullptr)
            return false;

        checkEqual (editor().getWidth(), 945, "the first editor's width on a 1920 x 1040 display");
        checkEqual (editor().getHeight(), 770, "the first editor's height on a 1920 x 1040 display");
        checkEqual (editor().getPeer()->getBounds().getWidth(), 945, "the window's width");
        checkEqual (editor().getPeer()->getBounds().getHeight(), 770, "the window's height");
        return true;
    }

    bool checkTwoMonitors()
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        checkEqual (displays.displays.size(), 2, "displays reported");
        check (displays.getPrimaryDisplay() != nullptr && displays.getPrimaryDisplay()->totalArea == juce::Rectangle<int> (0, 0, 1920, 1040),
               "the 1920 x 1040 screen is the primary display");
        return true;
    }

    /** The screen shows a state once a grab shows it; a slow machine only takes more
        grabs, and a window that never repaints runs into the step's limit. */
    bool firstPaint()
    {
        if (! settled (true))
            return false;

        const auto image = grabEditor();
        const auto cleanFace = segmentFace (panel().getCharacterButton (0));
        if (! isNear (image.getPixelAt (2, 2), EditorPixels::barFill) || ! isAmber (image.getPixelAt (cleanFace.x, cleanFace.y)))
            return false;

        EditorPixels::writePng (image, "wine-editor-first");
        compareWithLinux (image);
        return true;
    }

    /** The fresh editor on screen against the Linux window test's grab of it. */
    void compareWithLinux (const juce::Image& image)
    {
        if (linuxSnapshot == juce::File())
            return;

        const auto linuxImage = juce::ImageFileFormat::loadFrom (linuxSnapshot);
        check (linuxImage.isValid(), "the Linux snapshot loads from " + linuxSnapshot.getFullPathName());
        if (! linuxImage.isValid())
            return;
        check (linuxImage.getBounds() == image.getBounds(), "the Linux snapshot has the Windows editor's size (" + linuxImage.getBounds().toString() + ")");
        if (linuxImage.getBounds() != image.getBounds())
            return;

        const auto mask = Win32Desktop::textMaskOf (editor(), textMarginPx);
        int compared = 0, differing = 0, differingInText = 0;
        juce::int64 differenceSum = 0;
        juce::Image differences (juce::Image::RGB, image.getWidth(), image.getHeight(), true);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto a = image.getPixelAt (x, y);
                const auto b = linuxImage.getPixelAt (x, y);
                const int d = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));

                if (mask[static_cast<size_t> (y * image.getWidth() + x)])
                {
                    differingInText += d > channelTolerance ? 1 : 0;
                    differences.setPixelAt (x, y, d > channelTolerance ? juce::Colours::cornflowerblue : juce::Colours::darkblue);
                    continue;
                }

                ++compared;
                differenceSum += d;
                if (d > channelTolerance)
                {
                    ++differing;
                    differences.setPixelAt (x, y, juce::Colours::white);
                }
            }

        const auto share = static_cast<double> (differing) / juce::jmax (1, compared);
        std::cout << "compared with Linux outside text: " << compared << " pixels (" << (100.0 * compared / (image.getWidth() * image.getHeight()))
                  << " % of the window), " << differing << " differ by more than " << channelTolerance << " (" << 100.0 * share
                  << " %), mean difference " << static_cast<double> (differenceSum) / juce::jmax (1, compared) << " levels; "
                  << differingInText << " text pixels differ" << std::endl;
        EditorPixels::writePng (differences, "wine-linux-differences");
        check (share <= maxDifferingShare, "the layout outside text matches Linux (" + juce::String (100.0 * share, 3) + " % of pixels differ)");
    }

    /** Without a repaint after the click the screen would keep showing CLEAN. */
    bool samplerLit()
    {
        if (! settled (panel().getCharacterButton (1).getToggleState()))
            return false;

        const auto image = grabEditor();
        const auto sampler = segmentFace (panel().getCharacterButton (1));
        const auto cleanFace = segmentFace (panel().getCharacterButton (0));
        return isAmber (image.getPixelAt (sampler.x, sampler.y)) && ! isAmber (image.getPixelAt (cleanFace.x, cleanFace.y));
    }

    bool openMenuFrom (const juce::String& buttonName)
    {
        if (! menuRequested)
        {
            auto* button = findChildNamed (editor().getMenuBar(), buttonName);
            check (button != nullptr, "the top bar has a " + buttonName + " button");
            if (button == nullptr)
                return true;
            clickOn (*button);
            menuRequested = true;
            return false;
        }

        if (! settled (modal() != nullptr && modal() != &editor()))
            return false;

        menuRequested = false;
        return true;
    }

    /** Clicks the menu's item at a position among its rows (the header is row 0). */
    bool chooseMenuItem (int row)
    {
        auto* menu = modal();
        const bool hasRow = menu != nullptr && menu->getNumChildComponents() > row;
        if (! stateOrFinalCall (hasRow))
            return false;

        check (hasRow, "the open menu has row " + juce::String (row));
        if (! hasRow)
            return true;

        clickOn (*menu->getChildComponent (row));
        return true;
    }

    bool scaledEditor (const ScaleCase& scaleCase)
    {
        if (! scaledSizeChecked)
        {
            const juce::Rectangle<int> size (scaleCase.width, scaleCase.height);
            auto* peer = editor().getPeer();
            const bool resized = modal() == nullptr && editor().getLocalBounds() == size && peer != nullptr
                                 && peer->getBounds().withZeroOrigin() == size;
            if (! stateOrFinalCall (resized))
                return false;

            const auto window = peer != nullptr ? peer->getBounds() : juce::Rectangle<int>();
            check (modal() == nullptr, juce::String (scaleCase.snapshot) + ": the menu closes after the choice");
            checkEqual (editor().getWidth(), scaleCase.width, juce::String (scaleCase.snapshot) + ": the editor's width");
            checkEqual (editor().getHeight(), scaleCase.height, juce::String (scaleCase.snapshot) + ": the editor's height");
            checkEqual (window.getWidth(), scaleCase.width, juce::String (scaleCase.snapshot) + ": the window's width");
            checkEqual (window.getHeight(), scaleCase.height, juce::String (scaleCase.snapshot) + ": the window's height");
            if (! resized)
                return true;
            scaledSizeChecked = true;
        }

        if (! settled (true))
            return false;

        // A window that was resized but not repainted keeps the old picture: the lit
        // segment and the bar's right end would be elsewhere.
        const auto image = grabEditor();
        const auto face = segmentFace (panel().getCharacterButton (0));
        if (! isAmber (image.getPixelAt (face.x, face.y)) || ! isNear (image.getPixelAt (scaleCase.width - 3, 2), EditorPixels::barFill))
            return false;

        EditorPixels::writePng (image, scaleCase.snapshot);
        scaledSizeChecked = false;
        return true;
    }

    bool presetMenuOpen()
    {
        auto* menu = modal();
        const bool ownWindow = menu != nullptr && menu->isOnDesktop();
        const bool rows = menu != nullptr && menu->getNumChildComponents() > 10;
        if (! stateOrFinalCall (ownWindow && rows))
            return false;

        check (ownWindow, "the preset menu is a window of its own");
        check (rows, "the preset menu shows its rows");
        return true;
    }

    bool openSaveDialog()
    {
        if (! openMenuFrom ("Save"))
            return false;

        auto* dialog = dynamic_cast<juce::AlertWindow*> (modal());
        check (dialog != nullptr, "Save opens a dialog");
        return true;
    }

    /** Types once the dialog's window has the system's keyboard and its name field the
        framework's. */
    bool typeName()
    {
        auto* dialog = dynamic_cast<juce::AlertWindow*> (modal());
        if (dialog == nullptr)
            return true;

        auto* field = dialog->getTextEditor ("presetName");
        check (field != nullptr, "the Save dialog has a name field");
        if (field == nullptr)
            return true;

        // Select what the dialog proposes and type over it, as a user does.
        return field->hasKeyboardFocus (false) && whenKeyboardIn (dialog, "typing " + typedPresetName, []
        {
            pressKey ('A', VK_CONTROL);
            typeText (typedPresetName);
        });
    }

    bool snapshotDialog()
    {
        auto* dialog = dynamic_cast<juce::AlertWindow*> (modal());
        if (dialog == nullptr)
            return true;

        if (! settled (dialog->getTextEditorContents ("presetName") == typedPresetName))
            return false;

        EditorPixels::writePng (grabScreen (dialog->getScreenBounds()), "wine-save-dialog");
        return true;
    }

    /** Return once the field shows every typed letter, then the saved preset. */
    bool saveByReturn()
    {
        if (! returnPressed)
        {
            auto* dialog = dynamic_cast<juce::AlertWindow*> (modal());
            if (dialog == nullptr || dialog->getTextEditorContents ("presetName") != typedPresetName)
                return false;

            returnPressed = whenKeyboardIn (dialog, "pressing Return", [] { pressKey (VK_RETURN); });
            return false;
        }

        const auto file = processor.settingsStore.getUserPresetsFolder().getChildFile (typedPresetName + ".xml");
        const bool saved = file.loadFileAsString().contains ("<PARAMETERS") && processor.getCurrentPresetName() == typedPresetName;
        if (! stateOrFinalCall (saved))
            return false;

        check (file.existsAsFile(), "Return saves the typed name's preset file");
        check (file.loadFileAsString().contains ("<PARAMETERS"), "the typed name's preset file holds the state");
        checkEqual (processor.getCurrentPresetName(), typedPresetName, "the typed name is the current preset");
        return true;
    }

    /** Runs the Linux window test's steps next, each a step of its own. */
    bool insertUserSteps (std::vector<UserSteps::Step> userSteps)
    {
        std::vector<std::pair<juce::String, StepRunner::Step>> more;
        for (auto& step : userSteps)
            more.push_back ({ step.what, std::move (step.run) });
        runner->insertNext (std::move (more));
        return true;
    }

    bool renameSaved()
    {
        const auto presetsFolder = processor.settingsStore.getUserPresetsFolder();
        auto rename = UserSteps::dismissSuccessMessage();
        for (auto& step : UserSteps::renameByKeyboard (editor(), presetsFolder, typedPresetName, renamedPresetName))
            rename.push_back (std::move (step));
        rename.push_back ({ "the renamed preset holds the state", [this, presetsFolder]
        {
            const bool holdsState = presetsFolder.getChildFile (renamedPresetName + ".xml").loadFileAsString().contains ("<PARAMETERS");
            if (! stateOrFinalCall (holdsState))
                return false;

            check (holdsState, "the renamed preset's file holds the state");
            return true;
        } });
        return insertUserSteps (std::move (rename));
    }

    bool snapshotEditor (const char* name)
    {
        if (! settled (true))
            return false;

        EditorPixels::writePng (grabEditor(), name);
        return true;
    }

    bool closeUnderModal (const juce::String& what)
    {
        check (modal() != nullptr && modal() != &editor(), what + " is open when the editor closes");
        closeEditor();
        return true;
    }

    /** The menu or dialog goes with the editor; nothing is left on the desktop. */
    bool nothingLeft (const juce::String& what)
    {
        if (! stateOrFinalCall (modal() == nullptr && juce::Desktop::getInstance().getNumComponents() == 0))
            return false;

        check (modal() == nullptr, "nothing modal is left after the editor closed over " + what);
        checkEqual (juce::Desktop::getInstance().getNumComponents(), 0, "windows left after the editor closed over " + what);
        return true;
    }

    void closeEditor()
    {
        if (editorHolder != nullptr && editorHolder->isOnDesktop())
            editorHolder->removeFromDesktop();

        editorHolder.reset();
        korvelEditor = nullptr;
    }

    static juce::File linuxSnapshotArgument (const juce::StringArray& arguments)
    {
        const auto at = arguments.indexOf ("--compare-with");
        return at >= 0 ? juce::File (arguments[at + 1].unquoted()) : juce::File();
    }

    const juce::StringArray arguments;
    const juce::File linuxSnapshot;
    VYKAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editorHolder;
    VYKAudioProcessorEditor* korvelEditor = nullptr;
    std::unique_ptr<StepRunner> runner;
    juce::uint32 settleStart = 0;
    bool menuRequested = false;
    bool returnPressed = false;
    bool scaledSizeChecked = false;
};
} // namespace

class KorvelWineEditorApplication : public WindowTestApplication<WineEditorRun>
{
public:
    KorvelWineEditorApplication() : WindowTestApplication ("KorvelWineEditor", hardLimitMs) {}
};

// A console program's main, so the checks print to the terminal that runs Wine; the
// framework's own macro would make a GUI program's WinMain.
int main()
{
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new KorvelWineEditorApplication(); };
    return juce::JUCEApplicationBase::main();
}
