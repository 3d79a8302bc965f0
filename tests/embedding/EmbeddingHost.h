#pragma once

// The side of a Linux host that embeds a plug-in's editor: a top-level X window of the
// host's own with a child window that the view is attached to, the host's IPlugFrame and
// IRunLoop, and the host's event loop that serves both. It behaves as the hosts we check
// the editor in do:
// - resizeView asks the view's getSize first and does nothing when it already equals the
//   request; otherwise it resizes its window, and calls onSize only when the view's size
//   still differs (Steinberg's reference host);
// - unregisterEventHandler and unregisterTimer drop one registration per call, and the
//   host reports what is still registered when the view is gone;
// - the X input focus either stays on the host's top-level window (a click there focuses
//   it through the window manager), or the host takes it on every click into the view,
//   as a toolkit's widget does, and hands it on to the plug-in's window (hosts that give
//   embedded windows the keyboard).
// Kept free of Xlib's and the framework's headers, whose names clash; X windows are
// passed around as plain numbers.

#include <pluginterfaces/gui/iplugview.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Embedding
{
enum class FocusModel
{
    hostWindow,  // the X focus stays on the host's top-level window
    pluginWindow // the host takes the X focus on a click and hands it to the plug-in's window
};

/** A size the view asked for, and what the host did with it. */
struct ViewResizeRequest
{
    int width = 0;
    int height = 0;
    bool windowResized = false; // false: getSize already reported the size
};

/** A window's place on the screen. */
struct ScreenBox
{
    unsigned long window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

struct Size
{
    int width = 0;
    int height = 0;
    bool operator== (const Size& other) const { return width == other.width && height == other.height; }
    bool operator!= (const Size& other) const { return ! operator== (other); }
};

class EmbeddingHost
{
public:
    explicit EmbeddingHost (FocusModel focusModel);
    ~EmbeddingHost();

    /** Opens the host's connection to the X server ($DISPLAY); false with the reason. */
    bool connect (std::string& error);

    /** Creates the host's window at the view's size, maps it, waits until the window
        manager shows it, and attaches the view to the child window. The window has no
        frame and sits at the screen's top-left corner, so that the largest display size,
        as high as the screen, fits on it whole. */
    bool openView (Steinberg::IPlugView& view, std::string& error);

    /** Detaches the view (removed) and destroys the host's windows. With
        destroyWindowsFirst, the windows go before the view hears of it, as a host does
        that closes its window first. */
    void closeView (bool destroyWindowsFirst = false);

    /** Runs the host's event loop (its X events, the plug-in's file descriptors and
        timers) until the condition holds; false when it did not within the limit, which
        only a hang reaches. */
    bool runUntil (const std::function<bool()>& condition, double limitSeconds);

    /** The client size of the host's top-level window, as the X server has it. */
    Size hostWindowSize() const;

    /** The size of the plug-in's own window inside the host's, as the X server has it;
        0 x 0 while there is none. */
    Size pluginWindowSize() const;

    /** The size of the X screen. */
    Size screenSize() const;

    /** The view's top-left corner on the screen. */
    void viewOrigin (int& screenX, int& screenY) const;

    /** Whether the X input focus is where keys reach the plug-in's window with the
        pointer over it: on that window, or on the host's top-level window. */
    bool keyboardReachesView() const;

    /** The windows on the screen that no window manager handles (menus, tooltips), as
        the X server has them, shown ones only. */
    std::vector<ScreenBox> popupWindows() const;

    /** The plug-in's own window (a child of the host's), or 0. */
    unsigned long pluginWindow() const;

    /** The host's top-level window. */
    unsigned long topLevelWindow() const;

    /** The host's own connection to the X server (an Xlib Display). */
    void* hostDisplay() const;

    const std::vector<ViewResizeRequest>& resizeRequests() const;
    int onSizeCallsOutsideRequests() const;

    /** File descriptors and timers the plug-in registered and has not unregistered, in
        words; empty when nothing is left. */
    std::vector<std::string> remainingRegistrations() const;

    /** Forgets what is still registered, as a host that has reported it; its handlers
        are not called again. */
    void dropRegistrations();

    /** Registrations made so far, to tell a registration that happened from none. */
    int registrationsMade() const;

    struct Frame;

private:
    std::unique_ptr<Frame> frame;
};
} // namespace Embedding
