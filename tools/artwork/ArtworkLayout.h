#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the panel places its children, in base units of the 700 x 700 panel; the background
// shapes its wells and grooves around these rectangles.
namespace ondrel::artwork::layout
{
    inline const juce::Rectangle<int> panel        { 0, 0, 700, 700 };
    inline const juce::Rectangle<int> logo         { 76, 28, 109, 16 };
    inline const juce::Rectangle<int> presetBar    { 200, 15, 300, 40 };
    inline const juce::Rectangle<int> makerLogo    { 23, 24, 39, 20 };
    inline const juce::Rectangle<int> bypass       { 554, 23, 55, 20 };
    inline const juce::Rectangle<int> resize       { 652, 24, 20, 20 };
    inline const juce::Rectangle<int> help         { 620, 23, 20, 20 };
    inline const juce::Rectangle<int> visualiser   { 380, 125, 290, 150 };
    inline const juce::Rectangle<int> depthKnob    { 46, 121, 158, 158 };
    inline const juce::Rectangle<int> rateKnob     { 222, 196, 82, 82 };
    inline const juce::Rectangle<int> filterKnob   { 46, 343, 158, 158 };
    inline const juce::Rectangle<int> sensKnob     { 222, 418, 82, 82 };
    inline const juce::Rectangle<int> noiseSlider  { 47, 568, 256, 24 };
    inline const juce::Rectangle<int> smoothSlider { 400, 303, 250, 24 };
    inline const juce::Rectangle<int> inSlider     { 428, 390, 24, 205 };
    inline const juce::Rectangle<int> outSlider    { 518, 390, 24, 205 };
    inline const juce::Rectangle<int> mixSlider    { 603, 390, 24, 205 };
    inline const juce::Rectangle<int> doubleToggle { 207, 73, 113, 133 };
    inline const juce::Rectangle<int> highPassToggle { 207, 295, 113, 133 };
    inline const juce::Rectangle<int> hintBar      { 0, 650, 700, 50 };

    // Inside the preset bar: previous, next and save buttons.
    inline const juce::Point<int> presetPrevOffset { 224, 13 };
    inline const juce::Point<int> presetNextOffset { 247, 13 };
    inline const juce::Point<int> presetSaveOffset { 270, 13 };

    // The toggles only answer inside their bounds shrunk by these margins.
    constexpr int toggleHitInsetX = 15;
    constexpr int toggleHitInsetY = 45;

    // Sizes of the pictures.
    constexpr int bigKnobSize = 158;
    constexpr int smallKnobSize = 82;
    constexpr int knobFrames = 101;

    // The rotary sweep: from about 7 o'clock to 5 o'clock, clockwise from 12 o'clock.
    constexpr float sweepStart = -juce::MathConstants<float>::pi * 150.0f / 180.0f;
    constexpr float sweepEnd   =  juce::MathConstants<float>::pi * 150.0f / 180.0f;

    // The toggle cap that matches the toggle's hit area.
    inline juce::Rectangle<float> toggleCap()
    {
        return juce::Rectangle<float> (0.0f, 0.0f, 113.0f, 133.0f)
                   .reduced ((float) toggleHitInsetX, (float) toggleHitInsetY)
                   .withTrimmedLeft (1.0f).withTrimmedTop (1.0f);
    }
}
