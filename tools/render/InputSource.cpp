#include "tools/render/InputSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel
{

namespace
{
juce::String reason (int error)
{
    return std::strerror (error);
}

/** Reads a pipe to its end; the errno of a failed read, or 0. Opening it waits for a writer, as
    any reader of a named pipe does.
*/
int readToTheEnd (const juce::String& path, juce::MemoryBlock& bytes)
{
    // Closed however the reading ends, running out of memory included.
    struct Descriptor
    {
        int value = -1;
        ~Descriptor() { if (value >= 0) ::close (value); }
    };

    const Descriptor descriptor { ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC) };

    if (descriptor.value < 0)
        return errno;

    juce::MemoryOutputStream stream (bytes, false);
    char chunk[1 << 16];

    for (;;)
    {
        const auto count = ::read (descriptor.value, chunk, sizeof (chunk));

        if (count > 0)
            stream.write (chunk, (size_t) count);
        else if (count == 0)
            return 0;
        else if (errno != EINTR)
            return errno;
    }
}
} // namespace

std::optional<InputSource> InputSource::take (const juce::File& file, juce::String& error)
{
    const auto path = file.getFullPathName();
    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) != 0)
    {
        const auto failure = errno;
        error = failure == ENOENT ? "no input file at " + path : "cannot read " + path + ": " + reason (failure);
        return {};
    }

    if (S_ISDIR (info.st_mode))
    {
        error = path + " is a directory, not an audio file";
        return {};
    }

    // None of these ends as a file does: a terminal waits for typing, /dev/zero never ends.
    if (S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode) || S_ISSOCK (info.st_mode))
    {
        error = path + " is "
                + (S_ISCHR (info.st_mode) ? "a terminal or another character device"
                                          : S_ISBLK (info.st_mode) ? "a block device" : "a socket")
                + ", not an audio file; give its file, or pipe the audio in";
        return {};
    }

    if (::access (path.toRawUTF8(), R_OK) != 0)
    {
        error = "cannot read " + path + ": " + reason (errno);
        return {};
    }

    InputSource source (file);

    if (S_ISFIFO (info.st_mode))
    {
        source.held.emplace();

        if (const auto failure = readToTheEnd (path, *source.held); failure != 0)
        {
            error = "reading " + path + " failed: " + reason (failure);
            return {};
        }
    }

    return source;
}

std::unique_ptr<juce::InputStream> InputSource::open() const
{
    if (held.has_value())
        return std::make_unique<juce::MemoryInputStream> (held->getData(), held->getSize(), false);

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
        return nullptr;

    return stream;
}

std::FILE* InputSource::openCStream() const
{
    if (! held.has_value())
        return std::fopen (file.getFullPathName().toRawUTF8(), "rb");

    // Opened for reading only, so nothing is written through the cast.
    return held->isEmpty() ? nullptr : ::fmemopen (const_cast<void*> (held->getData()), held->getSize(), "rb");
}

juce::int64 InputSource::getSize() const
{
    return held.has_value() ? (juce::int64) held->getSize() : file.getSize();
}

} // namespace ondrel
