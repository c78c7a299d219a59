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
// The handler may read only what is ready before it can run: a fixed buffer and a flag.
char pendingPath[PATH_MAX] {};
volatile std::sig_atomic_t pending = 0;

extern "C" void removePendingAndEnd (int signalNumber)
{
    if (pending != 0)
        ::unlink (pendingPath);

    // The signal is blocked while this runs; once it returns, the default action ends the process.
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}

/** Takes over `signalNumber` unless the process was started ignoring it; true when it did. */
bool install (int signalNumber, struct sigaction& previous)
{
    if (::sigaction (signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
        return false;

    struct sigaction action {};
    action.sa_handler = removePendingAndEnd;
    sigemptyset (&action.sa_mask);
    return ::sigaction (signalNumber, &action, nullptr) == 0;
}
} // namespace

TemporaryFileGuard::TemporaryFileGuard (const juce::String& path)
{
    const auto* utf8 = path.toRawUTF8();
    const auto length = std::strlen (utf8);

    if (length >= sizeof (pendingPath))
        return;

    pending = 0;
    std::atomic_signal_fence (std::memory_order_seq_cst);
    std::memcpy (pendingPath, utf8, length + 1);
    std::atomic_signal_fence (std::memory_order_seq_cst);
    pending = 1;

    installedInterrupt = install (SIGINT, previousInterrupt);
    installedTerminate = install (SIGTERM, previousTerminate);
}

TemporaryFileGuard::~TemporaryFileGuard()
{
    pending = 0;
    std::atomic_signal_fence (std::memory_order_seq_cst);

    if (installedInterrupt)
        ::sigaction (SIGINT, &previousInterrupt, nullptr);

    if (installedTerminate)
        ::sigaction (SIGTERM, &previousTerminate, nullptr);
}

} // namespace ondrel
