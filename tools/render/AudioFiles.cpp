#include "tools/render/AudioFiles.h"

#include "tools/render/WavEncoder.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace ondrel
{

namespace
{
struct OpenedFile
{
    juce::AudioFormat* format = nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader;
};

OpenedFile open (juce::AudioFormatManager& formats, const juce::File& file)
{
    for (auto* format : formats)
    {
        auto stream = std::make_unique<juce::FileInputStream> (file);

        if (! stream->openedOk())
            return {};

        if (std::unique_ptr<juce::AudioFormatReader> reader { format->createReaderFor (stream.release(), true) })
            return { format, std::move (reader) };
    }

    return {};
}

/** How many frames the file really holds, for formats whose audio lies in the file as it is
    played (WAV, AIFF); -1 for the others. The mapping stops at the end of the file, whatever
    the header claims.
*/
juce::int64 countFramesPresent (juce::AudioFormat& format, const juce::File& file)
{
    const std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format.createMemoryMappedReader (file));

    if (mapped == nullptr)
        return -1;

    return mapped->mapEntireFile() ? mapped->getMappedSection().getEnd() : 0;
}

/** "64-bit float" and the like for a WAV file whose samples are wider than JUCE reads, else
    nothing.
*/
juce::String describeUnreadableWav (const juce::File& file)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk() || stream.readInt() != (int) juce::ByteOrder::littleEndianInt ("RIFF"))
        return {};

    stream.skipNextBytes (4);
    if (stream.readInt() != (int) juce::ByteOrder::littleEndianInt ("WAVE"))
        return {};

    while (! stream.isExhausted())
    {
        const auto tag = stream.readInt();
        const auto size = (juce::uint32) stream.readInt();

        if (tag == (int) juce::ByteOrder::littleEndianInt ("fmt "))
        {
            const auto formatTag = (juce::uint16) stream.readShort();
            stream.skipNextBytes (12);
            const auto bits = (int) (juce::uint16) stream.readShort();
            constexpr juce::uint16 floatTag = 3, extensibleTag = 0xfffe;

            if (bits <= 32)
                return {};

            // An extensible header names float or PCM in its sub-format's first word.
            auto isFloat = formatTag == floatTag;
            if (formatTag == extensibleTag && size >= 40)
            {
                stream.skipNextBytes (8);
                isFloat = stream.readInt() == floatTag;
            }

            return describeInputFormat (bits, isFloat);
        }

        stream.skipNextBytes ((juce::int64) size + (size & 1));
    }

    return {};
}

bool writeWavStream (juce::FileOutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate,
                     SampleFormat format, juce::int64& clippedSamples, juce::String& error)
{
    if (! WavEncoder::write (stream, audio, sampleRate, format, clippedSamples))
    {
        error = "the output is too long for a WAV file in " + describe (format);
        return false;
    }

    return true;
}

bool writeFlacStream (std::unique_ptr<juce::FileOutputStream> stream, const juce::AudioBuffer<float>& audio,
                      double sampleRate, SampleFormat format, juce::int64& clippedSamples, juce::String& error)
{
    juce::FlacAudioFormat flac;
    constexpr int bestCompression = 8;
    const std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (
        stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), getBitsPerSample (format), {}, bestCompression));

    if (writer == nullptr)
    {
        error = "FLAC cannot hold " + describe (format) + " at " + juce::String (sampleRate) + " Hz";
        return false;
    }

    // The writer owns the stream now and finishes the file when it is deleted.
    stream.release();

    // The samples are rounded here, as the WAV encoder rounds them, and handed over as JUCE's
    // left-aligned 32-bit words, so PCM read in and written out again keeps every bit.
    const auto bits = getBitsPerSample (format);
    const auto scale = std::ldexp (1.0, bits - 1);
    const auto numChannels = audio.getNumChannels();
    constexpr int chunkSize = 4096;
    juce::HeapBlock<int> words ((size_t) numChannels * chunkSize);
    std::vector<const int*> channels;
    clippedSamples = 0;

    for (int channel = 0; channel < numChannels; ++channel)
        channels.push_back (words.get() + (size_t) channel * chunkSize);

    channels.push_back (nullptr);

    for (int start = 0; start < audio.getNumSamples(); start += chunkSize)
    {
        const auto count = juce::jmin (chunkSize, audio.getNumSamples() - start);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            for (int i = 0; i < count; ++i)
            {
                bool clipped = false;
                const auto word = WavEncoder::toPcm (audio.getSample (channel, start + i), scale, clipped);
                words[(size_t) channel * chunkSize + (size_t) i] = (int) ((juce::uint32) word << (32 - bits));
                clippedSamples += clipped ? 1 : 0;
            }
        }

        if (! writer->write (channels.data(), count))
        {
            error = "encoding the FLAC output failed";
            return false;
        }
    }

    return true;
}
} // namespace

bool AudioFiles::read (const juce::File& file, InputAudio& input, juce::String& error)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
    {
        error = path + " is a directory, not an audio file";
        return false;
    }

    if (! file.existsAsFile())
    {
        error = "no input file at " + path;
        return false;
    }

    if (! file.hasReadAccess())
    {
        error = "cannot read " + path;
        return false;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto opened = open (formats, file);

    if (opened.reader == nullptr)
    {
        if (const auto unreadable = describeUnreadableWav (file); unreadable.isNotEmpty())
            error = path + " is a WAV file in " + unreadable + ", which this tool does not read; it reads "
                    + readableFormats;
        else
            error = path + " is not an audio file this tool can read; it reads " + readableFormats;

        return false;
    }

    const auto& reader = *opened.reader;

    if (reader.numChannels < 1 || reader.numChannels > 2)
    {
        error = path + " has " + juce::String (reader.numChannels) + " channels; the plug-in takes mono or stereo";
        return false;
    }

    if (reader.lengthInSamples <= 0)
    {
        error = path + " holds no audio frames";
        return false;
    }

    if (reader.lengthInSamples > std::numeric_limits<int>::max())
    {
        error = path + " is too long";
        return false;
    }

    if (const auto present = countFramesPresent (*opened.format, file); present >= 0 && present < reader.lengthInSamples)
    {
        error = path + " is cut short: its header promises " + juce::String (reader.lengthInSamples)
                + " frames but only " + juce::String (present) + " are present";
        return false;
    }

    const auto length = static_cast<int> (reader.lengthInSamples);
    input.audio.setSize (static_cast<int> (reader.numChannels), length);

    if (! opened.reader->read (&input.audio, 0, length, 0, true, true))
    {
        error = "reading " + path + " failed";
        return false;
    }

    input.sampleRate = reader.sampleRate;
    input.bitsPerSample = static_cast<int> (reader.bitsPerSample);
    input.isFloatingPoint = reader.usesFloatingPointData;
    return true;
}

bool AudioFiles::write (const juce::File& file, OutputContainer container, const juce::AudioBuffer<float>& audio,
                        double sampleRate, SampleFormat format, juce::int64& clippedSamples, juce::String& error)
{
    const auto path = file.getFullPathName();
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());

        if (! stream->openedOk())
        {
            error = "cannot write " + path + ": " + stream->getStatus().getErrorMessage();
            return false;
        }

        if (container == OutputContainer::flac)
        {
            if (! writeFlacStream (std::move (stream), audio, sampleRate, format, clippedSamples, error))
                return false;
        }
        else
        {
            if (! writeWavStream (*stream, audio, sampleRate, format, clippedSamples, error))
                return false;

            stream->flush();

            if (stream->getStatus().failed())
            {
                error = "writing " + path + " failed: " + stream->getStatus().getErrorMessage();
                return false;
            }
        }
    }

    // A rename replaces the target in one step, so it is never seen half written.
    if (std::rename (temporary.getFile().getFullPathName().toRawUTF8(), path.toRawUTF8()) != 0)
    {
        error = "cannot replace " + path + " with the finished output";
        return false;
    }

    return true;
}

} // namespace ondrel
