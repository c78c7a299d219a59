#include "editor/NorvessaOndrelAudioProcessorEditor.h"
#include "processor/NorvessaOndrelAudioProcessor.h"
#include "tests/common/MessagePump.h"
#include "tests/common/TempFolder.h"
#include "tools/host/HostXErrors.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <atomic>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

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

/** Counts the files opened in a folder tree while it lives, through inotify, whoever opens them.
    A thread of its own takes each event as it comes, because inotify merges an event into the
    one before it while that one is still unread.
*/
class FileOpenCounter
{
public:
    explicit FileOpenCounter (const juce::File& root)
    {
        watch (root);

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findDirectories))
            watch (entry.getFile());

        reader = std::thread ([this] { readEvents(); });
    }

    ~FileOpenCounter()
    {
        stop = true;
        reader.join();
        ::close (descriptor);
    }

    /** The opens since the last call. */
    int takeCount() { return count.exchange (0); }

private:
    void watch (const juce::File& folder) { inotify_add_watch (descriptor, folder.getFullPathName().toRawUTF8(), IN_OPEN); }

    void readEvents()
    {
        alignas (inotify_event) char buffer[65536];

        while (! stop)
        {
            pollfd waiting { descriptor, POLLIN, 0 };

            if (::poll (&waiting, 1, 50) <= 0)
                continue;

            const auto bytes = ::read (descriptor, buffer, sizeof (buffer));

            for (auto* p = buffer; bytes > 0 && p < buffer + bytes;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (p);

                if ((event->mask & IN_OPEN) != 0 && (event->mask & IN_ISDIR) == 0)
                    ++count;

                p += sizeof (inotify_event) + event->len;
            }
        }
    }

    int descriptor = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    std::atomic<int> count { 0 };
    std::atomic<bool> stop { false };
    std::thread reader;
};

/** An open editor at its default size ("Medium", no settings file) on the desktop, with no audio
    running: what its message loop costs over 10 seconds, as a share of one core, and how many
    files it opens meanwhile. The whole process's share (JUCE's timer thread included) is reported
    beside it. The second argument 1 makes a user preset current and changes a parameter, so the
    preset counts as modified and both preset bars show it so.
*/
void BM_OpenEditorIdleCpu (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceForComponents;
    ondrel::ignoreXErrorsAsAHostDoes();

    const TempFolder root;
    NorvessaOndrelAudioProcessor processor (juce::QVRModelFolders { root / "Presets", root / "Application" });
    processor.prepareToPlay (44100.0, 512);

    if (state.range (1) != 0)
    {
        const auto preset = (root / "Presets").getChildFile ("User/Bank 1/Mine.norvessa");
        preset.getParentDirectory().createDirectory();
        processor.createPresetXml()->writeTo (preset);
        processor.presetModel->loadPreset (preset, false);

        auto* depth = processor.getParameterTree().getParameter ("paramDepth");
        depth->setValueNotifyingHost (depth->getValue() > 0.5f ? 0.2f : 0.8f);

        if (! processor.presetModel->presetModified.load())
            state.SkipWithError ("the preset is not modified");
    }

    auto editor = std::make_unique<NorvessaOndrelAudioProcessorEditor> (processor);
    editor->setTopLeftPosition (100, 100);
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessageLoopFor (1000.0); // the first paints and the settling of the window are not idle time

    FileOpenCounter opens (root.get());

    for (auto _ : state)
    {
        opens.takeCount();
        const auto threadBefore = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto processBefore = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopFor ((double) state.range (0) * 1000.0);
        const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallBefore) * 1.0e-3;

        state.SetIterationTime (wallSeconds);
        state.counters["message_thread_percent"] = 100.0 * (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - threadBefore) / wallSeconds;
        state.counters["process_percent"] = 100.0 * (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processBefore) / wallSeconds;
        state.counters["files_opened"] = opens.takeCount();
    }

    editor.reset();
}
BENCHMARK (BM_OpenEditorIdleCpu)->ArgNames ({ "seconds", "modified_preset" })->Args ({ 10, 0 })->Args ({ 10, 1 })->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
} // namespace
