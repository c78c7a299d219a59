/*
 * Tests the preset folder scanner against real folders written by the fixture. refresh looks at a
 * folder in one of two orders and reports whether its listing changed. fillMenu turns the listing
 * into nested menus, and warmUp reads ahead on the message loop. The shared file facts count each
 * file read, which shows when a look reused what was already known. Expected orders come from
 * sorting the actual files with the same comparators.
 */
#include "PresetBarTestSupport.h"
#include "framework/presets/PresetFolderScanner.h"
#include "framework/presets/PresetOrdering.h"

namespace
{
struct PresetFolderScannerTest : PresetBarFixture, ::testing::Test
{
    juce::PresetFileFacts facts { model() };
    juce::PresetFolderScanner scanner { facts };

    /** The menu texts of the listing, a submenu's items after its own text, indented. */
    juce::StringArray listing (const juce::File& folder) const
    {
        // Each preset becomes an item titled with its file name without extension. Folders become
        // submenus, which addTexts flattens with two more spaces per level.
        juce::PopupMenu menu;
        scanner.fillMenu (folder, menu, model().currentPresetFile,
                          [] (const juce::File& preset, juce::PopupMenu& into) { into.addItem (1, preset.getFileNameWithoutExtension()); });
        juce::StringArray texts;
        addTexts (menu, "", texts);
        return texts;
    }

    static void addTexts (const juce::PopupMenu& menu, const juce::String& indent, juce::StringArray& texts)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            texts.add (indent + it.getItem().text);

            if (it.getItem().subMenu != nullptr)
                addTexts (*it.getItem().subMenu, indent + "  ", texts);
        }
    }

    juce::File user() const { return preset ("User"); }
};
} // namespace

TEST_F (PresetFolderScannerTest, ListsInTheOrderTheComparatorsGive)
{
    // Names ending in .norvessa become preset files, and the rest become folders holding one
    // preset p, so the listing mixes presets and banks.
    const juce::StringArray names { "b.norvessa", "A.norvessa", "preset 10.norvessa", "Preset 9.norvessa", "_02 Zed", "_01 Yak", "x" };

    for (const auto& name : names)
    {
        if (name.endsWith (".norvessa"))
            writePreset ("User/" + name);
        else
            writePreset ("User/" + name + "/p.norvessa");
    }

    struct Case { const char* name; juce::PresetFolderScanner::Order order; };
    const Case cases[] = { { "natural", juce::PresetFolderScanner::Order::natural },
                           { "preset order", juce::PresetFolderScanner::Order::presetOrder } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        scanner.refresh (user(), c.order);

        // The comparators order the files themselves, stat and read included.
        auto files = user().findChildFiles (juce::File::findFilesAndDirectories, false, "*");

        if (c.order == juce::PresetFolderScanner::Order::natural)
        {
            juce::NaturalFolderOrderComparator comparator;
            files.sort (comparator);
        }
        else
        {
            juce::PresetOrderComparator comparator;
            files.sort (comparator);
        }

        juce::StringArray expected;

        for (const auto& file : files)
        {
            // A folder appears under its name without the order prefix, followed by its one
            // preset, indented.
            if (file.isDirectory())
                expected.addArray ({ juce::stripOrderPrefix (file.getFileName()), "  p" });
            else
                expected.add (file.getFileNameWithoutExtension());
        }

        EXPECT_EQ (listing (user()), expected);
    }
}

TEST_F (PresetFolderScannerTest, LooksAgainWithoutReadingWhatDidNotChange)
{
    for (int i = 0; i < 5; ++i)
        writePreset ("User/Bank/p" + juce::String (i) + ".norvessa");

    EXPECT_TRUE (scanner.refresh (user(), juce::PresetFolderScanner::Order::natural));
    EXPECT_EQ (facts.getNumFilesRead(), 5);

    // A second look with nothing changed returns false and reads no file, and the listing is
    // unchanged.
    EXPECT_FALSE (scanner.refresh (user(), juce::PresetFolderScanner::Order::natural));
    EXPECT_EQ (facts.getNumFilesRead(), 5);
    EXPECT_EQ (listing (user()), juce::StringArray ({ "Bank", "  p0", "  p1", "  p2", "  p3", "  p4" }));
}

TEST_F (PresetFolderScannerTest, SeesAddedRemovedAndEditedFilesAndReadsOnlyThose)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        juce::StringArray listed;
    };

    // The cases run in order on one folder, so each expected listing includes the earlier changes.
    // The spoilt file drops out, and removing q leaves Another listed as an empty bank.
    const Case cases[] = {
        { "a preset added", [this] { writePreset ("User/Bank/p2.norvessa"); }, { "Bank", "  p1", "  p2" } },
        { "a bank added", [this] { writePreset ("User/Another/q.norvessa"); }, { "Another", "  q", "Bank", "  p1", "  p2" } },
        { "a preset spoilt in place", [this] { ASSERT_TRUE (preset ("User/Bank/p2.norvessa").replaceWithText ("no preset")); },
          { "Another", "  q", "Bank", "  p1" } },
        { "a preset removed", [this] { ASSERT_TRUE (preset ("User/Another/q.norvessa").deleteFile()); }, { "Another", "Bank", "  p1" } },
    };

    writePreset ("User/Bank/p1.norvessa");
    scanner.refresh (user(), juce::PresetFolderScanner::Order::natural);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto readsBefore = facts.getNumFilesRead();
        c.change();

        EXPECT_TRUE (scanner.refresh (user(), juce::PresetFolderScanner::Order::natural));
        EXPECT_EQ (listing (user()), c.listed);
        // Each change costs at most one read, so untouched presets are not read again.
        EXPECT_LE (facts.getNumFilesRead() - readsBefore, 1);
    }
}

TEST_F (PresetFolderScannerTest, AMissingFolderListsNothing)
{
    // A missing folder returns false the first time, because the empty listing did not change.
    // Once presets exist refresh returns true, and deleting the folder returns true again as the
    // listing empties.
    EXPECT_FALSE (scanner.refresh (user(), juce::PresetFolderScanner::Order::natural));
    EXPECT_TRUE (listing (user()).isEmpty());

    writePreset ("User/Bank/p.norvessa");
    EXPECT_TRUE (scanner.refresh (user(), juce::PresetFolderScanner::Order::natural));
    ASSERT_TRUE (user().deleteRecursively());
    EXPECT_TRUE (scanner.refresh (user(), juce::PresetFolderScanner::Order::natural));
    EXPECT_TRUE (listing (user()).isEmpty());
}

TEST_F (PresetFolderScannerTest, ALinkBackUpIsLeftOut)
{
    writePreset ("User/Bank/p.norvessa");
    // Loop inside Bank links back to User, and the listing leaves it out instead of repeating the
    // tree.
    ASSERT_TRUE (user().createSymbolicLink (preset ("User/Bank/Loop"), true));

    scanner.refresh (user(), juce::PresetFolderScanner::Order::natural);
    EXPECT_EQ (listing (user()), juce::StringArray ({ "Bank", "  p" }));
}

TEST_F (PresetFolderScannerTest, SortsBankNamesAsTheNaturalFolderOrderSortsTheirFolders)
{
    // The names mix case, numbers, an order prefix and a leading dot. Each becomes a real folder
    // so the comparator can look at the files themselves. sortInNaturalFolderOrder on the bare
    // names must give the same order.
    const juce::StringArray banks { "b", "Bank 10", "_01 Z", "bank 9", "A", ".hidden" };
    juce::Array<juce::File> folders;

    for (const auto& bank : banks)
    {
        ASSERT_TRUE (preset ("User/" + bank).createDirectory());
        folders.add (preset ("User/" + bank));
    }

    juce::NaturalFolderOrderComparator comparator;
    folders.sort (comparator);
    juce::StringArray expected;

    for (const auto& folder : folders)
        expected.add (folder.getFileName());

    EXPECT_EQ (juce::sortInNaturalFolderOrder (banks), expected);
}

TEST_F (PresetFolderScannerTest, AWarmUpReadsAheadSoTheFirstListingReadsNothing)
{
    for (int i = 0; i < 4; ++i)
        writePreset ("User/Bank " + juce::String (i) + "/p.norvessa");
    writePreset ("Factory/f.norvessa", true);

    scanner.warmUp ({ preset ("Factory"), user() });
    // Four bank presets and one factory preset make five reads, after which both refreshes below
    // find everything already read.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return facts.getNumFilesRead() == 5; }, 5000));

    scanner.refresh (preset ("Factory"), juce::PresetFolderScanner::Order::natural);
    scanner.refresh (user(), juce::PresetFolderScanner::Order::natural);
    EXPECT_EQ (facts.getNumFilesRead(), 5);
    // Four bank names plus one preset under each make eight lines.
    EXPECT_EQ (listing (user()).size(), 8);
}

TEST_F (PresetFolderScannerTest, AWarmUpStillRunningStopsWhenItsScannerGoes)
{
    constexpr int count = 1000;
    const auto first = writePreset ("User/Bank/p0.norvessa");

    for (int i = 1; i < count; ++i)
        ASSERT_TRUE (first.copyFileTo (preset ("User/Bank/p" + juce::String (i) + ".norvessa")));

    // The scanner is on the heap so it can be destroyed mid warm-up while the facts outlive it.
    auto early = std::make_unique<juce::PresetFolderScanner> (facts);
    early->warmUp ({ user() });

    // Gone part-way through: it has read some files on the message loop, not all of them.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return facts.getNumFilesRead() > 0; }, 10000));
    ASSERT_LT (facts.getNumFilesRead(), count);
    early.reset();

    // Nothing reads on once the scanner is gone.
    const auto readsWhenGone = facts.getNumFilesRead();
    pumpMessagesFor (100);
    EXPECT_EQ (facts.getNumFilesRead(), readsWhenGone);
}

TEST_F (PresetFolderScannerTest, AWarmUpListsEveryFolderAheadAsAFirstLookWould)
{
    for (const auto* name : { "User/Bank 10/b.norvessa", "User/Bank 2/a.norvessa", "User/Bank 2/Sub/c.norvessa", "User/z.norvessa" })
        writePreset (name);

    // Adds a .norvessa file that is not a preset and a link back up; neither may appear in the
    // warmed listing.
    ASSERT_TRUE (preset ("User/Bank 2/notes.norvessa").replaceWithText ("not a preset"));
    ASSERT_TRUE (user().createSymbolicLink (preset ("User/Bank 2/Loop"), true));

    scanner.warmUp ({ user() });
    ASSERT_TRUE (pumpMessagesUntil ([this] { return scanner.hasWarmedUp(); }, 10000));

    // The listing is the one a scanner that looks for the first time makes, and looking again
    // reads nothing.
    const auto readsWhenWarm = facts.getNumFilesRead();
    scanner.refresh (user(), juce::PresetFolderScanner::Order::natural);
    EXPECT_EQ (facts.getNumFilesRead(), readsWhenWarm);

    juce::PresetFileFacts otherFacts { model() };
    // A second scanner with its own facts has nothing warmed, so its first look gives the
    // reference listing.
    juce::PresetFolderScanner firstLook { otherFacts };
    firstLook.refresh (user(), juce::PresetFolderScanner::Order::natural);

    juce::PopupMenu menu;
    firstLook.fillMenu (user(), menu, model().currentPresetFile,
                        [] (const juce::File& preset, juce::PopupMenu& into) { into.addItem (1, preset.getFileNameWithoutExtension()); });
    juce::StringArray expected;
    addTexts (menu, "", expected);

    EXPECT_EQ (listing (user()), expected);
    // Inside Bank 2 the folder Sub comes before the preset a, and Bank 2 precedes Bank 10 by
    // number rather than by character.
    EXPECT_EQ (expected, juce::StringArray ({ "Bank 2", "  Sub", "    c", "  a", "Bank 10", "  b", "z" }));

    // A preset added after the warm-up is seen by the next look.
    writePreset ("User/Bank 10/d.norvessa");
    // A preset written after the warm-up makes refresh return true and shows up in the listing.
    EXPECT_TRUE (scanner.refresh (user(), juce::PresetFolderScanner::Order::natural));
    EXPECT_TRUE (listing (user()).contains ("  d"));
}
