/*
 * Gives embedding tests a host-side X error handler and a thread that keeps moving the input
 * focus. The handler and the test thread share the host connection list, the host error count and
 * the foreign error texts, all under errorsLock. installHostErrorHandler stores the host's
 * displays before installing the handler, which counts errors on those displays and turns any
 * other display's error into text. FocusChurn opens its own connection when built; start runs a
 * loop that focuses the plug-in's window, builds a nested chain of helpers in the host's window,
 * focuses the innermost, destroys the chain, then waits for hostTookTurn or stop.
 */
#include "HostXErrors.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>

namespace Embedding
{
namespace
{
// Guards the three values below, which the handler writes on whichever thread called Xlib and the
// test thread reads.
std::mutex errorsLock;
std::vector<Display*> hostConnections;
int hostErrors = 0;
std::vector<std::string> otherErrors;

// Called by Xlib on whichever thread read the error; the lock covers both threads.
int hostErrorHandler (Display* display, XErrorEvent* event)
{
    const std::lock_guard<std::mutex> lock (errorsLock);

    if (std::find (hostConnections.begin(), hostConnections.end(), display) != hostConnections.end())
    {
        ++hostErrors;
        // Counted and returned from, so the process keeps running.
        return 0;
    }

    // Zero-filled and passed its own size, so the text stays terminated within 128 bytes.
    char text[128] {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    // With request code 15, minor code 0 and resource 4194305, the text ends in "on request 15.0
    // for resource 4194305".
    otherErrors.push_back (std::string (text) + " on request " + std::to_string (event->request_code) + "."
                           + std::to_string (event->minor_code) + " for resource " + std::to_string (event->resourceid));
    return 0;
}

// Deep enough that a walk up from the innermost helper asks the X server several times.
constexpr int helperDepth = 6;
// Each pause is drawn uniformly from 0 to 400 microseconds.
constexpr int longestPauseMicroseconds = 400;
} // namespace

// XInitThreads has to come before every other Xlib call of the process.
void prepareXlibForThreads() { XInitThreads(); }

void installHostErrorHandler (std::vector<void*> hostDisplays)
{
    {
        const std::lock_guard<std::mutex> lock (errorsLock);
        // Replaces the list, so a second install forgets displays given earlier.
        hostConnections.clear();

        for (auto* display : hostDisplays)
            hostConnections.push_back (static_cast<Display*> (display));
    }

    // Installed only after the list is filled, so an error arriving at once already finds the
    // host's displays.
    XSetErrorHandler (hostErrorHandler);
}

bool hostHandlerIsInstalled()
{
    // Xlib has no getter, so the handler is swapped in to read the previous one, which is then put
    // back unchanged.
    const auto current = XSetErrorHandler (hostErrorHandler);
    XSetErrorHandler (current);
    return current == hostErrorHandler;
}

int hostErrorCount()
{
    const std::lock_guard<std::mutex> lock (errorsLock);
    return hostErrors;
}

std::vector<std::string> foreignErrors()
{
    const std::lock_guard<std::mutex> lock (errorsLock);
    return otherErrors;
}

void provokeHostError (void* hostDisplay)
{
    auto* display = static_cast<Display*> (hostDisplay);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // A window of the host's that is gone: created and destroyed first.
    const auto gone = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow (display, gone);
    // Fails, because the window was destroyed just before.
    XQueryTree (display, gone, &root, &parent, &children, &count);

    if (children != nullptr)
        XFree (children);

    // Waits for the server to answer every request sent, so the error has reached the handler
    // before this returns.
    XSync (display, False);
}

FocusChurn::FocusChurn() : connection (XOpenDisplay (nullptr)) {}

FocusChurn::~FocusChurn()
{
    // Joins the thread before closing the connection it uses.
    stop();

    if (connection != nullptr)
        XCloseDisplay (static_cast<Display*> (connection));
}

bool FocusChurn::start (unsigned long hostTopLevel, unsigned long pluginWindow)
{
    // Refuses a second start while the thread runs, and refuses to start without a connection.
    if (connection == nullptr || thread.joinable())
        return false;

    // Reset so that a start after stop runs again.
    stopping = false;
    thread = std::thread ([this, hostTopLevel, pluginWindow] { run (hostTopLevel, pluginWindow); });
    return true;
}

void FocusChurn::hostTookTurn()
{
    {
        const std::lock_guard<std::mutex> lock (turnLock);
        ++hostTurns;
    }

    turnTaken.notify_all();
}

void FocusChurn::stop()
{
    {
        const std::lock_guard<std::mutex> lock (turnLock);
        // Set under turnLock so that run cannot miss it between checking its wait condition and
        // going to sleep.
        stopping = true;
    }

    turnTaken.notify_all();

    if (thread.joinable())
        thread.join();
}

void FocusChurn::run (unsigned long hostTopLevel, unsigned long pluginWindow)
{
    auto* display = static_cast<Display*> (connection);
    // Fixed seed: every run draws the same pauses.
    std::minstd_rand random (1234);
    std::uniform_int_distribution<int> pause (0, longestPauseMicroseconds);

    while (! stopping.load())
    {
        XSetInputFocus (display, pluginWindow, RevertToParent, CurrentTime);
        XSync (display, False);

        Window helpers[helperDepth] {};
        Window parent = hostTopLevel;

        // Each helper is a child of the one before it, so helpers[0] sits directly in the host's
        // top-level window and helpers[5] is six levels deep.
        for (auto& helper : helpers)
        {
            helper = XCreateSimpleWindow (display, parent, 0, 0, 1, 1, 0, 0, 0);
            // Mapped because X only gives the focus to a viewable window.
            XMapWindow (display, helper);
            parent = helper;
        }

        XSetInputFocus (display, helpers[helperDepth - 1], RevertToParent, CurrentTime);
        XSync (display, False);
        std::this_thread::sleep_for (std::chrono::microseconds (pause (random)));
        // Destroying helpers[0] also destroys every helper inside it, including the focused one.
        XDestroyWindow (display, helpers[0]);
        XSync (display, False);
        ++movesDone;

        std::unique_lock<std::mutex> lock (turnLock);
        // Taken after the move, so only a turn taken from here on lets the next move start.
        const int turnsBefore = hostTurns;
        turnTaken.wait (lock, [&] { return hostTurns > turnsBefore || stopping.load(); });
    }
}
} // namespace Embedding
