#include "XScreenGrab.h"
#include "editor/VYKAudioProcessorEditor.h"
#include "helpers/PlainChecks.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

// The editor as a host shows it: a real top-level window on the virtual X server,
// driven from the message loop, its pixels read back from the X server itself.
// Runs as a JUCEApplication because the framework handles X errors and events for a
// real window only in one. Under xvfb-run with a 1920 x 1040 screen.

namespace
{
using PlainChecks::check;
using PlainChecks::checkEqual;

constexpr int messageLoopLimitMs = 30000; // checked on the message thread
constexpr int hardLimitMs = 45000;        // checked on its own thread, if the loop itself is stuck
constexpr int settleMs = 400;
constexpr int grabAttempts = 25;
constexpr int grabIntervalMs = 200;
const juce::Point<int> windowPosition { 24, 16 };

bool isAmber (juce::Colour c) { return c.getRed() > 220 && c.getGreen() > 130 && c.getGreen() < 200 && c.getBlue() < 90; }
bool isPlateBlue (juce::Colour c) { return c.getBlue() > 120 && c.getBlue() > c.getRed() + 60 && c.getBlue() > c.getGreen() + 30; }

bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
           && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
           && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

juce::Image toImage (const XScreenGrab& grab)
{
    juce::Image image (juce::Image::ARGB, grab.width, grab.height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < grab.height; ++y)
        for (int x = 0; x < grab.width; ++x)
            pixels.setPixelColour (x, y, juce::Colour (grab.argb[static_cast<size_t> (y * grab.width + x)]));

    return image;
}

void writePng (const juce::Image& image, const juce::String& name)
{
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("snapshots");
    folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();

    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);

    std::cout << "window: wrote " << file.getFullPathName() << std::endl;
}

/** Ends the process if the message loop never gets to quit, so a stuck window can
    never hang the test run. */
class HardWatchdog
{
public:
    HardWatchdog()
        : thread ([this]
                  {
                      std::unique_lock<std::mutex> lock (mutex);
                      if (! condition.wait_for (lock, std::chrono::milliseconds (hardLimitMs), [this] { return stopped; }))
                      {
                          std::cout << "FAILED: the message loop did not finish within " << hardLimitMs << " ms" << std::endl;
                          std::_Exit (2);
                      }
                  })
    {
    }

    ~HardWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopped = true;
        }
        condition.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool stopped = false;
    std::thread thread;
};

/** The steps, one per timer tick, each waiting on the window as long as it must. */
class WindowRun : private juce::Timer
{
public:
    explicit WindowRun (std::function<void (int)> onFinishedToUse) : onFinished (std::move (onFinishedToUse))
    {
        startTimer (20);
    }

    ~WindowRun() override
    {
        stopTimer();
        closeEditor();
    }

private:
    enum class Step { open, waitForWindow, settle, grab, resize, close, done };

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
            case Step::open:          openEditor(); break;
            case Step::waitForWindow: waitForWindow(); break;
            case Step::settle:        settle(); break;
            case Step::grab:          grabAndProbe(); break;
            case Step::resize:        resize(); break;
            case Step::close:         closeAndUseProcessor(); break;
            case Step::done:          break;
        }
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

        stepStart = juce::Time::getMillisecondCounter();
        step = Step::settle;
    }

    void settle()
    {
        editor->repaint();

        if (juce::Time::getMillisecondCounter() - stepStart >= static_cast<juce::uint32> (settleMs))
            step = Step::grab;
    }

    /** Grabs until the bar's fill shows at its place: the X server may show the window
        a few frames before its first paint arrives. */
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
        const bool painted = isNear (image.getPixelAt (2, 2), juce::Colour (0xff0a0b0cu));

        if (! painted && grabs < grabAttempts)
        {
            editor->repaint();
            startTimer (grabIntervalMs);
            return;
        }

        startTimer (20);
        writePng (image, "window-editor-100");
        std::cout << "window: grabbed after " << grabs << " attempt(s)" << std::endl;

        const juce::Rectangle<int> expectedArea (windowPosition.x, windowPosition.y, 945, 770);
        check (area == expectedArea, "the window's screen bounds (got " + area.toString() + ", expected " + expectedArea.toString() + ")");
        probe (image);
        step = Step::resize;
    }

    void probe (const juce::Image& image)
    {
        auto expectPixel = [&] (juce::Point<int> at, std::function<bool (juce::Colour)> matches, const juce::String& what)
        {
            const auto colour = image.getPixelAt (at.x, at.y);
            check (matches (colour), what + " at " + at.toString() + " (got " + colour.toDisplayString (false) + ")");
        };

        const auto barFill = [] (juce::Colour c) { return isNear (c, juce::Colour (0xff0a0b0cu)); };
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

    std::function<void (int)> onFinished;
    VYKAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    Step step = Step::open;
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

    void initialise (const juce::String&) override
    {
        watchdog = std::make_unique<HardWatchdog>();
        run = std::make_unique<WindowRun> ([this] (int exitCode)
                                           {
                                               setApplicationReturnValue (exitCode);
                                               juce::MessageManager::callAsync ([] { quit(); });
                                           });
    }

    void shutdown() override
    {
        run.reset();
        watchdog.reset();
    }

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<HardWatchdog> watchdog;
    std::unique_ptr<WindowRun> run;
};

START_JUCE_APPLICATION (KorvelWindowTestApplication)
