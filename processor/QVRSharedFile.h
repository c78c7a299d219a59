#pragma once

#include <juce_core/juce_core.h>

#include <utility>

namespace juce
{

/** A File that one thread may replace while others read it, such as the current preset, which a
    host's state restore sets on its own thread while the preset bars read it on the message thread.
    Every access copies the path under a spin lock held only for that copy; the audio thread never
    takes it.
*/
class QVRSharedFile
{
public:
    QVRSharedFile() = default;
    QVRSharedFile (const File& initial) : file (initial) {}
    QVRSharedFile (const QVRSharedFile& other) : file (other.get()) {}

    QVRSharedFile& operator= (const QVRSharedFile& other)
    {
        set (other.get());
        return *this;
    }

    QVRSharedFile& operator= (const File& newFile)
    {
        set (newFile);
        return *this;
    }

    File get() const
    {
        const SpinLock::ScopedLockType hold (lock);
        return file;
    }

    void set (const File& newFile)
    {
        // The old path is released after the lock, so no string is freed while another thread spins.
        File incoming (newFile);
        {
            const SpinLock::ScopedLockType hold (lock);
            std::swap (file, incoming);
        }
    }

    operator File() const { return get(); }

    String getFullPathName() const { return get().getFullPathName(); }
    String getFileName() const { return get().getFileName(); }
    String getFileNameWithoutExtension() const { return get().getFileNameWithoutExtension(); }
    File getParentDirectory() const { return get().getParentDirectory(); }
    bool isAChildOf (const File& folder) const { return get().isAChildOf (folder); }
    bool existsAsFile() const { return get().existsAsFile(); }

    bool operator== (const File& other) const { return get() == other; }
    bool operator!= (const File& other) const { return get() != other; }

private:
    mutable SpinLock lock;
    File file;
};

} // namespace juce
