#include "framework/presets/PresetFactsWarmUp.h"

namespace juce
{

PresetFactsWarmUp::PresetFactsWarmUp (PresetFileFacts& factsToFill, const Array<File>& foldersToRead)
    : Thread ("Preset warm-up"),
      facts (factsToFill),
      folders (foldersToRead)
{
    startThread (Thread::Priority::low);
}

PresetFactsWarmUp::~PresetFactsWarmUp()
{
    stopThread (10000);
}

void PresetFactsWarmUp::run()
{
    for (const auto& folder : folders)
        readFolder (folder);
}

void PresetFactsWarmUp::readFolder (const File& folder)
{
    // A link back to a folder on this descent would otherwise be walked for ever.
    const FolderDescentGuard::ScopedEntry onDescent (descent, folder);

    if (! onDescent.isNew())
        return;

    for (const auto& entry : RangedDirectoryIterator (folder, false, "*", File::findFilesAndDirectories))
    {
        if (threadShouldExit())
            return;

        const auto file = entry.getFile();

        if (entry.isDirectory())
            readFolder (file);
        else
            facts.isValidPresetFile (file, PresetFileFacts::stampOf (file));
    }
}

} // namespace juce
