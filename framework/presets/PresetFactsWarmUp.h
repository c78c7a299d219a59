#pragma once

#include "framework/presets/PresetOrdering.h"
#include "processor/PresetFileFacts.h"

#include <juce_core/juce_core.h>

namespace juce
{

/** Reads the preset files below some folders on a thread of its own, so that their answers are
    known before the message thread lists the folders: the first press on a preset name over a
    large library then only looks at the files. It stops, unfinished if need be, when it goes.
*/
class PresetFactsWarmUp : private Thread
{
public:
    PresetFactsWarmUp (PresetFileFacts& facts, const Array<File>& folders);
    ~PresetFactsWarmUp() override;

private:
    void run() override;
    void readFolder (const File& folder);

    PresetFileFacts& facts;
    const Array<File> folders;
    FolderDescentGuard descent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFactsWarmUp)
};

} // namespace juce
