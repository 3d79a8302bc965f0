/*
 * Serves as a Linux X11 host for a plug-in editor in tests. It holds the X connection, a top-level
 * window with a child container, and a Frame object that acts as the view's IPlugFrame and
 * IRunLoop. connect must run first, because every later call uses the display it opens. openView
 * creates the windows and attaches the view, then waits in runUntil, which drives
 * Frame::dispatchOnce. That loop serves X events, the plug-in's file descriptors and timers while
 * Frame records resize requests and registrations. The query methods read state back from the X
 * server and from Frame, and closeView detaches the view and destroys the windows.
 */
#include "EmbeddingHost.h"

#include <pluginterfaces/base/funknown.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

// The SDK's interfaces have no virtual destructors: COM objects end through release().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace Embedding
{
using namespace Steinberg;
using Clock = std::chrono::steady_clock;

namespace
{
// Only the edges' differences count, so (10,10)-(110,60) is 100 x 50, and sameSize treats rects at
// different origins as equal.
int widthOf (const ViewRect& r) { return r.right - r.left; }
int heightOf (const ViewRect& r) { return r.bottom - r.top; }
bool sameSize (const ViewRect& a, const ViewRect& b) { return widthOf (a) == widthOf (b) && heightOf (a) == heightOf (b); }

/** The first child of a window, or 0. */
Window firstChildOf (Display* display, Window window)
{
    // A zero window means none exists yet or closeView has cleared it; 0 comes back without asking
    // the server.
    if (window == 0)
        return 0;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // XQueryTree lists children in stacking order, bottommost first, so children[0] is the lowest
    // child.
    if (! XQueryTree (display, window, &root, &parent, &children, &count))
        return 0;

    const Window child = count > 0 ? children[0] : 0;

    if (children != nullptr)
        XFree (children);

    return child;
}

bool isViewable (Display* display, Window window)
{
    XWindowAttributes attributes {};
    // The short-circuit keeps a zero window away from the server; a mapped window under an
    // unmapped ancestor reports IsUnviewable, so it does not count.
    return window != 0 && XGetWindowAttributes (display, window, &attributes) && attributes.map_state == IsViewable;
}

Size sizeOf (Display* display, Window window)
{
    XWindowAttributes attributes {};

    // A zero window or a failed query yields 0 x 0.
    if (window == 0 || ! XGetWindowAttributes (display, window, &attributes))
        return {};

    return { attributes.width, attributes.height };
}
} // namespace

// One object serves both interfaces. It shares display, windows and view with EmbeddingHost, which
// sets them, and it stores what the tests read back: requests, registrations and the onSize
// counter.
struct EmbeddingHost::Frame : public IPlugFrame, public Linux::IRunLoop
{
    explicit Frame (FocusModel model) : focusModel (model) {}

    // The host owns the frame and outlives the view's use of it.
    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        QUERY_INTERFACE (queried, obj, FUnknown::iid, IPlugFrame)
        QUERY_INTERFACE (queried, obj, IPlugFrame::iid, IPlugFrame)
        QUERY_INTERFACE (queried, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
        *obj = nullptr;
        return kNoInterface;
    }

    // The counts are fixed, so the view's release calls never end the frame; its lifetime is the
    // unique_ptr in EmbeddingHost.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView (IPlugView* requestingView, ViewRect* newSize) override
    {
        // Only the view attached in openView may resize; while view is null (before openView or
        // after closeView), every call is rejected.
        if (requestingView == nullptr || newSize == nullptr || requestingView != view)
            return kInvalidArgument;

        // Rejects a call that arrives while resizeWindows is still running.
        if (resizingWindow)
            return kResultFalse;

        ViewResizeRequest request;
        request.width = widthOf (*newSize);
        request.height = heightOf (*newSize);

        ViewRect current;

        if (view->getSize (&current) != kResultTrue)
            return kInternalError;

        // Equal sizes, e.g. getSize 400 x 300 for a 400 x 300 request, are recorded with
        // windowResized false and touch neither the window nor onSize.
        if (sameSize (current, *newSize))
        {
            requests.push_back (request);
            return kResultTrue;
        }

        // resizeWindows stores windowSize first, so the ConfigureNotify the server sends back
        // matches it and handleHostEvent ignores it.
        resizingWindow = true;
        resizeWindows (request.width, request.height);
        resizingWindow = false;
        request.windowResized = true;

        // onSize goes only to a view whose own size still differs after the windows moved; it gets
        // a copy, so its writes leave the caller's rect alone.
        if (view->getSize (&current) == kResultTrue && ! sameSize (current, *newSize))
        {
            ViewRect confirmed = *newSize;
            view->onSize (&confirmed);
        }

        requests.push_back (request);
        return kResultTrue;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr || fd < 0)
            return kInvalidArgument;

        // Duplicates are kept, so a pair registered twice needs two unregister calls. The counter
        // only rises: neither unregistering nor dropRegistrations lowers it.
        fds.push_back ({ handler, fd });
        ++registrations;
        return kResultTrue;
    }

    // One registration per call, as Steinberg's reference host drops them.
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override { return dropFirst (fds, handler); }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr || milliseconds == 0)
            return kInvalidArgument;

        // The first call is due one interval from now; a zero interval is rejected.
        timers.push_back ({ handler, milliseconds, Clock::now() + std::chrono::milliseconds (milliseconds) });
        ++registrations;
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override { return dropFirst (timers, handler); }

    template <typename Registrations, typename Handler>
    static tresult dropFirst (Registrations& registrations, Handler* handler)
    {
        // Erases only the earliest matching entry in registration order; kResultFalse when the
        // handler is not there.
        const auto found = std::find_if (registrations.begin(), registrations.end(), [handler] (const auto& r) { return r.handler == handler; });

        if (found == registrations.end())
            return kResultFalse;

        registrations.erase (found);
        return kResultTrue;
    }

    void resizeWindows (int width, int height)
    {
        windowSize = { width, height };
        // The container always matches the top-level, and XSync makes the server apply both before
        // the view's getSize is asked.
        XResizeWindow (display, topLevel, static_cast<unsigned int> (width), static_cast<unsigned int> (height));
        XResizeWindow (display, container, static_cast<unsigned int> (width), static_cast<unsigned int> (height));
        XSync (display, False);
    }

    void handleHostEvent (XEvent& event)
    {
        // Comparing with windowSize skips the server's echo of a size the host set itself.
        if (event.type == ConfigureNotify && event.xconfigure.window == topLevel
            && Size { event.xconfigure.width, event.xconfigure.height } != windowSize)
        {
            // The window manager or the user resized the window: the child follows, and
            // the view hears of it when its size differs. A size the host set itself was
            // dealt with when it set it (Steinberg's reference host does the same).
            const int width = event.xconfigure.width, height = event.xconfigure.height;
            windowSize = { width, height };

            if (sizeOf (display, container) != Size { width, height })
            {
                XResizeWindow (display, container, static_cast<unsigned int> (width), static_cast<unsigned int> (height));
                XSync (display, False);
            }

            ViewRect current;

            if (view != nullptr && view->getSize (&current) == kResultTrue
                && (widthOf (current) != width || heightOf (current) != height))
            {
                // Counts onSize calls that did not come from resizeView: a window manager setting
                // 500 x 400 while the view reports 400 x 300 adds one.
                ++onSizeOutsideRequests;
                ViewRect size (0, 0, width, height);
                view->onSize (&size);
            }
        }
        else if (event.type == ButtonPress && event.xbutton.window == container)
        {
            // The host's own window takes the focus on a click, as a toolkit's widget
            // does, and the click goes on to the plug-in's window under the pointer.
            XSetInputFocus (display, topLevel, RevertToParent, CurrentTime);
            // The synchronous passive grab from openView froze the pointer; ReplayPointer thaws it
            // and redelivers the press as if no grab existed.
            XAllowEvents (display, ReplayPointer, CurrentTime);
            XSync (display, False);
        }
        else if (event.type == FocusIn && event.xfocus.window == topLevel && focusModel == FocusModel::pluginWindow)
        {
            // A toolkit hands the focus on from its main loop, after the events at hand:
            // here once the plug-in has had its turn at them.
            focusHandOverPending = true;
        }
    }

    // The focus moves only while it is still on the top-level, so nothing that took it meanwhile
    // loses it, and only to a shown plug-in window.
    void handFocusToPlugin()
    {
        Window focus = 0;
        int revertTo = 0;
        XGetInputFocus (display, &focus, &revertTo);
        const auto plugin = firstChildOf (display, container);

        if (focus == topLevel && plugin != 0 && isViewable (display, plugin))
        {
            XSetInputFocus (display, plugin, RevertToParent, CurrentTime);
            XSync (display, False);
        }
    }

    // One pass drains the X queue and sleeps in poll up to maxWaitMs or the earliest timer. It
    // then serves ready descriptors, any pending focus hand-over and due timers, and drains X
    // again.
    void dispatchOnce (int maxWaitMs)
    {
        const auto serveHostEvents = [this]
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
                handleHostEvent (event);
            }
        };

        serveHostEvents();

        auto now = Clock::now();
        auto waitMs = maxWaitMs;

        for (const auto& timer : timers)
            waitMs = std::min (waitMs, static_cast<int> (std::max<long long> (0, std::chrono::duration_cast<std::chrono::milliseconds> (timer.due - now).count())));

        // Entry 0 is the X connection, so X events wake poll; serving starts at index 1, and a
        // descriptor registered twice is polled once.
        std::vector<pollfd> polled { { ConnectionNumber (display), POLLIN, 0 } };

        for (const auto& registration : fds)
            if (std::none_of (polled.begin(), polled.end(), [&] (const pollfd& p) { return p.fd == registration.fd; }))
                polled.push_back ({ registration.fd, POLLIN, 0 });

        // revents start at 0, so a timeout or failed poll serves no handler.
        poll (polled.data(), polled.size(), waitMs);

        for (size_t i = 1; i < polled.size(); ++i)
        {
            if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;

            // Each handler once per ready descriptor, and only while it is still
            // registered: a callback may change the registrations.
            std::vector<Linux::IEventHandler*> served;

            for (size_t r = 0; r < fds.size(); ++r)
            {
                // A copy, not a reference: the callback may erase from fds, and the index loop
                // rereads the size each step.
                const auto registration = fds[r];

                if (registration.fd != polled[i].fd
                    || std::find (served.begin(), served.end(), registration.handler) != served.end())
                    continue;

                served.push_back (registration.handler);
                registration.handler->onFDIsSet (registration.fd);
            }
        }

        if (focusHandOverPending)
        {
            // The flag is cleared before the call, so a FocusIn raised by this hand-over can set
            // it anew.
            focusHandOverPending = false;
            handFocusToPlugin();
        }

        now = Clock::now();

        for (size_t t = 0; t < timers.size(); ++t)
        {
            if (timers[t].due > now)
                continue;

            // Rescheduling from now, not from the old due time, fires a late timer once per pass
            // rather than catching up on missed intervals.
            timers[t].due = now + std::chrono::milliseconds (timers[t].intervalMs);
            timers[t].handler->onTimer();
        }

        // Drains X events that the handlers' own requests produced.
        serveHostEvents();
    }

    struct FdRegistration
    {
        Linux::IEventHandler* handler;
        int fd;
    };

    struct TimerRegistration
    {
        Linux::ITimerHandler* handler;
        Linux::TimerInterval intervalMs;
        Clock::time_point due;
    };

    FocusModel focusModel;
    Display* display = nullptr;
    Window topLevel = 0, container = 0;
    IPlugView* view = nullptr;
    std::vector<ViewResizeRequest> requests;
    std::vector<FdRegistration> fds;
    std::vector<TimerRegistration> timers;
    int registrations = 0;
    int onSizeOutsideRequests = 0;
    // The size the host last set or saw for the top-level window, used to tell its own resizes
    // from the window manager's.
    Size windowSize;
    bool resizingWindow = false;
    // Set by FocusIn in the pluginWindow model and consumed in dispatchOnce after the descriptors
    // are served.
    bool focusHandOverPending = false;
};

// No display yet: connect must succeed before openView or any query.
EmbeddingHost::EmbeddingHost (FocusModel focusModel) : frame (std::make_unique<Frame> (focusModel)) {}

EmbeddingHost::~EmbeddingHost()
{
    // The view closes before the display does, since closeView still uses the display.
    if (frame->view != nullptr)
        closeView();

    if (frame->display != nullptr)
        XCloseDisplay (frame->display);
}

bool EmbeddingHost::connect (std::string& error)
{
    frame->display = XOpenDisplay (nullptr);

    if (frame->display == nullptr)
        error = "the host cannot open the X display";

    return frame->display != nullptr;
}

bool EmbeddingHost::openView (IPlugView& view, std::string& error)
{
    auto* display = frame->display;

    if (view.isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        error = "the view does not take an X11 window";
        return false;
    }

    ViewRect size;

    if (view.getSize (&size) != kResultTrue || widthOf (size) <= 0 || heightOf (size) <= 0)
    {
        error = "the view reports no size";
        return false;
    }

    const auto root = DefaultRootWindow (display);
    const auto black = BlackPixel (display, DefaultScreen (display));
    const auto width = static_cast<unsigned int> (widthOf (size)), height = static_cast<unsigned int> (heightOf (size));

    // At 0,0 with USPosition, so the window manager keeps the asked-for place.
    frame->topLevel = XCreateSimpleWindow (display, root, 0, 0, width, height, 0, black, black);
    frame->windowSize = { widthOf (size), heightOf (size) };
    XStoreName (display, frame->topLevel, "Korvel embedding host");

    XWMHints hints {};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints (display, frame->topLevel, &hints);

    // No frame (the Motif hints' decorations flag, cleared), and the place asked for.
    const long motifHints[5] { 2, 0, 0, 0, 0 };
    const auto motifProperty = XInternAtom (display, "_MOTIF_WM_HINTS", False);
    XChangeProperty (display, frame->topLevel, motifProperty, motifProperty, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (motifHints), 5);

    XSizeHints placement {};
    placement.flags = USPosition;
    XSetWMNormalHints (display, frame->topLevel, &placement);

    // Only the top-level selects events, for the ConfigureNotify and FocusIn cases in
    // handleHostEvent; clicks on the container reach the host through the grab below.
    XSelectInput (display, frame->topLevel, StructureNotifyMask | FocusChangeMask);
    frame->container = XCreateSimpleWindow (display, frame->topLevel, 0, 0, width, height, 0, black, black);
    XMapWindow (display, frame->container);
    XMapWindow (display, frame->topLevel);
    XSync (display, False);

    // The window manager reparents, maps and focuses a new window: wait until it shows.
    if (! runUntil ([this] { return isViewable (frame->display, frame->topLevel); }, 30.0))
    {
        error = "the window manager never showed the host's window";
        return false;
    }

    // A host that hands the focus to the plug-in sees every click first: a passive grab
    // on the child window, which the host releases to the plug-in (ReplayPointer).
    if (frame->focusModel == FocusModel::pluginWindow)
        XGrabButton (display, AnyButton, AnyModifier, frame->container, True, ButtonPressMask,
                     GrabModeSync, GrabModeAsync, None, None);

    // view is set before setFrame and attached, so a resizeView during attachment passes the
    // check.
    frame->view = &view;
    view.setFrame (frame.get());

    if (view.attached (reinterpret_cast<void*> (frame->container), kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        error = "the view refused to attach";
        // On refusal the frame is unhooked, but the windows stay until closeView or the
        // destructor.
        view.setFrame (nullptr);
        frame->view = nullptr;
        return false;
    }

    // pluginWindow is the container's first child, which only the plug-in creates.
    if (! runUntil ([this] { return isViewable (frame->display, pluginWindow()); }, 30.0))
    {
        error = "the plug-in's window never showed inside the host's";
        return false;
    }

    if (frame->focusModel == FocusModel::pluginWindow)
        frame->handFocusToPlugin();

    return true;
}

void EmbeddingHost::closeView (bool destroyWindowsFirst)
{
    auto* display = frame->display;

    // Destroying the top-level also destroys its subwindows, the container and the plug-in's
    // window. With destroyWindowsFirst it runs twice, and the second run only syncs, since
    // topLevel is already 0.
    const auto destroyWindows = [this, display]
    {
        if (frame->topLevel != 0)
            XDestroyWindow (display, frame->topLevel);

        XSync (display, False);
        frame->topLevel = frame->container = 0;
    };

    if (destroyWindowsFirst)
        destroyWindows();

    if (frame->view != nullptr)
    {
        // The view hears removed while it still has its frame; only then is the frame taken away.
        frame->view->removed();
        frame->view->setFrame (nullptr);
        frame->view = nullptr;
    }

    destroyWindows();
}

bool EmbeddingHost::runUntil (const std::function<bool()>& condition, double limitSeconds)
{
    // The condition is checked before each dispatch, so one that already holds returns at once
    // without dispatching.
    const auto deadline = Clock::now() + std::chrono::milliseconds (static_cast<long long> (limitSeconds * 1000.0));

    while (! condition())
    {
        if (Clock::now() > deadline)
            return false;

        // Each pass waits at most 10 ms, less when a timer is due sooner.
        frame->dispatchOnce (10);
    }

    return true;
}


// Reports 0 x 0 once closeView has zeroed topLevel.
Size EmbeddingHost::hostWindowSize() const { return sizeOf (frame->display, frame->topLevel); }
Size EmbeddingHost::screenSize() const
{
    return { DisplayWidth (frame->display, DefaultScreen (frame->display)), DisplayHeight (frame->display, DefaultScreen (frame->display)) };
}

Size EmbeddingHost::pluginWindowSize() const { return sizeOf (frame->display, pluginWindow()); }

void EmbeddingHost::viewOrigin (int& screenX, int& screenY) const
{
    Window child = 0;
    screenX = screenY = 0;

    if (frame->container != 0)
        XTranslateCoordinates (frame->display, frame->container, DefaultRootWindow (frame->display), 0, 0, &screenX, &screenY, &child);
}

bool EmbeddingHost::keyboardReachesView() const
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus (frame->display, &focus, &revertTo);
    const auto plugin = pluginWindow();

    // No focus or PointerRoot leaves no window that is sure to give keys to the view.
    if (plugin == 0 || focus == 0 || focus == PointerRoot)
        return false;

    // In the hostWindow model, the focus counts on the top-level or directly on the plug-in's
    // window, not on a deeper window.
    if (frame->focusModel == FocusModel::hostWindow)
        return focus == frame->topLevel || focus == plugin;

    // Handed to the plug-in: its window or one inside it.
    for (auto window = focus; window != 0; )
    {
        if (window == plugin)
            return true;

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (! XQueryTree (frame->display, window, &root, &parent, &children, &count))
            return false;

        if (children != nullptr)
            XFree (children);

        // Walks up one parent at a time and stops below the root; a failed query gives false.
        window = parent == root ? 0 : parent;
    }

    return false;
}

std::vector<ScreenBox> EmbeddingHost::popupWindows() const
{
    std::vector<ScreenBox> popups;
    auto* display = frame->display;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // Only direct children of the root are checked, so popups nested in other windows are not
    // listed.
    if (! XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count))
        return popups;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};

        // Kept: override-redirect, shown, and wider and taller than 1 pixel, which leaves out 1 x
        // 1 windows.
        if (XGetWindowAttributes (display, children[i], &attributes) && attributes.override_redirect
            && attributes.map_state == IsViewable && attributes.width > 1 && attributes.height > 1)
            popups.push_back ({ children[i], attributes.x, attributes.y, attributes.width, attributes.height });
    }

    if (children != nullptr)
        XFree (children);

    return popups;
}

// Whatever window is bottommost under the container, or 0 when there is none.
unsigned long EmbeddingHost::pluginWindow() const { return firstChildOf (frame->display, frame->container); }
unsigned long EmbeddingHost::topLevelWindow() const { return frame->topLevel; }
void* EmbeddingHost::hostDisplay() const { return frame->display; }

const std::vector<ViewResizeRequest>& EmbeddingHost::resizeRequests() const { return frame->requests; }
int EmbeddingHost::onSizeCallsOutsideRequests() const { return frame->onSizeOutsideRequests; }
// dispatchOnce only walks these vectors, so cleared handlers are never called again;
// registrationsMade keeps its count.
void EmbeddingHost::dropRegistrations()
{
    frame->fds.clear();
    frame->timers.clear();
}

int EmbeddingHost::registrationsMade() const { return frame->registrations; }

// File descriptors first, then timers, each in registration order.
std::vector<std::string> EmbeddingHost::remainingRegistrations() const
{
    std::vector<std::string> remaining;

    for (const auto& registration : frame->fds)
        remaining.push_back ("file descriptor " + std::to_string (registration.fd));

    for (const auto& timer : frame->timers)
        remaining.push_back ("timer of " + std::to_string (timer.intervalMs) + " ms");

    return remaining;
}
} // namespace Embedding

#pragma GCC diagnostic pop
