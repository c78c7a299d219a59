/*
 * Checks how QVRDocumentLauncher chooses what it may open and how it starts its opener.
 * isAcceptableTarget admits only absolute paths and https URLs, and open hands an accepted target
 * to the program as one unchanged argument. While a RecordingDocumentLauncher lives, getInstance
 * returns it, and it records commands instead of running them; these overrides nest. Other tests
 * build a launcher around touch so that a real start shows up as files, and ScopedPath sets PATH
 * to control where findProgram looks.
 */
#include "MessagePump.h"
#include "RecordingDocumentLauncher.h"
#include "TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Holds double quotes, $(...), backticks, an apostrophe and spaces, each of which a shell would
// expand, split or treat as quoting; had this reached a shell, the touch commands would create
// pwned or pwned2 in the working directory.
const juce::String awkwardName = "manual \"quoted\" $(touch pwned) `touch pwned2` it's.pdf";

TEST (QVRDocumentLauncher, AcceptsOnlyAbsolutePathsAndHttpsUrls)
{
    struct Case
    {
        const char* target;
        bool accepted;
    };

    // Accepted: any path starting with a slash, even with spaces or shell characters, and https
    // URLs with a host, the scheme in any case. Refused: empty, relative, tilde-led and dash-led
    // strings, other schemes, https with no host or with a space in it, and any target holding a
    // control character such as a newline or an escape.
    const Case cases[] = {
        { "/home/user/Manual.pdf", true },
        { "/", true },
        { "/tmp/a folder/with $(x) and `y`", true },
        { "https://norvessa.example", true },
        { "https://norvessa.example/manual?page=2#top", true },
        { "HTTPS://norvessa.example/", true },
        { "", false },
        { "Manual.pdf", false },
        { "./Manual.pdf", false },
        { "~/Manual.pdf", false },
        { "-e /tmp/x", false },
        { "http://norvessa.example", false },
        { "file:///home/user/Manual.pdf", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "https:///path", false },
        { "https://bad host/", false },
        { "/tmp/line\nbreak", false },
        { "https://norvessa.example/\x1b[0m", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target);
        EXPECT_EQ (QVRDocumentLauncher::isAcceptableTarget (c.target), c.accepted);
    }
}

TEST (QVRDocumentLauncher, TheTestRunsLauncherFailsATestThatReachesIt)
{
    // No override is installed here, so getInstance gives the launcher used under tests, which
    // reports the command it would have run as a non-fatal failure instead of starting it.
    EXPECT_NONFATAL_FAILURE (QVRDocumentLauncher::getInstance().open ("/tmp/Manual.pdf"),
                             "A test tried to open a document: xdg-open /tmp/Manual.pdf");
}

TEST (QVRDocumentLauncher, HandsTheTargetToXdgOpenAsOneUnchangedArgument)
{
    TempFolder folder;
    const auto executable = folder / "run-me.sh";
    // If the launcher ran this target instead of passing it on, the script would leave a
    // run-me.sh.ran file beside itself.
    ASSERT_TRUE (executable.replaceWithText ("#!/bin/sh\ntouch \"$0.ran\"\n", false, false, "\n"));
    ASSERT_TRUE (executable.setExecutePermission (true));

    const juce::String targets[] = {
        (folder / "with space.pdf").getFullPathName(),
        (folder / "say \"hi\".pdf").getFullPathName(),
        (folder / "$(x).pdf").getFullPathName(),
        (folder / "`x`.pdf").getFullPathName(),
        (folder / awkwardName).getFullPathName(),
        executable.getFullPathName(),
        folder.get().getFullPathName(),
        "https://norvessa.example/manual?a=1&b=$(x)",
    };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target);
        RecordingDocumentLauncher launcher;

        EXPECT_TRUE (QVRDocumentLauncher::getInstance().open (target));

        ASSERT_EQ (launcher.commands.size(), 1);
        // The target must arrive exactly as given, as the only argument after xdg-open, with no
        // quoting added and no split at spaces.
        EXPECT_EQ (launcher.commands[0], juce::StringArray ("xdg-open", target));
    }
}

TEST (QVRDocumentLauncher, RefusedTargetsStartNothing)
{
    RecordingDocumentLauncher launcher;

    for (const auto* target : { "", "relative/Manual.pdf", "http://norvessa.example", "~/x" })
    {
        SCOPED_TRACE (target);
        EXPECT_FALSE (QVRDocumentLauncher::getInstance().open (target));
    }

    // One launcher spans all four calls, so any refused target that still reached it would show up
    // here.
    EXPECT_TRUE (launcher.commands.isEmpty());
}

TEST (QVRDocumentLauncher, OverridesNestAndRestoreInStackOrder)
{
    auto& outer = QVRDocumentLauncher::getInstance();

    {
        RecordingDocumentLauncher first;
        EXPECT_EQ (&QVRDocumentLauncher::getInstance(), &first);

        {
            RecordingDocumentLauncher second;
            EXPECT_EQ (&QVRDocumentLauncher::getInstance(), &second);
            QVRDocumentLauncher::getInstance().open ("/x");
            // Only the innermost override receives the call, and first stays untouched, as checked
            // below.
            EXPECT_EQ (second.targets, juce::StringArray ("/x"));
        }

        // Destroying second puts first back, and destroying first then restores the launcher seen
        // before either existed.
        EXPECT_EQ (&QVRDocumentLauncher::getInstance(), &first);
        EXPECT_TRUE (first.targets.isEmpty());
    }

    EXPECT_EQ (&QVRDocumentLauncher::getInstance(), &outer);
}

// The real child-process path, with `touch` standing in for xdg-open: a shell would expand
// the $(...) and backticks and split at the quotes, and create other files.
TEST (QVRDocumentLauncher, ChildProcessGetsThePathWithoutAShell)
{
    TempFolder folder;
    const auto target = folder / awkwardName;
    QVRDocumentLauncher touchLauncher ("touch");

    ASSERT_TRUE (touchLauncher.open (target.getFullPathName()));

    EXPECT_TRUE (pumpMessagesUntil ([&] { return target.existsAsFile(); }));
    // The target must be the folder's only entry; a shell splitting at the quotes or spaces would
    // have touched several files.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned2").exists());
}

TEST (QVRDocumentLauncher, ChildProcessOpensAnExecutableDocumentWithoutRunningIt)
{
    TempFolder folder;
    const auto executable = folder / "run-me.sh";
    ASSERT_TRUE (executable.replaceWithText ("#!/bin/sh\ntouch \"$0.ran\"\n", false, false, "\n"));
    ASSERT_TRUE (executable.setExecutePermission (true));
    const auto before = executable.getLastModificationTime();
    // Moving the time an hour back lets the check below tell a fresh touch apart from the file's
    // original timestamp.
    ASSERT_TRUE (executable.setLastModificationTime (before - juce::RelativeTime::hours (1)));

    QVRDocumentLauncher touchLauncher ("touch");
    ASSERT_TRUE (touchLauncher.open (executable.getFullPathName()));

    EXPECT_TRUE (pumpMessagesUntil ([&] { return executable.getLastModificationTime() > before - juce::RelativeTime::minutes (1); }));
    // The script would have created this file had it been executed rather than handed to touch as
    // an argument.
    EXPECT_FALSE ((folder / "run-me.sh.ran").exists());
}
} // namespace

namespace
{
/** Sets PATH for its lifetime, as a shell would before starting the host. */
class ScopedPath
{
public:
    explicit ScopedPath (const juce::String& path)
    {
        // The optional tells an unset PATH apart from a set one, so the destructor can restore
        // either state exactly.
        if (const auto* old = std::getenv ("PATH"))
            previous = old;

        ::setenv ("PATH", path.toRawUTF8(), 1);
    }

    ~ScopedPath()
    {
        if (previous.has_value())
            ::setenv ("PATH", previous->c_str(), 1);
        else
            ::unsetenv ("PATH");
    }

private:
    std::optional<std::string> previous;
};
} // namespace

TEST (QVRDocumentLauncher, AProgramThatIsNotThereStartsNothingAndTheOpenFails)
{
    TempFolder folder;
    const auto target = folder / "Manual.pdf";
    ASSERT_TRUE (target.replaceWithText ("%PDF-1.4"));
    const auto notExecutable = folder / "opener";
    ASSERT_TRUE (notExecutable.replaceWithText ("#!/bin/sh\ntouch \"$1.opened\"\n", false, false, "\n"));

    // A name not found along PATH, an absolute path that does not exist, a file without execute
    // permission, and a folder: none of these can be run.
    const juce::String programs[] = { "ondrel-test-no-such-opener",
                                      "/nonexistent/ondrel-test/xdg-open",
                                      notExecutable.getFullPathName(),
                                      folder.get().getFullPathName() };

    for (const auto& program : programs)
    {
        SCOPED_TRACE (program);
        QVRDocumentLauncher launcher (program);

        EXPECT_FALSE (launcher.open (target.getFullPathName()));
        EXPECT_EQ (launcher.findProgram(), juce::File());
    }

    // Only Manual.pdf and opener remain; a .opened file would mean the non-executable script was
    // started anyway.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST (QVRDocumentLauncher, LooksForItsProgramAlongThePathAsTheSystemDoes)
{
    TempFolder folder;
    const auto first = folder / "first";
    const auto second = folder / "second";
    ASSERT_TRUE (first.createDirectory().wasOk() && second.createDirectory().wasOk());

    // The system passes over a file of that name it may not run, and runs the next one.
    const auto skipped = first.getChildFile ("ondrel-test-opener");
    // This copy lacks execute permission, so a search that stopped at the first match would pick
    // it and leave a .wrong file.
    ASSERT_TRUE (skipped.replaceWithText ("#!/bin/sh\n: > \"$1.wrong\"\n", false, false, "\n"));
    const auto opener = second.getChildFile ("ondrel-test-opener");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\n: > \"$1.opened\"\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));

    const auto target = folder / "Manual.pdf";
    const ScopedPath path (first.getFullPathName() + ":" + second.getFullPathName());
    QVRDocumentLauncher launcher ("ondrel-test-opener");

    EXPECT_EQ (launcher.findProgram(), opener);
    ASSERT_TRUE (launcher.open (target.getFullPathName()));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return (folder / "Manual.pdf.opened").existsAsFile(); }));
    EXPECT_FALSE ((folder / "Manual.pdf.wrong").exists());

    // A name with a folder in it is taken as it stands, and not looked for along the path.
    EXPECT_EQ (QVRDocumentLauncher ("./ondrel-test-opener").findProgram(), juce::File());
    EXPECT_EQ (QVRDocumentLauncher (opener.getFullPathName()).findProgram(), opener);
}
