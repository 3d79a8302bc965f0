/*
 * Drives the Windows desktop for the tests: it sends mouse and keyboard events through SendInput,
 * copies screen areas into images, and finds where an editor draws text. The helpers in the
 * unnamed namespace build one INPUT record per event and keep the reason for the latest failure in
 * lastError, which SyntheticInput::lastInputError returns. The Win32Desktop functions drop the
 * success result, while the SyntheticInput ones hand it back to the shared user steps. The text
 * mask compares two snapshots of the editor, the second drawn with a typeface that has no glyphs,
 * then adds the whole area of each showing Label.
 */
#include "Win32Desktop.h"
#include "window/SyntheticInput.h"

#include <cstdio>
#include <functional>
#include <map>

namespace
{
// Holds the reason for the latest failed event from send, moveTo or pressKey; a later success
// leaves it as it was.
std::string lastError;

/** False, with the reason kept for lastInputError(), when the system's input queue
    refused the event. */
bool send (INPUT input)
{
    if (SendInput (1, &input, sizeof (INPUT)) == 1)
        return true;

    lastError = "SendInput failed with error " + std::to_string (GetLastError());
    return false;
}

// Carries no coordinates: button events act wherever the cursor already is, so callers place it
// first with SetCursorPos.
bool sendMouse (DWORD flags)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return send (input);
}

bool sendKey (WORD virtualKey, bool down, DWORD extraFlags = 0)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    // The key-up flag is added only for the release, while extraFlags such as the extended-key
    // flag go on both halves.
    input.ki.dwFlags = extraFlags | (down ? 0 : KEYEVENTF_KEYUP);
    return send (input);
}

bool moveTo (juce::Point<int> screenPosition)
{
    if (! SetCursorPos (screenPosition.x, screenPosition.y))
    {
        lastError = "SetCursorPos failed with error " + std::to_string (GetLastError());
        return false;
    }
    // After the cursor has jumped, a move event also passes through the input queue, in the same
    // order as the button events that follow.
    return sendMouse (MOUSEEVENTF_MOVE);
}

bool click (juce::Point<int> screenPosition)
{
    // Stops at the first refused step, so no button goes down if the cursor could not be placed.
    return moveTo (screenPosition) && sendMouse (MOUSEEVENTF_LEFTDOWN) && sendMouse (MOUSEEVENTF_LEFTUP);
}

// Sends modifier down, key down, key up, modifier up; with no modifier (0), only the key pair is
// sent.
bool press (WORD virtualKey, WORD modifier = 0, DWORD extraFlags = 0)
{
    if (modifier != 0 && ! sendKey (modifier, true))
        return false;
    const bool pressed = sendKey (virtualKey, true, extraFlags) && sendKey (virtualKey, false, extraFlags);
    // The modifier is released even when the key itself failed, so it is never left held down. The
    // result is false if either part failed.
    return (modifier == 0 || sendKey (modifier, false)) && pressed;
}

// Sends each character as a KEYEVENTF_UNICODE down and up pair with the character in wScan, so
// neither virtual keys nor the keyboard layout are involved. It stops at the first refused event.
bool type (const juce::String& text)
{
    for (auto c : text)
        for (const DWORD flags : { static_cast<DWORD> (KEYEVENTF_UNICODE), static_cast<DWORD> (KEYEVENTF_UNICODE | KEYEVENTF_KEYUP) })
        {
            INPUT input {};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = static_cast<WORD> (c);
            input.ki.dwFlags = flags;
            if (! send (input))
                return false;
        }
    return true;
}

/** Draws no glyph at all, so a snapshot with it as the default typeface shows where the
    editor puts text. */
class NoTextLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Every font resolves to the same typeface, whatever its name, size or style.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override { return emptyTypeface; }

private:
    // A CustomTypeface with no glyphs added, made once for each look and feel.
    juce::Typeface::Ptr emptyTypeface { new juce::CustomTypeface() };
};
} // namespace

namespace Win32Desktop
{
// Wrappers for the test's own steps ignore failures; the reason is still left in lastError.
void clickAt (juce::Point<int> screenPosition) { click (screenPosition); }

void clickOn (juce::Component& component) { clickAt (component.getScreenBounds().getCentre()); }

void pressKey (WORD virtualKey, WORD modifier) { press (virtualKey, modifier); }

void typeText (const juce::String& text) { type (text); }

// Only the part of the area on the screen is copied (a window taller than the space
// below its top reaches past it): Wine copies nothing at all for an area that leaves it.
juce::Image grabScreen (juce::Rectangle<int> area)
{
    // Cleared, so any part of the area off the screen stays black.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    // The virtual screen spans every monitor, and its origin can be negative.
    const juce::Rectangle<int> screenArea (GetSystemMetrics (SM_XVIRTUALSCREEN), GetSystemMetrics (SM_YVIRTUALSCREEN),
                                           GetSystemMetrics (SM_CXVIRTUALSCREEN), GetSystemMetrics (SM_CYVIRTUALSCREEN));
    const auto visible = area.getIntersection (screenArea);
    // When none of the area is on the screen, nothing is copied and the cleared image is returned.
    if (visible.isEmpty())
        return image;

    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = visible.getWidth();
    info.bmiHeader.biHeight = -visible.getHeight(); // top-down rows
    info.bmiHeader.biPlanes = 1;
    // 32-bit BI_RGB rows have no padding, so pixel (x, y) is at index y * width + x of the bits.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, visible.getWidth(), visible.getHeight(), screen, visible.getX(), visible.getY(), SRCCOPY);
    // Makes sure the BitBlt has finished writing into the section's bits before they are read
    // below.
    GdiFlush();

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto* source = static_cast<const juce::uint32*> (bits);
    // Places the copied part inside the image. For example, an area whose top is 20 pixels above
    // the virtual screen gets offset.y 20, so its rows start at image row 20.
    const auto offset = visible.getPosition() - area.getPosition();
    for (int y = 0; y < visible.getHeight(); ++y)
        for (int x = 0; x < visible.getWidth(); ++x)
            pixels.setPixelColour (offset.x + x, offset.y + y, juce::Colour (source[y * visible.getWidth() + x] | 0xff000000u));

    // The old bitmap is selected back in before the DIB section is deleted, because a bitmap still
    // selected into a DC cannot be deleted.
    SelectObject (memory, previous);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return image;
}

std::vector<bool> textMaskOf (juce::Component& editor, int textMarginPx)
{
    // Drawn at scale 1 with the current look and feel, so the mask pixels line up one to one with
    // editor coordinates.
    const auto withText = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

    NoTextLookAndFeel noText;
    // The typeface cache is cleared after each swap so fonts resolve through the look and feel now
    // set. noText is removed as the default before this function returns and destroys it.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&noText);
    juce::Typeface::clearTypefaceCache();
    const auto withoutText = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    // Lets the editor on screen redraw with its real fonts again.
    editor.repaint();

    const int w = editor.getWidth();
    const int h = editor.getHeight();
    // Row-major, indexed y * w + x; true marks a pixel that differs between the snapshots or lies
    // within textMarginPx of one.
    std::vector<bool> mask (static_cast<size_t> (w * h), false);

    // Each differing pixel marks a square of side 2 * textMarginPx + 1, clipped at the edges. With
    // a margin of 2, a difference at (0, 0) marks x and y from 0 to 2.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (withText.getPixelAt (x, y) != withoutText.getPixelAt (x, y))
                for (int my = juce::jmax (0, y - textMarginPx); my <= juce::jmin (h - 1, y + textMarginPx); ++my)
                    for (int mx = juce::jmax (0, x - textMarginPx); mx <= juce::jmin (w - 1, x + textMarginPx); ++mx)
                        mask[static_cast<size_t> (my * w + mx)] = true;

    // Labels keep the font they resolved when they were made, so the swap above does not
    // reach them: their whole text area counts as text.
    std::function<void (juce::Component&)> maskLabels = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            // Hidden labels draw nothing, so only labels that are showing add their area.
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isShowing())
            {
                // The label's bounds are converted to editor coordinates, grown by the margin and
                // clipped, which keeps every index inside the mask.
                const auto area = editor.getLocalArea (label, label->getLocalBounds()).expanded (textMarginPx).getIntersection (editor.getLocalBounds());
                for (int y = area.getY(); y < area.getBottom(); ++y)
                    for (int x = area.getX(); x < area.getRight(); ++x)
                        mask[static_cast<size_t> (y * w + x)] = true;
            }
            // Recurses into every child, labels included, so labels nested at any depth are found.
            maskLabels (*child);
        }
    };
    maskLabels (editor);

    return mask;
}
} // namespace Win32Desktop

// The shared user steps' input, through the same queue.
namespace SyntheticInput
{
// The shared steps' versions report success, so a refused event can fail the step.
bool moveTo (int screenX, int screenY) { return ::moveTo ({ screenX, screenY }); }

bool moveAndClick (int screenX, int screenY) { return click ({ screenX, screenY }); }

// Two complete clicks at one point; the second is not sent if the first fails.
bool moveAndDoubleClick (int screenX, int screenY) { return click ({ screenX, screenY }) && click ({ screenX, screenY }); }

bool typeText (const std::string& text) { return type (juce::String (text)); }

// Looks up a key name in a fixed table. An unknown name sends nothing, records the name as the
// error and returns false.
bool pressKey (const std::string& keyName)
{
    struct Key
    {
        WORD virtualKey;
        DWORD flags;
    };
    // The keypad's Enter is Return with the extended-key flag.
    static const std::map<std::string, Key> keys { { "Return", { VK_RETURN, 0 } },
                                                   { "KP_Enter", { VK_RETURN, KEYEVENTF_EXTENDEDKEY } },
                                                   { "Escape", { VK_ESCAPE, 0 } },
                                                   { "Up", { VK_UP, KEYEVENTF_EXTENDEDKEY } },
                                                   { "Down", { VK_DOWN, KEYEVENTF_EXTENDEDKEY } },
                                                   { "Left", { VK_LEFT, KEYEVENTF_EXTENDEDKEY } },
                                                   { "Right", { VK_RIGHT, KEYEVENTF_EXTENDEDKEY } } };
    const auto key = keys.find (keyName);
    if (key == keys.end())
    {
        lastError = "unknown key " + keyName;
        return false;
    }
    return press (key->second.virtualKey, 0, key->second.flags);
}

// Wine's own driver manages its windows and gives the focus on a click.
bool windowManagerIsRunning() { return true; }

// Keys go to the focus window of the foreground window's thread: this thread's, when one
// of the test's windows is in front.
bool hasInputFocus (void* nativeWindow)
{
    // True only when the window's top-level ancestor is in front and the focus is the window
    // itself or one of its descendants. A null focus passes neither test.
    const auto target = static_cast<HWND> (nativeWindow);
    const auto focus = GetFocus();
    return target != nullptr && GetForegroundWindow() == GetAncestor (target, GA_ROOT)
           && (focus == target || IsChild (target, focus));
}

// Text for failure messages: each window's handle as a pointer and its title, cut to 127
// characters.
std::string describeInputFocus()
{
    const auto describe = [] (HWND window)
    {
        if (window == nullptr)
            return std::string ("no window");

        // Zeroed, so a window whose title cannot be read shows up with an empty one.
        char title[128] {};
        GetWindowTextA (window, title, static_cast<int> (sizeof (title)));
        char id[32];
        std::snprintf (id, sizeof (id), "%p", static_cast<void*> (window));
        return std::string (id) + " \"" + title + "\"";
    };

    return "the foreground window is " + describe (GetForegroundWindow()) + ", the keyboard focus on " + describe (GetFocus());
}

// Empty until some event has failed.
std::string lastInputError() { return lastError; }
} // namespace SyntheticInput
