/*
 * Orders preset folders and files for the preset menus and guards recursive folder walks against
 * loops. Folder names carry an optional order prefix found by a shared pattern: the first captured
 * group gives its number and the second the shown name. The comparator sorts folders before files,
 * then by order number (a folder's prefix or a preset's "order" attribute), then by the natural
 * order of the full paths. A walk puts each folder on the descent as a scoped entry keyed by
 * device and inode, so a link back to a folder already being walked is noticed.
 */
#include "framework/presets/PresetOrdering.h"

#include "processor/QVRFileIdentity.h"
#include "processor/QVRXmlFile.h"
#include "processor/SharedConstants.h"

#include <algorithm>

namespace juce
{

namespace
{
    bool findOrderPrefix (const String& name, std::smatch& match, std::string& text)
    {
        // The match holds iterators into this string, so the string is handed back to the caller
        // to outlive the match.
        text = name.toStdString();
        return std::regex_search (text, match, QVR::orderedFolderPattern);
    }

    bool identifyFolder (const File& folder, std::pair<uint64, uint64>& identity)
    {
        const auto found = QVRFileIdentity::of (folder);

        if (! found || ! found->isFolder)
            return false;

        identity = { found->device, found->inode };
        return true;
    }

    /** Leading decimal digits with an optional sign, 0 when there are none; held within int's range,
        because a hand-edited file may carry any number of digits.
    */
    int parseOrderNumber (const String& text)
    {
        auto p = text.getCharPointer();
        // An int64 total is held at int's maximum at each digit: "99999999999" gives 2147483647,
        // "-12abc" gives -12, and an empty or non-numeric text gives 0.
        const auto negative = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        int64 value = 0;

        for (; CharacterFunctions::isDigit (*p); ++p)
            value = jmin ((int64) std::numeric_limits<int>::max(), value * 10 + (int64) (*p - '0'));

        return (int) (negative ? -value : value);
    }
} // namespace

String stripOrderPrefix (const String& name)
{
    std::smatch match;
    std::string text;

    if (! findOrderPrefix (name, match, text))
        return name;

    return String::fromUTF8 (match[2].str().c_str());
}

int getOrderPrefixNumber (const String& name)
{
    std::smatch match;
    std::string text;

    // Unnumbered names get 999 so they sort after every numbered folder.
    if (! findOrderPrefix (name, match, text))
        return 999;

    return std::stoi (match[1].str());
}

//==============================================================================
PresetOrderComparator::PresetOrderComparator (const String& extension)
    : presetExtension (extension)
{
}

int PresetOrderComparator::getOrderNumber (const File& file) const
{
    if (file.isDirectory())
        return getOrderPrefixNumber (file.getFileName());

    // Files of another extension, and presets whose XML cannot be read, all get 0.
    if (! file.hasFileExtension (presetExtension))
        return 0;

    const auto xml = QVRXmlFile::readFile (file);
    return xml != nullptr ? parseOrderNumber (xml->getStringAttribute ("order")) : 0;
}

int PresetOrderComparator::compareElements (const File& first, const File& second) const
{
    const auto firstIsFolder = first.isDirectory();

    // A folder comes before a file whatever their order numbers are.
    if (firstIsFolder != second.isDirectory())
        return firstIsFolder ? -1 : 1;

    const auto firstNumber = getOrderNumber (first);
    const auto secondNumber = getOrderNumber (second);

    if (firstNumber != secondNumber)
        return firstNumber < secondNumber ? -1 : 1;

    // Equal numbers fall back to the natural path order ignoring case, so "Preset 2" comes before
    // "Preset 10".
    return first.getFullPathName().compareNatural (second.getFullPathName(), false);
}

//==============================================================================
int NaturalFolderOrderComparator::compareElements (const File& first, const File& second) const
{
    const auto firstIsFolder = first.isDirectory();

    if (firstIsFolder != second.isDirectory())
        return firstIsFolder ? -1 : 1;

    return first.getFullPathName().compareNatural (second.getFullPathName(), false);
}

StringArray sortInNaturalFolderOrder (StringArray folderNames)
{
    // Children of one folder share their paths up to the separator before the name, and a
    // separator is neither a digit nor a space, so this orders them as their full paths would be.
    std::sort (folderNames.begin(), folderNames.end(), [] (const String& first, const String& second)
    {
        return (File::getSeparatorString() + first).compareNatural (File::getSeparatorString() + second, false) < 0;
    });

    return folderNames;
}

//==============================================================================
FolderDescentGuard::ScopedEntry::ScopedEntry (FolderDescentGuard& guard, const File& folder)
    : owner (guard)
{
    // A folder that cannot be identified is never inserted, so isNew stays false and the walk
    // skips it.
    if (identifyFolder (folder, identity))
        entered = owner.onDescent.insert (identity).second;
}

FolderDescentGuard::ScopedEntry::~ScopedEntry()
{
    // Only the entry that inserted the identity removes it, so a nested entry for the same folder
    // leaves the outer one on the descent.
    if (entered)
        owner.onDescent.erase (identity);
}

} // namespace juce
