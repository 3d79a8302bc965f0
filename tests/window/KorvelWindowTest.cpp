#include "SyntheticInput.h"
#include "UserSteps.h"
#include "XFocusTrace.h"
#include "XScreenGrab.h"
#include "editor/VYKAudioProcessorEditor.h"
#include "helpers/EditorPixels.h"
#include "helpers/HardWatchdog.h"
#include "helpers/PlainChecks.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <typeinfo>

// The editor as a host shows it: a real top-level window on the virtual X server,
// driven from the message loop, its pixels read back from the X server itself, and
// used as a user would, with clicks and key presses sent through the X server while a
// window manager (openbox) gives the focus, as on a desktop.
// Runs as a JUCEApplication because the framework handles X errors and events for a
// real window only in one. Under xvfb-run with a 1920 x 1040 screen; with the argument
// --two-monitors, under a second screen of 3840 x 2100 beside it (xinerama), where it
// only opens a fresh editor and checks its size.

namespace
{
using PlainChecks::check;
using PlainChecks::checkEqual;
using EditorPixels::isAmber;
using EditorPixels::isNear;
using EditorPixels::isPlateBlue;
using EditorPixels::writePng;

// Every limit is one that only a hang reaches: a busy machine only makes the steps wait
// longer for what the X server reports.
constexpr int messageLoopLimitMs = 150000; // checked on the message thread
constexpr int hardLimitMs = 180000;        // checked on its own thread, if the loop itself is stuck
constexpr int grabAttempts = 200;          // 40 s: only a window that never shows gets there
constexpr int grabIntervalMs = 200;
constexpr int repositionEveryGrabs = 5;
constexpr int userStepLimitMs = 40000; // per step; only a window that never reacts gets there
const juce::Point<int> windowPosition { 24, 16 };

juce::Image toImage (const XScreenGrab& grab)
{
    juce::Image image (juce::Image::ARGB, grab.width, grab.height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < grab.height; ++y)
        for (int x = 0; x < grab.width; ++x)
            pixels.setPixelColour (x, y, juce::Colour (grab.argb[static_cast<size_t> (y * grab.width + x)]));

    return image;
}

/** The steps, one per timer tick, each waiting on the window as long as it must. */
class WindowRun : private juce::Timer
{
public:
    WindowRun (bool twoMonitorsToUse, juce::File presetsFolderToUse, std::function<void (int)> onFinishedToUse)
        : twoMonitors (twoMonitorsToUse), presetsFolder (std::move (presetsFolderToUse)), onFinished (std::move (onFinishedToUse))
    {
        step = twoMonitors ? Step::open : Step::startWindowManager;
        startTimer (20);
    }

    ~WindowRun() override
    {
        stopTimer();
        closeEditor();
        windowManager.kill();
    }

private:
    enum class Step { startWindowManager, waitForWindowManager, open, waitForWindow, grab, useAsAUser, resize, close, done };

    void timerCallback() override
    {
        if (step == Step::done)
            return;

        if (juce::Time::getMillisecondCounter() - startTime > static_cast<juce::uint32> (messageLoopLimitMs))
        {
            check (false, "the window steps finished within " + juce::String (messageLoopLimitMs) + " ms (stuck at step "
                              + juce::String (static_cast<int> (step)) + ")");
            finish();
            return;
        }

        switch (step)
        {
            case Step::startWindowManager:   startWindowManager(); break;
            case Step::waitForWindowManager: waitForWindowManager(); break;
            case Step::useAsAUser:           runUserStep(); break;
            case Step::open:          openEditor(); break;
            case Step::waitForWindow: waitForWindow(); break;
            case Step::grab:          grabAndProbe(); break;
            case Step::resize:        resize(); break;
            case Step::close:         closeAndUseProcessor(); break;
            case Step::done:          break;
        }
    }

    void startWindowManager()
    {
        // Without a window manager X gives the keyboard focus to the window under the
        // pointer; users have one, and with it a click focuses the window it lands in.
        if (! windowManager.start (juce::StringArray { "openbox", "--sm-disable" }, 0))
        {
            check (false, "openbox (package openbox) starts");
            finish();
            return;
        }

        step = Step::waitForWindowManager;
    }

    void waitForWindowManager()
    {
        if (SyntheticInput::windowManagerIsRunning())
            step = Step::open;
    }

    void openEditor()
    {
        check (! processor.savedWindowSizeSet.load(), "a fresh processor has no saved window size");

        editor.reset (processor.createEditorIfNeeded());
        check (editor != nullptr, "the processor makes an editor");
        check (processor.getActiveEditor() == editor.get(), "the editor is the processor's active editor");
        check (dynamic_cast<VYKAudioProcessorEditor*> (editor.get()) != nullptr, "the editor is the product's editor");

        if (dynamic_cast<VYKAudioProcessorEditor*> (editor.get()) == nullptr)
        {
            finish();
            return;
        }

        // As a host's own view does: a plain top-level window, placed, then shown.
        editor->setTopLeftPosition (windowPosition);
        editor->addToDesktop (0);
        editor->setVisible (true);
        step = Step::waitForWindow;
    }

    void waitForWindow()
    {
        if (! editor->isShowing() || editor->getPeer() == nullptr)
            return;

        check (editor->isOnDesktop(), "the editor is on the desktop");
        checkEqual (editor->getWidth(), 945, "the window's width on a 1920 x 1040 display");
        checkEqual (editor->getHeight(), 770, "the window's height on a 1920 x 1040 display");
        checkEqual (editor->getPeer()->getBounds().getWidth(), 945, "the peer's width");
        checkEqual (editor->getPeer()->getBounds().getHeight(), 770, "the peer's height");
        checkEqual (processor.savedWindowWidth.load(), 945.0f, "the stored width of the fresh window");
        checkEqual (processor.savedWindowHeight.load(), 770.0f, "the stored height of the fresh window");
        check (processor.savedWindowSizeSet.load(), "the fresh window's size is stored");

        if (twoMonitors)
        {
            const auto& displays = juce::Desktop::getInstance().getDisplays();
            checkEqual (displays.displays.size(), 2, "displays on the two-monitor desktop");
            const auto primary = displays.getPrimaryDisplay() != nullptr ? displays.getPrimaryDisplay()->userArea : juce::Rectangle<int>();
            checkEqual (primary.getWidth(), 1920, "the primary display's width");
            check (processor.savedWindowWidth.load() <= static_cast<float> (primary.getWidth())
                       && processor.savedWindowHeight.load() <= static_cast<float> (primary.getHeight()),
                   "the stored size fits the primary display");
            finish();
            return;
        }

        step = Step::grab;
    }

    /** Grabs until the bar's fill shows at its place: the X server may show the window
        a few frames before its first paint arrives, and the window manager may place
        it a little later. */
    void grabAndProbe()
    {
        const auto area = editor->getScreenBounds();
        const auto grab = grabRootWindowArea (area.getX(), area.getY(), area.getWidth(), area.getHeight());
        ++grabs;

        if (! grab.error.empty())
        {
            check (false, "grabbing the window from the X server: " + juce::String (grab.error));
            step = Step::resize;
            return;
        }

        const auto image = toImage (grab);
        const bool painted = isNear (image.getPixelAt (2, 2), EditorPixels::barFill);
        const juce::Rectangle<int> expectedArea (windowPosition.x, windowPosition.y, 945, 770);

        if ((! painted || area != expectedArea) && grabs < grabAttempts)
        {
            // A window manager busy setting the window up can place it on its own; the
            // host then puts its view back where it wants it.
            if (painted && area.getPosition() != windowPosition && grabs % repositionEveryGrabs == 0)
                editor->setTopLeftPosition (windowPosition);

            editor->repaint();
            startTimer (grabIntervalMs);
            return;
        }

        startTimer (20);
        writePng (image, "window-editor-100");
        std::cout << "window: grabbed after " << grabs << " attempt(s)" << std::endl;

        check (area == expectedArea, "the window's screen bounds (got " + area.toString() + ", expected " + expectedArea.toString() + ")");
        probe (image);

        for (auto& userStep : UserSteps::typeIntoValueLabels (korvelEditor(), processor))
            userSteps.push_back (std::move (userStep));
        for (auto& userStep : UserSteps::saveAndRenameByTyping (korvelEditor(), presetsFolder))
            userSteps.push_back (std::move (userStep));
        for (auto& userStep : UserSteps::hoverForTooltip (korvelEditor()))
            userSteps.push_back (std::move (userStep));

        XFocusTrace::watchFocusOf (editor->getPeer()->getNativeHandle());
        stepStart = juce::Time::getMillisecondCounter();
        step = Step::useAsAUser;
    }

    void runUserStep()
    {
        if (nextUserStep >= userSteps.size())
        {
            std::cout << "window: " << userSteps.size() << " user steps done" << std::endl;
            step = Step::resize;
            return;
        }

        auto& current = userSteps[nextUserStep];

        // Where the server and the framework each have the focus, whenever either moves.
        auto* withFocus = juce::Component::getCurrentlyFocusedComponent();
        const auto focus = juce::String (SyntheticInput::describeInputFocus()) + "; the framework's focus on "
                           + (withFocus != nullptr ? juce::String (typeid (*withFocus).name()) + " " + withFocus->getName().quoted() : juce::String ("nothing"));
        if (const auto events = XFocusTrace::takeFocusEvents(); ! events.empty())
            UserSteps::note (events);
        if (focus != lastFocus)
        {
            UserSteps::note (focus);
            lastFocus = focus;
        }

        if (current.run())
        {
            ++nextUserStep;
            stepStart = juce::Time::getMillisecondCounter();
        }
        else if (juce::Time::getMillisecondCounter() - stepStart > static_cast<juce::uint32> (userStepLimitMs))
        {
            auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            check (false, "user step " + juce::String (nextUserStep) + " (" + current.what + ") finished within "
                              + juce::String (userStepLimitMs) + " ms; top modal window: "
                              + (modal != nullptr ? modal->getName().quoted() : juce::String ("none")) + ", focus on: "
                              + (focused != nullptr ? juce::String (typeid (*focused).name()) + " " + focused->getName().quoted() : juce::String ("nothing"))
                              + "; " + juce::String (SyntheticInput::describeInputFocus()));
            std::cout << "what the run saw last:\n" << UserSteps::recentNotes() << std::endl;
            juce::PopupMenu::dismissAllActiveMenus();
            while (auto* open = juce::ModalComponentManager::getInstance()->getModalComponent (0))
                open->exitModalState (0);
            step = Step::resize;
        }
    }

    void probe (const juce::Image& image)
    {
        auto expectPixel = [&] (juce::Point<int> at, std::function<bool (juce::Colour)> matches, const juce::String& what)
        {
            const auto colour = image.getPixelAt (at.x, at.y);
            check (matches (colour), what + " at " + at.toString() + " (got " + colour.toDisplayString (false) + ")");
        };

        const auto barFill = [] (juce::Colour c) { return isNear (c, EditorPixels::barFill); };
        expectPixel ({ 2, 2 }, barFill, "the top bar's fill");
        expectPixel ({ 250, 50 }, barFill, "the top bar's fill between the buttons");

        // The blue plate around the sections, in editor coordinates of a 945 x 770 window.
        auto& panel = korvelEditor().getMainPanel();
        const auto panelTop = panel.getY();
        for (const auto at : { juce::Point<int> (36, panelTop + 240), juce::Point<int> (910, panelTop + 240),
                               juce::Point<int> (472, panelTop + 124) })
            expectPixel (at, isPlateBlue, "the background's blue plate");

        // The lit segments of the powered panel: the first CHARACTER and QUANTIZE buttons.
        auto faceOf = [&] (juce::Component& button)
        {
            const auto b = editor->getLocalArea (&button, button.getLocalBounds());
            return juce::Point<int> (b.getX() + b.getWidth() / 8, b.getCentreY());
        };

        expectPixel (faceOf (panel.getCharacterButton (0)), isAmber, "the lit CLEAN segment");
        expectPixel (faceOf (panel.getQuantizeButton (0)), isAmber, "the lit ROUND segment");
        expectPixel (faceOf (panel.getCharacterButton (1)), [] (juce::Colour c) { return c.getBrightness() < 0.15f; },
                     "the dark SAMPLER segment");

        // The amber staircase inside the display.
        const auto display = editor->getLocalArea (&panel, panel.getDisplayArea().toNearestInt());
        int amberPixels = 0;
        for (int y = display.getY(); y < display.getBottom(); ++y)
            for (int x = display.getX(); x < display.getRight(); ++x)
                amberPixels += isAmber (image.getPixelAt (x, y)) ? 1 : 0;
        check (amberPixels > 200, "the amber trace is on screen (" + juce::String (amberPixels) + " amber pixels)");
    }

    void resize()
    {
        // A host resizing its view sets the editor's size.
        editor->setSize (1181, 963);

        checkEqual (editor->getPeer()->getBounds().getWidth(), 1181, "the resized peer's width");
        checkEqual (editor->getPeer()->getBounds().getHeight(), 963, "the resized peer's height");
        checkEqual (processor.savedWindowWidth.load(), 1181.0f, "the stored width follows the resize");
        checkEqual (processor.savedWindowHeight.load(), 963.0f, "the stored height follows the resize");
        checkEqual (korvelEditor().getMenuBar().getWidth(), 1181, "the top bar spans the resized window");

        step = Step::close;
    }

    void closeAndUseProcessor()
    {
        editor->removeFromDesktop();
        check (! editor->isOnDesktop(), "the editor left the desktop");
        closeEditor();
        check (processor.getActiveEditor() == nullptr, "the processor has no editor once it is deleted");

        check (processor.getCurrentPresetDisplayName().isNotEmpty(), "the preset name is still there after the editor closed");
        checkEqual (processor.savedWindowWidth.load(), 1181.0f, "the stored width outlives the editor");

        constexpr int blockSize = 64;
        const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        processor.prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * static_cast<float> (i) / 48000.0f));

        for (int block = 0; block < 4; ++block)
            processor.processBlock (buffer, midi);

        bool finite = true;
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                finite = finite && std::isfinite (buffer.getSample (channel, i));

        check (channels > 0, "the processor has channels");
        check (finite, "the processor still processes finite audio after the editor closed");
        check (buffer.getMagnitude (0, blockSize) > 0.0f, "the processed sine is not silenced");
        processor.releaseResources();

        finish();
    }

    VYKAudioProcessorEditor& korvelEditor() { return *dynamic_cast<VYKAudioProcessorEditor*> (editor.get()); }

    void closeEditor()
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();

        editor.reset();
    }

    void finish()
    {
        step = Step::done;
        stopTimer();
        closeEditor();

        const auto elapsed = juce::Time::getMillisecondCounter() - startTime;
        std::cout << "window: steps took " << elapsed << " ms" << std::endl;
        onFinished (PlainChecks::finish ("window"));
    }

    const bool twoMonitors;
    const juce::File presetsFolder;
    std::function<void (int)> onFinished;
    juce::ChildProcess windowManager;
    std::vector<UserSteps::Step> userSteps;
    size_t nextUserStep = 0;
    juce::String lastFocus;
    VYKAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    Step step = Step::startWindowManager;
    int grabs = 0;
    const juce::uint32 startTime = juce::Time::getMillisecondCounter();
    juce::uint32 stepStart = 0;
};
} // namespace

class KorvelWindowTestApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "KorvelWindowTest"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        watchdog = std::make_unique<HardWatchdog> (hardLimitMs);

        // Presets and settings go to a folder of this run's own.
        configHome.createDirectory();
        setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);
        const auto presetsFolder = configHome.getChildFile ("VordenAudio/VYK/version_1.0.0/Presets");

        const bool twoMonitors = commandLine.contains ("--two-monitors");
        run = std::make_unique<WindowRun> (twoMonitors, presetsFolder, [this] (int exitCode)
                                           {
                                               setApplicationReturnValue (exitCode);
                                               juce::MessageManager::callAsync ([] { quit(); });
                                           });
    }

    void shutdown() override
    {
        run.reset();
        watchdog.reset();
        configHome.deleteRecursively();
    }

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<HardWatchdog> watchdog;
    std::unique_ptr<WindowRun> run;
    const juce::File configHome { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("korvel-window-" + juce::Uuid().toString()) };
};

START_JUCE_APPLICATION (KorvelWindowTestApplication)
