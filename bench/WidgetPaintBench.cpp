// Paint speed of the framework widgets with the software renderer: one frame of the big knob
// (plain and greyed), a toggle with its text and a value bubble, at Large (100) and Medium (90)
// scale, as the product's editor draws them through its transform.

#include "framework/lookandfeel/QVRImageLoader.h"
#include "framework/lookandfeel/QVRLookAndFeel.h"
#include "framework/widgets/QVRSimpleImageButtonWithText.h"
#include "framework/widgets/QVRSlider.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

namespace
{

float scaleOf (const benchmark::State& state)
{
    return (float) state.range (0) / 100.0f;
}

juce::Image canvasFor (int width, int height, float scale)
{
    return juce::Image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale),
                        true, juce::SoftwareImageType());
}

/** The big knob strip under the product's name, and a knob drawn from it. */
struct KnobBench
{
    KnobBench()
    {
        juce::QVRImageLoader::getInstance()->addImage ("BIG_KNOB_STRIP_RES", OndrelBinary::knob_big_strip_png,
                                                       OndrelBinary::knob_big_strip_pngSize);
        lookAndFeel = std::make_unique<juce::QVRLookAndFeel> ("BIG_KNOB_STRIP_RES", 101);
        slider.setSize (158, 158);
    }

    std::unique_ptr<juce::QVRLookAndFeel> lookAndFeel;
    juce::QVRSlider slider;
};

void paintKnob (benchmark::State& state, bool desaturated)
{
    KnobBench bench;
    bench.slider.drawDesaturated = desaturated;
    const auto scale = scaleOf (state);
    auto canvas = canvasFor (158, 158, scale);
    float position = 0.0f;

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        bench.lookAndFeel->drawRotarySlider (g, 0, 0, 158, 158, position, 0.0f, 1.0f, bench.slider);
        position = position >= 1.0f ? 0.0f : position + 0.01f;
    }
}

void BM_KnobFrame (benchmark::State& state) { paintKnob (state, false); }
BENCHMARK (BM_KnobFrame)->ArgName ("percent")->Arg (100)->Arg (90)->Unit (benchmark::kMicrosecond);

void BM_KnobFrameDesaturated (benchmark::State& state) { paintKnob (state, true); }
BENCHMARK (BM_KnobFrameDesaturated)->ArgName ("percent")->Arg (100)->Arg (90)->Unit (benchmark::kMicrosecond);

/** The product's toggle: 113 x 133 pictures with a caption, switched on. */
void BM_ToggleWithText (benchmark::State& state)
{
    const auto off = juce::ImageCache::getFromMemory (OndrelBinary::toggle_off_png, OndrelBinary::toggle_off_pngSize);
    const auto on = juce::ImageCache::getFromMemory (OndrelBinary::toggle_on_png, OndrelBinary::toggle_on_pngSize);

    juce::QVRSimpleImageButtonWithText toggle;
    toggle.setImages (true, true, true, off, 1.0f, {}, off, 1.0f, {}, on, 1.0f, {}, 0.0f);
    toggle.setSize (113, 133);
    toggle.buttonText = "DOUBLE";
    toggle.textFont = juce::Font (16.0f);
    toggle.textOffColour = juce::Colour (0xFF8A8A90);
    toggle.textOnColour = juce::Colours::white;
    toggle.setToggleState (true, juce::dontSendNotification);

    const auto scale = scaleOf (state);
    auto canvas = canvasFor (113, 133, scale);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        toggle.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_ToggleWithText)->ArgName ("percent")->Arg (100)->Arg (90)->Unit (benchmark::kMicrosecond);

/** A knob's value bubble with the framework's look: outline, half-transparent fill and text;
    argument 1 paints the whole component with the drop shadow that every JUCE bubble casts,
    0 the bubble itself. */
void BM_ValueBubble (benchmark::State& state)
{
    const auto withShadow = state.range (0) != 0;
    juce::QVRLookAndFeel lookAndFeel ({}, 0);
    juce::Component parent;
    parent.setSize (400, 400);

    juce::QVRSlider slider;
    slider.setRange (0.0, 100.0, 0.1);
    slider.setValue (42.5);
    slider.setLookAndFeel (&lookAndFeel);
    parent.addAndMakeVisible (slider);
    slider.setBounds (100, 100, 158, 158);
    slider.ownBubbleEnabled = true;
    slider.popupParent = &parent;
    slider.popupPlacement = juce::BubbleComponent::below;
    slider.showPopupDisplay();

    auto& bubble = *slider.ownBubble;
    auto canvas = canvasFor (bubble.getWidth(), bubble.getHeight(), 1.0f);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);

        if (withShadow)
            bubble.paintEntireComponent (g, false);
        else
            bubble.paint (g);
    }

    slider.ownBubble.reset();
    slider.setLookAndFeel (nullptr);
}
BENCHMARK (BM_ValueBubble)->ArgName ("shadow")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

} // namespace
