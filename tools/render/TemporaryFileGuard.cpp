#include "tools/render/TemporaryFileGuard.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace ondrel
{

namespace
{
enum Phase : int
{
    idle,       // no file to remove
    creating,   // a file is being made: an interrupt waits
    watching    // pendingPath names the file to remove
};

// The handler may run on any thread; it reads only these, ready before it can need them.
char pendingPath[PATH_MAX] {};
std::atomic<int> phase { idle };
std::atomic<int> deferredSignal { 0 };
static_assert (std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

void removeAndEnd (int signalNumber)
{
    if (phase.load() == watching)
        ::unlink (pendingPath);

    // The signal is blocked in its handler; once the handler returns, the default action ends the process.
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}

extern "C" void onInterrupt (int signalNumber)
{
    if (phase.load() == creating)
    {
        auto none = 0;
        deferredSignal.compare_exchange_strong (none, signalNumber);

        // Still creating: watch() or the guard's end takes the signal up. If they have moved on
        // meanwhile, take it back, unless they took it already.
        if (phase.load() == creating || deferredSignal.exchange (0) == 0)
            return;
    }

    removeAndEnd (signalNumber);
}

/** Takes over `signalNumber` unless the process was started ignoring it; true when it did. */
bool install (int signalNumber, struct sigaction& previous)
{
    if (::sigaction (signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
        return false;

    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset (&action.sa_mask);
    return ::sigaction (signalNumber, &action, nullptr) == 0;
}

/** Ends the process for a signal that came while the file was being created. */
void endForDeferredSignal()
{
    if (const auto signalNumber = deferredSignal.exchange (0); signalNumber != 0)
        removeAndEnd (signalNumber);
}
} // namespace

TemporaryFileGuard::TemporaryFileGuard()
{
    deferredSignal = 0;
    phase = creating;

    for (auto& each : taken)
        each.installed = install (each.signalNumber, each.previous);
}

void TemporaryFileGuard::watch (const juce::String& path)
{
    const auto* utf8 = path.toRawUTF8();
    const auto length = std::strlen (utf8);

    if (length < sizeof (pendingPath))
    {
        std::memcpy (pendingPath, utf8, length + 1);
        phase = watching;
    }
    else
    {
        phase = idle;
    }

    endForDeferredSignal();
}

TemporaryFileGuard::~TemporaryFileGuard()
{
    phase = idle;
    endForDeferredSignal();

    for (auto& each : taken)
        if (each.installed)
            ::sigaction (each.signalNumber, &each.previous, nullptr);
}

} // namespace ondrel
