// Speed of the product editor: opening it to its first full paint, the first time in the process
// (font scan and knob-strip decoding included) and after, and one full repaint at each size.

#include "editor/NorvessaOndrelAudioProcessorEditor.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{

/** A processor in a temporary folder whose editor settings hold one size. */
struct BenchProcessor : ProcessorFixture
{
    explicit BenchProcessor (int sizeId)
    {
        const auto file = folders.applicationFolder.getChildFile ("plugin.settings");
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<settings><gui size=\"" + juce::String (sizeId) + "\"/></settings>");
    }

    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
};

/** Opens an editor and paints all of it once, as the host's first paint does. */
void openAndPaint (NorvessaOndrelAudioProcessor& processor)
{
    NorvessaOndrelAudioProcessorEditor editor (processor);
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false, juce::SoftwareImageType());
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
    benchmark::DoNotOptimize (image.getPixelAt (0, 0));
}

// Registered first, so that it is the first opening in the process.
void BM_OpenEditorFirstTime (benchmark::State& state)
{
    BenchProcessor fixture (2);

    for (auto _ : state)
        openAndPaint (*fixture.processor);
}
BENCHMARK (BM_OpenEditorFirstTime)->Iterations (1)->Repetitions (1)->Unit (benchmark::kMillisecond);

void BM_OpenEditor (benchmark::State& state)
{
    BenchProcessor fixture (2);

    for (auto _ : state)
        openAndPaint (*fixture.processor);
}
BENCHMARK (BM_OpenEditor)->Unit (benchmark::kMillisecond);

/** One full repaint of an open editor; the argument is the size id (560, 630 and 700 pixels). */
void BM_RepaintEditor (benchmark::State& state)
{
    BenchProcessor fixture ((int) state.range (0));
    NorvessaOndrelAudioProcessorEditor editor (*fixture.processor);
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false, juce::SoftwareImageType());
    state.SetLabel (juce::String (editor.getWidth()).toStdString() + " px");

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_RepaintEditor)->ArgName ("size")->Arg (1)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);

} // namespace
