#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ondrel
{

/** The sample formats the renderer writes: what musicians' tools expect of a WAV file. */
enum class SampleFormat
{
    pcm16,
    pcm24,
    float32
};

/** "16", "24" or "32f", as `--bits` takes them; nothing for any other text. */
std::optional<SampleFormat> parseSampleFormat (const juce::String& text);

/** The format that keeps what a file holds: float stays float, PCM keeps its depth (8-bit
    widens to 16, wider than 24 becomes float, which keeps 24 bits of every sample).
*/
SampleFormat sampleFormatFor (int bitsPerSample, bool isFloatingPoint);

int getBitsPerSample (SampleFormat format);

/** "16-bit PCM", "24-bit PCM" or "32-bit float". */
juce::String describe (SampleFormat format);

} // namespace ondrel
