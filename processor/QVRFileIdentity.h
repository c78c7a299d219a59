#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/stat.h>

namespace juce
{

/** What a path reaches on disk: its device and inode, and whether it is a folder or a regular
    file. Two paths reach one file exactly when their identities match, however they are spelt
    ("./", "..", a symbolic or a hard link), which comparing paths cannot tell.
*/
struct QVRFileIdentity
{
    uint64 device = 0;
    uint64 inode = 0;
    bool isFolder = false;
    bool isRegularFile = false;

    /** What changes with the content, for caches that must notice a new version of a file. */
    int64 size = 0;
    int64 modifiedNanoseconds = 0;

    /** The identity of what the path reaches, following links; nothing when it reaches nothing. */
    static std::optional<QVRFileIdentity> of (const File& file)
    {
        const auto path = file.getFullPathName();
        struct stat info {};

        if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
            return std::nullopt;

        return QVRFileIdentity { (uint64) info.st_dev, (uint64) info.st_ino,
                                 S_ISDIR (info.st_mode), S_ISREG (info.st_mode), (int64) info.st_size,
                                 (int64) info.st_mtim.tv_sec * 1000000000 + (int64) info.st_mtim.tv_nsec };
    }

    /** True when both paths exist and reach the same file. */
    static bool isSameFile (const File& a, const File& b)
    {
        const auto first = of (a);
        const auto second = of (b);
        return first && second && first->device == second->device && first->inode == second->inode;
    }
};

} // namespace juce
