#pragma once

#include <juce_core/juce_core.h>

#include <signal.h>

namespace ondrel
{

/** While it lives, an interrupt (SIGINT, SIGTERM) first removes the temporary file it names and
    then ends the process as the signal would have, so Ctrl-C leaves no half-written file behind.
    A signal the process was started ignoring stays ignored. One guard at a time.
*/
class TemporaryFileGuard
{
public:
    explicit TemporaryFileGuard (const juce::String& path);

    /** The file is no longer ours to remove: renamed over its target, or removed already. */
    ~TemporaryFileGuard();

private:
    struct sigaction previousInterrupt {}, previousTerminate {};
    bool installedInterrupt = false, installedTerminate = false;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFileGuard)
};

} // namespace ondrel
