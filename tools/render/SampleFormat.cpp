#include "tools/render/SampleFormat.h"

namespace ondrel
{

std::optional<SampleFormat> parseSampleFormat (const juce::String& text)
{
    if (text == "16")
        return SampleFormat::pcm16;

    if (text == "24")
        return SampleFormat::pcm24;

    if (text == "32f")
        return SampleFormat::float32;

    return {};
}

SampleFormat sampleFormatFor (int bitsPerSample, bool isFloatingPoint)
{
    if (isFloatingPoint || bitsPerSample > 24)
        return SampleFormat::float32;

    return bitsPerSample > 16 ? SampleFormat::pcm24 : SampleFormat::pcm16;
}

int getBitsPerSample (SampleFormat format)
{
    switch (format)
    {
        case SampleFormat::pcm16:   return 16;
        case SampleFormat::pcm24:   return 24;
        case SampleFormat::float32: return 32;
    }

    return 32;
}

juce::String describe (SampleFormat format)
{
    return format == SampleFormat::float32 ? "32-bit float" : juce::String (getBitsPerSample (format)) + "-bit PCM";
}

} // namespace ondrel
