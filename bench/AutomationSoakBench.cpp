// Host automation of every parameter for a minute through the built bundle, loaded by JUCE's
// VST3 hosting as a DAW loads it: the heap must not grow with the length of the session.

#include "tests/common/MessagePump.h"
#include "tools/host/BundleHost.h"
#include "tools/host/HostXErrors.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <thread>

namespace
{
double heapBytesInUse()
{
    return (double) mallinfo2().uordblks;
}

/** Runs the host's message loop, where the plug-in's timers run too. */
void runMessageLoopFor (double milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Sets every parameter to a new value every 5 ms while an audio thread processes blocks of
    256 samples in real time, as a host playing an automated track does.
*/
class HostAutomation
{
public:
    explicit HostAutomation (juce::AudioPluginInstance& pluginToUse) : plugin (pluginToUse)
    {
        audio = std::thread ([this] { processInRealTime(); });
        automation = std::thread ([this] { automate(); });
    }

    ~HostAutomation()
    {
        running = false;
        automation.join();
        audio.join();
    }

private:
    void processInRealTime()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto next = juce::Time::getMillisecondCounterHiRes();

        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.25f * std::sin (0.01f * (float) i));

            plugin.processBlock (buffer, midi);
            next += 1000.0 * blockSize / sampleRate;
            juce::Time::waitForMillisecondCounter ((juce::uint32) next);
        }
    }

    void automate()
    {
        juce::Random random (60);
        const auto parameters = plugin.getParameters();
        auto next = juce::Time::getMillisecondCounterHiRes();

        while (running)
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());

            next += 5.0;
            juce::Time::waitForMillisecondCounter ((juce::uint32) next);
        }
    }

    static constexpr int blockSize = 256;
    static constexpr double sampleRate = 44100.0;

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::thread audio, automation;
};

void BM_HeapGrowthUnderAMinuteOfAutomation (benchmark::State& state)
{
    ondrel::ignoreXErrorsAsAHostDoes();
    ondrel::BundleHost host;
    juce::String error;
    auto plugin = host.load (ondrel::getBuiltBundle(), 44100.0, 256, error);

    if (plugin == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    plugin->prepareToPlay (44100.0, 256);

    for (auto _ : state)
    {
        HostAutomation automation (*plugin);

        // The first seconds fill the caches and pools that any session fills once.
        runMessageLoopFor (3000.0);
        const auto before = heapBytesInUse();

        runMessageLoopFor (state.range (0) * 1000.0);
        const auto after = heapBytesInUse();

        state.counters["heap_growth_kB"] = (after - before) / 1024.0;
        state.counters["automated_s"] = (double) state.range (0);
    }

    plugin->releaseResources();
}
} // namespace

BENCHMARK (BM_HeapGrowthUnderAMinuteOfAutomation)->Arg (60)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
