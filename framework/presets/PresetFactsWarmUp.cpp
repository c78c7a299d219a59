#include "framework/presets/PresetFactsWarmUp.h"

namespace juce
{

namespace
{
// Short enough that a tick never holds up painting or a press for long. JUCE's timer thread posts
// the next tick only once the last has run, so a message thread busy with other work gets fewer
// ticks; an idle one reads ahead for most of its time, and is done sooner.
constexpr double sliceMilliseconds = 4.0;
constexpr int tickIntervalMilliseconds = 5;
} // namespace

PresetFactsWarmUp::PresetFactsWarmUp (PresetFileFacts& factsToFill, const Array<File>& foldersToRead, FolderRead whenFolderRead)
    : facts (factsToFill),
      folders (foldersToRead),
      folderRead (std::move (whenFolderRead))
{
    startTimer (tickIntervalMilliseconds);
}

PresetFactsWarmUp::~PresetFactsWarmUp()
{
    stopTimer();

    // What was read so far spares the next session that much; nothing can be left out yet.
    if (! finished)
        facts.saveCache (false);
}

void PresetFactsWarmUp::timerCallback()
{
    const auto sliceEnd = Time::getMillisecondCounterHiRes() + sliceMilliseconds;

    while (Time::getMillisecondCounterHiRes() < sliceEnd)
    {
        if (! readNextEntry())
        {
            finished = true;
            stopTimer();

            // Every file below the folders has just been asked about: the others are gone.
            facts.saveCache (true);
            return;
        }
    }
}

bool PresetFactsWarmUp::readNextEntry()
{
    if (openFolders.empty())
    {
        if (nextFolder >= folders.size())
            return false;

        open (folders.getReference (nextFolder++));
        return true;
    }

    auto& folder = openFolders.back();

    if (folder.next == RangedDirectoryIterator())
    {
        const auto done = std::move (folder);
        openFolders.pop_back();

        if (folderRead != nullptr)
            folderRead (done.folder, done.stamp, done.found);

        return true;
    }

    const auto file = folder.next->getFile();
    ++folder.next;

    const auto stamp = PresetFileFacts::stampOf (file);

    // Gone since the folder was listed.
    if (! stamp.exists)
        return true;

    folder.found.push_back ({ file, stamp });

    // Opening a folder moves the open folders, `folder` among them.
    if (stamp.isFolder)
        open (file);
    else
        facts.isValidPresetFile (file, stamp);

    return true;
}

void PresetFactsWarmUp::open (const File& folder)
{
    auto onDescent = std::make_unique<FolderDescentGuard::ScopedEntry> (descent, folder);

    // A link back to a folder on this descent would otherwise be walked for ever.
    if (! onDescent->isNew())
        return;

    // Its version before its entries are read, so that a change while they are read shows later.
    const auto stamp = PresetFileFacts::stampOf (folder);
    openFolders.push_back ({ folder, stamp, std::move (onDescent),
                             RangedDirectoryIterator (folder, false, "*", File::findFilesAndDirectories), {} });
}

} // namespace juce
