#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ondrel::artwork
{

/** Paints the product logo: the product name set in the embedded typeface, light on the dark
    top band, fitted to the logo's picture size. */
class LogoPainter
{
public:
    explicit LogoPainter (juce::Typeface::Ptr typeface);

    juce::Image paintProductLogo() const;

private:
    juce::Typeface::Ptr typeface;
};

} // namespace ondrel::artwork
