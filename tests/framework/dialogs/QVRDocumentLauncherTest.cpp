#include "MessagePump.h"
#include "RecordingDocumentLauncher.h"
#include "TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace
{
const juce::String awkwardName = "manual \"quoted\" $(touch pwned) `touch pwned2` it's.pdf";

TEST (QVRDocumentLauncher, AcceptsOnlyAbsolutePathsAndHttpsUrls)
{
    struct Case
    {
        const char* target;
        bool accepted;
    };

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
    EXPECT_NONFATAL_FAILURE (QVRDocumentLauncher::getInstance().open ("/tmp/Manual.pdf"),
                             "A test tried to open a document: xdg-open /tmp/Manual.pdf");
}

TEST (QVRDocumentLauncher, HandsTheTargetToXdgOpenAsOneUnchangedArgument)
{
    TempFolder folder;
    const auto executable = folder / "run-me.sh";
    ASSERT_TRUE (executable.replaceWithText ("#!/bin/sh\ntouch \"$0.ran\"\n"));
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
            EXPECT_EQ (second.targets, juce::StringArray ("/x"));
        }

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
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned2").exists());
}

TEST (QVRDocumentLauncher, ChildProcessOpensAnExecutableDocumentWithoutRunningIt)
{
    TempFolder folder;
    const auto executable = folder / "run-me.sh";
    ASSERT_TRUE (executable.replaceWithText ("#!/bin/sh\ntouch \"$0.ran\"\n"));
    ASSERT_TRUE (executable.setExecutePermission (true));
    const auto before = executable.getLastModificationTime();
    ASSERT_TRUE (executable.setLastModificationTime (before - juce::RelativeTime::hours (1)));

    QVRDocumentLauncher touchLauncher ("touch");
    ASSERT_TRUE (touchLauncher.open (executable.getFullPathName()));

    EXPECT_TRUE (pumpMessagesUntil ([&] { return executable.getLastModificationTime() > before - juce::RelativeTime::minutes (1); }));
    EXPECT_FALSE ((folder / "run-me.sh.ran").exists());
}
} // namespace
