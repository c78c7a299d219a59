#include "processor/PresetWriteAccess.h"

#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using juce::File;
using juce::PresetWriteAccess;
using juce::String;

namespace
{
constexpr uid_t nobody = 65534;

struct Entry
{
    const char* path;
    bool isFolder;
    bool isNobodys;
    int mode;
};

/** A presets folder as the install command leaves it once two users saved presets; nobody is this
    user and root stands in for the other one.
*/
const Entry layout[] {
    { "Factory", true, false, 0755 },
    { "Factory/f.norvessa", false, false, 0644 },
    { "User", true, false, 01777 },
    { "User/theirs.norvessa", false, false, 0666 },
    { "User/mine.norvessa", false, true, 0644 },
    { "User/Their Bank", true, false, 0755 },
    { "User/Their Bank/t.norvessa", false, false, 0666 },
    { "User/My Bank", true, true, 0755 },
    { "User/My Bank/m.norvessa", false, true, 0644 },
    { "User/My Bank/kept.norvessa", false, true, 0444 },
    { "User/My Shared Bank", true, true, 01777 },
    { "User/My Shared Bank/t.norvessa", false, false, 0644 },
};

struct PresetCase
{
    const char* path;
    bool canOverwrite, canRename;
    // Whether a write over the file goes through; it differs from canOverwrite only where we choose so.
    bool writeGoesThrough;
};

const PresetCase presetCases[] {
    { "Factory/f.norvessa", false, false, false },
    // Anyone may write it, but in the sticky shared folder only its owner may replace or rename it.
    { "User/theirs.norvessa", false, false, false },
    { "User/mine.norvessa", true, true, true },
    { "User/Their Bank/t.norvessa", false, false, false },
    { "User/My Bank/m.norvessa", true, true, true },
    // Its owner made it read-only: the folder would let it be replaced, but it is not offered.
    { "User/My Bank/kept.norvessa", false, true, true },
    // Another user's file in a sticky folder of this user's: the folder's owner may rename and
    // replace it, but the file is not theirs to write.
    { "User/My Shared Bank/t.norvessa", false, true, true },
};

struct FolderCase
{
    const char* path;
    bool canSaveInto;
};

const FolderCase folderCases[] {
    { "Factory", false },
    { "User", true },
    { "User/Their Bank", false },
    { "User/My Bank", true },
    { "User/My Shared Bank", true },
};

/** As nobody: asks the queries, then does what they answer about; returns a line for each
    disagreement with the cases.
*/
String checkAsNobody (const File& root)
{
    if (::setgroups (0, nullptr) != 0 || ::setgid (nobody) != 0 || ::setuid (nobody) != 0 || ::geteuid() != nobody)
        return "could not become nobody\n";

    String report;
    const auto expect = [&report] (const char* path, const char* what, bool expected, bool actual)
    {
        if (expected != actual)
            report << path << ": " << what << " is " << (actual ? "true" : "false") << "\n";
    };

    // Every answer first, before anything on disk changes.
    for (const auto& c : presetCases)
    {
        expect (c.path, "canOverwrite", c.canOverwrite, PresetWriteAccess::canOverwrite (root.getChildFile (c.path)));
        expect (c.path, "canRename", c.canRename, PresetWriteAccess::canRename (root.getChildFile (c.path)));
    }

    for (const auto& c : folderCases)
        expect (c.path, "canSaveInto", c.canSaveInto, PresetWriteAccess::canSaveInto (root.getChildFile (c.path)));

    for (const auto& c : presetCases)
    {
        const auto file = root.getChildFile (c.path);
        const auto moved = file.getSiblingFile ("moved.norvessa");
        const auto renamed = ::rename (file.getFullPathName().toRawUTF8(), moved.getFullPathName().toRawUTF8()) == 0;
        expect (c.path, "the system's rename", c.canRename, renamed);

        if (renamed)
            ::rename (moved.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8());

        // The write the preset bars make: a new file beside it that then replaces it.
        expect (c.path, "the system's write", c.writeGoesThrough, juce::XmlElement ("norvessa_ondrel").writeTo (file));
    }

    for (const auto& c : folderCases)
    {
        const auto made = root.getChildFile (c.path).getChildFile ("new.norvessa");
        expect (c.path, "the system's new file", c.canSaveInto, made.create().wasOk());
        made.deleteFile();
    }

    return report;
}
} // namespace

TEST (PresetWriteAccess, AnswersForAnOrdinaryUserAsTheFileSystemDecides)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "laying out files of two users needs root";

    TempFolder root;
    ASSERT_EQ (::chmod (root.get().getFullPathName().toRawUTF8(), 0755), 0);

    for (const auto& entry : layout)
    {
        const auto file = root / entry.path;
        const auto made = entry.isFolder ? file.createDirectory().wasOk() : file.replaceWithText ("<norvessa_ondrel/>");
        ASSERT_TRUE (made) << entry.path;
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) entry.mode), 0);

        const auto owner = entry.isNobodys ? nobody : (uid_t) 0;
        ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), owner, owner), 0);
    }

    int toParent[2] {};
    ASSERT_EQ (::pipe (toParent), 0);
    const auto child = ::fork();
    ASSERT_GE (child, 0);

    // The child leaves without running anything of the parent's, whatever happened.
    if (child == 0)
    {
        ::close (toParent[0]);
        const auto report = checkAsNobody (root.get());
        const auto written = ::write (toParent[1], report.toRawUTF8(), report.getNumBytesAsUTF8());
        ::_exit (written == (ssize_t) report.getNumBytesAsUTF8() ? 0 : 1);
    }

    ::close (toParent[1]);
    juce::MemoryBlock received;
    char buffer[512];

    for (ssize_t n; (n = ::read (toParent[0], buffer, sizeof (buffer))) > 0;)
        received.append (buffer, (size_t) n);

    ::close (toParent[0]);

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0);
    EXPECT_EQ (received.toString(), String()) << "disagreements, as nobody";
}

TEST (PresetWriteAccess, RootMayDoEverythingToAnExistingPresetButNothingToAMissingOne)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";

    TempFolder root;
    const auto folder = root / "User";
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 01777), 0);
    const auto others = folder.getChildFile ("theirs.norvessa");
    ASSERT_TRUE (others.replaceWithText ("<norvessa_ondrel/>"));
    ASSERT_EQ (::chown (others.getFullPathName().toRawUTF8(), nobody, nobody), 0);

    EXPECT_TRUE (PresetWriteAccess::canOverwrite (others));
    EXPECT_TRUE (PresetWriteAccess::canRename (others));
    EXPECT_TRUE (PresetWriteAccess::canSaveInto (folder));
    EXPECT_FALSE (PresetWriteAccess::canOverwrite (folder.getChildFile ("missing.norvessa")));
    EXPECT_FALSE (PresetWriteAccess::canRename (folder.getChildFile ("missing.norvessa")));
    EXPECT_FALSE (PresetWriteAccess::canSaveInto (folder.getChildFile ("missing")));
}
