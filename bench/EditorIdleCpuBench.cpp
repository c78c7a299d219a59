#include "editor/NorvessaOndrelAudioProcessorEditor.h"
#include "processor/NorvessaOndrelAudioProcessor.h"
#include "tests/common/MessagePump.h"
#include "tests/common/TempFolder.h"
#include "tools/host/HostXErrors.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{
double cpuSeconds (clockid_t clock)
{
    timespec now {};
    clock_gettime (clock, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** Runs the message loop as a host does, sleeping until the next event rather than polling. */
void runMessageLoopFor (double milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** An open editor at its default size ("Medium", no settings file) on the desktop, with no audio
    running: what its message loop costs over 10 seconds, as a share of one core. The whole
    process's share (JUCE's timer thread included) is reported beside it.
*/
void BM_OpenEditorIdleCpu (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceForComponents;
    ondrel::ignoreXErrorsAsAHostDoes();

    const TempFolder root;
    NorvessaOndrelAudioProcessor processor (juce::QVRModelFolders { root / "Presets", root / "Application" });
    processor.prepareToPlay (44100.0, 512);

    auto editor = std::make_unique<NorvessaOndrelAudioProcessorEditor> (processor);
    editor->setTopLeftPosition (100, 100);
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessageLoopFor (1000.0); // the first paints and the settling of the window are not idle time

    for (auto _ : state)
    {
        const auto threadBefore = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto processBefore = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopFor ((double) state.range (0) * 1000.0);
        const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallBefore) * 1.0e-3;

        state.SetIterationTime (wallSeconds);
        state.counters["message_thread_percent"] = 100.0 * (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - threadBefore) / wallSeconds;
        state.counters["process_percent"] = 100.0 * (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processBefore) / wallSeconds;
    }

    editor.reset();
}
BENCHMARK (BM_OpenEditorIdleCpu)->Arg (10)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
} // namespace
