#pragma once

#include "tools/render/SampleFormat.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace ondrel
{

/** Writes audio as a plain RIFF WAV file that common tools read without complaint: PCM with
    the 16-byte format chunk (8-bit samples unsigned, as WAV stores them), float with the 18-byte one and a "fact" chunk. PCM samples are
    scaled by 2^(bits-1), so PCM read in by JUCE and written out again keeps every bit, and
    samples beyond full scale are clipped and counted.
*/
struct WavEncoder
{
    /** Writes the whole file to `stream`, or nothing and false when the audio is too long for
        a RIFF file's 32-bit sizes. The caller checks the stream's own status.
    */
    static bool write (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate,
                       SampleFormat format, juce::int64& clippedSamples);

    /** The PCM word for a sample at `scale` = 2^(bits-1), clipped to the word's range;
        `clipped` says whether it was.
    */
    static juce::int32 toPcm (float sample, double scale, bool& clipped);
};

} // namespace ondrel
