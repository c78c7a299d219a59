#pragma once

#include "WindowFocus.h"
#include "framework/lookandfeel/QVRImageLoader.h"
#include "tools/host/HostXErrors.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>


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

namespace widgettest
{

/** Mouse events delivered through a window's peer, as the windowing system delivers them, so
    hit tests, mouse-over state, click counting and focus all take JUCE's real path. The X
    pointer itself stays where it is: ctest runs test processes side by side on one display,
    and moving the shared pointer across their windows would send them crossing events. */
class PeerMouse
{
public:
    // Each mouse starts well after the last one's events, so no click of an earlier test can
    // count towards a double click, and away from every control, so its first move is a move.
    explicit PeerMouse (juce::Component& windowToUse) : window (windowToUse) { pause(); }

    /** Lets enough time pass that the next click starts a new click count. */
    void pause()
    {
        time += 10000;
        move ({ 1.0f, 1.0f });
    }

    void move (juce::Point<float> p, juce::ModifierKeys keys = {})       { send (p, keys); }
    void down (juce::Point<float> p, juce::ModifierKeys keys = {})       { send (p, keys.withFlags (button)); }
    void drag (juce::Point<float> p, juce::ModifierKeys keys = {})       { send (p, keys.withFlags (button)); }
    void up (juce::Point<float> p, juce::ModifierKeys keys = {})         { send (p, keys); }

    void click (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        down (p, keys);
        up (p, keys);
    }

    void doubleClick (juce::Point<float> p)
    {
        click (p);
        click (p);
    }

    /** The button that down and drag hold; the left one unless changed. */
    int button = juce::ModifierKeys::leftButtonModifier;

private:
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        // JUCE reads the keyboard modifiers from its global state and the buttons from the event.
        juce::ModifierKeys::currentModifiers = mods;

        auto* peer = window.getPeer();
        jassert (peer != nullptr);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                ++time);
        juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
    }

    juce::Component& window;
    static inline juce::int64 time = juce::Time::currentTimeMillis();
};

/** A window on the desktop of the given size, holding the keyboard focus as a window a user
    works in does. */
struct TestWindow : juce::Component
{
    TestWindow (int width, int height)
    {
        ondrel::ignoreXErrorsAsAHostDoes();
        setOpaque (true);
        setBounds (50, 50, width, height);
        addToDesktop (0);
        setVisible (true);
        EXPECT_TRUE (giveWindowFocus (*this));
    }

    ~TestWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

/** Every value change and gesture edge of one parameter, in order: 'b' begin, 'v' value, 'e' end. */
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    explicit GestureRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { events += 'v'; }
    void parameterGestureChanged (int, bool starting) override { events += starting ? 'b' : 'e'; }

    /** True when the record is exactly one gesture holding at least one value change. */
    bool isOneGestureWithValues() const
    {
        return events.length() >= 3 && events.startsWithChar ('b') && events.endsWithChar ('e')
            && events.substring (1, events.length() - 1).containsOnly ("v");
    }

    juce::AudioProcessorParameter& parameter;
    juce::String events;
};

} // namespace widgettest
