// Speed of the product editor over a large preset library: opening it to its first paint with the
// six factory presets alone and with 10,000 or 20,000 user presets beside them (banks of 5
// sub-banks of 100); a press on the preset name until its menu is open, the first time and after;
// and the first press 200 ms after a new editor opened, in a first-ever session and in a later one
// that finds the preset cache of an earlier session. Run it under a display (e.g. xvfb-run) on one
// core (taskset -c N); each benchmark alone (--benchmark_filter) for a process of its own.

#include "MessagePump.h"
#include "editor/NorvessaOndrelAudioProcessorEditor.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tools/host/HostXErrors.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{

/** A processor with six factory presets and a number of user presets, all last changed a day ago. */
struct PresetLibrary : ProcessorFixture
{
    explicit PresetLibrary (int numUserPresets)
    {
        for (int i = 0; i < 6; ++i)
            write (factoryFolder().getChildFile ("Factory " + juce::String (i + 1) + ".norvessa"), true);

        for (int bank = 0; bank < numUserPresets / 500; ++bank)
            for (int subBank = 0; subBank < 5; ++subBank)
                for (int i = 0; i < 100; ++i)
                    write (folders.presetsFolder.getChildFile ("User")
                               .getChildFile ("Bank " + juce::String (bank + 1))
                               .getChildFile ("Sub " + juce::String (subBank + 1))
                               .getChildFile ("Preset " + juce::String (i + 1) + ".norvessa"),
                           false);
    }

    void write (const juce::File& file, bool factory)
    {
        file.getParentDirectory().createDirectory();

        if (factoryText.isEmpty())
        {
            writeStateAsPreset (*processor, file, true);
            factoryText = file.loadFileAsString();
            writeStateAsPreset (*processor, file, false);
            userText = file.loadFileAsString();
        }

        file.replaceWithText (factory ? factoryText : userText);

        // A library is older than the session that lists it; the cache holds back files changed just now.
        file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (1));
    }

    juce::File presetCache() const { return folders.applicationFolder.getChildFile ("presets.cache"); }

    // Kept for the library's whole life, which outlasts the benchmark's main.
    juce::ScopedJuceInitialiser_GUI juceForTheLibrary;
    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
    juce::String factoryText, userText;
};

/** A library with 0, 10,000 or 20,000 user presets, made on first use. */
PresetLibrary& library (int numUserPresets)
{
    if (numUserPresets == 0)
    {
        static PresetLibrary factoryOnly (0);
        return factoryOnly;
    }

    if (numUserPresets == 10000)
    {
        static PresetLibrary large (10000);
        return large;
    }

    static PresetLibrary larger (20000);
    return larger;
}

void openAndPaint (NorvessaOndrelAudioProcessor& processor)
{
    NorvessaOndrelAudioProcessorEditor editor (processor);
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false, juce::SoftwareImageType());
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
    benchmark::DoNotOptimize (image.getPixelAt (0, 0));
}

/** The argument is the number of user presets beside the six factory ones. */
void BM_OpenEditorToFirstPaint (benchmark::State& state)
{
    auto& presets = library ((int) state.range (0));

    // The first opening in the process decodes pictures and scans fonts, whatever the library.
    openAndPaint (*presets.processor);

    for (auto _ : state)
        openAndPaint (*presets.processor);
}
BENCHMARK (BM_OpenEditorToFirstPaint)->ArgName ("user_presets")->Arg (0)->Arg (10000)->Arg (20000)
    ->Iterations (5)->Unit (benchmark::kMillisecond);

int numModalComponents()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

/** Presses the name with the left button as a mouse does and returns the milliseconds until the menu is open. */
double pressNameUntilMenuOpen (juce::NorvessaPresetMenuComponent& bar)
{
    auto& label = bar.getNameLabel();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &label, &label, now, { 5.0f, 5.0f }, now, 1, false);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    bar.mouseDown (event);
    pumpMessagesUntil ([] { return numModalComponents() > 0; }, 60000);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessagesUntil ([] { return numModalComponents() == 0; }, 5000);
    return elapsed;
}

/** The argument 1 measures the first press after the editor opened, 0 every press after it, and 2
    every press after another preset was loaded, which the menu must tick instead.
*/
void BM_PressOnNameUntilMenuOpenWith10000Presets (benchmark::State& state)
{
    ondrel::ignoreXErrorsAsAHostDoes();
    auto& presets = library (10000);
    NorvessaOndrelAudioProcessorEditor editor (*presets.processor);
    editor.addToDesktop (0);
    editor.setVisible (true);

    // A musician's first press comes a moment after the editor opened, not within its first paint.
    pumpMessagesFor (1000);

    auto& bar = editor.getPanel().getPresetBar();

    if (state.range (0) != 1)
        pressNameUntilMenuOpen (bar);

    auto& model = *presets.processor->presetModel;
    const auto userPresets = presets.folders.presetsFolder.getChildFile ("User/Bank 1/Sub 1");
    auto loads = 0;

    for (auto _ : state)
    {
        if (state.range (0) == 2)
            model.loadPreset (userPresets.getChildFile ("Preset " + juce::String (++loads % 2 + 1) + ".norvessa"), false);

        state.SetIterationTime (pressNameUntilMenuOpen (bar) * 1.0e-3);
    }

    if (bar.getIdTable().size() != 10006)
        state.SkipWithError ("the menu does not list 10,006 presets");
}
BENCHMARK (BM_PressOnNameUntilMenuOpenWith10000Presets)->ArgName ("first")->Arg (1)->Iterations (1)
    ->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PressOnNameUntilMenuOpenWith10000Presets)->ArgName ("first")->Arg (0)->Iterations (10)
    ->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PressOnNameUntilMenuOpenWith10000Presets)->ArgName ("after_load")->Arg (2)->Iterations (10)
    ->UseManualTime()->Unit (benchmark::kMillisecond);

/** Opens the editor on a processor of its own, as a new process would, and leaves it open. */
struct Session
{
    explicit Session (const PresetLibrary& presets)
        : processor (presets.makeProcessor()),
          editor (*processor)
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    std::unique_ptr<NorvessaOndrelAudioProcessor> processor;
    NorvessaOndrelAudioProcessorEditor editor;
};

/** The first press on the name 200 ms after a new editor opened. The first argument is the number
    of user presets; the second is 1 when an earlier session left the preset cache behind, 0 for a
    first-ever session.
*/
void BM_FirstPressAfterOpening (benchmark::State& state)
{
    ondrel::ignoreXErrorsAsAHostDoes();
    const auto numUserPresets = (int) state.range (0);
    const auto afterAnEarlierSession = state.range (1) != 0;
    PresetLibrary presets (numUserPresets);

    if (afterAnEarlierSession)
    {
        // The earlier session stays open until it has read the whole library ahead.
        Session earlier (presets);

        if (! pumpMessagesUntil ([&] { return presets.presetCache().existsAsFile(); }, 120000))
            state.SkipWithError ("the earlier session left no preset cache");
    }

    for (auto _ : state)
    {
        if (! afterAnEarlierSession)
            presets.presetCache().deleteFile();

        Session session (presets);
        const auto opened = juce::Time::getMillisecondCounterHiRes();
        pumpMessagesUntil ([opened] { return juce::Time::getMillisecondCounterHiRes() - opened >= 200.0; }, 5000);

        auto& bar = session.editor.getPanel().getPresetBar();
        state.SetIterationTime (pressNameUntilMenuOpen (bar) * 1.0e-3);

        if (bar.getIdTable().size() != numUserPresets + 6)
            state.SkipWithError ("the menu does not list every preset");
    }
}
BENCHMARK (BM_FirstPressAfterOpening)->ArgNames ({ "user_presets", "earlier_session" })
    ->Args ({ 10000, 0 })->Args ({ 10000, 1 })->Args ({ 20000, 0 })->Args ({ 20000, 1 })
    ->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);

/** The longest the message thread was held in the 3 s after a new editor opened and painted, while
    it read the library ahead: the largest gap between the ticks of a 1 ms timer, less that millisecond.
    Arguments as for BM_FirstPressAfterOpening; with no user presets, what the editor holds it for anyway.
*/
void BM_LongestHoldWhileReadingAhead (benchmark::State& state)
{
    ondrel::ignoreXErrorsAsAHostDoes();
    PresetLibrary presets ((int) state.range (0));

    if (state.range (1) != 0)
    {
        Session earlier (presets);

        if (! pumpMessagesUntil ([&] { return presets.presetCache().existsAsFile(); }, 120000))
            state.SkipWithError ("the earlier session left no preset cache");
    }

    struct Probe : juce::Timer
    {
        void timerCallback() override
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();

            if (last > 0.0)
                longest = std::max (longest, now - last - 1.0);

            last = now;
        }

        double last = 0.0, longest = 0.0;
    };

    for (auto _ : state)
    {
        if (state.range (1) == 0)
            presets.presetCache().deleteFile();

        Session session (presets);
        Probe probe;
        probe.startTimer (1);
        pumpMessagesFor (3000);
        state.SetIterationTime (probe.longest * 1.0e-3);
    }
}
BENCHMARK (BM_LongestHoldWhileReadingAhead)->ArgNames ({ "user_presets", "earlier_session" })
    ->Args ({ 0, 0 })->Args ({ 10000, 0 })->Args ({ 10000, 1 })->Args ({ 20000, 0 })->Args ({ 20000, 1 })
    ->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

} // namespace
