#pragma once

#include <sys/types.h>

#include <string>

/** An Xvfb server of this test process's own, so that tests running at the same time never share
    windows, focus or popup menus. The server picks a free display number itself (-displayfd),
    dies with this process even if it crashes, and is stopped when the object goes.
*/
class PrivateXDisplay
{
public:
    /** Starts the server and points DISPLAY at it; on failure DISPLAY is left alone and
        `getError()` says why. */
    PrivateXDisplay();
    ~PrivateXDisplay();

    bool isRunning() const noexcept { return serverPid > 0; }
    const std::string& getError() const noexcept { return error; }

private:
    void start();
    void stop() noexcept;

    pid_t serverPid = -1;
    std::string error;

    PrivateXDisplay (const PrivateXDisplay&) = delete;
    PrivateXDisplay& operator= (const PrivateXDisplay&) = delete;
};
