#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The framework's look-and-feel: rotary knobs from a film strip held by the image registry,
    linear sliders from a track and a thumb image, and the value bubbles of sliders and buttons.
    Its settings are public members that the creator sets right after construction.
*/
class QVRLookAndFeel : public LookAndFeel_V3
{
public:
    /** Takes the knob strip registered as imageName, cut into frames pictures stacked top to
        bottom. An unknown name, or no pictures, leaves the look-and-feel drawing JUCE's knob. */
    QVRLookAndFeel (const String& imageName, int frames);
    ~QVRLookAndFeel() override;

    void drawBubble (Graphics&, BubbleComponent&, const Point<float>& tip, const Rectangle<float>& body) override;

    void drawLinearSliderBackground (Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     Slider::SliderStyle, Slider&) override;

    void drawLinearSliderThumb (Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                Slider::SliderStyle, Slider&) override;

    void drawRotarySlider (Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, Slider&) override;

    int getSliderThumbRadius (Slider&) override;
    Font getSliderPopupFont (Slider&) override;
    int getSliderPopupPlacement (Slider&) override;
    Slider::SliderLayout getSliderLayout (Slider&) override;

    Colour bubbleOutlineColour { 0xFFFFFF00 };
    Colour bubbleFillColour { 0xFF000000 };
    float bubbleFillOpacity = 0.5f;
    float bubbleOutlineThickness = 1.0f;
    int bubbleCornerRadius = 0;
    float popupFontHeight = 15.0f;
    int numFrames = 0;
    Image knobStrip;
    Image alternateKnobStrip;
    bool stripIsHorizontal = false;
    int frameWidth = 0;
    int frameHeight = 0;
    Image thumbImage;
    bool invertRotary = false;
    int frameOffset = 0;
    Image trackImage;
    int trackMargin = 0;
    int thumbOffset = 0;
    RectanglePlacement knobPlacement { RectanglePlacement::stretchToFit };

private:
    Image knobFrame (float sliderPosProportional, Slider&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRLookAndFeel)
};

} // namespace juce
