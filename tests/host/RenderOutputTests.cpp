#include "MessagePump.h"
#include "PrivateXDisplay.h"
#include "RenderInputFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr uid_t nobody = 65534;

/** How a run is started, beyond its arguments. */
struct RunSetup
{
    bool asNobody = false;              // every id dropped, from root
    int standardInput = -1;             // -1: the test's own
    int passedDescriptor = -1;          // handed to the run as descriptor `passedAs`, as a shell's <(...) does
    int passedAs = -1;
    rlim_t fileSizeLimit = RLIM_INFINITY;   // as `ulimit -f` sets it, in bytes
};

/** One run of the renderer in a child process of its own, in `folder`, with its output in a log
    there: as a command typed at a shell, with SIGINT, SIGTERM, SIGQUIT and SIGHUP at their
    defaults and no core file; as nobody (every id dropped) when asked.
*/
class ToolRun
{
public:
    ToolRun (const juce::StringArray& arguments, const juce::File& folder, bool asNobody)
        : ToolRun (arguments, folder, RunSetup { asNobody })
    {
    }

    ToolRun (const juce::StringArray& arguments, const juce::File& folder, const RunSetup& setup)
        : log (folder.getSiblingFile (folder.getFileName() + ".log"))
    {
        std::vector<std::string> words { ONDREL_RENDER_TOOL };
        for (const auto& argument : arguments)
            words.push_back (argument.toStdString());

        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back (word.data());
        argv.push_back (nullptr);

        const auto where = folder.getFullPathName().toStdString();
        const auto logDescriptor = ::open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

        if (logDescriptor < 0)
            return;

        pid = ::fork();

        // Only what is safe between fork and exec runs in the child.
        if (pid == 0)
        {
            sigset_t none;
            sigemptyset (&none);
            ::sigprocmask (SIG_SETMASK, &none, nullptr);
            std::signal (SIGINT, SIG_DFL);
            std::signal (SIGTERM, SIG_DFL);
            std::signal (SIGQUIT, SIG_DFL);
            std::signal (SIGHUP, SIG_DFL);

            const rlimit noCore { 0, 0 };
            const rlimit fileSize { setup.fileSizeLimit, setup.fileSizeLimit };

            if (::dup2 (logDescriptor, STDOUT_FILENO) < 0 || ::dup2 (logDescriptor, STDERR_FILENO) < 0
                || ::chdir (where.c_str()) != 0 || ::setrlimit (RLIMIT_CORE, &noCore) != 0
                || (setup.fileSizeLimit != RLIM_INFINITY && ::setrlimit (RLIMIT_FSIZE, &fileSize) != 0))
                ::_exit (126);

            if ((setup.standardInput >= 0 && ::dup2 (setup.standardInput, STDIN_FILENO) < 0)
                || (setup.passedDescriptor >= 0 && ::dup2 (setup.passedDescriptor, setup.passedAs) < 0))
                ::_exit (126);

            if (setup.asNobody && (::setgroups (0, nullptr) != 0 || ::setgid (nobody) != 0 || ::setuid (nobody) != 0))
                ::_exit (125);

            ::execv (argv[0], argv.data());
            ::_exit (127);
        }

        ::close (logDescriptor);
    }

    ~ToolRun()
    {
        if (pid > 0 && status < 0)
        {
            ::kill (pid, SIGKILL);
            finish();
        }

        log.deleteFile();
    }

    pid_t getPid() const { return pid; }

    /** Waits for the end; the wait status. */
    int finish()
    {
        while (pid > 0 && status < 0)
        {
            int result = 0;
            if (::waitpid (pid, &result, 0) == pid)
                status = result;
            else if (errno != EINTR)
                break;
        }

        return status;
    }

    /** Waits for the end until the deadline; whether it came. A run still going then is ended
        when the ToolRun goes.
    */
    bool finishWithin (int timeoutMs)
    {
        return pumpMessagesUntil ([this]
        {
            int result = 0;
            if (status < 0 && ::waitpid (pid, &result, WNOHANG) == pid)
                status = result;

            return status >= 0 || pid <= 0;
        }, timeoutMs);
    }

    /** The exit code, or -1 when the run did not exit by itself. */
    int exitCode()
    {
        const auto result = finish();
        return result >= 0 && WIFEXITED (result) ? WEXITSTATUS (result) : -1;
    }

    juce::String output() const { return log.loadFileAsString(); }

private:
    juce::File log;
    pid_t pid = -1;
    int status = -1;
};

/** Reads a named pipe to its end on a thread of its own, holding it open from the start so the
    writer's open does not wait. `finish` once the writer has gone.
*/
class PipeReader
{
public:
    explicit PipeReader (const juce::File& pipe)
        : descriptor (::open (pipe.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          thread ([this] { run(); })
    {
    }

    ~PipeReader() { finish(); }

    bool isOpen() const { return descriptor >= 0; }

    std::string finish()
    {
        writerGone = true;

        if (thread.joinable())
            thread.join();

        if (descriptor >= 0)
            ::close (descriptor);

        descriptor = -1;
        return bytes;
    }

private:
    void run()
    {
        char chunk[1 << 14];

        while (descriptor >= 0)
        {
            // Read after the writer has gone, empty means the end.
            const auto gone = writerGone.load();
            const auto count = ::read (descriptor, chunk, sizeof (chunk));

            if (count > 0)
            {
                bytes.append (chunk, (size_t) count);
                continue;
            }

            if ((count == 0 && gone) || (count < 0 && errno != EAGAIN && errno != EINTR))
                return;

            pollfd waiting { descriptor, POLLIN, 0 };
            ::poll (&waiting, 1, 5);
        }
    }

    int descriptor = -1;
    std::atomic<bool> writerGone { false };
    std::string bytes;
    std::thread thread;
};

/** Sends bytes into a pipe from a process of its own and goes, as `cat FILE |` or
    `cat FILE > PIPE` does, so a reader that opens the pipe again later finds no one writing.
*/
class PipeWriter
{
public:
    /** Into a named pipe, opened as a shell's redirection opens it: once a reader has it open. */
    PipeWriter (const juce::File& namedPipe, const std::string& bytes)
        : PipeWriter (-1, namedPipe.getFullPathName().toStdString(), bytes)
    {
    }

    /** Into the write end of a pipe. */
    PipeWriter (int descriptor, const std::string& bytes)
        : PipeWriter (descriptor, std::string(), bytes)
    {
    }

    ~PipeWriter()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

private:
    PipeWriter (int descriptor, const std::string& path, const std::string& bytes)
    {
        pid = ::fork();

        // Only what is safe after a fork runs in the child.
        if (pid == 0)
        {
            const auto out = path.empty() ? descriptor : ::open (path.c_str(), O_WRONLY);
            size_t done = 0;

            while (out >= 0 && done < bytes.size())
            {
                const auto written = ::write (out, bytes.data() + done, bytes.size() - done);

                if (written > 0)
                    done += (size_t) written;
                else if (written < 0 && errno != EINTR)
                    break;
            }

            ::_exit (done == bytes.size() ? 0 : 1);
        }
    }

    pid_t pid = -1;

    JUCE_DECLARE_NON_COPYABLE (PipeWriter)
};

/** What a path is now, without following a link at it. */
struct Found
{
    bool exists = false;
    mode_t type = 0;         // S_IFREG, S_IFIFO, ...
    mode_t permissions = 0;
    uid_t owner = 0;
    dev_t device = 0;        // for device nodes
    std::string content;     // a regular file's bytes
    std::string linksTo;     // a link's text

    static Found at (const juce::String& path)
    {
        Found found;
        struct stat info {};

        if (::lstat (path.toRawUTF8(), &info) != 0)
            return found;

        found.exists = true;
        found.type = info.st_mode & S_IFMT;
        found.permissions = info.st_mode & 07777;
        found.owner = info.st_uid;
        found.device = info.st_rdev;

        if (S_ISREG (info.st_mode))
        {
            juce::MemoryBlock data;
            juce::File (path).loadFileAsData (data);
            found.content.assign (static_cast<const char*> (data.getData()), data.getSize());
        }
        else if (S_ISLNK (info.st_mode))
        {
            char text[4096];
            const auto length = ::readlink (path.toRawUTF8(), text, sizeof (text));
            found.linksTo.assign (text, (size_t) juce::jmax ((ssize_t) 0, length));
        }

        return found;
    }

    bool operator== (const Found& other) const
    {
        return exists == other.exists && type == other.type && permissions == other.permissions && owner == other.owner
               && device == other.device && content == other.content && linksTo == other.linksTo;
    }
};

/** The names in a folder, hidden ones included, so a left-over temporary file shows. */
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    names.sort (false);
    return names;
}

std::string listed (const juce::StringArray& names)
{
    return names.joinIntoString (", ").toStdString();
}

/** The three files the renderer writes. */
enum class Writer
{
    audio,        // the rendered output
    savedState,   // --save-state
    testSignal    // --generate-test-signal
};

const char* describe (Writer writer)
{
    return writer == Writer::audio ? "the audio output" : writer == Writer::savedState ? "--save-state" : "--generate-test-signal";
}

/** The arguments that make `writer` write `target`, with `--` before the file names when asked. */
juce::StringArray argumentsFor (Writer writer, const juce::String& input, const juce::String& target, bool endOptions,
                                const juce::String& scratch)
{
    const auto separator = endOptions ? juce::StringArray { "--" } : juce::StringArray {};
    juce::StringArray arguments;

    if (writer == Writer::testSignal)
        arguments = { "--generate-test-signal", "1" };
    else if (writer == Writer::savedState)
        arguments = { "--save-state", target };

    arguments.addArray (separator);

    if (writer == Writer::testSignal)
        arguments.add (target);
    else if (writer == Writer::savedState)
        arguments.addArray ({ input, scratch });
    else
        arguments.addArray ({ input, target });

    return arguments;
}

class RenderOutputs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The input is readable by every user, the one the unprivileged case runs as included.
        ASSERT_EQ (::chmod (folder.get().getFullPathName().toRawUTF8(), 0755), 0);
        ToolRun signal ({ "--generate-test-signal", "1", "--rate", "44100", input().getFullPathName() }, folder.get(), false);
        ASSERT_EQ (signal.exitCode(), 0) << signal.output();
    }

    juce::File input() const { return folder / "signal.wav"; }

    /** What `writer` writes to a new plain file named like `fileName`, for comparing what it
        writes elsewhere.
    */
    std::string expectedFrom (Writer writer, const juce::String& fileName)
    {
        auto extension = juce::String (fileName.endsWith (".flac") ? ".flac" : ".wav");

        if (writer == Writer::savedState)
            extension = ".bin";

        const auto place = folder / ("expected-" + juce::String ((int) writer) + extension);

        if (! place.isDirectory())
        {
            place.createDirectory();
            ToolRun run (argumentsFor (writer, input().getFullPathName(), place.getChildFile ("out" + extension).getFullPathName(),
                                       false, place.getChildFile ("scratch.wav").getFullPathName()),
                         place, false);
            EXPECT_EQ (run.exitCode(), 0) << run.output();
        }

        return Found::at (place.getChildFile ("out" + extension).getFullPathName()).content;
    }

    TempFolder folder;
};

/** Who runs a case: whoever runs the test, only root, or nobody (dropped to from root). */
enum class RunAs
{
    anyone,
    root,
    nobody
};

/** What a case finds before the run, laid out in its own folder. */
enum class There
{
    nothing,
    file,            // "what was there", with the case's permissions
    pipe,
    device,          // a node like /dev/null
    fullDevice,      // a node like /dev/full, which refuses every byte
    linkToFile,      // a link to target.wav, a file
    linkToNothing,   // a link to target.wav, not there yet
    directory,
    rootsFileInStickyFolder   // root's file, with the case's permissions, in root's sticky folder
};

const std::string oldContent = "what was there\n";

/** Makes what a case finds at `path`; false when this user cannot. */
bool layOut (There there, const juce::File& path, mode_t permissions, uid_t owner, gid_t group, bool& usesSystemDevice)
{
    const auto raw = path.getFullPathName().toStdString();
    const auto target = path.getSiblingFile ("target.wav");
    usesSystemDevice = false;

    switch (there)
    {
        case There::nothing:
            return true;
        case There::file:
            return path.replaceWithData (oldContent.data(), oldContent.size()) && ::chown (raw.c_str(), owner, group) == 0
                   && ::chmod (raw.c_str(), permissions) == 0;
        case There::pipe:
            return ::mkfifo (raw.c_str(), 0644) == 0;
        case There::device:
        case There::fullDevice:
            // Root makes a node of its own here, so a fault cannot harm the system's.
            usesSystemDevice = ::mknod (raw.c_str(), S_IFCHR | 0666, there == There::device ? makedev (1, 3) : makedev (1, 7)) != 0;
            return true;
        case There::linkToFile:
            return target.replaceWithData (oldContent.data(), oldContent.size()) && ::symlink ("target.wav", raw.c_str()) == 0;
        case There::linkToNothing:
            return ::symlink ("target.wav", raw.c_str()) == 0;
        case There::directory:
            return path.createDirectory();
        case There::rootsFileInStickyFolder:
        {
            const auto folder = path.getParentDirectory().getFullPathName().toStdString();
            return path.replaceWithData (oldContent.data(), oldContent.size()) && ::chown (raw.c_str(), 0, 0) == 0
                   && ::chmod (raw.c_str(), permissions) == 0 && ::chown (folder.c_str(), 0, 0) == 0
                   && ::chmod (folder.c_str(), 01777) == 0;
        }
    }

    return false;
}
} // namespace

TEST_F (RenderOutputs, EachWriterReplacesOnlyPlainFilesWritesPipesAndDevicesFollowsLinksAndRefusesWhatItMayNotWrite)
{
    struct Case
    {
        const char* name;
        There there;
        const char* fileName;
        mode_t permissions;
        RunAs runAs;
        bool endOptions;
        const char* audioRefusal;   // nullptr: the audio writers write it
        const char* stateRefusal;   // nullptr: --save-state writes it
    };

    const Case cases[] = {
        { "nothing there yet", There::nothing, "out.wav", 0, RunAs::anyone, false, nullptr, nullptr },
        { "a file is replaced and keeps its permissions", There::file, "out.wav", 0640, RunAs::anyone, false, nullptr, nullptr },
        { "root writes a read-only file as its shell would", There::file, "out.wav", 0444, RunAs::root, false, nullptr, nullptr },
        { "a read-only file of the user's own", There::file, "out.wav", 0444, RunAs::nobody, false, "Permission denied", "Permission denied" },
        { "a named pipe is written into", There::pipe, "pipe", 0, RunAs::anyone, false, nullptr, nullptr },
        { "a named pipe takes FLAC, finished before it is sent", There::pipe, "pipe.flac", 0, RunAs::anyone, false, nullptr, nullptr },
        { "a character device is written into", There::device, "null", 0, RunAs::anyone, false, nullptr, nullptr },
        { "a device that takes nothing", There::fullDevice, "full", 0, RunAs::anyone, false, "No space left on device", "No space left on device" },
        { "a link to a file", There::linkToFile, "link.wav", 0, RunAs::anyone, false, nullptr, nullptr },
        { "a link to a file not there yet", There::linkToNothing, "link.wav", 0, RunAs::anyone, false, nullptr, nullptr },
        { "a directory", There::directory, "out.wav", 0, RunAs::anyone, false, "Is a directory", "Is a directory" },
        // Writable, but only its owner or the folder's may replace it, so it is refused before the render.
        { "root's file open to all in a sticky folder", There::rootsFileInStickyFolder, "out.wav", 0666, RunAs::nobody, false,
          "only the file's or the folder's owner may do that (Operation not permitted)",
          "only the file's or the folder's owner may do that (Operation not permitted)" },
        { "an extension the tool does not write", There::nothing, "out.mp3", 0, RunAs::anyone, false, "WAV (.wav) or FLAC (.flac), not .mp3", nullptr },
        { "a name starting with - after --", There::nothing, "-x.wav", 0, RunAs::anyone, true, nullptr, nullptr },
    };

    const auto isRoot = ::geteuid() == 0;
    auto skippedAsNotRoot = false;
    int placeNumber = 0;

    for (const auto writer : { Writer::audio, Writer::savedState, Writer::testSignal })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (describe (writer)) + ": " + c.name);
            const auto expected = expectedFrom (writer, c.fileName);
            ASSERT_FALSE (expected.empty());

            if (c.runAs != RunAs::anyone && ! isRoot)
            {
                skippedAsNotRoot = true;
                continue;
            }

            const auto place = folder / ("case-" + juce::String (++placeNumber));
            ASSERT_TRUE (place.createDirectory());
            const auto owner = c.runAs == RunAs::nobody ? nobody : ::geteuid();
            const auto group = c.runAs == RunAs::nobody ? (gid_t) nobody : ::getegid();
            ASSERT_EQ (::chown (place.getFullPathName().toRawUTF8(), owner, group), 0);

            const auto givenFile = place.getChildFile (c.fileName);
            bool usesSystemDevice = false;
            ASSERT_TRUE (layOut (c.there, givenFile, c.permissions, owner, group, usesSystemDevice));

            auto given = givenFile.getFullPathName();
            if (usesSystemDevice)
                given = c.there == There::device ? "/dev/null" : "/dev/full";

            // What is written at the path given: the link's target when it is a link.
            const auto followed = (c.there == There::linkToFile || c.there == There::linkToNothing)
                                      ? place.getChildFile ("target.wav").getFullPathName()
                                      : given;
            const auto before = Found::at (given);
            const auto followedBefore = Found::at (followed);
            const auto namesBefore = namesIn (place);

            std::unique_ptr<PipeReader> reader;
            if (c.there == There::pipe)
            {
                reader = std::make_unique<PipeReader> (givenFile);
                ASSERT_TRUE (reader->isOpen());
            }

            // A name starting with - is given as it is typed: relative, after --.
            const auto argumentTarget = c.endOptions ? juce::String (c.fileName) : given;
            ToolRun run (argumentsFor (writer, input().getFullPathName(), argumentTarget, c.endOptions,
                                       place.getChildFile ("scratch.wav").getFullPathName()),
                         place, c.runAs == RunAs::nobody);
            const auto exitCode = run.exitCode();
            const auto piped = reader != nullptr ? reader->finish() : std::string();
            const auto* refusal = writer == Writer::savedState ? c.stateRefusal : c.audioRefusal;

            const auto after = Found::at (given);
            auto namesAfter = namesIn (place);
            namesAfter.removeString ("scratch.wav");

            if (refusal != nullptr)
            {
                EXPECT_NE (exitCode, 0) << run.output();
                EXPECT_TRUE (run.output().startsWith ("ondrel-render: ")) << run.output();
                EXPECT_TRUE (run.output().contains (refusal)) << run.output();
                EXPECT_EQ (juce::StringArray::fromLines (run.output().trimEnd()).size(), 1) << run.output();
                EXPECT_TRUE (after == before) << "what was there changed";
                EXPECT_EQ (listed (namesAfter), listed (namesBefore));
                continue;
            }

            EXPECT_EQ (exitCode, 0) << run.output();

            // Nothing left beside it, and nothing new but what the run was to make.
            for (const auto& name : namesAfter)
                EXPECT_FALSE (name.contains ("_temp")) << name.toStdString();

            switch (c.there)
            {
                case There::nothing:
                case There::file:
                    EXPECT_EQ (after.type, (mode_t) S_IFREG);
                    EXPECT_TRUE (after.content == expected);
                    EXPECT_EQ (after.owner, owner);
                    if (c.there == There::file)
                    {
                        EXPECT_EQ (after.permissions, c.permissions);
                    }
                    break;
                case There::pipe:
                    EXPECT_EQ (after.type, (mode_t) S_IFIFO);
                    EXPECT_TRUE (piped == expected) << piped.size() << " bytes through the pipe";
                    break;
                case There::device:
                case There::fullDevice:
                    EXPECT_TRUE (after == before) << "the device node changed";
                    break;
                case There::linkToFile:
                case There::linkToNothing:
                {
                    EXPECT_TRUE (after == before) << "the link changed";
                    const auto target = Found::at (followed);
                    EXPECT_EQ (target.type, (mode_t) S_IFREG);
                    EXPECT_TRUE (target.content == expected);
                    if (followedBefore.exists)
                    {
                        EXPECT_EQ (target.permissions, followedBefore.permissions);
                    }
                    break;
                }
                case There::directory:
                case There::rootsFileInStickyFolder:
                    ADD_FAILURE() << "it must be refused";
                    break;
            }
        }
    }

    if (skippedAsNotRoot)
        GTEST_SKIP() << "the cases of root and of an ordinary user dropped to from root need root; the others passed";
}

TEST_F (RenderOutputs, AnInterruptWhileTheOutputIsWrittenRemovesTheTemporaryFileAndLeavesTheOutputAsItWas)
{
    // Long outputs, so the signal comes while the file beside the target is still being made.
    struct Case { int signalNumber; const char* fileName; const char* bits; };
    const Case cases[] = {
        { SIGINT, "long.wav", "32f" },
        { SIGTERM, "long.flac", "16" },
        { SIGHUP, "long.wav", "24" },   // a closed terminal or a dropped session
        { SIGQUIT, "long.wav", "16" },  // Ctrl-\ at a terminal
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fileName) + " " + juce::String (::strsignal (c.signalNumber)));
        const auto place = folder / ("interrupted-" + juce::String (c.signalNumber));
        ASSERT_TRUE (place.createDirectory());
        const auto target = place.getChildFile (c.fileName);
        ASSERT_TRUE (target.replaceWithData (oldContent.data(), oldContent.size()));
        const auto before = Found::at (target.getFullPathName());
        const auto temporaryPrefix = "." + target.getFileNameWithoutExtension() + "_temp";
        const auto hasTemporary = [&]
        {
            for (const auto& name : namesIn (place))
                if (name.startsWith (temporaryPrefix))
                    return true;

            return false;
        };

        ToolRun run (juce::StringArray { "--generate-test-signal", "600", "--bits", c.bits, target.getFullPathName() }, place,
                     false);
        ASSERT_GT (run.getPid(), 0);
        ASSERT_TRUE (pumpMessagesUntil (hasTemporary, 120000)) << run.output();
        ASSERT_EQ (::kill (run.getPid(), c.signalNumber), 0);

        const auto status = run.finish();
        ASSERT_TRUE (WIFSIGNALED (status)) << "the run ended before the signal: " << run.output();
        EXPECT_EQ (WTERMSIG (status), c.signalNumber);
        EXPECT_FALSE (hasTemporary()) << listed (namesIn (place));
        EXPECT_TRUE (Found::at (target.getFullPathName()) == before);
        EXPECT_EQ (listed (namesIn (place)), c.fileName);
    }
}

TEST_F (RenderOutputs, AFolderAsAnOutputIsRefusedAsAFolderHoweverItIsNamed)
{
    // The run starts in `place`: "." and its path name it, and a link leads to it.
    const auto place = folder / "here";
    ASSERT_TRUE (place.createDirectory());
    ASSERT_EQ (::symlink (place.getFullPathName().toRawUTF8(), place.getChildFile ("link").getFullPathName().toRawUTF8()), 0);

    struct Case { Writer writer; juce::String target; };
    const Case cases[] = {
        { Writer::audio, "." },
        { Writer::audio, place.getFullPathName() },
        { Writer::audio, "link" },
        { Writer::audio, "link/" },
        { Writer::savedState, "." },
        { Writer::savedState, "link" },
        { Writer::testSignal, "." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (describe (c.writer)) + " to " + c.target);
        const auto namesBefore = namesIn (place);
        ToolRun run (argumentsFor (c.writer, input().getFullPathName(), c.target, false, (folder / "scratch.wav").getFullPathName()),
                     place, false);
        EXPECT_EQ (run.exitCode(), 1) << run.output();
        EXPECT_EQ (juce::StringArray::fromLines (run.output().trimEnd()).size(), 1) << run.output();
        EXPECT_TRUE (run.output().contains ("Is a directory")) << run.output();
        EXPECT_FALSE (run.output().contains ("--preset")) << run.output();
        EXPECT_EQ (listed (namesIn (place)), listed (namesBefore));
        EXPECT_FALSE ((folder / "scratch.wav").exists());
    }
}

TEST_F (RenderOutputs, AnXServerThatGoesAwayDuringTheRenderEndsNothing)
{
    // A long input, so the server goes while the output is still being written.
    const auto longInput = folder / "long-input.wav";
    ToolRun generated ({ "--generate-test-signal", "600", "--bits", "16", longInput.getFullPathName() }, folder.get(), false);
    ASSERT_EQ (generated.exitCode(), 0) << generated.output();

    const auto place = folder / "rendered";
    ASSERT_TRUE (place.createDirectory());
    const auto target = place.getChildFile ("out.wav");
    const auto hasTemporary = [&]
    {
        for (const auto& name : namesIn (place))
            if (name.startsWith (".out_temp"))
                return true;

        return false;
    };

    // The run is given an X server of its own, as an ssh session's forwarding gives one.
    const juce::String testDisplay (std::getenv ("DISPLAY"));
    auto display = std::make_unique<PrivateXDisplay>();
    ASSERT_TRUE (display->isRunning()) << display->getError();
    ToolRun run ({ "--set", "Mix=0", "--bits", "32f", longInput.getFullPathName(), target.getFullPathName() }, place, false);
    ::setenv ("DISPLAY", testDisplay.toRawUTF8(), 1);
    ASSERT_GT (run.getPid(), 0);

    ASSERT_TRUE (pumpMessagesUntil (hasTemporary, 120000)) << run.output();
    display.reset();

    EXPECT_EQ (run.exitCode(), 0) << run.output();
    EXPECT_FALSE (hasTemporary()) << listed (namesIn (place));
    EXPECT_EQ (listed (namesIn (place)), "out.wav");

    // The whole render: 600 s at 44.1 kHz of stereo 32-bit float after a 58-byte header.
    constexpr juce::int64 frames = 600 * 44100;
    EXPECT_EQ (target.getSize(), 58 + frames * 2 * 4);
}

TEST_F (RenderOutputs, AnInputFromAPipeIsReadOnceAndATerminalIsRefusedRatherThanWaitedFor)
{
    const auto bytesOf = [] (const juce::File& file) { return Found::at (file.getFullPathName()).content; };
    const auto flac = folder / "signal.flac";
    ToolRun flacRun ({ "--generate-test-signal", "1", "--bits", "16", flac.getFullPathName() }, folder.get(), false);
    ASSERT_EQ (flacRun.exitCode(), 0) << flacRun.output();
    const auto ogg = folder / "signal.ogg";
    ASSERT_TRUE (encodeOggVorbis (input(), ogg));

    // The 1 s stereo 32-bit float WAV cut to 1,000 bytes keeps the whole frames after its header.
    const auto wav = bytesOf (input());
    const auto dataStart = wav.find ("data") + 8;
    ASSERT_LT (dataStart, (size_t) 1000);
    const auto framesKept = (1000 - dataStart) / (2 * 4);
    const auto oggBytes = bytesOf (ogg);

    enum class Feed
    {
        namedPipe,             // mkfifo, written by `cat FILE > PIPE`
        standardInput,         // `cat FILE | ondrel-render /dev/stdin ...`
        processSubstitution,   // `ondrel-render <(cat FILE) ...`
        terminal               // `ondrel-render /dev/stdin ...` typed at a terminal
    };

    struct Case
    {
        const char* name;
        Feed feed;
        std::string bytes;
        juce::File asFile;      // the same input as a file, rendered for comparison; none: refused
        juce::String refusal;   // after the name the input is given by
    };

    const Case cases[] = {
        { "WAV through a named pipe", Feed::namedPipe, wav, input(), {} },
        { "FLAC on standard input", Feed::standardInput, bytesOf (flac), flac, {} },
        { "Ogg Vorbis from a shell's <(...)", Feed::processSubstitution, oggBytes, ogg, {} },
        { "WAV cut short, through a named pipe", Feed::namedPipe, wav.substr (0, 1000), {},
          " is cut short: its header promises 44100 frames but only " + juce::String ((int) framesKept) + " are present" },
        { "Ogg Vorbis without its last byte, on standard input", Feed::standardInput, oggBytes.substr (0, oggBytes.size() - 1), {},
          " is cut short: its Ogg stream stops without the page that marks its end" },
        { "a terminal as standard input", Feed::terminal, {}, {},
          " is a terminal or another character device, not an audio file; give its file, or pipe the audio in" },
    };

    struct Descriptor
    {
        int value = -1;
        ~Descriptor() { if (value >= 0) ::close (value); }
    };

    int placeNumber = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto place = folder / ("piped-" + juce::String (++placeNumber));
        ASSERT_TRUE (place.createDirectory());
        const auto output = place.getChildFile ("out.wav");

        std::string expected;
        if (c.asFile != juce::File())
        {
            const auto fromFile = folder / ("from-file-" + juce::String (placeNumber) + ".wav");
            ToolRun run ({ c.asFile.getFullPathName(), fromFile.getFullPathName() }, folder.get(), false);
            ASSERT_EQ (run.exitCode(), 0) << run.output();
            expected = bytesOf (fromFile);
        }

        RunSetup setup;
        juce::String given = "/dev/stdin";
        std::unique_ptr<PipeWriter> writer;
        Descriptor reading, writing, terminal;

        switch (c.feed)
        {
            case Feed::namedPipe:
            {
                const auto pipe = place.getChildFile ("pipe");
                ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
                writer = std::make_unique<PipeWriter> (pipe, c.bytes);
                given = pipe.getFullPathName();
                break;
            }
            case Feed::standardInput:
            case Feed::processSubstitution:
            {
                int ends[2] = { -1, -1 };
                ASSERT_EQ (::pipe2 (ends, O_CLOEXEC), 0);
                reading.value = ends[0];
                writing.value = ends[1];
                writer = std::make_unique<PipeWriter> (writing.value, c.bytes);
                ::close (std::exchange (writing.value, -1));

                if (c.feed == Feed::standardInput)
                {
                    setup.standardInput = reading.value;
                }
                else
                {
                    // Where bash puts the first <(...).
                    setup.passedDescriptor = reading.value;
                    setup.passedAs = 63;
                    given = "/dev/fd/63";
                }
                break;
            }
            case Feed::terminal:
            {
                // A terminal nobody types at, held open so that reading it waits.
                terminal.value = ::posix_openpt (O_RDWR | O_NOCTTY | O_CLOEXEC);
                char name[256] {};
                ASSERT_GE (terminal.value, 0);
                ASSERT_EQ (::grantpt (terminal.value), 0);
                ASSERT_EQ (::unlockpt (terminal.value), 0);
                ASSERT_EQ (::ptsname_r (terminal.value, name, sizeof (name)), 0);
                reading.value = ::open (name, O_RDWR | O_NOCTTY | O_CLOEXEC);
                ASSERT_GE (reading.value, 0);
                setup.standardInput = reading.value;
                break;
            }
        }

        ToolRun run ({ given, output.getFullPathName() }, place, setup);
        ASSERT_GT (run.getPid(), 0);
        ASSERT_TRUE (run.finishWithin (60000)) << "still waiting for its input after 60 s";

        auto names = namesIn (place);
        names.removeString ("pipe");

        if (c.refusal.isEmpty())
        {
            EXPECT_EQ (run.exitCode(), 0) << run.output();
            EXPECT_TRUE (bytesOf (output) == expected) << "not what the same input gives as a file";
            EXPECT_EQ (listed (names), "out.wav");
        }
        else
        {
            EXPECT_EQ (run.exitCode(), 1) << run.output();
            EXPECT_EQ (run.output().trimEnd(), "ondrel-render: " + given + c.refusal);
            EXPECT_EQ (listed (names), "");
        }
    }
}

TEST_F (RenderOutputs, AnOutputPastTheFileSizeLimitIsRefusedWithTheLimitAndLeavesNothingBehind)
{
    // As `ulimit -f 64` sets it: 64 blocks of 1,024 bytes.
    constexpr rlim_t limit = 64 * 1024;

    struct Case { Writer writer; const char* fileName; };
    const Case cases[] = {
        { Writer::audio, "out.wav" },
        { Writer::audio, "out.flac" },
        { Writer::testSignal, "signal.wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (describe (c.writer)) + " to " + c.fileName);
        ASSERT_GT (expectedFrom (c.writer, c.fileName).size(), (size_t) limit);

        const auto place = folder / ("limited-" + juce::String (&c - cases));
        ASSERT_TRUE (place.createDirectory());
        const auto target = place.getChildFile (c.fileName);
        ASSERT_TRUE (target.replaceWithData (oldContent.data(), oldContent.size()));
        const auto before = Found::at (target.getFullPathName());

        RunSetup setup;
        setup.fileSizeLimit = limit;
        ToolRun run (argumentsFor (c.writer, input().getFullPathName(), target.getFullPathName(), false, {}), place, setup);
        ASSERT_GT (run.getPid(), 0);
        ASSERT_TRUE (run.finishWithin (60000)) << "still running after 60 s";

        EXPECT_EQ (run.exitCode(), 1) << run.output();
        EXPECT_EQ (run.output().trimEnd(), "ondrel-render: writing " + target.getFullPathName() + " failed: "
                                               + juce::String (std::strerror (EFBIG)) + " (the file-size limit, ulimit -f, is "
                                               + juce::String ((int) limit) + " bytes)");
        EXPECT_TRUE (Found::at (target.getFullPathName()) == before) << "what was there changed";
        EXPECT_EQ (listed (namesIn (place)), c.fileName);
    }
}

TEST_F (RenderOutputs, AnOutputNameOfAnyLegalLengthIsWrittenAndALongerOneIsRefusedBeforeTheRender)
{
    // NAME_MAX: a Linux file system takes names of up to 255 bytes.
    constexpr int longest = 255;
    const auto named = [] (int bytes, const juce::String& extension)
    {
        return juce::String::repeatedString ("a", bytes - (int) extension.getNumBytesAsUTF8()) + extension;
    };

    struct Case
    {
        const char* name;
        juce::String fileName;
        bool stateOnly;         // an extension only --save-state takes
        const char* refusal;    // nullptr: written
    };

    const Case cases[] = {
        { "249 bytes", named (249, ".wav"), false, nullptr },
        { "the longest", named (longest, ".wav"), false, nullptr },
        { "the longest, as FLAC", named (longest, ".flac"), false, nullptr },
        { "254 bytes of two-byte characters", juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 125) + ".wav",
          false, nullptr },
        { "the longest, nearly all extension", "s." + juce::String::repeatedString ("x", longest - 2), true, nullptr },
        { "a byte too long", named (longest + 1, ".wav"), false, "File name too long" },
    };

    int placeNumber = 0;

    for (const auto writer : { Writer::audio, Writer::savedState, Writer::testSignal })
    {
        for (const auto& c : cases)
        {
            if (c.stateOnly && writer != Writer::savedState)
                continue;

            SCOPED_TRACE (juce::String (describe (writer)) + ": " + c.name);
            const auto place = folder / ("named-" + juce::String (++placeNumber));
            ASSERT_TRUE (place.createDirectory());
            const auto target = place.getChildFile (c.fileName);

            // The audio output's run saves the state too: that is written after the render and
            // before the output, so a refusal that leaves no state came before the render.
            juce::StringArray arguments;
            if (writer == Writer::audio)
                arguments = { "--save-state", place.getChildFile ("state.bin").getFullPathName() };

            arguments.addArray (argumentsFor (writer, input().getFullPathName(), target.getFullPathName(), false,
                                              place.getChildFile ("scratch.wav").getFullPathName()));

            ToolRun run (arguments, place, false);
            ASSERT_GT (run.getPid(), 0);
            ASSERT_TRUE (run.finishWithin (60000)) << "still running after 60 s";

            if (c.refusal != nullptr)
            {
                EXPECT_EQ (run.exitCode(), 1) << run.output();
                EXPECT_TRUE (run.output().startsWith ("ondrel-render: cannot write " + target.getFullPathName())) << run.output();
                EXPECT_TRUE (run.output().contains (c.refusal)) << run.output();
                EXPECT_EQ (juce::StringArray::fromLines (run.output().trimEnd()).size(), 1) << run.output();
                EXPECT_EQ (listed (namesIn (place)), "");
                continue;
            }

            ASSERT_LE ((int) c.fileName.getNumBytesAsUTF8(), longest);
            EXPECT_EQ (run.exitCode(), 0) << run.output();
            EXPECT_TRUE (Found::at (target.getFullPathName()).content == expectedFrom (writer, c.fileName));

            juce::StringArray expectedNames { c.fileName };
            if (writer == Writer::audio)
                expectedNames.add ("state.bin");
            if (writer == Writer::savedState)
                expectedNames.add ("scratch.wav");

            expectedNames.sort (false);
            EXPECT_EQ (listed (namesIn (place)), listed (expectedNames));
        }
    }
}
