/*
 * Tests the preset ordering helpers: stripping and reading a name's order prefix, ordering folders
 * and preset files, a natural order that puts folders first, and a guard that notices a folder
 * reached twice on one descent. Each sorting test creates real files or folders in a TempFolder,
 * sorts them with the comparator under test and compares only the resulting file names. That way
 * the expected lists do not depend on where the temporary folder lives.
 */
#include "TempFolder.h"
#include "framework/presets/PresetOrdering.h"

#include <gtest/gtest.h>

namespace
{
// Keeps only file names, in array order, so sorted results can be compared with plain literal
// lists.
juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    for (const auto& f : files)
        names.add (f.getFileName());

    return names;
}

// Writes an XML root element and adds "order" only when the text is non-empty, so an empty string
// in a case table means a file with no order attribute at all. Returns the file so a call can be
// passed straight to add.
juce::File writePreset (const juce::File& file, const juce::String& orderAttribute = {})
{
    juce::XmlElement root ("norvessa_ondrel");

    if (orderAttribute.isNotEmpty())
        root.setAttribute ("order", orderAttribute);

    root.writeTo (file);
    return file;
}

// Takes the array by value, so the caller's list keeps its unsorted order.
template <typename Comparator>
juce::StringArray sortedNames (juce::Array<juce::File> files, Comparator comparator)
{
    files.sort (comparator);
    return namesOf (files);
}
} // namespace

TEST (PresetOrdering, StripsTheOrderPrefixWhereverItStands)
{
    struct Case { const char* name; const char* shown; };
    // A prefix is an underscore, exactly two digits and a space, and it may follow other text:
    // "Pads_12 Soft" loses everything up to and including the prefix. One digit ("_3 Bass") or no
    // space ("_03Bass") is not a prefix. A name that is only a prefix strips to empty.
    const Case cases[] = {
        { "_03 Basses", "Basses" },
        { "Pads_12 Soft", "Soft" },
        { "_3 Bass", "_3 Bass" },
        { "_03Bass", "_03Bass" },
        { "Bass", "Bass" },
        { "_00 ", "" },
        { "_07 Grüne Flächen", "Grüne Flächen" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both sides go through fromUTF8 so the umlauts compare as the same characters.
        EXPECT_EQ (juce::stripOrderPrefix (juce::String::fromUTF8 (c.name)), juce::String::fromUTF8 (c.shown));
    }
}

TEST (PresetOrdering, ReadsTheOrderNumberOrPutsUnnumberedFoldersLast)
{
    struct Case { const char* name; int number; };
    // Reading follows the stripping rule. A valid two-digit prefix gives its number, and every
    // other name gives 999, past the largest prefix 99, so unnumbered folders sort last.
    const Case cases[] = {
        { "_07 Keys", 7 },
        { "_00 Init", 0 },
        { "_99 Last", 99 },
        { "Keys", 999 },
        { "_7 Keys", 999 },
        { "Pads_12 Soft", 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (juce::getOrderPrefixNumber (c.name), c.number);
    }
}

TEST (PresetOrdering, OrdersFoldersByTheirPrefixNumber)
{
    TempFolder root;
    juce::Array<juce::File> folders;

    // The names are listed out of order and created as real directories.
    for (auto name : { "Zed", "_10 Lead", "_02 Bass" })
    {
        folders.add (root / name);
        folders.getLast().createDirectory();
    }

    // The prefixes give 2 for Bass and 10 for Lead, and Zed gets 999, hence the expected order.
    EXPECT_EQ (sortedNames (folders, juce::PresetOrderComparator()), juce::StringArray ({ "_02 Bass", "_10 Lead", "Zed" }));
}

TEST (PresetOrdering, OrdersPresetFilesByTheOrderAttributeOfTheModelsExtension)
{
    struct Case
    {
        const char* name;
        const char* extension;
        std::vector<std::pair<const char*, const char*>> files;   // file name, "order" attribute
        juce::StringArray expected;
    };

    // The comparator reads "order" only from files whose extension matches the one it was given.
    // Other files, files without the attribute and text without leading digits all count as 0. For
    // example, "3rd" reads as 3, "x" as 0 and "2" as 2, giving b, c, a. A value too large for int
    // still sorts after 5, and -3 sorts before a missing order.
    const Case cases[] = {
        { "product extension", "norvessa",
          { { "b.norvessa", "1" }, { "a.norvessa", "" }, { "c.qvrpreset", "" } },
          { "a.norvessa", "c.qvrpreset", "b.norvessa" } },
        { "framework extension", "qvrpreset",
          { { "b.qvrpreset", "1" }, { "a.qvrpreset", "" }, { "c.norvessa", "" } },
          { "a.qvrpreset", "c.norvessa", "b.qvrpreset" } },
        { "the order of another extension is not read", "norvessa",
          { { "b.qvrpreset", "1" }, { "a.norvessa", "" } },
          { "a.norvessa", "b.qvrpreset" } },
        { "negative orders go first", "norvessa",
          { { "a.norvessa", "" }, { "b.norvessa", "-3" } },
          { "b.norvessa", "a.norvessa" } },
        { "an order beyond int stays the largest", "norvessa",
          { { "a.norvessa", "99999999999999999999999" }, { "b.norvessa", "5" } },
          { "b.norvessa", "a.norvessa" } },
        { "leading digits count, text is 0", "norvessa",
          { { "a.norvessa", "3rd" }, { "b.norvessa", "x" }, { "c.norvessa", "2" } },
          { "b.norvessa", "c.norvessa", "a.norvessa" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own folder, so files from one case cannot show up in the next.
        TempFolder root;
        juce::Array<juce::File> files;

        for (const auto& [fileName, order] : c.files)
            files.add (writePreset (root / fileName, order));

        EXPECT_EQ (sortedNames (files, juce::PresetOrderComparator (c.extension)), c.expected);
    }
}

TEST (PresetOrdering, AFileThatDoesNotParseHasOrderNumberZero)
{
    // The truncated XML cannot parse, so a counts as 0 and b, with -1, comes first.
    TempFolder root;
    (root / "a.norvessa").replaceWithText ("<norvessa_ondrel order=\"");
    const auto b = writePreset (root / "b.norvessa", "-1");

    EXPECT_EQ (sortedNames ({ root / "a.norvessa", b }, juce::PresetOrderComparator ("norvessa")),
               juce::StringArray ({ "b.norvessa", "a.norvessa" }));
}

TEST (PresetOrdering, NaturalOrderPutsFoldersFirstAndIgnoresCase)
{
    // "z" is the only folder. The other two are files whose names differ in case and in the number
    // they end with.
    TempFolder root;
    (root / "Preset 10").replaceWithText ("x");
    (root / "preset 2").replaceWithText ("x");
    (root / "z").createDirectory();

    // The folder comes first even though "z" sorts last by letter. The number 2 sorts before 10,
    // so digits compare by value rather than by character, and the capital P makes no difference.
    EXPECT_EQ (sortedNames ({ root / "Preset 10", root / "preset 2", root / "z" }, juce::NaturalFolderOrderComparator()),
               juce::StringArray ({ "z", "preset 2", "Preset 10" }));
}

TEST (PresetOrdering, TheDescentGuardNoticesAFolderReachedAgainThroughALink)
{
    TempFolder root;
    const auto outer = root / "User";
    const auto inner = outer.getChildFile ("B");
    inner.createDirectory();
    const auto loop = inner.getChildFile ("loop");
    // Creates a symbolic link at User/B/loop that points back at User, forming a cycle.
    ASSERT_TRUE (outer.createSymbolicLink (loop, true));

    // Each ScopedEntry marks its folder as entered while it lives and releases it when it goes, as
    // the isEmpty check after the block shows.
    juce::FolderDescentGuard guard;
    {
        const juce::FolderDescentGuard::ScopedEntry enterOuter (guard, outer);
        const juce::FolderDescentGuard::ScopedEntry enterInner (guard, inner);
        // loop resolves to User, which is already entered, so this entry is not new.
        const juce::FolderDescentGuard::ScopedEntry enterLoop (guard, loop);

        EXPECT_TRUE (enterOuter.isNew());
        EXPECT_TRUE (enterInner.isNew());
        EXPECT_FALSE (enterLoop.isNew());
    }

    EXPECT_TRUE (guard.isEmpty());

    // Off the descent again, the same folder may be walked from a sibling.
    const juce::FolderDescentGuard::ScopedEntry again (guard, loop);
    EXPECT_TRUE (again.isNew());

    // A folder that does not exist is never reported as new.
    const juce::FolderDescentGuard::ScopedEntry missing (guard, root / "missing");
    EXPECT_FALSE (missing.isNew());
}
