// Speed of the brand preset bar: rebuilding its menu over a large preset library, one tick of
// its name style while a user preset is modified, and the share of one core that an open editor
// takes with a modified user preset current and no audio (run it under a display, e.g. xvfb-run).

#include "MessagePump.h"
#include "editor/NorvessaOndrelAudioProcessorEditor.h"
#include "processor/SharedConstants.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tools/host/HostXErrors.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace
{

/** A processor whose presets folder holds `numFolders` banks of presets in both trees. */
struct PresetLibrary : ProcessorFixture
{
    PresetLibrary (int numFolders, int presetsPerFolder)
    {
        for (int folder = 0; folder < numFolders; ++folder)
        {
            const auto tree = folder % 2 == 0 ? "Factory" : "User";
            const auto bank = folders.presetsFolder.getChildFile (tree).getChildFile ("Bank " + juce::String (folder + 1));
            bank.createDirectory();

            for (int preset = 0; preset < presetsPerFolder; ++preset)
                processor->createPresetXml()->writeTo (bank.getChildFile ("Preset " + juce::String (preset + 1) + ".norvessa"));
        }
    }

    /** Makes the first user preset current and changes a parameter, so it counts as modified. */
    void modifyAUserPreset() const
    {
        const auto preset = folders.presetsFolder.getChildFile ("User/Bank 2/Preset 1.norvessa");
        processor->presetModel->loadPreset (preset, true);
        setParameter (*processor, ondrel::ParameterIDs::depth, 71.0f);
    }

    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
};

void BM_RebuildMenu300PresetsIn20Folders (benchmark::State& state)
{
    PresetLibrary library (20, 15);
    NorvessaOndrelPresetMenuComponent bar (library.processor->presetModel.get());

    for (auto _ : state)
        bar.rebuildMenu();

    if (bar.getIdTable().size() != 300)
        state.SkipWithError ("the menu does not list 300 presets");
}
BENCHMARK (BM_RebuildMenu300PresetsIn20Folders)->Unit (benchmark::kMillisecond);

void BM_NameStyleTickWhileModified (benchmark::State& state)
{
    PresetLibrary library (2, 1);
    library.modifyAUserPreset();
    NorvessaOndrelPresetMenuComponent bar (library.processor->presetModel.get());

    for (auto _ : state)
        bar.timerCallback();
}
BENCHMARK (BM_NameStyleTickWhileModified)->Unit (benchmark::kMicrosecond);

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
         + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
}

/** Runs the message loop for at least 10 s and returns the process's CPU time over that wall time, in
    percent of one core, every thread included.
*/
double corePercentOver10s()
{
    // Without an editor nothing may post a message for the whole 10 s, and the loop below would
    // wait for one past its end; a slow timer of its own wakes it, as a host's idle timers do.
    struct WakeUp : juce::Timer
    {
        void timerCallback() override {}
    } wakeUp;
    wakeUp.startTimer (100);

    const auto cpuBefore = processCpuSeconds();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();

    // Waits for each message as a host's loop does, rather than polling.
    while (juce::Time::getMillisecondCounterHiRes() - wallBefore < 10000.0)
        juce::dispatchNextMessageOnSystemQueue (false);

    const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - wallBefore) * 1.0e-3;
    return 100.0 * (processCpuSeconds() - cpuBefore) / wallSeconds;
}

/** The editor shown on the desktop with a modified user preset current and no audio; the
    argument 0 runs the same message loop without an editor, which is what the loop itself costs.
*/
void BM_OpenEditorIdleWithModifiedUserPreset (benchmark::State& state)
{
    ondrel::ignoreXErrorsAsAHostDoes();
    PresetLibrary library (2, 3);
    library.modifyAUserPreset();

    std::unique_ptr<NorvessaOndrelAudioProcessorEditor> editor;

    if (state.range (0) != 0)
    {
        editor = std::make_unique<NorvessaOndrelAudioProcessorEditor> (*library.processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessagesFor (500);

        if (! editor->getPanel().getPresetBar().getNameLabel().getFont().isItalic())
            state.SkipWithError ("the modified user preset's name is not italic");
    }

    for (auto _ : state)
        state.counters["core_percent"] = corePercentOver10s();
}
BENCHMARK (BM_OpenEditorIdleWithModifiedUserPreset)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

} // namespace
