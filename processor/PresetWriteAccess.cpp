/*
 * Judges what this user may do to preset files, combining JUCE's write-access checks with POSIX
 * stat for the sticky-bit rule. Overwrite and rename both need canReplaceInItsFolder.
 */
#include "processor/PresetWriteAccess.h"

#include <sys/stat.h>
#include <unistd.h>

namespace juce
{

bool PresetWriteAccess::canSaveInto (const File& folder)
{
    return folder.isDirectory() && folder.hasWriteAccess();
}

bool PresetWriteAccess::canOverwrite (const File& preset)
{
    return preset.existsAsFile() && preset.hasWriteAccess() && canReplaceInItsFolder (preset);
}

bool PresetWriteAccess::canRename (const File& preset)
{
    return preset.existsAsFile() && canReplaceInItsFolder (preset);
}

bool PresetWriteAccess::canReplaceInItsFolder (const File& file)
{
    const auto folder = file.getParentDirectory();

    if (! folder.hasWriteAccess())
        return false;

    struct stat folderInfo {}, fileInfo {};

    // The entry itself counts, so a link is judged by its own owner, as the system judges it.
    if (::stat (folder.getFullPathName().toRawUTF8(), &folderInfo) != 0
        || ::lstat (file.getFullPathName().toRawUTF8(), &fileInfo) != 0)
        return false;

    // Without the sticky bit, write access to the folder is enough.
    if ((folderInfo.st_mode & S_ISVTX) == 0)
        return true;

    const auto me = ::geteuid();
    // In a sticky folder only root, the file's owner or the folder's owner may replace the entry.
    return me == 0 || fileInfo.st_uid == me || folderInfo.st_uid == me;
}

bool PresetWriteAccess::belongsToAnotherUser (const File& file)
{
    struct stat info {};
    // stat follows links, and a path it cannot stat counts as not another user's.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && info.st_uid != ::geteuid();
}

} // namespace juce
