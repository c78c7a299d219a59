#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ondrel
{

/** One file the renderer writes, put where it may go as a shell's redirection would put it, but
    never half written. A new or plain file is written beside itself and renamed over it when
    complete, keeping an existing file's permissions; a symbolic link is followed, so the link
    stays and its target gets the output; a pipe or character device (/dev/null) is written
    into directly. A directory, a block device, a socket, or an output the user may not write (or,
    in a sticky folder, may not replace) is refused with the system's reason and left as it was.
*/
class RenderOutputFile
{
public:
    explicit RenderOutputFile (juce::File target);

    /** False with a one-line reason when the output could not be written; asked before a render,
        so a long render is not made for nothing.
    */
    bool check (juce::String& error) const;

    /** Writes the whole content into the stream it is given; false with a reason in `error`. */
    using Producer = std::function<bool (juce::OutputStream& stream, juce::String& error)>;

    /** Writes what `produce` makes; false with a reason in `error`, and the target as it was. */
    bool write (const Producer& produce, juce::String& error) const;

private:
    juce::File target;
};

} // namespace ondrel
