#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace juce
{

/** The small file in which the preset bar keeps what it learned about each preset file (is it a
    valid preset, is it a factory one) from one session to the next, so that a later session
    need not read an unchanged file again.

    The file is only ever a shortcut: what it holds counts for a file only while that file's
    identity, size and modification time are exactly as recorded. A file that is damaged, too
    large, written for other questions or by something else is ignored, and replaced when
    next written.
*/
class PresetFactsCacheFile
{
public:
    /** What was known about one version of one file; -1 where the question was not asked. */
    struct Record
    {
        int64 size = 0;
        int64 modifiedNanoseconds = 0;
        uint64 device = 0;
        uint64 inode = 0;
        int valid = -1;
        int factory = -1;
    };

    /** Records by full path, as UTF-8. */
    using Records = std::unordered_map<std::string, Record>;

    /** Records to write, their paths held by the caller for the write's duration. */
    using RecordList = std::vector<std::pair<std::string_view, Record>>;

    /** Its bounds, so that neither reading nor writing it can grow without end. */
    static constexpr size_t maxRecords = 250000;
    static constexpr int64 maxBytes = 48 * 1024 * 1024;
    static constexpr size_t maxPathBytes = 4096;

    /** The records of the file when it holds answers to the questions named by `context`
        (the preset tag and extension they were asked about); nothing otherwise.
    */
    static Records read (const File& file, const String& context);

    /** Replaces the file through a temporary file beside it, creating its folder; at most
        maxRecords records are written. Refuses a path that holds anything but a regular file;
        true when the file was written.
    */
    static bool write (const File& file, const String& context, const RecordList& records);
};

} // namespace juce
