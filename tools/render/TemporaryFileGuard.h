#pragma once

#include <juce_core/juce_core.h>

#include <signal.h>

namespace ondrel
{

/** While it lives, an interrupt (SIGINT, SIGTERM, SIGQUIT from Ctrl-\, or SIGHUP from a closed
    terminal or a dropped session) first removes the temporary file it watches and then ends the
    process as the signal would have, so Ctrl-C leaves no half-written file behind.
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
    struct Taken
    {
        int signalNumber = 0;
        struct sigaction previous {};
        bool installed = false;
    };

    Taken taken[4] { { SIGINT }, { SIGTERM }, { SIGQUIT }, { SIGHUP } };

    JUCE_DECLARE_NON_COPYABLE (TemporaryFileGuard)
};

} // namespace ondrel
