// The editor as a Linux host embeds it: the built module loaded through the VST3
// interfaces, its view attached to a window of a host of our own (EmbeddingHost) on the
// virtual X server with openbox, and used with clicks and keys sent through the X server.
// Usage: KorvelEmbeddedEditorTest <bundle folder> <what>, where what is one of
//   host-focus    the X focus stays on the host's top-level window: typed values after
//                 clicks on other controls, every display size, closing and reopening;
//   plugin-focus  the host hands the X focus to the plug-in's window: typed values;
//   x-errors      the host's X error handler sees every error of the process while the
//                 host moves the focus through short-lived windows and closes its window
//                 under the editor: none may come from the plug-in's connection.
// Every wait is for what the X server or the plug-in reports, bounded by a limit only a
// hang reaches. Snapshots of the host's window land in snapshots/ below the working folder.

#include "EditorGeometry.h"
#include "EmbeddingHost.h"
#include "HostXErrors.h"
#include "helpers/EditorPixels.h"
#include "helpers/HardWatchdog.h"
#include "helpers/PlainChecks.h"
#include "host/HostChecks.h"
#include "host/Vst3Module.h"
#include "host/Vst3Session.h"
#include "window/SyntheticInput.h"
#include "window/XScreenGrab.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <functional>
#include <iostream>

namespace
{
using PlainChecks::check;
using namespace Steinberg;
using Embedding::EmbeddingHost;
using Embedding::FocusModel;
using Embedding::Size;
namespace Geometry = EditorGeometry;

constexpr double stepLimitSeconds = 30.0;     // per step: only a window that never reacts gets there
constexpr int hardLimitMs = 280000;           // the whole run, if the host's loop itself is stuck
// Focus moves through vanishing windows. Without a handler of the plug-in's own, more than
// half of the moves raised an error on its connection.
constexpr int churnMovesWhileOpen = 400;
constexpr int churnMovesBeforeClose = 100;
constexpr double churnLimitSeconds = 120.0; // the editor handles every move: slow on a busy machine

// The sizes of the display sizes on a 1920 x 1040 user area, at the editor's aspect
// ratio and within its width limits of 500 to 1600.
struct DisplaySize
{
    int menuIndex; // 0 for 50 % to 4 for 150 %
    const char* name;
    Size size;
};

constexpr DisplaySize displaySizes[] {
    { 4, "150", { 1276, 1040 } },
    { 0, "50", { 500, 408 } },
    { 1, "75", { 709, 578 } },
    { 3, "125", { 1181, 963 } },
    { 2, "100", { 945, 770 } },
};

const Size firstSize { 945, 770 };

/** One plug-in instance with its editor in the host's window. */
struct Run
{
    Vst3Host::Session session;
    EmbeddingHost& host;
    IPlugView* view = nullptr;

    explicit Run (EmbeddingHost& hostToUse) : host (hostToUse) {}

    ~Run()
    {
        closeEditor();
        session.close();
    }

    bool openEditor()
    {
        view = session.controller->createView (Vst::ViewType::kEditor);
        check (view != nullptr, "the controller creates an editor view");

        if (view == nullptr)
            return false;

        std::string error;
        const bool opened = host.openView (*view, error);
        check (opened, "the editor opens in the host's window: " + juce::String (error));
        return opened;
    }

    /** Closes the editor and checks that nothing of it stays registered with the host. */
    void closeEditor (bool destroyWindowsFirst = false)
    {
        if (view == nullptr)
            return;

        host.closeView (destroyWindowsFirst);
        view->release();
        view = nullptr;

        juce::StringArray remaining;

        for (const auto& registration : host.remainingRegistrations())
            remaining.add (registration);

        check (remaining.isEmpty(), "nothing of the closed editor stays registered with the host's run loop (left: "
                                        + remaining.joinIntoString (", ") + ")");

        // A handler left behind may be gone with the view: never call it.
        host.dropRegistrations();
    }

    int parameterIndex (const juce::String& title) const { return HostChecks::indexOf (session, title); }

    /** A parameter's value as the host reads it: the controller's text of its value. */
    double plainValue (const juce::String& title) const
    {
        const auto& info = session.parameters[static_cast<size_t> (parameterIndex (title))];
        Vst::String128 text {};
        session.controller->getParamStringByValue (info.id, session.controller->getParamNormalized (info.id), text);
        return HostChecks::fromTChars (text).getDoubleValue();
    }

    double normalisedValue (const juce::String& title) const
    {
        return session.controller->getParamNormalized (session.parameters[static_cast<size_t> (parameterIndex (title))].id);
    }

    Geometry::Point onScreen (Geometry::DesignPoint point) const
    {
        const auto size = host.pluginWindowSize();
        int x = 0, y = 0;
        host.viewOrigin (x, y);
        const auto inWindow = Geometry::fromDesign (size.width, size.height, point.x, point.y);
        return { x + inWindow.x, y + inWindow.y };
    }

    Geometry::Point inView (Geometry::Point point) const
    {
        int x = 0, y = 0;
        host.viewOrigin (x, y);
        return { x + point.x, y + point.y };
    }

    bool waitFor (const std::function<bool()>& condition, const juce::String& what)
    {
        const bool held = host.runUntil (condition, stepLimitSeconds);
        check (held, what);
        return held;
    }
};

//==============================================================================
/** The screen's pixels in an area, cut to the screen: the X server grabs nothing else. */
XScreenGrab grabOnScreen (const EmbeddingHost& host, int x, int y, int width, int height)
{
    const auto screen = host.screenSize();
    const int left = std::max (0, x), top = std::max (0, y);
    const int right = std::min (screen.width, x + width), bottom = std::min (screen.height, y + height);

    if (right <= left || bottom <= top)
    {
        XScreenGrab nothing;
        nothing.error = "the area lies off the screen";
        return nothing;
    }

    return grabRootWindowArea (left, top, right - left, bottom - top);
}

/** Whether a value label shows its text field: the field covers the label with an amber
    frame, where the label's own outline is grey. Looks along the label's top edge, over
    the middle half of its width. */
bool fieldIsOpen (Run& run, const Geometry::DesignRect& label)
{
    const auto left = run.onScreen ({ label.x + label.width * 0.25f, label.y });
    const auto right = run.onScreen ({ label.x + label.width * 0.75f, label.y });
    constexpr int rowsAround = 3;
    const auto grab = grabOnScreen (run.host, left.x, left.y - rowsAround, right.x - left.x, 2 * rowsAround + 1);

    if (! grab.error.empty())
        return false;

    for (int row = 0; row < grab.height; ++row)
    {
        int amber = 0;

        for (int column = 0; column < grab.width; ++column)
            if (EditorPixels::isAmber (juce::Colour (grab.argb[static_cast<size_t> (row * grab.width + column)])))
                ++amber;

        if (amber * 10 >= grab.width * 9)
            return true;
    }

    return false;
}

struct LabelTarget
{
    Geometry::DesignRect bounds;
    const char* parameter;
};

const LabelTarget rateLabel { Geometry::rateLabel, "Rate" };
const LabelTarget bitsLabel { Geometry::bitsLabel, "Bits" };
const LabelTarget mixLabel { Geometry::mixLabel, "Mix" };

/** Clicks a value label, waits for its field, types the value and Return, and waits for
    the parameter to take it; false when a step failed. */
bool typeValue (Run& run, const LabelTarget& label, const char* typed, const juce::String& after)
{
    const auto what = juce::String ("a typed ") + label.parameter + " of " + typed + " after " + after;
    const auto centre = run.onScreen (label.bounds.centre());
    SyntheticInput::moveAndClick (centre.x, centre.y);

    if (! run.waitFor ([&] { return fieldIsOpen (run, label.bounds); }, what + ": the label's field opens"))
        return false;

    if (! run.waitFor ([&] { return run.host.keyboardReachesView(); }, what + ": the X focus lets keys reach the editor"))
        return false;

    SyntheticInput::typeText (typed);
    SyntheticInput::pressKey ("Return");

    const double expected = juce::String (typed).getDoubleValue();
    const bool taken = run.host.runUntil ([&] { return std::abs (run.plainValue (label.parameter) - expected) < 0.5; }, stepLimitSeconds);
    check (taken, what + ": the parameter takes it (reads " + juce::String (run.plainValue (label.parameter)) + ")");
    return taken && run.waitFor ([&] { return ! fieldIsOpen (run, label.bounds); }, what + ": the field closes");
}

/** Something a user clicks or drags before typing, and what shows it happened. */
struct OtherControl
{
    juce::String name;
    std::function<void (Run&)> use;
    std::function<bool (Run&)> happened; // polled after use
};

OtherControl clickCharacter (int index, const char* name)
{
    return { juce::String ("a click on ") + name,
             [index] (Run& run)
             {
                 const auto point = run.onScreen (Geometry::characterButton (index));
                 SyntheticInput::moveAndClick (point.x, point.y);
             },
             [index] (Run& run) { return std::abs (run.normalisedValue ("Character") - index / 5.0) < 0.01; } };
}

OtherControl dragKnob (Geometry::DesignPoint knob, const char* name, const char* parameter)
{
    auto before = std::make_shared<double>();
    return { juce::String ("a drag of the ") + name + " knob",
             [knob, before, parameter] (Run& run)
             {
                 *before = run.normalisedValue (parameter);
                 const auto point = run.onScreen (knob);
                 SyntheticInput::drag (point.x, point.y, point.x, point.y - 60);
             },
             [before, parameter] (Run& run) { return run.normalisedValue (parameter) != *before; } };
}

OtherControl clickPanel()
{
    return { "a click on the bare panel",
             [] (Run& run)
             {
                 const auto point = run.onScreen (Geometry::barePanel);
                 SyntheticInput::moveAndClick (point.x, point.y);
             },
             [] (Run&) { return true; } };
}

OtherControl clickDither()
{
    auto before = std::make_shared<double>();
    return { "a click on the dither switch",
             [before] (Run& run)
             {
                 *before = run.normalisedValue ("Dither");
                 const auto point = run.onScreen (Geometry::ditherSwitch);
                 SyntheticInput::moveAndClick (point.x, point.y);
             },
             [before] (Run& run) { return run.normalisedValue ("Dither") != *before; } };
}

OtherControl clickUndo (const char* parameter)
{
    auto before = std::make_shared<double>();
    return { "a click on Undo",
             [before, parameter] (Run& run)
             {
                 *before = run.normalisedValue (parameter);
                 const auto size = run.host.pluginWindowSize();
                 const auto point = run.inView (Geometry::undoButton (size.width, size.height));
                 SyntheticInput::moveAndClick (point.x, point.y);
             },
             [before, parameter] (Run& run) { return run.normalisedValue (parameter) != *before; } };
}

/** Ten typed values, each after a click or drag elsewhere in the editor. Stops at the
    first that fails: the field it leaves open takes every later click. */
void typeValuesAfterOtherClicks (Run& run)
{
    struct Case
    {
        OtherControl before;
        const LabelTarget& label;
        const char* typed;
    };

    const Case cases[] {
        { clickCharacter (1, "SAMPLER"), rateLabel, "5000" },
        { dragKnob (Geometry::driveKnob, "Drive", "Drive"), bitsLabel, "8" },
        { clickPanel(), rateLabel, "3000" },
        { clickUndo ("Rate"), mixLabel, "50" },
        { clickCharacter (2, "8-BIT"), rateLabel, "7000" },
        { clickDither(), bitsLabel, "10" },
        { clickPanel(), mixLabel, "75" },
        { dragKnob (Geometry::bitsKnob, "Bits", "Bits"), rateLabel, "4000" },
        { clickCharacter (0, "CLEAN"), bitsLabel, "6" },
        { clickUndo ("Bits"), rateLabel, "9000" },
    };

    for (const auto& typedCase : cases)
    {
        typedCase.before.use (run);

        if (! run.waitFor ([&] { return typedCase.before.happened (run); }, typedCase.before.name + " takes effect")
            || ! typeValue (run, typedCase.label, typedCase.typed, typedCase.before.name))
            return;
    }
}

//==============================================================================
void writeSnapshot (Run& run, const juce::String& name)
{
    int x = 0, y = 0;
    run.host.viewOrigin (x, y);
    const auto size = run.host.hostWindowSize();
    const auto grab = grabOnScreen (run.host, x, y, size.width, size.height);

    if (! grab.error.empty())
        return;

    juce::Image image (juce::Image::ARGB, grab.width, grab.height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int row = 0; row < grab.height; ++row)
        for (int column = 0; column < grab.width; ++column)
            pixels.setPixelColour (column, row, juce::Colour (grab.argb[static_cast<size_t> (row * grab.width + column)]));

    EditorPixels::writePng (image, name);
}

/** Whether the editor's resize corner is painted in the host window's bottom-right
    corner, so the editor fills the window at its present size: the corner's outermost
    light line runs from (14, 0) to (0, 14) of the last 16 x 16 pixels, with the dark
    gap of the panel beside it. Stale or unpainted pixels show neither. */
bool editorFillsHostWindow (Run& run)
{
    constexpr int block = 16, lineSum = 14, gapSum = 12;
    int x = 0, y = 0;
    run.host.viewOrigin (x, y);
    const auto size = run.host.hostWindowSize();
    const auto grab = grabOnScreen (run.host, x + size.width - block, y + size.height - block, block, block);

    if (! grab.error.empty() || grab.width != block || grab.height != block)
        return false;

    const auto isLight = [&] (int column, int row)
    {
        const juce::Colour c (grab.argb[static_cast<size_t> (row * block + column)]);
        return c.getRed() == c.getGreen() && c.getGreen() == c.getBlue() && c.getRed() >= 150;
    };

    int line = 0, gap = 0;

    for (int column = 0; column < block; ++column)
    {
        if (column <= lineSum && isLight (column, lineSum - column))
            ++line;

        if (column <= gapSum && isLight (column, gapSum - column))
            ++gap;
    }

    return line >= 12 && gap <= 3;
}

/** Chooses a display size in the settings menu as a user does: a click on the Settings
    button, then a click on the size's item. The menu's items sit below its header; the
    border comes from the menu window's height: a header of 1.5 items, five sizes, a
    separator of 6 pixels and "Make Default". */
bool chooseDisplaySize (Run& run, const DisplaySize& choice)
{
    const auto windowSize = run.host.pluginWindowSize();
    const auto gear = run.inView (Geometry::settingsButton (windowSize.width, windowSize.height));
    const int itemHeight = Geometry::menuItemHeight (windowSize.height);
    const int headerHeight = itemHeight + itemHeight / 2;
    constexpr int separatorHeight = 6;

    Embedding::ScreenBox menu;
    SyntheticInput::moveAndClick (gear.x, gear.y);

    if (! run.waitFor ([&]
                       {
                           const auto popups = run.host.popupWindows();
                           if (popups.empty())
                               return false;
                           menu = popups.back();
                           return true;
                       },
                       juce::String ("the settings menu opens for ") + choice.name + " %"))
        return false;

    const int border = (menu.height - headerHeight - 6 * itemHeight - separatorHeight) / 2;
    check (border >= 0 && border < itemHeight, "the settings menu has the expected rows (height " + juce::String (menu.height) + ")");
    const int itemY = menu.y + border + headerHeight + choice.menuIndex * itemHeight + itemHeight / 2;
    const int itemX = menu.x + menu.width / 2;

    // The menu takes a click only once the pointer has been over it; a click it was not
    // ready for leaves it open, and the user clicks again.
    SyntheticInput::moveTo (itemX, itemY);
    SyntheticInput::moveAndClick (itemX, itemY);
    return run.waitFor ([&]
                        {
                            if (run.host.popupWindows().empty())
                                return true;
                            SyntheticInput::moveAndClick (itemX, itemY);
                            run.host.runUntil ([&] { return run.host.popupWindows().empty(); }, 1.0);
                            return run.host.popupWindows().empty();
                        },
                        juce::String ("the settings menu closes on a click on ") + choice.name + " %");
}

void chooseEveryDisplaySize (Run& run)
{
    for (const auto& choice : displaySizes)
    {
        const auto requestsBefore = run.host.resizeRequests().size();

        if (! chooseDisplaySize (run, choice))
            return;

        const auto label = juce::String (choice.name) + " %";
        const auto expected = choice.size;
        run.waitFor ([&] { return run.host.hostWindowSize() == expected; },
                     label + ": the host's window takes " + juce::String (expected.width) + " x " + juce::String (expected.height)
                         + " (it is " + juce::String (run.host.hostWindowSize().width) + " x "
                         + juce::String (run.host.hostWindowSize().height) + ")");
        run.waitFor ([&] { return run.host.pluginWindowSize() == expected; },
                     label + ": the editor's window fills the host's (it is " + juce::String (run.host.pluginWindowSize().width)
                         + " x " + juce::String (run.host.pluginWindowSize().height) + ")");
        run.waitFor ([&] { return editorFillsHostWindow (run); }, label + ": the editor is painted to the host window's corner");
        writeSnapshot (run, "embedded-" + juce::String (choice.name));

        // One request per choice, which resized the window; the host's confirmation
        // brings no second one.
        const auto& requests = run.host.resizeRequests();
        int resized = 0;

        for (auto i = requestsBefore; i < requests.size(); ++i)
            if (requests[i].windowResized)
                ++resized;

        check (resized == 1, label + ": one resize of the host's window per choice (" + juce::String (resized) + ")");
    }

    check (run.host.onSizeCallsOutsideRequests() == 0, "the host never had to correct the view's size");
}

//==============================================================================
int runHostFocus (Vst3Host::Module& module, EmbeddingHost& host)
{
    {
        Run run (host);
        std::string error;
        check (run.session.open (*module.getFactory(), error), "the plug-in opens: " + juce::String (error));

        if (! run.openEditor())
            return PlainChecks::finish ("KorvelEmbeddedEditorTest host-focus");

        check (host.hostWindowSize() == firstSize, "the first editor opens the host's window at 945 x 770");
        check (host.registrationsMade() > 0, "the editor registers its file descriptors with the host's run loop");
        run.waitFor ([&] { return editorFillsHostWindow (run); }, "the first editor paints the host's window");
        writeSnapshot (run, "embedded-first");

        typeValuesAfterOtherClicks (run);
        chooseEveryDisplaySize (run);
        run.closeEditor();

        // A second editor of the same instance, closed again.
        if (run.openEditor())
        {
            typeValue (run, rateLabel, "6000", "reopening the editor");
            run.closeEditor();
        }
    }

    return PlainChecks::finish ("KorvelEmbeddedEditorTest host-focus");
}

int runPluginFocus (Vst3Host::Module& module, EmbeddingHost& host)
{
    {
        Run run (host);
        std::string error;
        check (run.session.open (*module.getFactory(), error), "the plug-in opens: " + juce::String (error));

        if (run.openEditor())
        {
            typeValuesAfterOtherClicks (run);
            run.closeEditor();
        }
    }

    return PlainChecks::finish ("KorvelEmbeddedEditorTest plugin-focus");
}

void runXErrors (Vst3Host::Module& module, EmbeddingHost& host, Embedding::FocusChurn& churn)
{
    size_t errorsSeen = 0;
    const auto checkNoNewForeignErrors = [&errorsSeen] (const juce::String& when)
    {
        const auto errors = Embedding::foreignErrors();
        juce::StringArray described;

        for (auto i = errorsSeen; i < errors.size() && described.size() < 5; ++i)
            described.add (errors[i]);

        check (errors.size() == errorsSeen, "no X error of the plug-in's connection reaches the host's handler " + when + " ("
                                                + juce::String (static_cast<int> (errors.size() - errorsSeen)) + ", the first: "
                                                + described.joinIntoString ("; ") + ")");
        errorsSeen = errors.size();
    };

    Run run (host);
    std::string error;
    check (run.session.open (*module.getFactory(), error), "the plug-in opens: " + juce::String (error));

    if (! run.openEditor())
        return;

    const auto hostErrorsBefore = Embedding::hostErrorCount();
    Embedding::provokeHostError (host.hostDisplay());
    check (Embedding::hostErrorCount() == hostErrorsBefore + 1, "the host's handler gets the errors of its own connection");

    check (churn.start (host.topLevelWindow(), host.pluginWindow()), "the host's focus thread starts");
    check (host.runUntil ([&] { churn.hostTookTurn(); return churn.moves() >= churnMovesWhileOpen; }, churnLimitSeconds),
           "the host moves the focus through its windows");
    churn.stop();
    checkNoNewForeignErrors ("while the focus moves through windows that vanish (" + juce::String (churn.moves()) + " moves)");

    // The host closes its window under the editor while the focus still moves.
    const int movesBeforeClose = churn.moves() + churnMovesBeforeClose;
    check (churn.start (host.topLevelWindow(), host.pluginWindow()), "the host's focus thread starts again");
    check (host.runUntil ([&] { churn.hostTookTurn(); return churn.moves() >= movesBeforeClose; }, churnLimitSeconds),
           "the focus moves before the close");
    run.closeEditor (true);
    churn.stop();
    checkNoNewForeignErrors ("when the host destroys its window before the editor closes");

    const auto hostErrorsAfterClose = Embedding::hostErrorCount();
    Embedding::provokeHostError (host.hostDisplay());
    check (Embedding::hostErrorCount() == hostErrorsAfterClose + 1, "the host's handler gets its own errors after the editor closed");
}
} // namespace

int main (int argc, char** argv)
{
    const HardWatchdog watchdog (hardLimitMs);

    if (argc < 3)
    {
        std::cout << "usage: KorvelEmbeddedEditorTest <bundle folder> host-focus|plugin-focus|x-errors" << std::endl;
        return 2;
    }

    const juce::String what (argv[2]);
    Embedding::prepareXlibForThreads();

    // Without a window manager the X server gives the keyboard focus to the window under
    // the pointer; with one, a click focuses the host's window, as on a desktop.
    juce::ChildProcess windowManager;
    check (windowManager.start (juce::StringArray { "openbox", "--sm-disable" }, 0), "openbox (package openbox) starts");

    EmbeddingHost host (what == "plugin-focus" ? FocusModel::pluginWindow : FocusModel::hostWindow);
    std::string error;

    if (! host.connect (error))
    {
        check (false, error);
        return PlainChecks::finish ("KorvelEmbeddedEditorTest");
    }

    if (! host.runUntil ([] { return SyntheticInput::windowManagerIsRunning(); }, stepLimitSeconds))
    {
        check (false, "openbox takes the screen");
        return PlainChecks::finish ("KorvelEmbeddedEditorTest");
    }

    // The x-errors host's handler is in place before the module loads, as a toolkit's is.
    Embedding::FocusChurn churn;

    if (what == "x-errors")
        Embedding::installHostErrorHandler ({ host.hostDisplay(), churn.display() });

    int result = 2;

    {
        Vst3Host::Module module (argv[1]);

        if (module.getFactory() == nullptr)
        {
            check (false, "the module loads: " + module.getError());
            return PlainChecks::finish ("KorvelEmbeddedEditorTest");
        }

        if (what == "host-focus")
            result = runHostFocus (module, host);
        else if (what == "plugin-focus")
            result = runPluginFocus (module, host);
        else if (what == "x-errors")
            runXErrors (module, host, churn);
        else
            std::cout << "unknown check " << what << std::endl;
    }

    // With the module gone, its window system is gone, and the process's X error handler
    // is the host's again: none of the module's code is left to call.
    if (what == "x-errors")
    {
        check (Embedding::hostHandlerIsInstalled(), "the host's X error handler is the process's again after the module exits");
        result = PlainChecks::finish ("KorvelEmbeddedEditorTest x-errors");
    }

    windowManager.kill();
    return result;
}
