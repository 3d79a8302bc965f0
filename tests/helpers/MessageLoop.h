#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The framework's own one-message dispatch (it backs runDispatchLoopUntil, which this
// build leaves out because modal loops are off); no public header declares it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** The message loop, run by the in-process GUI tests: until a condition holds, or until
    what has been posted so far has been delivered. Nothing here waits for a number of
    milliseconds that a result depends on. */
namespace MessageLoop
{
/** A bound that only a hang reaches, never a busy machine. */
constexpr int hangLimitMs = 30000;

/** Runs the loop until the condition holds; false if the bound ran out first. */
inline bool runUntil (const std::function<bool()>& condition, int limitMs = hangLimitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (limitMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Runs the loop until every message posted before the call has been delivered, and
    those they post in turn, a few hops deep: a marker goes to the back of the queue, and
    once it arrives another one, so a callback that posts a follow-up gets it delivered
    too. A test that checks that something has not happened calls this first. Timers are
    not covered: they post when they are due, so a test drives a timer's callback itself. */
inline bool runPostedMessages()
{
    constexpr int hops = 4;

    for (int hop = 0; hop < hops; ++hop)
    {
        auto arrived = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([arrived] { *arrived = true; });

        if (! runUntil ([arrived] { return *arrived; }))
            return false;
    }

    return true;
}
} // namespace MessageLoop
