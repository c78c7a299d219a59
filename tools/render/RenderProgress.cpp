/*
 * Draws a percentage on one stderr line, redrawn in place with a carriage return, only when stderr
 * is a terminal and quietMilliseconds have passed; the destructor erases that line if it was ever
 * drawn.
 */
#include "tools/render/RenderProgress.h"

#include <cstdio>
#include <unistd.h>

namespace ondrel
{

// The total is at least 1, so the percentage never divides by zero when the input has no frames.
RenderProgress::RenderProgress (juce::int64 totalFrames)
    : total (juce::jmax ((juce::int64) 1, totalFrames)),
      onTerminal (::isatty (STDERR_FILENO) != 0),
      startMs (juce::Time::getMillisecondCounterHiRes())
{
}

RenderProgress::~RenderProgress()
{
    // Clears the progress line, so the next output starts on a clean line.
    if (shownPercent >= 0)
        std::fputs ("\r\033[K", stderr);
}

void RenderProgress::update (juce::int64 framesDone)
{
    if (! onTerminal || juce::Time::getMillisecondCounterHiRes() - startMs < quietMilliseconds)
        return;

    const auto percent = (int) (100 * framesDone / total);

    if (percent == shownPercent)
        return;

    shownPercent = percent;
    std::fprintf (stderr, "\rondrel-render: rendering, %d %%", percent);
    std::fflush (stderr);
}

} // namespace ondrel
