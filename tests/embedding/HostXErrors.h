#pragma once

// What a GTK or Qt host does about X errors, and how its windows come and go under a
// plug-in's feet. Xlib has one error handler per process: a host installs its own, and
// every error of every connection in the process reaches it unless someone else traps
// it. Here the host's handler counts the errors of its own connections and records any
// other, which in this process can only come from the plug-in's connection: an error
// that a GTK 2 host such as Ardour would have ended the process on.
// Kept free of Xlib's and the framework's headers, whose names clash.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Embedding
{
/** Lets the host use Xlib from more than one thread, as toolkits do; called before any
    other Xlib call of the process. */
void prepareXlibForThreads();

/** Installs the host's handler. The connections given are the host's own. */
void installHostErrorHandler (std::vector<void*> hostDisplays);

/** Whether the host's handler is the process's handler. */
bool hostHandlerIsInstalled();

/** Errors of the host's own connections so far. */
int hostErrorCount();

/** Errors of any other connection so far, in words. */
std::vector<std::string> foreignErrors();

/** Makes a request on a host connection that fails (a query on a window that does not
    exist) and waits for its error, which the host's handler must see. */
void provokeHostError (void* hostDisplay);

/** A thread of the host that keeps moving the X input focus: onto the plug-in's window,
    then onto a short-lived focus helper of the host's (a chain of small windows inside
    its top-level window, as toolkits keep), destroyed right after it took the focus.
    The plug-in's focus handling runs on every move and asks the X server about the
    focused window; a helper can vanish between the answer and its next question. Works
    on a connection of its own. */
class FocusChurn
{
public:
    /** Opens the thread's connection to the X server ($DISPLAY). */
    FocusChurn();
    ~FocusChurn();

    /** Starts moving the focus between the plug-in's window and new helpers inside the
        host's window; false when the thread's connection did not open. */
    bool start (unsigned long hostTopLevel, unsigned long pluginWindow);

    /** Moves done so far. */
    int moves() const { return movesDone.load(); }

    /** Called by the host's loop after each of its turns: the thread makes its next move
        only then, so it never runs ahead of the plug-in's handling of the last one (the
        plug-in reads every queued X event in one go, and would never be done). */
    void hostTookTurn();

    void stop();

    /** The thread's own connection, which is the host's. */
    void* display() const { return connection; }

private:
    void run (unsigned long hostTopLevel, unsigned long pluginWindow);

    void* connection = nullptr;
    std::atomic<bool> stopping { false };
    std::atomic<int> movesDone { 0 };
    std::mutex turnLock;
    std::condition_variable turnTaken;
    int hostTurns = 0;
    std::thread thread;
};
} // namespace Embedding
