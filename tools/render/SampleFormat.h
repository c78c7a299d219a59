#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ondrel
{

/** The sample formats the renderer writes. */
enum class SampleFormat
{
    pcm8,
    pcm16,
    pcm24,
    pcm32,
    float32
};

/** The containers the renderer writes, chosen by the output's file extension. */
enum class OutputContainer
{
    wav,
    flac
};

/** "8", "16", "24", "32" or "32f", as `--bits` takes them; nothing for any other text. */
std::optional<SampleFormat> parseSampleFormat (const juce::String& text);

/** The WAV format that holds what a file holds: float stays float, integer PCM keeps its depth;
    a depth between the written ones is widened to the next (20-bit to 24), and anything the WAV
    writer has no format for (64-bit float, 64-bit integer) becomes 32-bit float.
*/
SampleFormat sampleFormatFor (int bitsPerSample, bool isFloatingPoint);

/** Whether `format` stores exactly what a file of `bitsPerSample` and float-ness held. */
bool keepsInputFormat (SampleFormat format, int bitsPerSample, bool isFloatingPoint);

bool isFloat (SampleFormat format);
int getBitsPerSample (SampleFormat format);

/** "8-bit PCM", "16-bit PCM", "24-bit PCM", "32-bit PCM" or "32-bit float". */
juce::String describe (SampleFormat format);

/** "16-bit PCM", "64-bit float" and so on, for what an input file holds. */
juce::String describeInputFormat (int bitsPerSample, bool isFloatingPoint);

/** FLAC for an output named .flac (any case), WAV for any other name. */
OutputContainer containerFor (const juce::File& output);

/** Whether JUCE's FLAC writer takes `format` (it writes 16 and 24-bit integer samples). */
bool flacCanWrite (SampleFormat format);

/** The FLAC format nearest to `format`: 8-bit widens to 16, everything deeper is written as 24. */
SampleFormat nearestFlacFormat (SampleFormat format);

/** " WAV" or " FLAC". */
juce::String describe (OutputContainer container);

} // namespace ondrel
