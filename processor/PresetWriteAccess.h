#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** What this user may do to a preset file or bank right now, as the file system will decide it.
    A preset is written as a new file that then replaces the old one, and renamed in its folder;
    both change the folder, and in a sticky folder (the shared "User" folder) only the file's or
    the folder's owner may replace or rename a file there.
*/
struct PresetWriteAccess
{
    /** A new preset can be made in this existing folder. */
    static bool canSaveInto (const File& folder);

    /** The existing preset can be written over: the file is writable for this user, who may also
        replace it in its folder. A preset its owner made read-only is left alone.
    */
    static bool canOverwrite (const File& preset);

    /** The existing preset can be given another name in its folder. */
    static bool canRename (const File& preset);

    /** This user may remove the folder's entry for `file` and put another in its place, as a
        rename over it does; in a sticky folder only the file's or the folder's owner may.
    */
    static bool canReplaceInItsFolder (const File& file);

    /** The file or folder (the one a link leads to) is there and its owner is not this user. */
    static bool belongsToAnotherUser (const File& file);
};

} // namespace juce
