#pragma once

#include "tools/render/SampleFormat.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace ondrel
{

/** An input file's audio and what it was stored as. */
struct InputAudio
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int bitsPerSample = 32;          // as the file stores them
    bool isFloatingPoint = true;
};

/** Reads and writes the renderer's audio files. */
struct AudioFiles
{
    /** The whole file, or false with a one-line reason in `error`. A pipe is read once, to its
        end. A file whose audio ends before its header says, an Ogg stream without its end, or a
        file that holds no frames is refused rather than padded.
    */
    static bool read (const juce::File& file, InputAudio& input, juce::String& error);

    /** Writes a WAV or FLAC file in `format` to `file` as RenderOutputFile puts it there, so a
        failed write never leaves half a file or harms what was there. Counts
        the samples clipped to full scale into `clippedSamples`. False with a reason in `error`.
        FLAC takes only the formats `flacCanWrite` accepts.
    */
    static bool write (const juce::File& file, OutputContainer container, const juce::AudioBuffer<float>& audio,
                       double sampleRate, SampleFormat format, juce::int64& clippedSamples, juce::String& error);

    /** What the renderer reads, for its help and its refusals. */
    static constexpr const char* readableFormats =
        "WAV (8, 16, 24 and 32-bit PCM, 32 and 64-bit float), AIFF, FLAC and Ogg Vorbis";
};

} // namespace ondrel
