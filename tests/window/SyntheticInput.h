#pragma once

#include <string>

/** Mouse and keyboard input as a user gives it, sent to the display server so that it
    reaches the window the way real input does (through the window manager's focus
    and the platform's event queue). Screen coordinates are in physical pixels.
    Kept free of the framework's and the platform's headers; XSyntheticInput.cpp is the
    X11 implementation (XTest), another platform can supply its own. Every call returns
    false with the reason in lastInputError() when the input could not be sent. */
namespace SyntheticInput
{
bool moveTo (int screenX, int screenY);
bool moveAndClick (int screenX, int screenY);

/** Presses the button at one place, moves to another in a few steps and releases it
    there, as a user drags a knob. */
bool drag (int fromScreenX, int fromScreenY, int toScreenX, int toScreenY);

/** Two clicks in quick succession at one place, as a user's double-click. */
bool moveAndDoubleClick (int screenX, int screenY);

/** Types printable ASCII text (letters, digits, blank and common punctuation). */
bool typeText (const std::string& text);

/** Presses and releases one key by its name: "Return", "KP_Enter", "Escape". */
bool pressKey (const std::string& keyName);

/** True once a window manager has announced itself on the display and finished
    starting: a window mapped before then may be left unmanaged or unfocused. */
bool windowManagerIsRunning();

/** True while the display server's keyboard focus is on this native window (a
    ComponentPeer's native handle) or on a window inside it: keys sent now reach it.
    The framework's own idea of the focus can run ahead of the server's. */
bool hasInputFocus (void* nativeWindow);

/** Where the display server's keyboard focus is, in words, for failure messages. */
std::string describeInputFocus();

std::string lastInputError();
} // namespace SyntheticInput
