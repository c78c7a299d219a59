#include "processor/PresetFileFacts.h"

#include <sys/stat.h>

namespace juce
{

bool PresetFileFacts::Stamp::isSameVersion (const Stamp& other) const noexcept
{
    return exists == other.exists
        && isFolder == other.isFolder
        && modifiedNanoseconds == other.modifiedNanoseconds
        && size == other.size
        && device == other.device
        && inode == other.inode;
}

PresetFileFacts::Stamp PresetFileFacts::stampOf (const File& file)
{
    Stamp stamp;
    struct stat info {};

    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return stamp;

    stamp.exists = true;
    stamp.isFolder = S_ISDIR (info.st_mode);
    stamp.modifiedNanoseconds = (int64) info.st_mtim.tv_sec * 1000000000 + (int64) info.st_mtim.tv_nsec;
    stamp.size = (int64) info.st_size;
    stamp.device = (uint64) info.st_dev;
    stamp.inode = (uint64) info.st_ino;
    return stamp;
}

PresetFileFacts::PresetFileFacts (const PresetManagerModel& modelToAsk)
    : model (modelToAsk)
{
}

PresetFileFacts::Entry& PresetFileFacts::entryFor (const File& file, const Stamp& stamp)
{
    auto& entry = entries[file.getFullPathName().toStdString()];

    if (! entry.stamp.isSameVersion (stamp))
        entry = { stamp, -1, -1 };

    return entry;
}

bool PresetFileFacts::isValidPresetFile (const File& file, const Stamp& stamp)
{
    if (! stamp.exists || stamp.isFolder)
        return false;

    auto& entry = entryFor (file, stamp);

    if (entry.valid < 0)
    {
        ++numFilesRead;
        entry.valid = model.isValidPresetFile (file) ? 1 : 0;
    }

    return entry.valid == 1;
}

bool PresetFileFacts::isFactoryPreset (const File& file)
{
    const auto stamp = stampOf (file);

    if (! stamp.exists || stamp.isFolder)
        return false;

    auto& entry = entryFor (file, stamp);

    if (entry.factory < 0)
    {
        ++numFilesRead;
        entry.factory = model.isFactoryPreset (file) ? 1 : 0;
    }

    return entry.factory == 1;
}

} // namespace juce
