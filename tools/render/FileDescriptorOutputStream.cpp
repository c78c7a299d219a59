/*
 * Buffers writes in a 64 KiB vector and passes them to the descriptor with POSIX write, keeping
 * the first errno so every later write fails at once. Closing flushes, syncs a regular file to
 * disk, closes the descriptor and returns that error.
 */
#include "tools/render/FileDescriptorOutputStream.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel
{

namespace
{
constexpr size_t bufferSize = 1 << 16;
}

FileDescriptorOutputStream::FileDescriptorOutputStream (int fileDescriptor)
    : descriptor (fileDescriptor)
{
    buffer.reserve (bufferSize);
}

FileDescriptorOutputStream::~FileDescriptorOutputStream()
{
    close();
}

bool FileDescriptorOutputStream::write (const void* data, size_t numBytes)
{
    if (firstError != 0 || descriptor < 0)
        return false;

    // Data larger than the buffer is still appended whole, then flushed by the check below.
    if (buffer.size() + numBytes > bufferSize)
        flush();

    const auto* bytes = static_cast<const char*> (data);
    buffer.insert (buffer.end(), bytes, bytes + numBytes);

    if (buffer.size() >= bufferSize)
        flush();

    // The position counts every byte accepted; a failed flush shows only in the return value.
    position += (juce::int64) numBytes;
    return firstError == 0;
}

void FileDescriptorOutputStream::flush()
{
    size_t done = 0;

    while (firstError == 0 && descriptor >= 0 && done < buffer.size())
    {
        // A short write loops on what is left, and a write interrupted by a signal is retried.
        const auto written = ::write (descriptor, buffer.data() + done, buffer.size() - done);

        if (written > 0)
            done += (size_t) written;
        else if (written < 0 && errno != EINTR)
            firstError = errno;
    }

    // Cleared even after a failure, so bytes that were not written are dropped.
    buffer.clear();
}

int FileDescriptorOutputStream::close()
{
    if (descriptor < 0)
        return firstError;

    flush();

    // A plain file is renamed over its target next, so its bytes must be on the disk first.
    struct stat info {};
    if (firstError == 0 && ::fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode) && ::fsync (descriptor) != 0)
        firstError = errno;

    // An interrupted close is not treated as a failure.
    if (::close (descriptor) != 0 && firstError == 0 && errno != EINTR)
        firstError = errno;

    // Further calls, the destructor's among them, only return the stored error.
    descriptor = -1;
    return firstError;
}

} // namespace ondrel
