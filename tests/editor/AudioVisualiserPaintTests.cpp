/*
 * Paints an AudioVisualiserComponent into an image, with no window, and checks its pixels. The
 * tests cover where the line sits for a level, its colours and glow, the frame, the empty side
 * margins, and a pixel match against the same line drawn with JUCE's strokes and drop shadow.
 * Display fills a 128-entry ring with blocks of one value, lineCentre finds a line's row by alpha,
 * and countPaintedPixels checks that areas stay empty. The last test puts the component on the
 * desktop and counts its paints.
 */
#include "MessagePump.h"
#include "editor/AudioVisualiserComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using ondrel::AudioVisualiserComponent;

namespace
{
constexpr int displayWidth = 290;
constexpr int displayHeight = 150;

/** The panel's display: 290 × 150, a ring of 128 entries, filled with blocks of one value. */
struct Display
{
    // Setting the channel count after clear and the ring size gives each record a fresh, empty
    // ring of 128 with its index at 0.
    Display (int numChannels, float value)
    {
        visualiser.clear();
        visualiser.setBufferSize (128);
        visualiser.setNumChannels (numChannels);
        visualiser.setSize (displayWidth, displayHeight);

        // 129 blocks replace every entry, the silent start included.
        juce::AudioBuffer<float> block (numChannels, 64);
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), value, 64);
        // A zero value pushes nothing, since the cleared ring already holds zero ranges. Each
        // block of 64 stores the previous block's range at its first sample. So 130 pushes store
        // the silent start and then 129 block ranges, with the last block left pending.
        for (int i = 0; i < 130 && value != 0.0f; ++i)
            visualiser.pushBuffer (block);
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, displayWidth, displayHeight, true);
        juce::Graphics g (image);
        visualiser.paint (g);
        return image;
    }

    AudioVisualiserComponent visualiser { 1 };
};

/** Alpha-weighted mean row of one column between two rows: where the line sits. */
double lineCentre (const juce::Image& image, int x, int firstRow, int endRow)
{
    double weight = 0.0, sum = 0.0;

    for (int y = firstRow; y < endRow; ++y)
    {
        const auto alpha = image.getPixelAt (x, y).getFloatAlpha();
        weight += alpha;
        // Weighting each row's centre (y + 0.5) by its alpha gives the line's vertical centre to a
        // fraction of a pixel. A column with nothing painted gives −1.
        sum += alpha * (y + 0.5);
    }

    return weight > 0.0 ? sum / weight : -1.0;
}

int countPaintedPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int painted = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                ++painted;

    return painted;
}

// Strips 20 pixels wide at both sides, which the tests expect to stay unpainted; the reference
// line below is clipped to x 20 to 270 to match.
const juce::Rectangle<int> leftMargin { 0, 0, 20, displayHeight };
const juce::Rectangle<int> rightMargin { displayWidth - 20, 0, 20, displayHeight };
} // namespace

TEST (AudioVisualiserPaint, LineSitsWhereItsMaximumMapsTo)
{
    // One channel: the band is (0, 38, 290, 150); a maximum m lies at 38 + 150 × (1 − m) / 2.
    // Two channels: bands (0, 19, 290, 75) and (0, 94, 290, 75).
    struct Case { const char* name; int channels; float value; double expectedTop; double expectedBottom; };
    // Example: −0.2 on one channel gives 38 + 150 × 1.2 / 2 = 128, and half scale in the upper of
    // two bands gives 19 + 75 × 0.5 / 2 = 37.75. expectedBottom is only read for two channels.
    const Case cases[] = {
        { "silent, one channel", 1, 0.0f, 38.0 + 75.0, -1.0 },
        { "half, one channel", 1, 0.5f, 38.0 + 37.5, -1.0 },
        { "full, one channel", 1, 1.0f, 38.0, -1.0 },
        { "negative, one channel", 1, -0.2f, 38.0 + 75.0 * 1.2, -1.0 },
        { "silent, two channels", 2, 0.0f, 19.0 + 37.5, 94.0 + 37.5 },
        { "half, two channels", 2, 0.5f, 19.0 + 18.75, 94.0 + 18.75 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Display display (c.channels, c.value);
        const auto image = display.paint();

        for (const int x : { 40, 145, 250 })
        {
            SCOPED_TRACE (x);

            if (c.channels == 1)
            {
                EXPECT_NEAR (lineCentre (image, x, 0, displayHeight), c.expectedTop, 0.1);
            }
            else
            {
                // Row 94 is where the lower band starts, so each part of the image holds one
                // channel's line.
                EXPECT_NEAR (lineCentre (image, x, 0, 94), c.expectedTop, 0.1);
                EXPECT_NEAR (lineCentre (image, x, 94, displayHeight), c.expectedBottom, 0.1);
            }
        }

        EXPECT_EQ (countPaintedPixels (image, leftMargin), 0);
        EXPECT_EQ (countPaintedPixels (image, rightMargin), 0);
    }
}

TEST (AudioVisualiserPaint, LineHasItsCoreColourAndGlow)
{
    Display display (1, 0.0f);
    const auto image = display.paint();

    // The 1.6 core covers rows 112 and 113 to 80 %, over the 2.0 stroke and the glow.
    const auto core = image.getPixelAt (145, 112);
    // Silence puts the line at row 113 (38 + 75), so rows 112 and 113 lie under the core.
    EXPECT_GT (core.getAlpha(), 240);
    EXPECT_GT (core.getRed(), 0xe0);
    EXPECT_GT (core.getBlue(), 0xe0);

    // The glow reaches a few pixels beyond the strokes, fading, in purple.
    const auto glow = image.getPixelAt (145, 116);
    EXPECT_GT (glow.getAlpha(), 0);
    // 0x82 is the alpha of the glow colour that the reference test below gives its drop shadow, so
    // a glow pixel must show less than that.
    EXPECT_LT (glow.getAlpha(), 0x82);
    EXPECT_GT (glow.getBlue(), glow.getGreen());
    EXPECT_EQ (image.getPixelAt (145, 124).getAlpha(), 0);
}

TEST (AudioVisualiserPaint, FrameIsDrawnInItsColourWhateverTheLine)
{
    struct Case { const char* name; bool drawing; juce::Colour frame; bool lineExpected; bool frameExpected; };
    const Case cases[] = {
        { "line, transparent frame", true, juce::Colour (0x00000000), true, false },
        { "line and frame", true, juce::Colour (0xff808080), true, true },
        { "frame only", false, juce::Colour (0xff808080), false, true },
        { "nothing", false, juce::Colour (0x00000000), false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Display display (1, 0.0f);
        display.visualiser.drawingEnabled = c.drawing;
        display.visualiser.frameColour = c.frame;
        const auto image = display.paint();

        // Pixel (145, 112) lies under the silent line's core, so whether it is painted shows
        // whether the line was drawn.
        EXPECT_EQ (image.getPixelAt (145, 112).getAlpha() != 0, c.lineExpected);

        // The frame (21, 1, 248, 148) drawn 2 thick: its left edge covers x 20 to 22.
        for (const auto& point : { juce::Point<int> (21, 60), { 145, 1 }, { 268, 60 }, { 145, 148 } })
        {
            SCOPED_TRACE (point.toString());
            const auto pixel = image.getPixelAt (point.x, point.y);

            // A fully covered frame pixel must equal the frame colour exactly, with nothing of the
            // line or glow blended in.
            if (c.frameExpected)
                EXPECT_EQ (pixel, c.frame);
            else
                EXPECT_EQ (pixel.getAlpha(), 0);
        }

        // Rows 4 to 103 lie above the silent line and its glow, so nothing else is expected to be
        // painted inside the frame, not even the default black background.
        EXPECT_EQ (countPaintedPixels (image, { 24, 4, 242, 100 }), 0);
        EXPECT_EQ (countPaintedPixels (image, leftMargin), 0);
        EXPECT_EQ (countPaintedPixels (image, rightMargin), 0);
    }
}

TEST (AudioVisualiserPaint, NoChannelsDrawsOnlyTheFrame)
{
    // With no channels there is no line, so the whole interior must stay empty while the frame is
    // still drawn.
    Display display (0, 0.0f);
    display.visualiser.frameColour = juce::Colour (0xff808080);
    const auto image = display.paint();

    EXPECT_EQ (countPaintedPixels (image, { 24, 4, 242, 142 }), 0);
    EXPECT_EQ (image.getPixelAt (21, 60), juce::Colour (0xff808080));
}

TEST (AudioVisualiserPaint, NewestEntryIsAtTheRightOfTheLine)
{
    Display display (1, 0.0f);

    // 100 silent blocks, then 28 at full scale: the right part of the line rises to the top.
    juce::AudioBuffer<float> silent (1, 32), loud (1, 32);
    silent.clear();
    juce::FloatVectorOperations::fill (loud.getWritePointer (0), 1.0f, 32);
    // The block length becomes 32. The 29th loud push exists only so that its first sample stores
    // the 28th loud range. After 129 stores in a ring of 128 the index ends at 1, and the loud
    // entries sit at indices 102 to 127, 0 and 1.
    for (int i = 0; i < 100; ++i)
        display.visualiser.pushBuffer (silent);
    for (int i = 0; i < 29; ++i)
        display.visualiser.pushBuffer (loud);

    const auto image = display.paint();
    // x 100 maps to position i = 100 × 128 / 290 ≈ 44, a silent entry at row 113. x 260 gives i ≈
    // 115, a loud entry at row 38.
    EXPECT_NEAR (lineCentre (image, 100, 0, displayHeight), 113.0, 0.1);
    EXPECT_NEAR (lineCentre (image, 260, 0, displayHeight), 38.0, 0.1);
}

TEST (AudioVisualiserPaint, MatchesALineDrawnWithJucesShadowAndStrokes)
{
    Display display (1, 0.0f);
    juce::AudioBuffer<float> block (1, 48);
    // 140 blocks of 48 samples replace every entry with a slowly changing sine, so the line has
    // slopes and turns for the strokes' joins to cover.
    for (int b = 0; b < 140; ++b)
    {
        for (int i = 0; i < 48; ++i)
            block.setSample (0, i, 0.6f * std::sin ((float) b * 0.2f + (float) i * 0.01f));
        display.visualiser.pushBuffer (block);
    }
    const auto image = display.paint();

    // The same line built straight in pixels: entry (next + i) mod 128 at x = i × 290 / 128.
    const auto* channel = display.visualiser.getChannel (0);
    juce::Path line;
    for (int i = 0; i < 128; ++i)
    {
        const auto maximum = channel->getLevel ((channel->getNextSample() + i) % 128).getEnd();
        const juce::Point<float> point ((float) i * 290.0f / 128.0f, 38.0f + 150.0f * (1.0f - maximum) / 2.0f);
        if (i == 0)
            line.startNewSubPath (point);
        else
            line.lineTo (point);
    }

    juce::Image expected (juce::Image::ARGB, displayWidth, displayHeight, true);
    {
        juce::Graphics g (expected);
        g.reduceClipRegion (20, 0, 250, 150);
        juce::Path glow;
        // The glow is a drop shadow of the line's 3.6-wide outline. It is drawn first, then the
        // 2.0 stroke, then the 1.6 core on top.
        juce::PathStrokeType (3.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (glow, line);
        juce::DropShadow (juce::Colour (0x826f26ff), 4, {}).drawForPath (g, glow);
        g.setColour (juce::Colour (0xff6f26ff));
        g.strokePath (line, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        g.setColour (juce::Colour (0xfffed2fe));
        g.strokePath (line, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    int worst = 0;
    for (int y = 0; y < displayHeight; ++y)
        for (int x = 0; x < displayWidth; ++x)
        {
            // Premultiplied, so a faint pixel's colour counts only as much as it shows.
            const auto a = image.getPixelAt (x, y).getPixelARGB(), b = expected.getPixelAt (x, y).getPixelARGB();
            worst = std::max ({ worst, std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                                std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
        }

    // worst is the largest difference over every pixel and channel, so a single pixel more than 3
    // levels out of 255 fails the test.
    EXPECT_LE (worst, 3);
}

TEST (AudioVisualiserPaint, TimerRepaintsWhenSomethingNewIsToBeShown)
{
    struct CountingVisualiser : AudioVisualiserComponent
    {
        CountingVisualiser() : AudioVisualiserComponent (1) {}
        void paint (juce::Graphics& g) override { ++paints; AudioVisualiserComponent::paint (g); }
        int paints = 0;
    };

    CountingVisualiser visualiser;
    visualiser.setBufferSize (128);
    visualiser.setSize (displayWidth, displayHeight);
    visualiser.setTopLeftPosition (300, 300);
    // On the desktop the component's own timer and the window system drive its paints; counting
    // starts only after the first paint has arrived.
    visualiser.addToDesktop (0);
    visualiser.setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return visualiser.paints > 0; }));

    // After the window system's first exposures (and the repaint that completes a partial one)
    // the picture is left as it is: some stretch of six timer periods passes without a paint.
    constexpr auto refreshPeriodMs = 33;
    auto paints = -1;
    // paints starts at −1 so that the loop runs at least once. The loop ends after a stretch of
    // six periods with no new paint, or after 20 stretches, and the check below fails if paints
    // were still arriving.
    for (int stretch = 0; stretch < 20 && paints != visualiser.paints; ++stretch)
    {
        paints = visualiser.paints;

        for (int tick = 0; tick < 6; ++tick)
            ASSERT_TRUE (waitForATickOf (refreshPeriodMs));

        // Delivers messages posted during the wait, so a paint already asked for is counted in
        // this stretch rather than in the next.
        pumpPostedMessages();
    }
    EXPECT_EQ (visualiser.paints, paints) << "still repainting with nothing new to show";

    juce::AudioBuffer<float> block (1, 64);
    block.clear();

    struct Change { const char* name; std::function<void()> apply; };
    // The changes apply in order, each on top of the ones before. Switching drawing on is a change
    // only because the previous change switched it off, and each one must bring at least one more
    // paint.
    const Change changes[] = {
        { "a new entry", [&] { visualiser.pushBuffer (block); } },
        { "drawing switched off", [&] { visualiser.drawingEnabled = false; } },
        { "frame colour", [&] { visualiser.frameColour = juce::Colour (0xff5a595d); } },
        { "drawing switched on", [&] { visualiser.drawingEnabled = true; } },
        { "two channels", [&] { visualiser.setNumChannels (2); } },
        { "another entry", [&] { visualiser.pushBuffer (block); } },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        paints = visualiser.paints;
        change.apply();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return visualiser.paints > paints; }));
    }
}
