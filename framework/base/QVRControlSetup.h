#pragma once

#include "framework/widgets/QVRSimpleImageButton.h"
#include "framework/widgets/QVRSlider.h"

#include <functional>

/** The two functions that put a parameter-bound slider or image button into its parent with
    the framework's standard behaviour. The editor base fills them; a product panel keeps a
    pointer to them for its life, which is shorter than the editor's.
*/
struct QVRControlSetup
{
    std::function<void (juce::QVRSlider&, juce::Component*, juce::LookAndFeel*, juce::Slider::SliderStyle)> sliderSetup;
    std::function<void (juce::QVRSimpleImageButton&, juce::Component*, juce::Image&, juce::Image&, juce::Image&)> buttonSetup;
};
