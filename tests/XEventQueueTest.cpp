#include "helpers/DesktopWindows.h"
#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>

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
/** A plain window that counts the clicks and key presses it gets, and its paints. */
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

        return true;
    }

    int clicks = 0;
    int keys = 0;
    int paints = 0;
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

XEvent keyPressEvent (::Window window, ::Window root, KeySym keySym)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    XEvent event {};
    event.xkey.type = KeyPress;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = root;
    event.xkey.time = CurrentTime;
    event.xkey.x = event.xkey.y = 10;
    event.xkey.keycode = XKeysymToKeycode (display, keySym);
    event.xkey.same_screen = True;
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
    showIdle (window);

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto handle = reinterpret_cast<::Window> (window.getPeer()->getNativeHandle());
    const auto root = DefaultRootWindow (display);
    const juce::Point<int> local (40, 30);
    const auto onScreen = window.localPointToGlobal (local);

    // Put back in reverse order: each goes to the front of the queue.
    auto release = buttonEvent (ButtonRelease, handle, root, local, onScreen);
    auto press = buttonEvent (ButtonPress, handle, root, local, onScreen);
    XLockDisplay (display);
    XPutBackEvent (display, &release);
    XPutBackEvent (display, &press);
    XUnlockDisplay (display);

    EXPECT_TRUE (MessageLoop::runUntil ([&] { return window.clicks == 1; })) << "the click in Xlib's queue was never handled";
    EXPECT_EQ (XEventsQueued (display, QueuedAlready), 0) << "events left in Xlib's queue";

    window.removeFromDesktop();
}

// A single event, with nothing behind it in the queue: the last key a user typed.
TEST (X11EventQueue, ALoneKeyPressXlibHasAlreadyReadReachesTheWindow)
{
    InputCounter window;
    showIdle (window);
    window.grabKeyboardFocus();
    ASSERT_TRUE (MessageLoop::runPostedMessages());

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto handle = reinterpret_cast<::Window> (window.getPeer()->getNativeHandle());
    auto press = keyPressEvent (handle, DefaultRootWindow (display), XK_k);
    ASSERT_NE (press.xkey.keycode, 0u) << "no key code for k";

    XLockDisplay (display);
    XPutBackEvent (display, &press);
    XUnlockDisplay (display);

    EXPECT_TRUE (MessageLoop::runUntil ([&] { return window.keys == 1; })) << "the key press in Xlib's queue was never handled";
    EXPECT_EQ (XEventsQueued (display, QueuedAlready), 0) << "events left in Xlib's queue";

    window.removeFromDesktop();
}
