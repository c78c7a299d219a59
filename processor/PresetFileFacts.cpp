/*
 * Answers whether a file is a valid preset and whether it is a factory one, once per version of
 * each file, keyed by full path as UTF-8. Each entry keeps the Stamp it was learned for and two
 * answers, each -1 for unknown, 0 for no or 1 for yes. The model is asked only when no entry
 * matches the current stamp. The cache file is merged into `entries` on first need, and saveCache
 * writes `entries` back, skipping answers for files changed too recently to trust.
 */
#include "processor/PresetFileFacts.h"

#include "processor/QVRFileIdentity.h"

namespace juce
{

bool PresetFileFacts::Stamp::isSameVersion (const Stamp& other) const noexcept
{
    // Every field must match, so the same inode with a new size or modification time counts as a
    // new version whose answers are discarded.
    return exists == other.exists
        && isFolder == other.isFolder
        && modifiedNanoseconds == other.modifiedNanoseconds
        && size == other.size
        && device == other.device
        && inode == other.inode;
}

bool PresetFileFacts::Stamp::isSameFileAs (const Stamp& other) const noexcept
{
    // Size and time are ignored here; two stamps of missing paths never name the same file.
    return exists && other.exists && device == other.device && inode == other.inode;
}

PresetFileFacts::Stamp PresetFileFacts::stampOf (const File& file)
{
    // A default Stamp has `exists` false, so a path QVRFileIdentity cannot describe is reported as
    // missing.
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

PresetFileFacts::PresetFileFacts (const PresetManagerModel& modelToAsk, const File& cacheFileToUse)
    : model (modelToAsk),
      cacheFile (cacheFileToUse)
{
}

String PresetFileFacts::cacheContext() const
{
    // The answers hold only for the questions they were given to: this tag and this extension.
    return model.processor->getPresetTag() + "\n" + model.presetExtension;
}

void PresetFileFacts::readCacheOnce()
{
    // No cache file means the answers last only for this object. `cacheRead` is set before
    // reading, so an empty or refused file is not read again.
    if (cacheRead || cacheFile == File())
        return;

    cacheRead = true;

    for (auto& [path, record] : PresetFactsCacheFile::read (cacheFile, cacheContext()))
    {
        Entry entry;
        // The file holds records for files only, so `isFolder` stays false.
        entry.stamp.exists = true;
        entry.stamp.size = record.size;
        entry.stamp.modifiedNanoseconds = record.modifiedNanoseconds;
        entry.stamp.device = record.device;
        entry.stamp.inode = record.inode;
        entry.valid = record.valid;
        entry.factory = record.factory;
        // Marks an answer that came only from disk; saveCache (true) drops it unless a lookup
        // matches its version first.
        entry.asked = false;

        // What this session has already learned is newer.
        entries.emplace (std::move (path), entry);
    }
}

void PresetFileFacts::saveCache (bool dropUnasked)
{
    if (cacheFile == File())
        return;

    // Reading first means a save before any listing still keeps the records already in the file.
    readCacheOnce();

    if (dropUnasked)
    {
        for (auto entry = entries.begin(); entry != entries.end();)
        {
            if (entry->second.asked)
            {
                ++entry;
                continue;
            }

            entry = entries.erase (entry);
            // Dropping an entry makes `entries` differ from the file, so the file must be
            // rewritten.
            changedSinceSaved = true;
        }
    }

    if (! changedSinceSaved)
        return;

    // The threshold is two seconds ago in nanoseconds; at 10,000 ms it is 8,000,000,000, so a
    // stamp of 9,000,000,000 is held back.
    const auto tooRecent = (Time::currentTimeMillis() - 2000) * (int64) 1000000;
    PresetFactsCacheFile::RecordList records;
    records.reserve (entries.size());
    auto heldBack = false;

    for (const auto& [path, entry] : entries)
    {
        if (entry.stamp.modifiedNanoseconds > tooRecent)
        {
            // A held-back entry stays in `entries`, and `changedSinceSaved` stays true so that a
            // later save writes it.
            heldBack = true;
            continue;
        }

        records.push_back ({ path, { entry.stamp.size, entry.stamp.modifiedNanoseconds, entry.stamp.device,
                                     entry.stamp.inode, entry.valid, entry.factory } });
    }

    // After a failed write, `changedSinceSaved` stays as it was, so the next call tries again.
    if (PresetFactsCacheFile::write (cacheFile, cacheContext(), records))
        changedSinceSaved = heldBack;
}

int PresetFileFacts::findAnswer (const std::string& path, const Stamp& stamp, int Entry::*answer)
{
    const auto found = entries.find (path);

    // A stale entry is left in place; keepAnswer replaces it once the model has answered.
    if (found == entries.end() || ! found->second.stamp.isSameVersion (stamp))
        return -1;

    // The entry counts as asked even when this answer is -1, so saveCache (true) keeps its other
    // answer.
    found->second.asked = true;
    return found->second.*answer;
}

void PresetFileFacts::keepAnswer (const std::string& path, const Stamp& stamp, int Entry::*answer, bool value)
{
    auto& entry = entries[path];

    // A new version clears both answers, not only the one being set.
    if (! entry.stamp.isSameVersion (stamp))
        entry = { stamp, -1, -1, true };

    entry.*answer = value ? 1 : 0;
    entry.asked = true;
    changedSinceSaved = true;
}

bool PresetFileFacts::answerFor (const File& file, const Stamp& stamp, int Entry::*answer,
                                 bool (PresetManagerModel::*ask) (const File&) const)
{
    // Missing paths and folders answer false without any read and leave no entry.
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
    // Only listing asks this, and listing is what the cache is for; the name style's single file
    // is quicker read than the whole cache.
    readCacheOnce();
    return answerFor (file, stamp, &Entry::valid, &PresetManagerModel::isValidPresetFile);
}

bool PresetFileFacts::isFactoryPreset (const File& file)
{
    return answerFor (file, stampOf (file), &Entry::factory, &PresetManagerModel::isFactoryPreset);
}

} // namespace juce
