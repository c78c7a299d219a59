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
    SampleFormat format = SampleFormat::float32;
};

/** Reads and writes the renderer's audio files. */
struct AudioFiles
{
    /** The whole file, or false with a one-line reason in `error`. A file whose audio ends
        before its header says, or that holds no frames, is refused rather than padded.
    */
    static bool read (const juce::File& file, InputAudio& input, juce::String& error);

    /** Writes a WAV file in `format` beside `file` and renames it over `file` once it is
        complete, so a failed write never leaves half a file or harms what was there. Counts
        the samples clipped to full scale into `clippedSamples`. False with a reason in `error`.
    */
    static bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                          SampleFormat format, juce::int64& clippedSamples, juce::String& error);
};

} // namespace ondrel
