#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace ondrel
{

/** Reads and writes the renderer's audio files. */
struct AudioFiles
{
    /** The whole file and its rate, or false with a one-line reason in `error`. */
    static bool read (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error);

    /** Writes 32-bit float WAV, so nothing is lost to rounding; false with a reason in `error`. */
    static bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                          juce::String& error);
};

} // namespace ondrel
