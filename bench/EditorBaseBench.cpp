// Speed of the editor base: opening and closing it, scaling its view tree, its settings file
// and one full paint of the editor with a 700 × 700 picture in its slot.

#include "tests/framework/EditorTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{

/** A processor in a temporary folder whose settings file holds a saved size. */
struct BenchProcessor : EditorFixture
{
    BenchProcessor()
    {
        QVREditorSettings settings (settingsFile());
        settings.setGuiSize (2);
        settings.write();
    }
};

void BM_OpenSizeAndCloseEditor (benchmark::State& state)
{
    BenchProcessor fixture;

    for (auto _ : state)
    {
        auto editor = fixture.makeEditor();
        editor->scaleByTransform = true;
        editor->setScale (false, 0.9f);
        benchmark::DoNotOptimize (editor->getWidth());
    }
}
BENCHMARK (BM_OpenSizeAndCloseEditor)->Unit (benchmark::kMicrosecond);

/** A panel that lays its children out at its scale, like a product panel. */
class ScaledPanel : public juce::QVRComponentBase
{
public:
    void resized() override
    {
        for (auto* child : getChildren())
            child->setBounds ((juce::Rectangle<float> (10.0f, 10.0f, 100.0f, 40.0f) * scale).toNearestInt());
    }
};

/** Scaling the tree with 100 panels in the slot, switching between two sizes; argument 1
    scales by transform, 0 hands the scale down the tree.
*/
void BM_SetScaleOverPanels (benchmark::State& state)
{
    BenchProcessor fixture;
    auto editor = fixture.makeEditor();
    editor->scaleByTransform = state.range (0) != 0;

    ScaledPanel top;
    std::vector<std::unique_ptr<ScaledPanel>> panels;

    for (int i = 0; i < 99; ++i)
        top.addAndMakeVisible (*panels.emplace_back (std::make_unique<ScaledPanel>()));

    editor->mainContainer.viewContainer.addAndMakeVisible (top);
    auto scale = 0.8f;

    for (auto _ : state)
    {
        scale = scale == 0.8f ? 0.9f : 0.8f;
        editor->setScale (false, scale);
        benchmark::DoNotOptimize (editor->getWidth());
    }

    editor->mainContainer.viewContainer.removeChildComponent (&top);
}
BENCHMARK (BM_SetScaleOverPanels)->ArgName ("transform")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

void BM_ReadSettings (benchmark::State& state)
{
    BenchProcessor fixture;

    for (auto _ : state)
    {
        QVREditorSettings settings (fixture.settingsFile());
        benchmark::DoNotOptimize (settings.getGuiSize (2));
    }
}
BENCHMARK (BM_ReadSettings)->Unit (benchmark::kMicrosecond);

void BM_WriteSettings (benchmark::State& state)
{
    BenchProcessor fixture;
    QVREditorSettings settings (fixture.settingsFile());

    for (auto _ : state)
        benchmark::DoNotOptimize (settings.write());
}
BENCHMARK (BM_WriteSettings)->Unit (benchmark::kMicrosecond);

/** One full paint of the editor at Small, Medium and Large (argument: scale in per cent), by
    transform like the product, with the picture panel in the slot.
*/
void BM_PaintEditor (benchmark::State& state)
{
    BenchProcessor fixture;
    auto editor = fixture.makeEditor();
    editor->scaleByTransform = true;
    PicturePanel panel;
    editor->mainContainer.viewContainer.addAndMakeVisible (panel);
    editor->setScale (false, (float) state.range (0) / 100.0f);

    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
    }

    editor->mainContainer.viewContainer.removeChildComponent (&panel);
}
BENCHMARK (BM_PaintEditor)->ArgName ("percent")->Arg (80)->Arg (90)->Arg (100)->Unit (benchmark::kMillisecond);

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
