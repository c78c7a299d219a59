#pragma once

#include "framework/presets/PresetOrdering.h"
#include "processor/PresetFileFacts.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

namespace juce
{

/** Reads the preset files below some folders ahead of time on the message thread, a few
    milliseconds per timer tick, so that their answers are known before the folders are listed:
    the first press on a preset name over a large library then only looks at the files. It goes
    on from where the last tick left off, stops its timer once everything is read, and stops,
    unfinished if need be, when it goes. Either way it has the facts save their cache, so a later
    session starts from what this one learned.
*/
class PresetFactsWarmUp : private Timer
{
public:
    /** An entry of a folder as the warm-up found it. */
    struct FoundEntry
    {
        File file;
        PresetFileFacts::Stamp stamp;
    };

    /** Told of each folder once all its entries are read, its subfolders before it: the folder's
        version when the warm-up began to read it, and the entries it found there.
    */
    using FolderRead = std::function<void (const File& folder, const PresetFileFacts::Stamp& stamp,
                                           const std::vector<FoundEntry>& entries)>;

    PresetFactsWarmUp (PresetFileFacts& facts, const Array<File>& folders, FolderRead folderRead = {});
    ~PresetFactsWarmUp() override;

    /** True once every file below the folders has been read. */
    bool isFinished() const noexcept { return finished; }

private:
    /** A folder being read: it stays on the descent until all its entries are read. */
    struct OpenFolder
    {
        File folder;
        PresetFileFacts::Stamp stamp;
        std::unique_ptr<FolderDescentGuard::ScopedEntry> onDescent;
        RangedDirectoryIterator next;
        std::vector<FoundEntry> found;
    };

    void timerCallback() override;
    bool readNextEntry();
    void open (const File& folder);

    PresetFileFacts& facts;
    const Array<File> folders;
    const FolderRead folderRead;
    int nextFolder = 0;
    bool finished = false;
    FolderDescentGuard descent;

    // Declared after the guard, so its entries leave the descent before the guard goes.
    std::vector<OpenFolder> openFolders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFactsWarmUp)
};

} // namespace juce
