/*
 * Sends synthetic mouse and key input through the XTEST extension and reports the X server's focus
 * state, all over one shared connection opened on first use. Each input call checks the connection
 * and the extension first, records a failure reason in lastError for lastInputError, and ends with
 * XSync so the server has handled the events before the call returns. The focus trace selects
 * focus events on that same connection, and takeFocusEvents drains its event queue.
 */
#include "SyntheticInput.h"
#include "XFocusTrace.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdio>

namespace
{
// Holds the reason for the latest failure; a later success does not clear it.
std::string lastError;

/** One connection for the whole run, opened on first use ($DISPLAY). */
Display* display()
{
    // Opened once; if the open fails the pointer stays null for the rest of the run and every
    // caller reports that.
    static Display* const connection = XOpenDisplay (nullptr);
    return connection;
}

bool fail (const std::string& reason)
{
    lastError = reason;
    return false;
}

bool ready()
{
    if (display() == nullptr)
        return fail ("cannot open the X display");

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display(), &eventBase, &errorBase, &major, &minor))
        return fail ("the X server has no XTEST extension");

    return true;
}

// XStringToKeysym takes keysym names, not characters: letters and digits are named by themselves
// ('a' gives "a", that is XK_a), but punctuation has names such as "period", so those characters
// are mapped here first.
KeySym keySymFor (char character)
{
    switch (character)
    {
        case ' ': return XK_space;
        case '.': return XK_period;
        case '-': return XK_minus;
        case '_': return XK_underscore;
        case '%': return XK_percent;
        default:  break;
    }

    const char name[] { character, 0 };
    return XStringToKeysym (name);
}

bool sendKey (KeySym keySym)
{
    const auto keyCode = XKeysymToKeycode (display(), keySym);
    // A key code of 0 means the current keymap has no key for this symbol.
    if (keyCode == 0)
        return fail ("no key code for key symbol " + std::to_string (keySym));

    // A symbol on the key's shifted level (capitals, '%', '_') needs Shift held.
    const bool needsShift = XkbKeycodeToKeysym (display(), keyCode, 0, 0) != keySym;
    // For 'A' (XK_A), the key found is the 'a' key, whose level 0 is XK_a, not XK_A, so Shift_L is
    // pressed around it.
    const auto shiftCode = XKeysymToKeycode (display(), XK_Shift_L);

    if (needsShift)
        XTestFakeKeyEvent (display(), shiftCode, True, CurrentTime);

    XTestFakeKeyEvent (display(), keyCode, True, CurrentTime);
    XTestFakeKeyEvent (display(), keyCode, False, CurrentTime);

    if (needsShift)
        XTestFakeKeyEvent (display(), shiftCode, False, CurrentTime);

    // Flushes the requests and waits until the server has processed them, so the key events exist
    // before the caller's next step.
    XSync (display(), False);
    return true;
}

/** The window's parent, or None for the root window. */
Window parentOf (Window window)
{
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;

    if (! XQueryTree (display(), window, &root, &parent, &children, &count))
        return None;

    if (children != nullptr)
        XFree (children);

    // A parent equal to the root marks a top-level window; returning None then ends the upward
    // walks in hasInputFocus and describeInputFocus.
    return parent == root ? None : parent;
}

std::string windowName (Window window)
{
    char* name = nullptr;

    // No WM_NAME, or a failed fetch, gives an empty string, which makes describeInputFocus keep
    // walking to the parent.
    if (! XFetchName (display(), window, &name) || name == nullptr)
        return {};

    std::string result (name);
    XFree (name);
    return result;
}

/** Whether a window manager has announced itself: it names its own window on the root. */
bool supportingWindowManagerCheck (Window root)
{
    // With only_if_exists set, an atom no client has interned yields None, so no window manager
    // can have set the property, and the atom is not created.
    const auto property = XInternAtom (display(), "_NET_SUPPORTING_WM_CHECK", True);
    if (property == None)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const auto status = XGetWindowProperty (display(), root, property, 0, 1, False, XA_WINDOW,
                                            &type, &format, &items, &remaining, &data);
    const bool present = status == Success && type == XA_WINDOW && items == 1;

    if (data != nullptr)
        XFree (data);

    return present;
}
} // namespace

namespace SyntheticInput
{
bool moveTo (int screenX, int screenY)
{
    if (! ready())
        return false;

    // Screen -1 lets XTEST use the screen the pointer is currently on.
    XTestFakeMotionEvent (display(), -1, screenX, screenY, CurrentTime);
    XSync (display(), False);
    return true;
}

bool moveAndClick (int screenX, int screenY)
{
    if (! moveTo (screenX, screenY))
        return false;

    XTestFakeButtonEvent (display(), Button1, True, CurrentTime);
    XTestFakeButtonEvent (display(), Button1, False, CurrentTime);
    XSync (display(), False);
    return true;
}

bool drag (int fromScreenX, int fromScreenY, int toScreenX, int toScreenY)
{
    if (! moveTo (fromScreenX, fromScreenY))
        return false;

    constexpr int steps = 8;
    XTestFakeButtonEvent (display(), Button1, True, CurrentTime);

    // Eight intermediate motions by integer interpolation: from x 100 to x 180 they go 110, 120, …
    // 180, and the last one always lands exactly on the target.
    for (int step = 1; step <= steps; ++step)
        XTestFakeMotionEvent (display(), -1, fromScreenX + (toScreenX - fromScreenX) * step / steps,
                              fromScreenY + (toScreenY - fromScreenY) * step / steps, CurrentTime);

    XTestFakeButtonEvent (display(), Button1, False, CurrentTime);
    XSync (display(), False);
    return true;
}

bool moveAndDoubleClick (int screenX, int screenY)
{
    if (! moveTo (screenX, screenY))
        return false;

    // The two press/release pairs are sent back to back with no pause between them.
    for (int click = 0; click < 2; ++click)
    {
        XTestFakeButtonEvent (display(), Button1, True, CurrentTime);
        XTestFakeButtonEvent (display(), Button1, False, CurrentTime);
    }

    XSync (display(), False);
    return true;
}

bool typeText (const std::string& text)
{
    if (! ready())
        return false;

    // Stops at the first character with no symbol or key; the characters before it have already
    // been typed.
    for (const auto character : text)
    {
        const auto keySym = keySymFor (character);

        if (keySym == NoSymbol)
            return fail (std::string ("no key symbol for '") + character + "'");

        if (! sendKey (keySym))
            return false;
    }

    return true;
}

bool pressKey (const std::string& keyName)
{
    if (! ready())
        return false;

    // keyName is a keysym name such as "Return", "KP_Enter" or "Escape".
    const auto keySym = XStringToKeysym (keyName.c_str());
    return keySym != NoSymbol ? sendKey (keySym) : fail ("unknown key " + keyName);
}

bool windowManagerIsRunning()
{
    if (display() == nullptr)
        return fail ("cannot open the X display");

    // A conforming window manager sets this property on the root window as soon as it
    // owns the screen, and takes the keyboard focus from the server's default (the window
    // under the pointer) once it has set itself up to hand it on; a window mapped before
    // then can be left unmanaged.
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus (display(), &focus, &revertTo);
    // Both are needed: the property shows a window manager owns the screen, and a focus other than
    // None or PointerRoot shows it has taken the keyboard focus.
    return supportingWindowManagerCheck (DefaultRootWindow (display())) && focus != None && focus != PointerRoot;
}

bool hasInputFocus (void* nativeWindow)
{
    if (display() == nullptr)
        return fail ("cannot open the X display");

    // The native handle carries the X window id as its pointer value.
    const auto target = static_cast<Window> (reinterpret_cast<std::uintptr_t> (nativeWindow));
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus (display(), &focus, &revertTo);

    // PointerRoot sends keys to whatever lies under the pointer: not a focus to type into.
    for (auto window = focus; window != None && window != PointerRoot; window = parentOf (window))
        if (window == target)
            return true;

    return false;
}

std::string describeInputFocus()
{
    if (display() == nullptr)
        return "no X display";

    Window focus = None;
    int revertTo = 0;
    XGetInputFocus (display(), &focus, &revertTo);

    if (focus == None)
        return "the X server's input focus is on no window";
    if (focus == PointerRoot)
        return "the X server's input focus follows the pointer (PointerRoot)";

    std::string name;
    // Reports the name of the nearest named window at or above the focus, since the focus window
    // itself may have no name.
    for (auto window = focus; window != None && name.empty(); window = parentOf (window))
        name = windowName (window);

    char id[32];
    std::snprintf (id, sizeof (id), "0x%lx", static_cast<unsigned long> (focus));
    return std::string ("the X server's input focus is on window ") + id + (name.empty() ? "" : " \"" + name + "\"");
}

std::string lastInputError() { return lastError; }
} // namespace SyntheticInput

namespace XFocusTrace
{
void watchFocusOf (void* nativeWindow)
{
    if (display() == nullptr)
        return;
    // Selects only focus-change events for this window on the shared connection, and XSync makes
    // the selection active before returning.
    XSelectInput (display(), static_cast<Window> (reinterpret_cast<std::uintptr_t> (nativeWindow)), FocusChangeMask);
    XSync (display(), False);
}

std::string takeFocusEvents()
{
    std::string events;
    if (display() == nullptr)
        return events;

    static const char* const modes[] { "Normal", "Grab", "Ungrab", "WhileGrabbed" };
    // The masks keep the X mode (0 to 3) and detail (0 to 7) values inside these tables, which
    // list them in X's numbering order.
    static const char* const details[] { "Ancestor", "Virtual", "Inferior", "Nonlinear", "NonlinearVirtual", "Pointer", "PointerRoot", "None" };

    // XPending does not block, so this drains everything queued, drops events other than focus
    // events, and leaves nothing for the next call to repeat.
    while (XPending (display()) > 0)
    {
        XEvent event;
        XNextEvent (display(), &event);
        if (event.type != FocusIn && event.type != FocusOut)
            continue;
        char line[160];
        // Each line fits in 160 bytes; snprintf would cut a longer one short rather than overrun.
        std::snprintf (line, sizeof (line), "%s 0x%lx mode %s detail %s; ", event.type == FocusIn ? "FocusIn" : "FocusOut",
                       static_cast<unsigned long> (event.xfocus.window), modes[event.xfocus.mode & 3], details[event.xfocus.detail & 7]);
        events += line;
    }
    return events;
}
} // namespace XFocusTrace
