/*
 * Maps the --bits text, an input file's depth and float-ness, and the output's extension onto the
 * five written sample formats and the two containers. This includes the widening or narrowing a
 * FLAC output needs.
 */
#include "tools/render/SampleFormat.h"

namespace ondrel
{

std::optional<SampleFormat> parseSampleFormat (const juce::String& text)
{
    if (text == "8")
        return SampleFormat::pcm8;

    if (text == "16")
        return SampleFormat::pcm16;

    if (text == "24")
        return SampleFormat::pcm24;

    if (text == "32")
        return SampleFormat::pcm32;

    if (text == "32f")
        return SampleFormat::float32;

    return {};
}

SampleFormat sampleFormatFor (int bitsPerSample, bool isFloatingPoint)
{
    // Float input, and any depth over 32 bits, becomes 32-bit float. For example, 64-bit integer
    // gives float32.
    if (isFloatingPoint || bitsPerSample > 32)
        return SampleFormat::float32;

    if (bitsPerSample > 24)
        return SampleFormat::pcm32;

    if (bitsPerSample > 16)
        return SampleFormat::pcm24;

    // Depths round up to the next written one: 20 gives pcm24, 12 gives pcm16, and 8 or less gives
    // pcm8.
    return bitsPerSample > 8 ? SampleFormat::pcm16 : SampleFormat::pcm8;
}

bool keepsInputFormat (SampleFormat format, int bitsPerSample, bool isFloatingPoint)
{
    // Both depth and float-ness must match, since pcm32 and float32 both report 32 bits.
    return isFloat (format) == isFloatingPoint && getBitsPerSample (format) == bitsPerSample;
}

bool isFloat (SampleFormat format)
{
    return format == SampleFormat::float32;
}

int getBitsPerSample (SampleFormat format)
{
    switch (format)
    {
        case SampleFormat::pcm8:    return 8;
        case SampleFormat::pcm16:   return 16;
        case SampleFormat::pcm24:   return 24;
        case SampleFormat::pcm32:   return 32;
        case SampleFormat::float32: return 32;
    }

    // Reached only by a value outside the named cases.
    return 32;
}

juce::String describe (SampleFormat format)
{
    return describeInputFormat (getBitsPerSample (format), isFloat (format));
}

juce::String describeInputFormat (int bitsPerSample, bool isFloatingPoint)
{
    return juce::String (bitsPerSample) + (isFloatingPoint ? "-bit float" : "-bit PCM");
}

OutputContainer containerFor (const juce::File& output)
{
    return output.hasFileExtension ("flac") ? OutputContainer::flac : OutputContainer::wav;
}

bool flacCanWrite (SampleFormat format)
{
    return format == SampleFormat::pcm16 || format == SampleFormat::pcm24;
}

SampleFormat nearestFlacFormat (SampleFormat format)
{
    if (flacCanWrite (format))
        return format;

    // Only pcm8, pcm32 and float32 get here: 8-bit widens to 16, and both 32-bit formats narrow to
    // 24.
    return format == SampleFormat::pcm8 ? SampleFormat::pcm16 : SampleFormat::pcm24;
}

juce::String describe (OutputContainer container)
{
    // The leading space lets the name be appended straight after a format description, as in
    // "24-bit PCM FLAC".
    return container == OutputContainer::flac ? " FLAC" : " WAV";
}

} // namespace ondrel
