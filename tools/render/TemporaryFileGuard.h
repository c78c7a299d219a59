#pragma once

#include <juce_core/juce_core.h>

#include <signal.h>

namespace ondrel
{

/** While it lives, an interrupt (SIGINT, SIGTERM) first removes the temporary file it watches and
    then ends the process as the signal would have, so Ctrl-C leaves no half-written file behind.
    Made before the file is created: an interrupt that comes while the file is being created
    waits until `watch` names it (or the guard goes), so no moment leaves it behind. A signal the
    process was started ignoring stays ignored. One guard at a time.
*/
class TemporaryFileGuard
{
public:
    TemporaryFileGuard();

    /** The file now exists and is ours: an interrupt removes it. */
    void watch (const juce::String& path);

    /** The file is no longer ours to remove: renamed over its target, or removed already. */
    ~TemporaryFileGuard();

private:
    struct sigaction previousInterrupt {}, previousTerminate {};
    bool installedInterrupt = false, installedTerminate = false;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFileGuard)
};

} // namespace ondrel
