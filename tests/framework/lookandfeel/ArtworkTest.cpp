/*
 * Checks the artwork embedded in the binary against the sizes the panel layout expects and against
 * pictures drawn afresh from the committed font. The embeddedPictures table names each picture
 * with its data and listed size, embedded decodes one picture by name, and the tests probe pixels
 * for knob strip frames, pointer angles and toggle hit areas. The last test paints every picture
 * again with ArtworkSet into a temporary folder. It requires each one to match its committed file
 * under resources, and the preview to match its copy under docs, pixel for pixel.
 */
#include "TempFolder.h"
#include "tools/artwork/ArtworkSet.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Root of the source tree, taken from the build's ONDREL_SOURCE_DIR, and used to read the
// committed resources.
const juce::File sourceRoot { ONDREL_SOURCE_DIR };

juce::Image decode (const void* data, int size)
{
    // An undecodable buffer gives an invalid Image, which the tests catch with isValid.
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

struct EmbeddedPicture
{
    const char* name;
    const char* data;
    int size;
    // The size the layout expects, which the first test compares with the decoded picture.
    int width;
    int height;
};

// The pictures the panel embeds and the sizes its layout is built around.
const EmbeddedPicture embeddedPictures[] {
    { "background",         OndrelBinary::background_png,         OndrelBinary::background_pngSize,         700, 700 },
    { "logo",               OndrelBinary::logo_png,               OndrelBinary::logo_pngSize,               109, 16 },
    { "knob_big_strip",     OndrelBinary::knob_big_strip_png,     OndrelBinary::knob_big_strip_pngSize,     158, 158 * 101 },
    { "knob_small_strip",   OndrelBinary::knob_small_strip_png,   OndrelBinary::knob_small_strip_pngSize,   82, 82 * 101 },
    { "maker_normal",       OndrelBinary::maker_normal_png,       OndrelBinary::maker_normal_pngSize,       39, 20 },
    { "maker_over",         OndrelBinary::maker_over_png,         OndrelBinary::maker_over_pngSize,         39, 20 },
    { "maker_down",         OndrelBinary::maker_down_png,         OndrelBinary::maker_down_pngSize,         39, 20 },
    { "resize_normal",      OndrelBinary::resize_normal_png,      OndrelBinary::resize_normal_pngSize,      20, 20 },
    { "resize_over",        OndrelBinary::resize_over_png,        OndrelBinary::resize_over_pngSize,        20, 20 },
    { "resize_down",        OndrelBinary::resize_down_png,        OndrelBinary::resize_down_pngSize,        20, 20 },
    { "help_normal",        OndrelBinary::help_normal_png,        OndrelBinary::help_normal_pngSize,        20, 20 },
    { "help_over",          OndrelBinary::help_over_png,          OndrelBinary::help_over_pngSize,          20, 20 },
    { "help_down",          OndrelBinary::help_down_png,          OndrelBinary::help_down_pngSize,          20, 20 },
    { "bypass_normal",      OndrelBinary::bypass_normal_png,      OndrelBinary::bypass_normal_pngSize,      55, 20 },
    { "bypass_over",        OndrelBinary::bypass_over_png,        OndrelBinary::bypass_over_pngSize,        55, 20 },
    { "bypass_down",        OndrelBinary::bypass_down_png,        OndrelBinary::bypass_down_pngSize,        55, 20 },
    { "toggle_off",         OndrelBinary::toggle_off_png,         OndrelBinary::toggle_off_pngSize,         113, 133 },
    { "toggle_on",          OndrelBinary::toggle_on_png,          OndrelBinary::toggle_on_pngSize,          113, 133 },
    { "preset_prev_normal", OndrelBinary::preset_prev_normal_png, OndrelBinary::preset_prev_normal_pngSize, 10, 16 },
    { "preset_prev_over",   OndrelBinary::preset_prev_over_png,   OndrelBinary::preset_prev_over_pngSize,   10, 16 },
    { "preset_prev_down",   OndrelBinary::preset_prev_down_png,   OndrelBinary::preset_prev_down_pngSize,   10, 16 },
    { "preset_next_normal", OndrelBinary::preset_next_normal_png, OndrelBinary::preset_next_normal_pngSize, 10, 16 },
    { "preset_next_over",   OndrelBinary::preset_next_over_png,   OndrelBinary::preset_next_over_pngSize,   10, 16 },
    { "preset_next_down",   OndrelBinary::preset_next_down_png,   OndrelBinary::preset_next_down_pngSize,   10, 16 },
    { "preset_save_normal", OndrelBinary::preset_save_normal_png, OndrelBinary::preset_save_normal_pngSize, 16, 16 },
    { "preset_save_over",   OndrelBinary::preset_save_over_png,   OndrelBinary::preset_save_over_pngSize,   16, 16 },
    { "preset_save_down",   OndrelBinary::preset_save_down_png,   OndrelBinary::preset_save_down_pngSize,   16, 16 },
};

// Searches the table in order; a name not in it yields an invalid Image.
juce::Image embedded (const char* name)
{
    for (const auto& picture : embeddedPictures)
        if (juce::String (picture.name) == name)
            return decode (picture.data, picture.size);

    return {};
}

// Index of the first pixel where two pictures differ, or -1 when they are identical.
int firstDifference (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);

    // Reads b at a's coordinates, so callers must first check that both have the same bounds. The
    // index runs row by row: pixel (3, 2) of a 10-wide image is 23.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (pa.getPixelColour (x, y).getARGB() != pb.getPixelColour (x, y).getARGB())
                return y * a.getWidth() + x;

    return -1;
}

TEST (EmbeddedArtwork, EveryPictureDecodesAtItsListedSize)
{
    for (const auto& picture : embeddedPictures)
    {
        SCOPED_TRACE (picture.name);
        const auto image = decode (picture.data, picture.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
        // Every listed picture must carry alpha, since the knob and toggle tests rely on
        // transparent pixels.
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}

TEST (EmbeddedArtwork, KnobStripsHoldOneHundredAndOneSquareFrames)
{
    struct Case
    {
        const char* name;
        int frameHeight;
    };

    for (const auto& c : { Case { "knob_big_strip", 158 }, Case { "knob_small_strip", 82 } })
    {
        SCOPED_TRACE (c.name);
        const auto strip = embedded (c.name);
        // The strip is 101 square frames stacked vertically: the big one is 158 wide and 158 * 101
        // = 15958 high.
        EXPECT_EQ (strip.getHeight() % 101, 0);
        EXPECT_EQ (strip.getHeight() / 101, c.frameHeight);
        EXPECT_EQ (strip.getWidth(), c.frameHeight);
    }
}

TEST (EmbeddedArtwork, TypefaceIsTheCommittedRobotoRegular)
{
    juce::MemoryBlock committed;
    ASSERT_TRUE (sourceRoot.getChildFile ("resources/Roboto-Regular.ttf").loadFileAsData (committed));
    // Sizes are compared first so that the memcmp below cannot read past either buffer.
    ASSERT_EQ ((size_t) OndrelBinary::RobotoRegular_ttfSize, committed.getSize());
    EXPECT_EQ (std::memcmp (OndrelBinary::RobotoRegular_ttf, committed.getData(), committed.getSize()), 0);

    const auto typeface = juce::Typeface::createSystemTypefaceFor (OndrelBinary::RobotoRegular_ttf,
                                                                  (size_t) OndrelBinary::RobotoRegular_ttfSize);
    ASSERT_NE (typeface, nullptr);
    // The typeface must load from the embedded bytes and report the family name Roboto.
    EXPECT_EQ (typeface->getName(), "Roboto");
}

TEST (EmbeddedArtwork, KnobFramesAreTransparentOutsideTheKnob)
{
    for (const auto* name : { "knob_big_strip", "knob_small_strip" })
    {
        SCOPED_TRACE (name);
        const auto strip = embedded (name);
        const auto size = strip.getWidth();

        for (int frame = 0; frame < 101; ++frame)
        {
            // Frame k starts k frame heights down; frames are square, so the width serves as the
            // height.
            const auto top = frame * size;
            for (const auto& corner : { juce::Point<int> (0, 0), juce::Point<int> (size - 1, 0),
                                        juce::Point<int> (0, size - 1), juce::Point<int> (size - 1, size - 1) })
                ASSERT_EQ (strip.getPixelAt (corner.x, top + corner.y).getAlpha(), 0) << "frame " << frame;
        }
    }
}

TEST (EmbeddedArtwork, FrameKPointsAtKHundredthsOfTheSweep)
{
    // The sweep runs clockwise from 7 o'clock (-150 degrees from 12) to 5 o'clock (+150),
    // and the pointer's bright mark sits on the cap's rim, about 0.3 of the frame out.
    const auto brightness = [] (const juce::Image& strip, int frame, float degrees)
    {
        const auto size = (float) strip.getWidth();
        const auto radians = juce::degreesToRadians (degrees);
        // Angles run clockwise from 12 o'clock and image y grows downward, hence sin for x and
        // minus cos for y. For frame 50 of the 158-pixel strip the angle is 0 degrees, and the
        // probe lands at (79, 31.6), read as (79, 31).
        const auto x = size * 0.5f + 0.3f * size * std::sin (radians);
        const auto y = size * 0.5f - 0.3f * size * std::cos (radians);
        // The frame offset is added to y only, because the frames are stacked vertically.
        return strip.getPixelAt ((int) x, frame * strip.getWidth() + (int) y).getBrightness();
    };

    for (const auto* name : { "knob_big_strip", "knob_small_strip" })
    {
        const auto strip = embedded (name);

        for (const auto frame : { 0, 10, 25, 50, 75, 90, 100 })
        {
            SCOPED_TRACE (juce::String (name) + " frame " + juce::String (frame));
            // Each frame adds 3 degrees, so frame 25 points at -75 degrees and frame 75 at +75.
            const auto pointer = -150.0f + 300.0f * (float) frame / 100.0f;
            EXPECT_GT (brightness (strip, frame, pointer), 0.85f);
            // The opposite side of the cap, 180 degrees away, must be dark, so a picture bright
            // all around the rim cannot pass.
            EXPECT_LT (brightness (strip, frame, pointer + 180.0f), 0.5f);
        }
    }
}

TEST (EmbeddedArtwork, ToggleCapsCoverTheHitAreaAndNothingFarOutside)
{
    // The toggles answer only inside their bounds shrunk by 15 left and right and 45 top
    // and bottom: x from 16 to 97, y from 46 to 87.
    for (const auto* name : { "toggle_off", "toggle_on" })
    {
        SCOPED_TRACE (name);
        const auto toggle = embedded (name);

        // Four points just inside the hit area's corners and one near its centre must be fully
        // opaque.
        for (const auto& inside : { juce::Point<int> (24, 52), juce::Point<int> (89, 52),
                                    juce::Point<int> (24, 81), juce::Point<int> (89, 81), juce::Point<int> (56, 66) })
            EXPECT_EQ (toggle.getPixelAt (inside.x, inside.y).getAlpha(), 255);

        for (int y = 0; y < toggle.getHeight(); ++y)
            for (int x = 0; x < toggle.getWidth(); ++x)
            {
                // Outside the hit area grown by 14 on each side, that is x below 2 or above 111
                // and y below 32 or above 101, every pixel must be transparent.
                if (x < 16 - 14 || x > 97 + 14 || y < 46 - 14 || y > 87 + 14)
                {
                    ASSERT_EQ (toggle.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
                }
            }
    }
}

// Regenerates every picture into a temporary folder and compares it with the committed one.
class ArtworkRegeneration : public ::testing::Test
{
protected:
    TempFolder temp;
    // Declared after temp, so temp is already constructed when this reference binds to its folder.
    const juce::File& folder = temp.get();
};

TEST_F (ArtworkRegeneration, RegeneratedPixelsEqualTheCommittedPictures)
{
    juce::MemoryBlock typeface;
    ASSERT_TRUE (sourceRoot.getChildFile ("resources/Roboto-Regular.ttf").loadFileAsData (typeface));

    const ondrel::artwork::ArtworkSet artwork (typeface);
    ASSERT_TRUE (artwork.isValid());

    const auto pictures = artwork.paintPictures();
    // The painter must produce exactly as many pictures as the embedded table lists.
    ASSERT_EQ (pictures.size(), std::size (embeddedPictures));
    ASSERT_TRUE (ondrel::artwork::ArtworkSet::writePictures (pictures, folder));
    ASSERT_TRUE (ondrel::artwork::ArtworkSet::writePng (artwork.paintPreview (pictures),
                                                         folder.getChildFile ("preview.png")));

    struct Case
    {
        juce::String regenerated;
        juce::File committed;
    };

    std::vector<Case> cases;
    for (const auto& picture : pictures)
        cases.push_back ({ picture.fileName, sourceRoot.getChildFile ("resources").getChildFile (picture.fileName) });
    // The preview is compared too, against its committed copy under docs.
    cases.push_back ({ "preview.png", sourceRoot.getChildFile ("docs/preview.png") });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.regenerated);
        const auto fresh = juce::ImageFileFormat::loadFrom (folder.getChildFile (c.regenerated));
        const auto committed = juce::ImageFileFormat::loadFrom (c.committed);

        ASSERT_TRUE (fresh.isValid());
        ASSERT_TRUE (committed.isValid());
        // Equal bounds must hold before firstDifference is called, because it walks b by a's size.
        ASSERT_EQ (fresh.getBounds(), committed.getBounds());
        EXPECT_EQ (firstDifference (fresh, committed), -1);
    }
}

} // namespace
