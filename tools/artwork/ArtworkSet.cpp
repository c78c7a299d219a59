/*
 * Paints every panel picture from code and names each with its file name. It can also compose
 * those pictures into a preview of the finished panel, or write them out as PNG files.
 * paintPictures builds the list; paintPreview and writePictures only read it, and paintPreview
 * looks pictures up by the exact names paintPictures gives them. The typeface loaded by the
 * constructor is handed to the button and logo painters and also sets the preview captions. The
 * file-local helpers draw the slider lines and visualiser trace the editor paints at run time, so
 * the preview shows them over the pictures.
 */
#include "tools/artwork/ArtworkSet.h"

#include "tools/artwork/ArtworkLayout.h"
#include "tools/artwork/ArtworkPalette.h"
#include "tools/artwork/BackgroundPainter.h"
#include "tools/artwork/ButtonPainter.h"
#include "tools/artwork/KnobStripPainter.h"
#include "tools/artwork/LogoPainter.h"

namespace ondrel::artwork
{

namespace
{
    // Linear search by exact file name. A missing name asserts in debug builds and returns a
    // function-static empty image, so callers can still draw it and nothing appears.
    const juce::Image& find (const std::vector<NamedPicture>& pictures, const juce::String& fileName)
    {
        for (const auto& picture : pictures)
            if (picture.fileName == fileName)
                return picture.image;

        jassertfalse;
        static const juce::Image none;
        return none;
    }

    // Knob strips stack square frames top to bottom, each as tall as the strip is wide. Frame 3 of
    // a 60-wide strip is the 60 x 60 area starting at y 180.
    juce::Image frameOf (const juce::Image& strip, int frameIndex)
    {
        const auto size = strip.getWidth();
        return strip.getClippedImage ({ 0, frameIndex * size, size, size });
    }

    void drawCaption (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                      juce::Rectangle<int> area, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area, juce::Justification::centred, false);
    }

    // A stand-in for the glowing value line the sliders' look-and-feel draws.
    void drawSliderStandIn (juce::Graphics& g, juce::Rectangle<int> bounds, bool vertical, float proportion,
                            juce::Colour line, juce::Colour highlight, juce::Colour glow, bool frame)
    {
        const auto area = bounds.toFloat();

        if (frame)
        {
            g.setColour (palette::sliderFrame);
            g.drawRoundedRectangle (area.reduced (4.0f), 8.0f, 2.0f);
        }

        // The line is a quarter of the slider's cross size, capped at 12. A 40-high horizontal
        // slider gives 10; a 60-wide vertical one gives 12 rather than 15.
        const auto thickness = juce::jmin (0.25f * (vertical ? area.getWidth() : area.getHeight()), 12.0f);
        juce::Path path;

        if (vertical)
        {
            // The line starts 12 units in from the low end and covers proportion of what is left
            // after 12 at each end; vertical lines grow upward from the bottom. With width 200 and
            // proportion 0.3, the line ends 12 + 0.3 * 176 = 64.8 units from the left edge.
            path.startNewSubPath (area.getCentreX(), area.getBottom() - 12.0f);
            path.lineTo (area.getCentreX(), area.getBottom() - 12.0f - proportion * (area.getHeight() - 24.0f));
        }
        else
        {
            path.startNewSubPath (area.getX() + 12.0f, area.getCentreY());
            path.lineTo (area.getX() + 12.0f + proportion * (area.getWidth() - 24.0f), area.getCentreY());
        }

        const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        juce::Path outline;
        // The glow is a shadow cast by an outline 1.8 times the line's thickness and blurred over
        // twice that thickness. It is drawn first, so the solid line and then its narrower
        // highlight sit on top of it.
        juce::PathStrokeType (thickness * 1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (outline, path);
        juce::DropShadow { glow, (int) (2.0f * thickness), {} }.drawForPath (g, outline);
        g.setColour (line);
        g.strokePath (path, stroke);
        g.setColour (highlight);
        g.strokePath (path, juce::PathStrokeType (thickness * 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // A stand-in for the visualiser: its frame and a wandering single-channel trace.
    void drawTraceStandIn (juce::Graphics& g, juce::Rectangle<int> bounds)
    {
        const auto area = bounds.toFloat();
        // The save state undoes the clip when the function returns. Clipping 20 units in from each
        // side keeps the trace inside the frame drawn 21 units in at the end.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (bounds.reduced (20, 0));

        constexpr int entries = 128;
        juce::Path trace;

        for (int i = 0; i < entries; ++i)
        {
            const auto t = (float) i / (float) entries;
            // Two sines give a level between 0.13 and 0.77 at 128 points across the width. Each y
            // is top + 38 + height * (1 - level) / 2, so higher levels sit higher on screen.
            const auto level = 0.45f + 0.2f * std::sin (t * 11.0f) + 0.12f * std::sin (t * 29.0f + 0.7f);
            const juce::Point<float> p (area.getX() + t * area.getWidth(),
                                        area.getY() + 38.0f + area.getHeight() * (1.0f - level) * 0.5f);
            if (i == 0)
                trace.startNewSubPath (p);
            else
                trace.lineTo (p);
        }

        juce::Path outline;
        // Same glow pattern as the sliders: a shadow from a 3.6-wide outline, then the 2-wide
        // trace and a 1.6-wide highlight over it.
        juce::PathStrokeType (3.6f).createStrokedPath (outline, trace);
        juce::DropShadow { palette::purpleGlow, 4, {} }.drawForPath (g, outline);
        g.setColour (palette::purple);
        g.strokePath (trace, juce::PathStrokeType (2.0f));
        g.setColour (palette::purpleHighlight);
        g.strokePath (trace, juce::PathStrokeType (1.6f));

        g.setColour (palette::sliderFrame);
        // The frame is drawn last so it covers where the trace meets the clip edges.
        g.drawRoundedRectangle (area.reduced (21.0f, 1.0f), 4.0f, 2.0f);
    }
}

ArtworkSet::ArtworkSet (const juce::MemoryBlock& typefaceData)
{
    // Empty data leaves the typeface null, so isValid returns false.
    if (typefaceData.getSize() > 0)
        typeface = juce::Typeface::createSystemTypefaceFor (typefaceData.getData(), typefaceData.getSize());
}

std::vector<NamedPicture> ArtworkSet::paintPictures() const
{
    // Debug builds stop here when the constructor received no typeface data.
    jassert (isValid());

    // One ButtonPainter serves every button picture, so they all share the same typeface.
    const ButtonPainter buttons (typeface);
    std::vector<NamedPicture> pictures;

    // paintPreview looks pictures up by these exact names, so renaming one needs the same change
    // there.
    pictures.push_back ({ "background.png", BackgroundPainter().paint() });
    pictures.push_back ({ "logo.png", LogoPainter (typeface).paintProductLogo() });
    pictures.push_back ({ "knob_big_strip.png", KnobStripPainter (layout::bigKnobSize, layout::knobFrames).paintStrip() });
    pictures.push_back ({ "knob_small_strip.png", KnobStripPainter (layout::smallKnobSize, layout::knobFrames).paintStrip() });

    // Each state adds seven pictures named stem_state.png, such as help_over.png. With the four
    // pictures above and the two toggles, the list holds 27 pictures.
    const std::pair<ButtonState, const char*> states[] { { ButtonState::normal, "normal" },
                                                         { ButtonState::over, "over" },
                                                         { ButtonState::down, "down" } };

    for (const auto& [state, suffix] : states)
    {
        // Captures the suffix once as a String, so each call only joins stem, underscore, suffix
        // and extension.
        const auto name = [s = juce::String (suffix)] (const char* stem) { return juce::String (stem) + "_" + s + ".png"; };
        pictures.push_back ({ name ("maker"), buttons.paintMakerLogo (state) });
        pictures.push_back ({ name ("resize"), buttons.paintResize (state) });
        pictures.push_back ({ name ("help"), buttons.paintHelp (state) });
        pictures.push_back ({ name ("bypass"), buttons.paintBypass (state) });
        pictures.push_back ({ name ("preset_prev"), buttons.paintPresetArrow (true, state) });
        pictures.push_back ({ name ("preset_next"), buttons.paintPresetArrow (false, state) });
        pictures.push_back ({ name ("preset_save"), buttons.paintPresetSave (state) });
    }

    pictures.push_back ({ "toggle_off.png", buttons.paintToggle (false) });
    pictures.push_back ({ "toggle_on.png", buttons.paintToggle (true) });
    return pictures;
}

juce::Image ArtworkSet::paintPreview (const std::vector<NamedPicture>& pictures) const
{
    // Draws on a copy, so the background picture in the list stays unchanged.
    auto preview = find (pictures, "background.png").createCopy();
    juce::Graphics g (preview);

    const auto place = [&g] (const juce::Image& image, juce::Point<int> at) { g.drawImageAt (image, at.x, at.y); };
    // The preset buttons are placed by offsets from the preset bar's top-left corner rather than
    // by their own layout rectangles.
    const auto bar = layout::presetBar.getPosition();

    place (find (pictures, "logo.png"), layout::logo.getPosition());
    place (find (pictures, "maker_normal.png"), layout::makerLogo.getPosition());
    place (find (pictures, "bypass_normal.png"), layout::bypass.getPosition());
    place (find (pictures, "help_normal.png"), layout::help.getPosition());
    place (find (pictures, "resize_normal.png"), layout::resize.getPosition());
    place (find (pictures, "preset_prev_normal.png"), bar + layout::presetPrevOffset);
    place (find (pictures, "preset_next_normal.png"), bar + layout::presetNextOffset);
    place (find (pictures, "preset_save_normal.png"), bar + layout::presetSaveOffset);

    const auto& bigStrip = find (pictures, "knob_big_strip.png");
    const auto& smallStrip = find (pictures, "knob_small_strip.png");
    // Integer division picks the middle of the sweep; with 101 frames this is frame 50.
    const auto middle = layout::knobFrames / 2;
    // Both big knobs use one strip and both small knobs the other, all showing the same frame.
    place (frameOf (bigStrip, middle), layout::depthKnob.getPosition());
    place (frameOf (smallStrip, middle), layout::rateKnob.getPosition());
    place (frameOf (bigStrip, middle), layout::filterKnob.getPosition());
    place (frameOf (smallStrip, middle), layout::sensKnob.getPosition());

    place (find (pictures, "toggle_on.png"), layout::doubleToggle.getPosition());
    place (find (pictures, "toggle_off.png"), layout::highPassToggle.getPosition());

    // What the editor draws over the pictures, so the preview shows how the panel reads.
    const juce::Font font (typeface);
    const auto caption = font.withHeight (18.0f);
    // Caption boxes are fixed panel coordinates, 15 high, with the text centred. Dark text sits on
    // the knob plate and light text on the dark plate.
    drawCaption (g, caption, "DEPTH", { 46, 291, 158, 15 }, palette::textDark);
    drawCaption (g, caption, "RATE", { 222, 291, 82, 15 }, palette::textDark);
    drawCaption (g, caption, "FILTER", { 26, 514, 198, 15 }, palette::textDark);
    drawCaption (g, caption, "SENSITIVITY", { 202, 514, 122, 15 }, palette::textDark);
    drawCaption (g, caption, "NOISE", { 47, 605, 256, 15 }, palette::textDark);
    drawCaption (g, caption, "SMOOTH", { 400, 340, 250, 15 }, palette::textLight);
    drawCaption (g, caption, "IN", { 418, 608, 44, 15 }, palette::textLight);
    drawCaption (g, caption, "OUT", { 508, 608, 44, 15 }, palette::textLight);
    drawCaption (g, caption, "MIX", { 593, 608, 44, 15 }, palette::textLight);

    const auto toggleFont = font.withHeight (12.0f);
    // Toggle labels are centred on the toggle's own bounds, moved 3 units down. HIGHPASS uses the
    // muted colour because its toggle is shown off.
    drawCaption (g, toggleFont, "DOUBLE", layout::doubleToggle.translated (0, 3), palette::textDark);
    drawCaption (g, toggleFont, "HIGHPASS", layout::highPassToggle.translated (0, 3), palette::textMuted);

    g.setColour (palette::textLight);
    g.setFont (font.withHeight (20.0f));
    // The preset name is left-aligned in a 220-wide box starting 10 units into the bar. The final
    // true makes a long name end in an ellipsis instead of overflowing.
    g.drawText ("Driftwater", layout::presetBar.withTrimmedLeft (10).withWidth (220), juce::Justification::left, true);

    drawCaption (g, font.withHeight (16.0f), "Engages two independent delay lines for a wide stereo sound.",
                 layout::hintBar, palette::hintText);

    // Fixed sample values. The noise line is white without a frame; the smoothing line is purple;
    // the three vertical level sliders are teal.
    drawSliderStandIn (g, layout::noiseSlider, false, 0.3f, juce::Colours::white, juce::Colours::white,
                       juce::Colour (0x82FFFFFF), false);
    drawSliderStandIn (g, layout::smoothSlider, false, 0.55f, palette::purple, palette::purpleHighlight, palette::purpleGlow, true);
    drawSliderStandIn (g, layout::inSlider, true, 0.5f, palette::teal, palette::tealHighlight, palette::tealGlow, true);
    drawSliderStandIn (g, layout::outSlider, true, 0.5f, palette::teal, palette::tealHighlight, palette::tealGlow, true);
    drawSliderStandIn (g, layout::mixSlider, true, 0.75f, palette::teal, palette::tealHighlight, palette::tealGlow, true);

    drawTraceStandIn (g, layout::visualiser);
    return preview;
}

bool ArtworkSet::writePictures (const std::vector<NamedPicture>& pictures, const juce::File& folder)
{
    // createDirectory also succeeds when the folder already exists. If it fails, nothing is
    // written.
    if (folder.createDirectory().failed())
        return false;

    auto allWritten = true;

    for (const auto& picture : pictures)
        allWritten = writePng (picture.image, folder.getChildFile (picture.fileName)) && allWritten;

    return allWritten;
}

bool ArtworkSet::writePng (const juce::Image& image, const juce::File& file)
{
    // An existing file is removed first because FileOutputStream appends to an existing file.
    // deleteFile also returns true when there was no file.
    if (! file.deleteFile())
        return false;

    juce::FileOutputStream stream (file);

    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    // Checks both the encoder's result and the stream status, so a failed disk write counts as
    // failure.
    return png.writeImageToStream (image, stream) && stream.getStatus().wasOk();
}

} // namespace ondrel::artwork
