/*
 * Fuzzes the preset facts cache file: the input is stored as a file, read with a fixed context,
 * written again and read back. Each record read must come back under the same path with every
 * field equal, and a read must never yield more than maxRecords records.
 */
#include "fuzz/FuzzSupport.h"
#include "processor/PresetFactsCacheFile.h"
#include "processor/SharedConstants.h"

// The preset cache beside the settings as a later session meets it: read, and what was read
// written and read back the same.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ondrel::fuzz::initialiseJuce();
    const auto file = ondrel::fuzz::writeInput ("presets.cache", data, size);
    // Both reads and the write below take this one context, so the round trip compares like with
    // like.
    const auto context = ondrel::presetTag + "\nnorvessa";

    const auto records = juce::PresetFactsCacheFile::read (file, context);
    ondrel::fuzz::check (records.size() <= juce::PresetFactsCacheFile::maxRecords, "more records than the bound");

    const auto written = ondrel::fuzz::scratchFolder().getChildFile ("written.cache");
    // write takes a RecordList, built here from the range of records read.
    const juce::PresetFactsCacheFile::RecordList list (records.begin(), records.end());
    ondrel::fuzz::check (juce::PresetFactsCacheFile::write (written, context, list), "the records could not be written");

    const auto readBack = juce::PresetFactsCacheFile::read (written, context);
    ondrel::fuzz::check (readBack.size() == records.size(), "the written records did not read back");

    // Equal counts plus every original path found mean both reads hold the same paths.
    for (const auto& [path, record] : records)
    {
        const auto found = readBack.find (path);
        ondrel::fuzz::check (found != readBack.end()
                                 && found->second.size == record.size
                                 && found->second.modifiedNanoseconds == record.modifiedNanoseconds
                                 && found->second.device == record.device
                                 && found->second.inode == record.inode
                                 && found->second.valid == record.valid
                                 && found->second.factory == record.factory,
                             "a written record did not read back");
    }

    return 0;
}
