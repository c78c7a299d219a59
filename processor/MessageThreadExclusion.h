#pragma once

#include <juce_events/juce_events.h>

#include <optional>

namespace juce
{

/** Keeps the message thread out of an object for the whole of its destruction on another thread.
    The timers, asynchronous notifications and tree listeners of a processor's parts run on the
    message thread, and a host may destroy the processor on any thread of its own: none of them
    may run into a part already gone, and one already running must finish first. The owner
    derives from this first, so it goes last, and calls `excludeMessageThread()` first in its
    most-derived destructor, before any of that class's members go.
*/
class MessageThreadExclusion
{
protected:
    MessageThreadExclusion() = default;
    ~MessageThreadExclusion() = default;

    /** Off the message thread, waits until the message thread has finished what it is doing and
        holds it there until this object is gone; on it, or while JUCE is not running (no message
        manager), does nothing. Calling it again does nothing more.
    */
    void excludeMessageThread();

private:
    std::optional<MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadExclusion)
};

} // namespace juce
