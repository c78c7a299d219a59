#pragma once

#include "framework/QVRImageLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace widgettest
{

constexpr int stripFrames = 101;
constexpr int stripFrameSize = 4;

/** The colour of frame k of the test strip: its index can be read back from any pixel. */
inline juce::Colour frameColour (int k)
{
    return juce::Colour ((juce::uint8) k, (juce::uint8) (255 - k), (juce::uint8) 7);
}

/** A PNG of a 101-frame strip of 4 x 4 frames, each filled with frameColour of its index. It
    lives for the whole run, because JUCE's image cache keys decoded pictures by its address. */
inline const juce::MemoryBlock& testStripPng()
{
    static const juce::MemoryBlock block = []
    {
        juce::Image strip (juce::Image::ARGB, stripFrameSize, stripFrameSize * stripFrames, false, juce::SoftwareImageType());

        for (int k = 0; k < stripFrames; ++k)
            strip.clear ({ 0, k * stripFrameSize, stripFrameSize, stripFrameSize }, frameColour (k));

        juce::MemoryBlock data;
        juce::MemoryOutputStream stream (data, false);
        juce::PNGImageFormat().writeImageToStream (strip, stream);
        stream.flush();
        return data;
    }();

    return block;
}

inline const char* testStripName = "WIDGET_TEST_STRIP_RES";

/** Registers the test strip (and, when asked, the product's big strip) in the registry. */
inline void registerTestStrip()
{
    const auto& block = testStripPng();
    juce::QVRImageLoader::getInstance()->addImage (testStripName, block.getData(), (int) block.getSize());
}

/** The frame index that a drawn pixel shows, or -1 when it is not a frame colour. */
inline int frameIndexOf (juce::Colour c)
{
    const int k = c.getRed();
    return c.getAlpha() == 255 && c.getGreen() == 255 - k && c.getBlue() == 7 ? k : -1;
}

/** True when every pixel of the image is fully transparent. */
inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

inline juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

} // namespace widgettest
