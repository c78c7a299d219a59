/*
 * Times the two costs of the delay-line display: painting one frame on the message thread and
 * folding one block of audio on the audio thread. Both benchmarks start from makeFilledDisplay, a
 * two-channel display whose 128-entry rings already hold entries. As a result, a frame draws full
 * lines instead of empty rings.
 */
#include "editor/AudioVisualiserComponent.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int displayWidth = 290;
constexpr int displayHeight = 150;
constexpr int panelWidth = 700;

/** The panel's display with two channels whose rings hold a moving, uneven line. */
std::unique_ptr<ondrel::AudioVisualiserComponent> makeFilledDisplay()
{
    auto visualiser = std::make_unique<ondrel::AudioVisualiserComponent> (1);
    visualiser->clear();
    // 130 blocks are pushed below, more than these 128 entries, so each ring has wrapped and every
    // entry holds a stored range.
    visualiser->setBufferSize (128);
    visualiser->setNumChannels (2);
    visualiser->setSize (displayWidth, displayHeight);

    juce::AudioBuffer<float> block (2, 256);
    juce::Random random (7);

    for (int b = 0; b < 130; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                block.setSample (c, i, 0.4f * std::sin ((float) (b + c * 20) * 0.15f) + 0.1f * random.nextFloat());

        visualiser->pushBuffer (block);
    }

    return visualiser;
}

/** One repaint of the display at the editor's size: 700 px is scale 1, 630 px scale 0.9. */
void BM_VisualiserFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceForComponents;
    // The argument is the editor width. An argument of 630 gives 630 / 700 = 0.9, so the image is
    // 261 x 135 pixels.
    const auto scale = (float) state.range (0) / (float) panelWidth;
    auto visualiser = makeFilledDisplay();
    juce::Image image (juce::Image::ARGB,
                       juce::roundToInt ((float) displayWidth * scale),
                       juce::roundToInt ((float) displayHeight * scale), true);

    for (auto _ : state)
    {
        // The display is not opaque and only draws lines over what is already there, so each frame
        // starts from a cleared image.
        image.clear (image.getBounds());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        visualiser->paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (100, 50));
    }
}
BENCHMARK (BM_VisualiserFrame)->Arg (700)->Arg (630)->Unit (benchmark::kMicrosecond);

/** What the audio thread pays per display block: two channels folded into their rings. */
void BM_VisualiserPushBuffer (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceForComponents;
    const auto numSamples = (int) state.range (0);
    auto visualiser = makeFilledDisplay();
    juce::AudioBuffer<float> block (2, numSamples);
    juce::Random random (9);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (c, i, random.nextFloat() - 0.5f);

    for (auto _ : state)
    {
        visualiser->pushBuffer (block);
        // Nothing reads the rings inside the loop, so ClobberMemory keeps their stores from being
        // treated as dead.
        benchmark::ClobberMemory();
    }
}
// Each push writes its length into samplesPerBlock, so the ranges started during the timed pushes
// cover 512 or 64 samples.
BENCHMARK (BM_VisualiserPushBuffer)->Arg (512)->Arg (64)->Unit (benchmark::kNanosecond);
} // namespace
