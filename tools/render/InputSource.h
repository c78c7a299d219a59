#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <optional>

namespace ondrel
{

/** Where an input's bytes come from: a file, which the readers may open as often as they like,
    or a pipe (a named pipe, /dev/stdin, a shell's <(...)), which gives its bytes only once and
    so is read to its end first and held in memory.
*/
class InputSource
{
public:
    /** The source at `file`, or nothing with a one-line reason: a missing file, one the system
        will not open (with its reason), a folder, a terminal, a device or a socket.
    */
    static std::optional<InputSource> take (const juce::File& file, juce::String& error);

    /** The file as given, for naming it. */
    const juce::File& getFile() const { return file; }

    /** The bytes from the start, or nullptr when they cannot be opened. */
    std::unique_ptr<juce::InputStream> open() const;

    /** The bytes from the start as a C stream (closed with fclose), for the codec libraries;
        nullptr when they cannot be opened.
    */
    std::FILE* openCStream() const;

    juce::int64 getSize() const;

    /** Whether the bytes are held in memory rather than in a file that can be mapped. */
    bool isHeld() const { return held.has_value(); }

private:
    explicit InputSource (juce::File fileToRead) : file (std::move (fileToRead)) {}

    juce::File file;
    std::optional<juce::MemoryBlock> held;
};

} // namespace ondrel
