#include "processor/PresetFileFacts.h"

#include "processor/QVRFileIdentity.h"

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

bool PresetFileFacts::Stamp::isSameFileAs (const Stamp& other) const noexcept
{
    return exists && other.exists && device == other.device && inode == other.inode;
}

PresetFileFacts::Stamp PresetFileFacts::stampOf (const File& file)
{
    Stamp stamp;

    if (const auto identity = QVRFileIdentity::of (file))
    {
        stamp.exists = true;
        stamp.isFolder = identity->isFolder;
        stamp.modifiedNanoseconds = identity->modifiedNanoseconds;
        stamp.size = identity->size;
        stamp.device = identity->device;
        stamp.inode = identity->inode;
    }

    return stamp;
}

PresetFileFacts::PresetFileFacts (const PresetManagerModel& modelToAsk)
    : model (modelToAsk)
{
}

int PresetFileFacts::findAnswer (const std::string& path, const Stamp& stamp, int Entry::*answer)
{
    const auto found = entries.find (path);
    return found != entries.end() && found->second.stamp.isSameVersion (stamp) ? found->second.*answer : -1;
}

void PresetFileFacts::keepAnswer (const std::string& path, const Stamp& stamp, int Entry::*answer, bool value)
{
    auto& entry = entries[path];

    if (! entry.stamp.isSameVersion (stamp))
        entry = { stamp, -1, -1 };

    entry.*answer = value ? 1 : 0;
}

bool PresetFileFacts::answerFor (const File& file, const Stamp& stamp, int Entry::*answer,
                                 bool (PresetManagerModel::*ask) (const File&) const)
{
    if (! stamp.exists || stamp.isFolder)
        return false;

    const auto path = file.getFullPathName().toStdString();

    if (const auto known = findAnswer (path, stamp, answer); known >= 0)
        return known == 1;

    ++numFilesRead;
    const auto value = (model.*ask) (file);
    keepAnswer (path, stamp, answer, value);
    return value;
}

bool PresetFileFacts::isValidPresetFile (const File& file, const Stamp& stamp)
{
    return answerFor (file, stamp, &Entry::valid, &PresetManagerModel::isValidPresetFile);
}

bool PresetFileFacts::isFactoryPreset (const File& file)
{
    return answerFor (file, stampOf (file), &Entry::factory, &PresetManagerModel::isFactoryPreset);
}

} // namespace juce
