#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ondrel::artwork
{

/** One picture of the panel and the file it is stored in. */
struct NamedPicture
{
    juce::String fileName;
    juce::Image image;
};

/** Every picture the panel embeds, painted from the embedded typeface, plus a preview of
    the assembled panel. The same typeface data always gives the same pixels.
*/
class ArtworkSet
{
public:
    /** typefaceData holds the TrueType file the logo and button texts are set in. */
    explicit ArtworkSet (const juce::MemoryBlock& typefaceData);

    /** True when the typeface data could be loaded. */
    bool isValid() const noexcept { return typeface != nullptr; }

    std::vector<NamedPicture> paintPictures() const;

    /** The background with every picture at its place in the panel, the knobs at the middle
        of their sweep and the Double toggle on, with the captions the editor will draw. */
    juce::Image paintPreview (const std::vector<NamedPicture>& pictures) const;

    /** Writes every picture as PNG into folder; false when any file could not be written. */
    static bool writePictures (const std::vector<NamedPicture>& pictures, const juce::File& folder);
    static bool writePng (const juce::Image& image, const juce::File& file);

private:
    juce::Typeface::Ptr typeface;
};

} // namespace ondrel::artwork
