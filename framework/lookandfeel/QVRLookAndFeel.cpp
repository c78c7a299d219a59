/*
 * Draws the framework's sliders and value bubbles from images and public settings. The constructor
 * fetches a knob film strip from the image registry and records its frame geometry.
 * drawRotarySlider then uses knobFrame to pick one frame per value, taking the alternate strip
 * while the mouse is over the slider or dragging it. With no strip it falls back to
 * LookAndFeel_V2's knob. Linear sliders draw a track image clipped at the value and a thumb image
 * placed along the travel. Sliders that are QVRSlider instances can override thumb size, popup
 * placement and greying, and other sliders get the defaults.
 */
#include "framework/lookandfeel/QVRLookAndFeel.h"

#include "framework/lookandfeel/QVRImageLoader.h"
#include "framework/widgets/QVRSlider.h"

#include <cmath>

namespace juce
{

namespace
{
// Pixel positions come from float arithmetic on the caller's bounds; a value outside int's
// range (or NaN) would be undefined to convert, and no such position can be drawn anyway.
int truncateToPixel (float value) noexcept
{
    // Non-finite values map to 0, and finite ones are clamped to ±1e8 before the cast truncates
    // toward zero. So -0.7 gives 0 and 12.9 gives 12.
    if (! std::isfinite (value))
        return 0;

    return (int) jlimit (-1.0e8f, 1.0e8f, value);
}

// Yields null for plain Slider objects, so every QVRSlider-specific setting below is skipped for
// them.
const QVRSlider* asQVRSlider (const Slider& slider) noexcept
{
    return dynamic_cast<const QVRSlider*> (&slider);
}

// An invalid Image results when the registry has no instance, which the constructor treats like an
// unknown name.
Image fetchRegistered (const String& name)
{
    if (auto* registry = QVRImageLoader::getInstance())
        return registry->getImage (name, {});

    return {};
}
} // namespace

QVRLookAndFeel::QVRLookAndFeel (const String& imageName, int frames)
{
    auto strip = fetchRegistered (imageName);
    auto alternate = fetchRegistered (imageName);

    // A strip without pictures would divide by zero below, so it counts as no strip.
    if (strip.isValid() && frames > 0)
    {
        // The hover strip falls back to the normal one, so knobFrame has a valid picture to clip
        // from either strip.
        if (! alternate.isValid())
            alternate = strip;

        knobStrip = strip;
        alternateKnobStrip = alternate;
        numFrames = frames;
        stripIsHorizontal = false;
        frameWidth = strip.getWidth();
        // Integer division: a 6400 px tall strip with 64 frames gives 100 px frames, and any
        // leftover rows at the bottom are never shown.
        frameHeight = strip.getHeight() / frames;
    }

    setColour (TooltipWindow::textColourId, Colours::white);
}

QVRLookAndFeel::~QVRLookAndFeel()
{
    trackImage = {};
    thumbImage = {};
    alternateKnobStrip = {};
    knobStrip = {};
}

void QVRLookAndFeel::drawBubble (Graphics& g, BubbleComponent&, const Point<float>&, const Rectangle<float>& body)
{
    g.setColour (bubbleFillColour);
    // setOpacity scales the alpha of the colour just set. The later setColour for the outline
    // replaces that colour, so the fill opacity never reaches the outline.
    g.setOpacity (bubbleFillOpacity);

    // The fill is inset 0.1 px on each side to stay inside the outline stroke. jmax keeps its size
    // at zero for bodies narrower than 0.2 px.
    const Rectangle<float> inner (body.getX() + 0.1f, body.getY() + 0.1f,
                                  jmax (0.0f, body.getWidth() - 0.2f), jmax (0.0f, body.getHeight() - 0.2f));

    if (bubbleCornerRadius > 0)
        g.fillRoundedRectangle (inner, (float) bubbleCornerRadius);
    else
        g.fillRect (inner);

    g.setColour (bubbleOutlineColour);

    if (bubbleCornerRadius > 0)
        g.drawRoundedRectangle (body, (float) bubbleCornerRadius, bubbleOutlineThickness);
    else
        g.drawRect (body, bubbleOutlineThickness);
}

void QVRLookAndFeel::drawLinearSliderBackground (Graphics& g, int x, int, int width, int height,
                                                 float sliderPos, float, float, Slider::SliderStyle, Slider& slider)
{
    // An empty travel has no proportion to draw.
    if (! trackImage.isValid() || width == x)
        return;

    auto thumbWidth = thumbImage.isValid() ? thumbImage.getWidth() : 0;

    if (const auto* qvrSlider = asQVRSlider (slider); qvrSlider != nullptr && qvrSlider->thumbWidthOverride != -1)
        thumbWidth = qvrSlider->thumbWidthOverride;

    // Integer halving, so a 21 px thumb gives half 10. Example with x 0, width 200, thumb 20 and
    // trackMargin 5: start is 15 and end is 185. Then sliderPos 100 gives clip 100*170/200+15 =
    // 100, so the left 100 columns of the track show.
    const auto half = (float) (thumbWidth / 2);
    const auto start = (float) x + half + (float) trackMargin;
    const auto end = (float) width - half - (float) trackMargin;
    const auto clip = (sliderPos - (float) x) * (end - start) / (float) (width - x) + start;

    const auto scaled = trackImage.rescaled (width, height);
    const auto clipWidth = truncateToPixel (clip);
    // Source and destination share clipWidth because the image was rescaled to the slider's size
    // first, so columns map one to one.
    g.drawImage (scaled, 0, 0, clipWidth, height, 0, 0, clipWidth, scaled.getHeight());
}

void QVRLookAndFeel::drawLinearSliderThumb (Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float, float, Slider::SliderStyle, Slider& slider)
{
    if (! thumbImage.isValid())
        return;

    // An override of -1 keeps the image's own size, and any other value stretches the image to it.
    auto thumbWidth = thumbImage.getWidth();
    auto thumbHeight = thumbImage.getHeight();

    if (const auto* qvrSlider = asQVRSlider (slider))
    {
        if (qvrSlider->thumbWidthOverride != -1)
            thumbWidth = qvrSlider->thumbWidthOverride;
        if (qvrSlider->thumbHeightOverride != -1)
            thumbHeight = qvrSlider->thumbHeightOverride;
    }

    const auto style = slider.getSliderStyle();

    if (style == Slider::LinearHorizontal)
    {
        if (width == x)
            return;

        const auto half = thumbWidth / 2;
        const auto start = (float) (x + half + trackMargin);
        const auto end = (float) (width - half - trackMargin);
        // The value maps into the travel inset by half a thumb plus trackMargin at both ends. Half
        // is then subtracted so pos is the thumb's left edge rather than its centre.
        const auto pos = (sliderPos - (float) x) * (end - start) / (float) (width - x) + start - (float) half;
        g.drawImage (thumbImage, truncateToPixel (pos), y + thumbOffset, thumbWidth, thumbHeight,
                     0, 0, thumbImage.getWidth(), thumbImage.getHeight());
        return;
    }

    // Both remaining branches divide by height - y.
    if (height == y)
        return;

    if (style == Slider::LinearVertical)
    {
        const auto half = thumbHeight / 2;
        const auto start = (float) (y + half + trackMargin);
        const auto end = (float) (height - half - trackMargin);
        const auto pos = (sliderPos - (float) y) * (end - start) / (float) (height - y) + start - (float) half;
        g.drawImage (thumbImage, x + thumbOffset, truncateToPixel (pos), thumbWidth, thumbHeight,
                     0, 0, thumbImage.getWidth(), thumbImage.getHeight());
        return;
    }

    // Any other style draws the thumb unscaled at x, centred by half the image's own height.
    // Overrides, trackMargin and thumbOffset don't apply here.
    const auto half = (float) thumbImage.getHeight() * 0.5f;
    const auto pos = (sliderPos - (float) y) * (((float) height - half) - ((float) y + half)) / (float) (height - y)
                   + ((float) y + half) - half;
    g.drawImageAt (thumbImage, x, truncateToPixel (pos));
}

Image QVRLookAndFeel::knobFrame (float sliderPosProportional, Slider& slider) const
{
    // Example with 64 frames: proportion 0.5 gives 63*0.5 = 31.5, truncated to frame 31. A
    // frameOffset of 2 moves it to 33, clamped to 0..63. invertRotary makes proportion 0 show the
    // last frame.
    const auto proportion = invertRotary ? 1.0f - sliderPosProportional : sliderPosProportional;
    auto index = truncateToPixel ((float) (numFrames - 1) * proportion);

    if (frameOffset != 0)
        index = jlimit (0, numFrames - 1, index + frameOffset);

    const auto source = stripIsHorizontal ? Rectangle<int> (index * frameWidth, 0, frameWidth, frameHeight)
                                          : Rectangle<int> (0, index * frameHeight, frameWidth, frameHeight);

    // The same source rectangle is cut from whichever strip is chosen, so both strips are read
    // with knobStrip's frame geometry.
    const auto& strip = slider.isMouseOverOrDragging() ? alternateKnobStrip : knobStrip;
    return strip.getClippedImage (source);
}

void QVRLookAndFeel::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                       float rotaryStartAngle, float rotaryEndAngle, Slider& slider)
{
    // numFrames stays 0 when the constructor found no usable strip, so JUCE's own knob is drawn
    // then.
    if (numFrames <= 0)
    {
        LookAndFeel_V2::drawRotarySlider (g, x, y, width, height, sliderPosProportional,
                                          rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    auto picture = knobFrame (sliderPosProportional, slider);

    // The clipped picture shares the registry strip's pixels, so greying must work on a copy.
    if (const auto* qvrSlider = asQVRSlider (slider);
        qvrSlider != nullptr && qvrSlider->drawDesaturated && picture.isValid())
    {
        picture = picture.createCopy();
        picture.desaturate();
    }

    // knobPlacement decides how the frame fits the slider's bounds. The default stretchToFit fills
    // them whatever the aspect ratio.
    g.drawImage (picture, Rectangle<float> ((float) x, (float) y, (float) width, (float) height), knobPlacement);
}

int QVRLookAndFeel::getSliderThumbRadius (Slider&)
{
    // JUCE insets a slider's travel by this radius. Zero leaves the whole bounds to the drawing
    // code above, which does its own inset by half the thumb and trackMargin.
    return 0;
}

Font QVRLookAndFeel::getSliderPopupFont (Slider&)
{
    return Font (popupFontHeight);
}

int QVRLookAndFeel::getSliderPopupPlacement (Slider& slider)
{
    // A QVRSlider chooses its own bubble placement, and any other slider gets its bubble above.
    if (const auto* qvrSlider = asQVRSlider (slider))
        return qvrSlider->popupPlacement;

    return BubbleComponent::above;
}

Slider::SliderLayout QVRLookAndFeel::getSliderLayout (Slider& slider)
{
    return LookAndFeel_V2::getSliderLayout (slider);
}

} // namespace juce
