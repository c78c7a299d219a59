#include "tools/render/RenderOutputFile.h"

#include "processor/PresetWriteAccess.h"
#include "tools/render/FileDescriptorOutputStream.h"
#include "tools/render/TemporaryFileGuard.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel
{

namespace
{
enum class Way
{
    create,    // nothing there yet: a new file, made beside its place and renamed into it
    replace,   // a plain file, replaced in one step
    direct     // a pipe or character device, written into as it is
};

struct Destination
{
    Way way = Way::create;
    juce::String path;        // the file itself, every link followed
    struct stat existing {};  // what is there now, when something is
};

juce::String reason (int error)
{
    return std::strerror (error);
}

/** Why a write failed; a file-size limit is named with its size, since nothing else says where
    the limit comes from.
*/
juce::String writeFailure (int error)
{
    struct rlimit limit {};

    if (error != EFBIG || ::getrlimit (RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return reason (error);

    return reason (error) + " (the file-size limit, ulimit -f, is " + juce::String ((juce::uint64) limit.rlim_cur)
           + " bytes)";
}

juce::String folderOf (const juce::String& path)
{
    const auto slash = path.lastIndexOfChar ('/');
    return slash > 0 ? path.substring (0, slash) : juce::String ("/");
}

/** Follows the links that lead to where a file is not yet, as the kernel does when it creates
    the file through them; false with the errno of the step that failed.
*/
bool followLinks (juce::String& path, int& failure)
{
    constexpr int mostLinks = 40;

    for (int link = 0; link < mostLinks; ++link)
    {
        struct stat info {};

        if (::lstat (path.toRawUTF8(), &info) != 0)
        {
            failure = errno;
            return failure == ENOENT;
        }

        if (! S_ISLNK (info.st_mode))
            return true;

        char text[PATH_MAX];
        const auto length = ::readlink (path.toRawUTF8(), text, sizeof (text));

        if (length < 0 || (size_t) length >= sizeof (text))
        {
            failure = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }

        const auto linked = juce::String::fromUTF8 (text, (int) length);
        path = linked.startsWithChar ('/') ? linked : folderOf (path) + "/" + linked;
    }

    failure = ELOOP;
    return false;
}

/** Where `target` is written and how, or false with a one-line reason. */
bool locate (const juce::File& target, Destination& destination, juce::String& error)
{
    const auto given = target.getFullPathName();
    const auto refuse = [&] (const juce::String& why)
    {
        error = "cannot write " + given + ": " + why;
        return false;
    };

    struct stat info {};

    if (::stat (given.toRawUTF8(), &info) == 0)
    {
        if (S_ISDIR (info.st_mode))
            return refuse (reason (EISDIR));

        if (S_ISFIFO (info.st_mode) || S_ISCHR (info.st_mode))
        {
            destination = { Way::direct, given, info };
            return ::access (given.toRawUTF8(), W_OK) == 0 || refuse (reason (errno));
        }

        if (! S_ISREG (info.st_mode))
            return refuse ("it is a block device or a socket; outputs go to files, pipes and character devices");

        char resolved[PATH_MAX];

        if (::realpath (given.toRawUTF8(), resolved) == nullptr)
            return refuse (reason (errno));

        if (::access (given.toRawUTF8(), W_OK) != 0)
            return refuse (reason (errno));

        destination = { Way::replace, juce::String::fromUTF8 (resolved), info };
    }
    else if (errno == ENOENT)
    {
        auto path = given;
        int failure = 0;

        if (! followLinks (path, failure))
            return refuse (reason (failure));

        destination = { Way::create, path, {} };
    }
    else
    {
        return refuse (reason (errno));
    }

    // The output is made beside the file it becomes.
    const auto folder = folderOf (destination.path);

    if (::access (folder.toRawUTF8(), W_OK | X_OK) != 0)
    {
        const auto failure = errno;

        if (destination.way == Way::create)
            return refuse (reason (failure));

        return refuse ("it is replaced in one step by a file made beside it, and its folder " + folder
                       + " does not allow that (" + reason (failure) + ")");
    }

    if (destination.way == Way::replace && ! juce::PresetWriteAccess::canReplaceInItsFolder (juce::File (destination.path)))
        return refuse ("it is replaced in one step by a file made beside it, and in its sticky folder " + folder
                       + " only the file's or the folder's owner may do that (" + reason (EPERM) + ")");

    return true;
}

/** `.NAME_tempXXXXXXXX.EXT` beside `path`. NAME is cut short (between characters) so that the
    name fits in the folder beside any name the folder takes; an extension that leaves no room is
    dropped.
*/
juce::String temporaryBeside (const juce::String& path)
{
    const juce::File file (path);
    const auto folder = folderOf (path);
    const auto folderLongest = ::pathconf (folder.toRawUTF8(), _PC_NAME_MAX);
    const auto longest = (size_t) (folderLongest > 0 ? folderLongest : NAME_MAX);
    const auto tag = "_temp" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt());
    const auto bytes = [] (const juce::String& text) { return text.getNumBytesAsUTF8(); };
    auto extension = file.getFileExtension();

    if (1 + bytes (tag) + bytes (extension) > longest)
        extension.clear();

    auto name = file.getFileNameWithoutExtension();

    while (name.isNotEmpty() && 1 + bytes (name) + bytes (tag) + bytes (extension) > longest)
        name = name.dropLastCharacters (1);

    return folder + "/." + name + tag + extension;
}

/** A new hidden file beside `path`, named by temporaryBeside; its descriptor, or -1 with errno. */
int createBeside (const juce::String& path, juce::String& temporary)
{
    constexpr int attempts = 100;

    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        temporary = temporaryBeside (path);

        const auto descriptor = ::open (temporary.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }

    return -1;
}

/** Gives the new file the permissions, and for root the owner, of the one it replaces. */
int keepPermissions (int descriptor, const struct stat& existing)
{
    if (::geteuid() == 0 && ::fchown (descriptor, existing.st_uid, existing.st_gid) != 0)
        return errno;

    return ::fchmod (descriptor, existing.st_mode & 07777) == 0 ? 0 : errno;
}
/** Closes the stream; a write the system refused is reported with its reason, before whatever the
    producer said.
*/
bool finish (FileDescriptorOutputStream& stream, bool produced, const juce::String& given, juce::String& error)
{
    if (const auto failure = stream.close(); failure != 0)
    {
        error = "writing " + given + " failed: " + writeFailure (failure);
        return false;
    }

    return produced;
}

/** What `produce` makes into `stream`; running out of memory is a failure with a reason, so the
    temporary file is still removed.
*/
bool produceInto (FileDescriptorOutputStream& stream, const RenderOutputFile::Producer& produce, const juce::String& given,
                  juce::String& error)
{
    try
    {
        return produce (stream, error);
    }
    catch (const std::bad_alloc&)
    {
        error = "writing " + given + " failed: it ran out of memory";
        return false;
    }
}
} // namespace

RenderOutputFile::RenderOutputFile (juce::File targetToWrite)
    : target (std::move (targetToWrite))
{
}

bool RenderOutputFile::check (juce::String& error) const
{
    Destination destination;
    return locate (target, destination, error);
}

bool RenderOutputFile::write (const Producer& produce, juce::String& error) const
{
    Destination destination;

    if (! locate (target, destination, error))
        return false;

    const auto given = target.getFullPathName();

    if (destination.way == Way::direct)
    {
        const auto descriptor = ::open (given.toRawUTF8(), O_WRONLY | O_TRUNC | O_CLOEXEC);

        if (descriptor < 0)
        {
            error = "cannot write " + given + ": " + reason (errno);
            return false;
        }

        FileDescriptorOutputStream stream (descriptor);
        return finish (stream, produceInto (stream, produce, given, error), given, error);
    }

    juce::String temporary;
    TemporaryFileGuard guard;
    const auto descriptor = createBeside (destination.path, temporary);

    if (descriptor < 0)
    {
        error = "cannot write " + given + ": " + reason (errno);
        return false;
    }

    guard.watch (temporary);
    FileDescriptorOutputStream stream (descriptor);
    auto written = true;

    if (destination.way == Way::replace)
    {
        if (const auto failure = keepPermissions (descriptor, destination.existing); failure != 0)
        {
            error = "cannot give the new " + given + " the old one's permissions: " + reason (failure);
            written = false;
        }
    }

    written = written && finish (stream, produceInto (stream, produce, given, error), given, error);

    // A rename replaces the target in one step, so it is never seen half written.
    if (written && ::rename (temporary.toRawUTF8(), destination.path.toRawUTF8()) != 0)
    {
        error = "cannot replace " + given + " with the finished output: " + reason (errno);
        written = false;
    }

    if (! written)
        ::unlink (temporary.toRawUTF8());

    return written;
}

} // namespace ondrel
