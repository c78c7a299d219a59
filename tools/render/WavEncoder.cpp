/*
 * Serialises a float buffer as a little-endian RIFF WAV in one forward pass. Every chunk size is
 * computed up front from the frame count and format, so the header is written before any sample
 * and the stream never needs to seek. Float formats store samples unchanged. PCM formats go
 * through toPcm, which rounds, clips and flags each sample so the caller gets a clip count.
 */
#include "tools/render/WavEncoder.h"

#include <cmath>

namespace ondrel
{

namespace
{
constexpr int pcmFormatTag = 1;
constexpr int floatFormatTag = 3;

void writeTag (juce::OutputStream& stream, const char* tag)
{
    stream.write (tag, 4);
}

} // namespace

juce::int32 WavEncoder::toPcm (float sample, double scale, bool& clipped)
{
    // Non-finite samples become silence. At 16 bits the scale is 32768, so 1.0 gives 32768, which
    // is above the top word 32767 and is clipped and counted; -1.0 gives exactly -32768 and is not
    // counted.
    const auto value = std::isfinite (sample) ? std::round ((double) sample * scale) : 0.0;
    clipped = value > scale - 1.0 || value < -scale;
    return (juce::int32) juce::jlimit (-scale, scale - 1.0, value);
}

bool WavEncoder::write (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate,
                        SampleFormat format, juce::int64& clippedSamples)
{
    const auto isFloat = ondrel::isFloat (format);
    const auto bits = getBitsPerSample (format);
    const auto bytesPerSample = bits / 8;
    const auto numChannels = audio.getNumChannels();
    const auto numFrames = audio.getNumSamples();
    const auto blockAlign = numChannels * bytesPerSample;
    const auto dataSize = (juce::int64) numFrames * blockAlign;
    const auto formatChunkSize = isFloat ? 18 : 16;
    const auto factChunkSize = isFloat ? 12 : 0;
    // The RIFF size counts everything after its own eight bytes, including the pad byte that keeps
    // an odd-length data chunk even.
    const auto riffSize = 4 + (8 + formatChunkSize) + factChunkSize + 8 + dataSize + (dataSize & 1);

    if (riffSize > (juce::int64) std::numeric_limits<juce::uint32>::max())
        return false;

    writeTag (stream, "RIFF");
    stream.writeInt ((int) (juce::uint32) riffSize);
    writeTag (stream, "WAVE");

    writeTag (stream, "fmt ");
    stream.writeInt (formatChunkSize);
    stream.writeShort ((short) (isFloat ? floatFormatTag : pcmFormatTag));
    stream.writeShort ((short) numChannels);
    stream.writeInt (juce::roundToInt (sampleRate));
    stream.writeInt (juce::roundToInt (sampleRate) * blockAlign);
    stream.writeShort ((short) blockAlign);
    stream.writeShort ((short) bits);

    if (isFloat)
    {
        stream.writeShort (0);  // no format extension
        writeTag (stream, "fact");
        stream.writeInt (4);
        stream.writeInt (numFrames);
    }

    writeTag (stream, "data");
    stream.writeInt ((int) (juce::uint32) dataSize);

    const auto scale = std::ldexp (1.0, bits - 1);
    clippedSamples = 0;

    for (int frame = 0; frame < numFrames; ++frame)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto sample = audio.getSample (channel, frame);

            if (isFloat)
            {
                stream.writeFloat (sample);
                continue;
            }

            bool clipped = false;
            const auto word = toPcm (sample, scale, clipped);
            clippedSamples += clipped ? 1 : 0;

            if (format == SampleFormat::pcm8)
            {
                // 8-bit WAV samples are unsigned, with silence at 128.
                stream.writeByte ((char) (word + 128));
            }
            else
            {
                // Bytes go low byte first, as WAV is little-endian. Only the first bytesPerSample
                // bytes are written, so a 24-bit word uses three of the four.
                const char bytes[] = { (char) (word & 0xff), (char) ((word >> 8) & 0xff),
                                       (char) ((word >> 16) & 0xff), (char) ((word >> 24) & 0xff) };
                stream.write (bytes, (size_t) bytesPerSample);
            }
        }
    }

    // An odd data size, such as 8-bit or 24-bit mono with an odd frame count, gets one zero pad
    // byte.
    if ((dataSize & 1) != 0)
        stream.writeByte (0);

    return true;
}

} // namespace ondrel
