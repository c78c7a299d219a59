#pragma once

#include "tools/render/InputSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace ondrel
{

/** How many frames an audio file really holds, found from its audio rather than from the length
    its header claims, so a cut or lying header is caught before anything is allocated for it.
*/
struct FramesPresent
{
    /** The frames `source` holds in `format`, counted no further than `claimed`; -1 when they
        cannot be counted. WAV and AIFF files are measured against the file's size (bytes held
        from a pipe against what was read), FLAC and Ogg Vorbis are decoded (and their samples
        thrown away), as the reader would decode them.
    */
    static juce::int64 count (juce::AudioFormat& format, const InputSource& source, juce::int64 claimed);

    /** Whether the stream goes on to the mark its format puts at its end. Only Ogg has one: its
        last page is flagged as the stream's end. The length an Ogg reader reports comes from the
        last whole page, so a stream cut anywhere shows as complete in everything else.
        True for the other formats.
    */
    static bool reachesItsEnd (juce::AudioFormat& format, const InputSource& source);
};

} // namespace ondrel
