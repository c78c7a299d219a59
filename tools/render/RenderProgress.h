#pragma once

#include <juce_core/juce_core.h>

namespace ondrel
{

/** Shows how far a long render has come, on stderr, only when stderr is a terminal and the
    render has run for a while; short renders and logs stay clean.
*/
class RenderProgress
{
public:
    explicit RenderProgress (juce::int64 totalFrames);
    ~RenderProgress();

    void update (juce::int64 framesDone);

    static constexpr double quietMilliseconds = 2000.0;

private:
    const juce::int64 total;
    const bool onTerminal;
    const double startMs;
    int shownPercent = -1;

    JUCE_DECLARE_NON_COPYABLE (RenderProgress)
};

} // namespace ondrel
