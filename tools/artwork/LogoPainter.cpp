/*
 * Sets two words on one baseline as outlines, scales the pair as a whole into the logo's picture,
 * and fills each word in its own colour.
 */
#include "tools/artwork/LogoPainter.h"

#include "tools/artwork/ArtworkLayout.h"
#include "tools/artwork/ArtworkPalette.h"
#include "tools/artwork/PaintHelpers.h"

namespace ondrel::artwork
{

namespace
{
    constexpr float kerning = 0.14f;
    constexpr float fontHeight = 11.0f;
}

LogoPainter::LogoPainter (juce::Typeface::Ptr typefaceToUse)
    : typeface (std::move (typefaceToUse))
{
}

juce::Image LogoPainter::paintProductLogo() const
{
    auto image = makeCanvas (layout::logo.getWidth(), layout::logo.getHeight());
    juce::Graphics g (image);

    const auto font = juce::Font (typeface).withHeight (fontHeight).withExtraKerningFactor (kerning);
    const auto maker = textPath (font, "NORVESSA ");
    auto product = textPath (font, "ONDREL");
    // Shifting the second word by the first's width, trailing space included, lays them out as one
    // line.
    product.applyTransform (juce::AffineTransform::translation (font.getStringWidthFloat ("NORVESSA "), 0.0f));

    juce::Path both (maker);
    both.addPath (product);

    // Fit the whole name into the picture, centred, keeping the letters' proportions.
    const auto area = image.getBounds().toFloat().reduced (1.0f, 2.5f);
    // Both words are filled with this single transform, so they keep their relative placement and
    // proportions.
    const auto fit = both.getTransformToScaleToFit (area, true, juce::Justification::centred);

    g.setColour (palette::iconDown);
    g.fillPath (maker, fit);
    g.setColour (palette::teal);
    g.fillPath (product, fit);
    return image;
}

} // namespace ondrel::artwork
