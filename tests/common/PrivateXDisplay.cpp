#include "PrivateXDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace
{
// A loaded machine can take a while to start a server; this is only an upper bound.
constexpr int startTimeoutMs = 60000;
constexpr int stopTimeoutMs = 2000;

long long millisecondsNow()
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (long long) now.tv_sec * 1000 + now.tv_nsec / 1000000;
}
} // namespace

PrivateXDisplay::PrivateXDisplay()
{
    start();
}

PrivateXDisplay::~PrivateXDisplay()
{
    stop();
}

void PrivateXDisplay::start()
{
    int fds[2];
    if (pipe2 (fds, O_CLOEXEC) != 0)
    {
        error = std::string ("pipe: ") + std::strerror (errno);
        return;
    }

    const auto parent = getpid();
    const auto pid = fork();

    if (pid < 0)
    {
        error = std::string ("fork: ") + std::strerror (errno);
        close (fds[0]);
        close (fds[1]);
        return;
    }

    if (pid == 0)
    {
        // The server goes with this test process, however the process ends.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (127);

        dup2 (fds[1], 3); // dup2 clears close-on-exec on the copy
        const int devNull = open ("/dev/null", O_RDWR);
        if (devNull >= 0)
        {
            dup2 (devNull, 0);
            dup2 (devNull, 1);
            dup2 (devNull, 2);
        }

        const char* const args[] = { "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp", "-noreset", nullptr };
        execvp ("Xvfb", const_cast<char* const*> (args));
        _exit (127);
    }

    close (fds[1]);
    serverPid = pid;

    std::string number;
    const auto deadline = millisecondsNow() + startTimeoutMs;

    while (number.empty() || number.back() != '\n')
    {
        const auto left = deadline - millisecondsNow();
        pollfd request { fds[0], POLLIN, 0 };

        if (left <= 0 || poll (&request, 1, (int) left) <= 0)
            break;

        char c = 0;
        if (read (fds[0], &c, 1) != 1)
            break;

        number += c;
    }

    close (fds[0]);

    if (number.size() < 2 || number.back() != '\n')
    {
        error = "Xvfb did not report a display (is it installed?)";
        stop();
        return;
    }

    number.pop_back();
    setenv ("DISPLAY", (":" + number).c_str(), 1);
}

void PrivateXDisplay::stop() noexcept
{
    if (serverPid <= 0)
        return;

    // Xvfb may miss a SIGTERM that arrives while it is still setting up, so it gets a little
    // while to tidy up its lock file and is then killed outright.
    kill (serverPid, SIGTERM);
    const auto deadline = millisecondsNow() + stopTimeoutMs;

    while (waitpid (serverPid, nullptr, WNOHANG) == 0)
    {
        if (millisecondsNow() > deadline)
        {
            kill (serverPid, SIGKILL);
            waitpid (serverPid, nullptr, 0);
            break;
        }

        usleep (1000);
    }

    serverPid = -1;
}
