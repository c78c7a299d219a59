#pragma once

#include "processor/PresetFactsCacheFile.h"
#include "processor/PresetManagerModel.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <unordered_map>

namespace juce
{

/** What the preset bars ask of preset files (is it a valid preset, is it a factory one), read from
    disk once per version of each file. A version is the file's identity, size and modification
    time, which one stat gives without opening the file; a file is read again only when that changed.

    Given a cache file, the answers also outlast the session: the file is read when the first file
    is listed, and answers it holds for a version that is still on disk spare reading that file.

    Asked on the message thread only (the preset bars own it), so it holds no lock.
*/
class PresetFileFacts
{
public:
    /** A file's version as one stat reports it; `exists` false when the path names nothing. */
    struct Stamp
    {
        bool exists = false;
        bool isFolder = false;
        int64 modifiedNanoseconds = 0;
        int64 size = 0;
        uint64 device = 0;
        uint64 inode = 0;

        bool isSameVersion (const Stamp& other) const noexcept;

        /** Both name one existing file, whatever path or link each was reached by. */
        bool isSameFileAs (const Stamp& other) const noexcept;
    };

    static Stamp stampOf (const File& file);

    /** Without a cache file, the answers last as long as this object. */
    explicit PresetFileFacts (const PresetManagerModel& model, const File& cacheFile = {});

    /** Writes the answers to the cache file when they changed since it was read or written. With
        `dropUnasked`, for a caller that has just asked about every file it lists, answers about
        files nobody asked about since the cache was read (presets since removed) are forgotten.
        Answers about files changed in the last two seconds are kept for a later write, since a
        coarse file clock may not yet show a change made within that time.
    */
    void saveCache (bool dropUnasked);

    /** The model's answer for the file in the version `stamp` describes. */
    bool isValidPresetFile (const File& file, const Stamp& stamp);

    /** The model's answer for the file as it is now on disk. */
    bool isFactoryPreset (const File& file);

    /** How many times a file has been read for an answer; for tests and benchmarks. */
    int getNumFilesRead() const noexcept { return numFilesRead.load(); }

private:
    struct Entry
    {
        Stamp stamp;
        int valid = -1;
        int factory = -1;

        /** Asked about, or learned, since the cache file was read. */
        bool asked = true;
    };

    /** The cached answer for this version of the file, asking the model only when there is none. */
    bool answerFor (const File& file, const Stamp& stamp, int Entry::*answer,
                    bool (PresetManagerModel::*ask) (const File&) const);
    int findAnswer (const std::string& path, const Stamp& stamp, int Entry::*answer);
    void keepAnswer (const std::string& path, const Stamp& stamp, int Entry::*answer, bool value);
    void readCacheOnce();
    String cacheContext() const;

    const PresetManagerModel& model;
    const File cacheFile;
    bool cacheRead = false;
    bool changedSinceSaved = false;
    std::unordered_map<std::string, Entry> entries;
    std::atomic<int> numFilesRead { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFileFacts)
};

} // namespace juce
