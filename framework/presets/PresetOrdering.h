#pragma once

#include <juce_core/juce_core.h>

#include <set>
#include <utility>

namespace juce
{

/** The folder name without its order prefix ("_03 Basses" shows as "Basses"); unchanged without one. */
String stripOrderPrefix (const String& name);

/** The two digits of the order prefix (0 to 99), or 999 so that unnumbered folders go last. */
int getOrderPrefixNumber (const String& name);

/** Folders first, ordered by their prefix number; preset files by the "order" attribute of their root
    element; equal numbers by the natural order of their paths, ignoring case.
*/
class PresetOrderComparator
{
public:
    /** Only files with this extension are read for their "order". */
    explicit PresetOrderComparator (const String& presetExtension = "qvrpreset");

    int compareElements (const File& first, const File& second) const;

    /** The number the file is ordered by: a folder's prefix number, or a preset's "order". */
    int getOrderNumber (const File& file) const;

private:
    String presetExtension;
};

/** Folders first, then the natural order of the full paths, ignoring case ("preset 2" before
    "Preset 10"), whatever the file system's case rules.
*/
class NaturalFolderOrderComparator
{
public:
    int compareElements (const File& first, const File& second) const;
};

/** Folder names in the order the natural folder order gives folders of one parent. */
StringArray sortInNaturalFolderOrder (StringArray folderNames);

/** Remembers the folders on the current descent of a recursive folder walk by device and inode,
    so a link back to one of them is noticed and the walk cannot loop.
*/
class FolderDescentGuard
{
public:
    /** Puts a folder on the descent for its lifetime, unless it already is on it. */
    class ScopedEntry
    {
    public:
        ScopedEntry (FolderDescentGuard& guard, const File& folder);
        ~ScopedEntry();

        /** False when the folder was already on the descent or could not be identified: skip it then. */
        bool isNew() const noexcept { return entered; }

    private:
        FolderDescentGuard& owner;
        std::pair<uint64, uint64> identity;
        bool entered = false;

        JUCE_DECLARE_NON_COPYABLE (ScopedEntry)
    };

    bool isEmpty() const noexcept { return onDescent.empty(); }

private:
    std::set<std::pair<uint64, uint64>> onDescent;
};

} // namespace juce
