// Speed of the product editor over a large preset library: opening it to its first paint with the
// six factory presets alone and with 10,000 user presets beside them (20 banks of 5 sub-banks of
// 100), and a press on the preset name until its menu is open, the first time and after. Run it
// under a display (e.g. xvfb-run) on one core (taskset -c N).

#include "MessagePump.h"
#include "editor/NorvessaOndrelAudioProcessorEditor.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tools/host/HostXErrors.h"

#include <benchmark/benchmark.h>

namespace
{

/** A processor with six factory presets and, on request, 10,000 user presets. */
struct PresetLibrary : ProcessorFixture
{
    explicit PresetLibrary (bool withUserPresets)
    {
        for (int i = 0; i < 6; ++i)
            write (factoryFolder().getChildFile ("Factory " + juce::String (i + 1) + ".norvessa"), true);

        if (! withUserPresets)
            return;

        for (int bank = 0; bank < 20; ++bank)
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
    }

    // Kept for the library's whole life, which outlasts the benchmark's main.
    juce::ScopedJuceInitialiser_GUI juceForTheLibrary;
    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
    juce::String factoryText, userText;
};

PresetLibrary& library (bool withUserPresets)
{
    static PresetLibrary factoryOnly (false), large (true);
    return withUserPresets ? large : factoryOnly;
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
    auto& presets = library (state.range (0) != 0);

    // The first opening in the process decodes pictures and scans fonts, whatever the library.
    openAndPaint (*presets.processor);

    for (auto _ : state)
        openAndPaint (*presets.processor);
}
BENCHMARK (BM_OpenEditorToFirstPaint)->ArgName ("user_presets")->Arg (0)->Arg (10000)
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
    auto& presets = library (true);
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

} // namespace
