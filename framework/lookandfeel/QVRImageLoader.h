#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

namespace juce
{

/** The process-wide registry of named images: encoded image files compiled into the
    program are registered under a name and decoded on demand through JUCE's ImageCache,
    so a look-and-feel can fetch a picture by name without knowing where its bytes live.
*/
class QVRImageLoader : public DeletedAtShutdown
{
public:
    /** One registered image; the bytes are not owned and must outlive the registry. */
    struct ImageEntry
    {
        String name;
        const void* data = nullptr;
        int size = 0;
    };

    /** The registry, created on the first call; null only when called again from inside
        the registry's own construction. */
    static QVRImageLoader* getInstance();

    ~QVRImageLoader() override;

    /** Registers an encoded image under a name. A name that is already registered (ignoring
        case) keeps its first registration, and data that cannot be an image is ignored, so
        repeated registrations by every new editor neither grow the registry nor replace
        pictures that callers already hold. Message thread only. */
    void addImage (const String& name, const void* data, int size);

    /** The image registered under name (ignoring case), else the file called name directly
        inside folder, else a null image. The folder must be an absolute path, and a name that
        could reach outside it finds nothing. Message thread only. */
    Image getImage (const String& name, const String& folder);

    /** The number of registered images. */
    int getNumImages() const noexcept { return entries.size(); }

private:
    QVRImageLoader() = default;

    const ImageEntry* findEntry (const String& name) const;
    static Image loadFromFolder (const String& name, const String& folder);

    OwnedArray<ImageEntry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRImageLoader)
};

} // namespace juce
