#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace juce
{
// JUCE's own Linux message-queue step. The public runDispatchLoopUntil is compiled out with
// synchronous modal loops, so the tests drive the queue through this.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** Runs the message loop on this (the message) thread until `done` holds or the time is up;
    returns whether `done` held.
*/
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Runs the message loop until every message posted before the call (async updates, modal
    callbacks, callAsync) has been delivered, and so on for what those post in turn, `rounds`
    deep. The queue is first in, first out, so a marker posted now runs after all of them.
*/
inline bool pumpPostedMessages (int rounds = 3, int timeoutMs = 10000)
{
    for (int i = 0; i < rounds; ++i)
    {
        const auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });

        if (! pumpMessagesUntil ([delivered] { return *delivered; }, timeoutMs))
            return false;
    }

    return true;
}

/** Waits until a timer of this interval that is already running has ticked at least once since
    the call: the timer thread fires due timers in order, so one of twice the interval that fires
    comes after that tick.
*/
inline bool waitForATickOf (int timerIntervalMs, int timeoutMs = 10000)
{
    const auto ticked = std::make_shared<bool> (false);
    juce::Timer::callAfterDelay (2 * timerIntervalMs, [ticked] { *ticked = true; });
    return pumpMessagesUntil ([ticked] { return *ticked; }, timeoutMs);
}

/** Delivers what was posted, then runs the message loop for a while longer. Only for checking
    that something does NOT happen; whatever should happen is waited for with pumpMessagesUntil.
*/
inline void pumpMessagesFor (int milliseconds)
{
    pumpPostedMessages();
    pumpMessagesUntil ([] { return false; }, milliseconds);
}
