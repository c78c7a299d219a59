/*
 * Keeps the process-wide image registry: getInstance creates it once under a lock, addImage
 * records borrowed byte ranges by name, and getImage decodes a registered entry through ImageCache
 * or falls back to a file directly inside an absolute folder.
 */
#include "framework/lookandfeel/QVRImageLoader.h"

#include <atomic>

namespace juce
{

namespace
{
    // Smaller than any PNG, JPEG or GIF header, so it cannot be a decodable image.
    constexpr int minimumEncodedImageSize = 5;

    CriticalSection creationLock;
    std::atomic<QVRImageLoader*> instance { nullptr };
    bool creationInProgress = false; // guarded by creationLock

    // Rejects names that could leave the folder: empty, containing a slash or backslash,
    // containing ".." anywhere (so "a..png" too), or starting with "~".
    bool isPlainFileName (const String& name)
    {
        return name.isNotEmpty()
            && ! name.containsAnyOf ("/\\")
            && ! name.contains ("..")
            && ! name.startsWithChar ('~');
    }
}

QVRImageLoader* QVRImageLoader::getInstance()
{
    // The fast path skips the lock once the registry exists; the check is repeated under the lock
    // so only one caller creates it.
    if (auto* existing = instance.load())
        return existing;

    const ScopedLock sl (creationLock);

    if (auto* existing = instance.load())
        return existing;

    // A call from inside our own construction would otherwise recurse forever.
    if (creationInProgress)
        return nullptr;

    // Clears the flag on every exit from here, including a throwing constructor.
    struct CreationFlag
    {
        CreationFlag()  { creationInProgress = true; }
        ~CreationFlag() { creationInProgress = false; }
    };

    const CreationFlag flag;

    // DeletedAtShutdown owns the registry from here on and deletes it at GUI shutdown.
    std::unique_ptr<QVRImageLoader> created (new QVRImageLoader());
    instance.store (created.get());
    return created.release();
}

QVRImageLoader::~QVRImageLoader()
{
    auto* self = this;
    // Clears the pointer only if it still points here, so a newer registry is not forgotten.
    instance.compare_exchange_strong (self, nullptr);
}

void QVRImageLoader::addImage (const String& name, const void* data, int size)
{
    if (data == nullptr || size < minimumEncodedImageSize)
        return;

    if (findEntry (name) != nullptr)
        return;

    entries.add (new ImageEntry { name, data, size });
}

Image QVRImageLoader::getImage (const String& name, const String& folder)
{
    if (const auto* entry = findEntry (name))
        return ImageCache::getFromMemory (entry->data, entry->size);

    return loadFromFolder (name, folder);
}

const QVRImageLoader::ImageEntry* QVRImageLoader::findEntry (const String& name) const
{
    for (const auto* entry : entries)
        if (entry->name.equalsIgnoreCase (name))
            return entry;

    return nullptr;
}

Image QVRImageLoader::loadFromFolder (const String& name, const String& folder)
{
    if (folder.isEmpty() || ! File::isAbsolutePath (folder) || ! isPlainFileName (name))
        return {};

    const File directory (folder);

    if (! directory.isDirectory())
        return {};

    const auto file = directory.getChildFile (name);

    // getChildFile resolves the name, so its parent must be the folder itself and the result an
    // existing file.
    if (file.getParentDirectory() != directory || ! file.existsAsFile())
        return {};

    return ImageCache::getFromFile (file);
}

} // namespace juce
