#pragma once

#include <juce_core/juce_core.h>

namespace ondrel
{

/** Tells whether two paths reach one file on disk, whatever their spelling: through "./"
    or "..", a symbolic link or a hard link.
*/
struct FileIdentity
{
    /** True when both exist and are the same file. */
    static bool isSameFile (const juce::File& a, const juce::File& b);
};

} // namespace ondrel
