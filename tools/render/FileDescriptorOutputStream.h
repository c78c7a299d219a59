#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ondrel
{

/** A buffered stream into an open file descriptor, which it owns. JUCE's file stream opens its
    file for reading too and seeks to the end, which pipes and devices refuse; this one only
    writes forward, so it takes them as well as plain files.
*/
class FileDescriptorOutputStream : public juce::OutputStream
{
public:
    explicit FileDescriptorOutputStream (int fileDescriptor);
    ~FileDescriptorOutputStream() override;

    bool write (const void* data, size_t numBytes) override;
    void flush() override;
    juce::int64 getPosition() override { return position; }

    /** Only the position it is at: a pipe cannot go back. */
    bool setPosition (juce::int64 newPosition) override { return newPosition == position; }

    /** Writes what is buffered, makes a plain file durable and closes the descriptor; the errno
        of the first write that failed, or 0.
    */
    int close();

private:
    int descriptor = -1;
    int firstError = 0;
    juce::int64 position = 0;
    std::vector<char> buffer;

    JUCE_DECLARE_NON_COPYABLE (FileDescriptorOutputStream)
};

} // namespace ondrel
