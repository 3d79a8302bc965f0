#include "helpers/DesktopWindows.h"
#include "helpers/MessageLoop.h"
#include "window/SyntheticInput.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <utility>
#include <vector>

// Named before Xlib's headers define KeyPress as an event type.
using FrameworkKeyPress = juce::KeyPress;

// The X headers that the framework's own window-system header expects to have been read;
// after the test framework's, whose names their macros would clash with.
#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>

#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

namespace
{
/** A plain window that counts the clicks and key presses it gets, and its paints. The
    key m is the marker the test types, counted once its release has been handled; k is
    the key under test. */
struct InputCounter : public juce::Component
{
    InputCounter() { setWantsKeyboardFocus (true); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkgrey);
        ++paints;
    }

    void mouseDown (const juce::MouseEvent&) override { ++clicks; }

    bool keyPressed (const FrameworkKeyPress& key) override
    {
        if (key.getTextCharacter() == 'k')
            ++keys;
        else if (key.getTextCharacter() == 'm')
            markerIsDown = true;

        return true;
    }

    bool keyStateChanged (bool isKeyDown) override
    {
        if (! isKeyDown && std::exchange (markerIsDown, false))
            ++markers;

        return true;
    }

    int clicks = 0;
    int keys = 0;
    int markers = 0;
    int paints = 0;

private:
    bool markerIsDown = false;
};

/** The window on screen, painted, with nothing left to deliver. */
void showIdle (InputCounter& window)
{
    window.setBounds (100, 100, 240, 120);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window.isShowing() && window.paints > 0; }));
    ASSERT_TRUE (MessageLoop::runPostedMessages());
}

/** A key press as the X server would send it to the window; keycode 0 if the keyboard has
    no key for the symbol. */
XEvent keyPressEvent (::Display* display, ::Window window, KeySym keySym)
{
    XEvent event {};
    event.xkey.type = KeyPress;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow (display);
    event.xkey.time = CurrentTime;
    event.xkey.x = event.xkey.y = 10;
    event.xkey.keycode = XKeysymToKeycode (display, keySym);
    event.xkey.same_screen = True;
    return event;
}

/** True if the connection's socket holds bytes that Xlib has not read yet. */
bool hasUnreadBytes (::Display* display)
{
    pollfd connection { ConnectionNumber (display), POLLIN, 0 };
    return ::poll (&connection, 1, 0) > 0;
}

/** Gives the window the keyboard focus, then puts the events into the front of Xlib's
    queue once nothing else is in flight on the framework's connection, so that no
    unrelated arrival can wake the event loop and carry them along: only what hands on
    events Xlib already holds can deliver them.

    In turn: the X server reports the focus on the window (asked on the synthetic input's
    own connection, which reads nothing into the framework's queue); a marker key, typed
    after that and so queued behind the focus change's own events, has been handled, so
    those were read and handled before it; the window has nothing left to paint and no
    paint whose completion event is still to come; then, with the display locked, XSync
    has returned (every reply and event the server owes the connection is in) and both
    Xlib's queue and the socket are empty. Until all of that holds at once, another round
    follows: its marker wakes the loop for whatever the sync read in. Each wait is for its
    condition, bounded only by the hang limit. Without the paint condition, a repaint left
    over from showing the window answered after the events were put back and carried them
    along. */
void putBackOnQuietConnection (InputCounter& window, std::vector<XEvent> eventsInOrder)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* peer = window.getPeer();
    const auto handle = reinterpret_cast<::Window> (peer->getNativeHandle());

    window.grabKeyboardFocus();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return SyntheticInput::hasInputFocus (peer->getNativeHandle()); }))
        << "the X server never gave the window the keyboard focus: " << SyntheticInput::describeInputFocus();

    const auto putBackIfQuiet = [&]
    {
        const auto markersBefore = window.markers;

        if (! SyntheticInput::typeText ("m") || ! MessageLoop::runUntil ([&] { return window.markers > markersBefore; }))
            return false;

        // A paint sent now is answered by an event of its own (the shared-memory image's
        // completion): paint what waits now rather than at some later frame. With nothing
        // pending after that, nothing was painted.
        peer->performAnyPendingRepaintsNow();
        const auto nothingToPaint = juce::XWindowSystem::getInstance()->getNumPaintsPendingForWindow (handle) == 0;

        XLockDisplay (display);
        XSync (display, False);
        const auto quiet = nothingToPaint && XEventsQueued (display, QueuedAlready) == 0 && ! hasUnreadBytes (display);

        // Each put back goes to the front of the queue.
        if (quiet)
            for (auto event = eventsInOrder.rbegin(); event != eventsInOrder.rend(); ++event)
                XPutBackEvent (display, &*event);

        XUnlockDisplay (display);
        return quiet;
    };

    ASSERT_TRUE (MessageLoop::runUntil (putBackIfQuiet))
        << "the connection never fell quiet: " << SyntheticInput::lastInputError();
}

XEvent buttonEvent (int type, ::Window window, ::Window root, juce::Point<int> local, juce::Point<int> onScreen)
{
    XEvent event {};
    event.xbutton.type = type;
    event.xbutton.display = juce::XWindowSystem::getInstance()->getDisplay();
    event.xbutton.window = window;
    event.xbutton.root = root;
    event.xbutton.time = CurrentTime;
    event.xbutton.x = local.x;
    event.xbutton.y = local.y;
    event.xbutton.x_root = onScreen.x;
    event.xbutton.y_root = onScreen.y;
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    return event;
}

} // namespace

// Xlib reads every event waiting on the display connection into its own queue whenever a
// call waits for a reply (a pointer query, a sync after a paint). The event loop learns of
// events only from the connection's file descriptor, which then has nothing left to read:
// such events must still be handled, not left until some later event happens to arrive.
// A click is put straight into that queue here, on an idle window, with nothing sent on
// the connection to announce it.
TEST (X11EventQueue, EventsXlibHasAlreadyReadReachTheWindow)
{
    InputCounter window;
    ASSERT_NO_FATAL_FAILURE (showIdle (window));

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto handle = reinterpret_cast<::Window> (window.getPeer()->getNativeHandle());
    const auto root = DefaultRootWindow (display);
    const juce::Point<int> local (40, 30);
    const auto onScreen = window.localPointToGlobal (local);

    ASSERT_NO_FATAL_FAILURE (putBackOnQuietConnection (window, { buttonEvent (ButtonPress, handle, root, local, onScreen),
                                                                 buttonEvent (ButtonRelease, handle, root, local, onScreen) }));

    EXPECT_TRUE (MessageLoop::runUntil ([&] { return window.clicks == 1; })) << "the click in Xlib's queue was never handled";
    EXPECT_EQ (XEventsQueued (display, QueuedAlready), 0) << "events left in Xlib's queue";

    window.removeFromDesktop();
}

// A single event, with nothing behind it in the queue: the last key a user typed.
TEST (X11EventQueue, ALoneKeyPressXlibHasAlreadyReadReachesTheWindow)
{
    InputCounter window;
    ASSERT_NO_FATAL_FAILURE (showIdle (window));

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto handle = reinterpret_cast<::Window> (window.getPeer()->getNativeHandle());
    const auto press = keyPressEvent (display, handle, XK_k);
    ASSERT_NE (press.xkey.keycode, 0u) << "no key code for k";

    ASSERT_NO_FATAL_FAILURE (putBackOnQuietConnection (window, { press }));

    EXPECT_TRUE (MessageLoop::runUntil ([&] { return window.keys == 1; })) << "the key press in Xlib's queue was never handled";
    EXPECT_EQ (XEventsQueued (display, QueuedAlready), 0) << "events left in Xlib's queue";

    window.removeFromDesktop();
}
