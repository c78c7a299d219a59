/*
 * Reads an input file into float samples and writes rendered audio out as WAV or FLAC. Reading
 * gets its bytes through InputSource and tries each format JUCE registers. When none accepts the
 * file, it falls back to a WAV header parsed here for samples wider than 32 bits. Before anything
 * is allocated, the reader's claimed length is checked against the frames FramesPresent finds, so
 * a cut file is refused rather than padded. Writing passes an encoding callback to
 * RenderOutputFile, which supplies the stream: WAV goes straight through WavEncoder, while FLAC is
 * encoded in memory first.
 */
#include "tools/render/AudioFiles.h"

#include "tools/render/FramesPresent.h"
#include "tools/render/InputSource.h"
#include "tools/render/RenderOutputFile.h"
#include "tools/render/WavEncoder.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace ondrel
{

namespace
{
// The format that accepted the file, paired with its reader; a null reader means no format took
// it.
struct OpenedFile
{
    juce::AudioFormat* format = nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader;
};

// Returns empty as soon as a stream cannot be opened, and also when every format refuses the file.
OpenedFile open (juce::AudioFormatManager& formats, const InputSource& source)
{
    for (auto* format : formats)
    {
        // A fresh stream is needed for each try, because createReaderFor takes ownership of the
        // stream and, with its second argument true, deletes it when it refuses.
        auto stream = source.open();

        if (stream == nullptr)
            return {};

        if (std::unique_ptr<juce::AudioFormatReader> reader { format->createReaderFor (stream.release(), true) })
            return { format, std::move (reader) };
    }

    return {};
}

/** The channel count as the file stores it: WAV and AIFF keep it in 16 bits, which JUCE's readers
    take as signed, so 65,535 would show as 4,294,967,295.
*/
juce::int64 channelCountOf (const juce::AudioFormatReader& reader)
{
    // Counts up to 0xffff pass unchanged; only a value that wrapped past it is masked back to its
    // 16 bits.
    return reader.numChannels > 0xffff ? (juce::int64) (reader.numChannels & 0xffff) : (juce::int64) reader.numChannels;
}

/** The layout of a WAV file whose samples are wider than JUCE's reader takes (64-bit). */
struct WideWav
{
    int bitsPerSample = 0;
    bool isFloatingPoint = false;
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 dataStart = -1;   // -1: no "data" chunk
    juce::int64 dataSize = 0;     // as the header says
};

/** The layout of `source` when it is a WAV file with samples wider than 32 bits, else nothing. */
std::optional<WideWav> readWideWavHeader (const InputSource& source)
{
    const auto opened = source.open();

    if (opened == nullptr)
        return {};

    auto& stream = *opened;

    // Four-character tags are compared as little-endian ints, so this matches a file whose first
    // four bytes are "RIFF".
    if (stream.readInt() != (int) juce::ByteOrder::littleEndianInt ("RIFF"))
        return {};

    // The RIFF size field is skipped; chunk sizes and the stream's own length bound the walk
    // instead.
    stream.skipNextBytes (4);
    if (stream.readInt() != (int) juce::ByteOrder::littleEndianInt ("WAVE"))
        return {};

    std::optional<WideWav> wide;

    while (stream.getNumBytesRemaining() >= 8)
    {
        const auto tag = stream.readInt();
        const auto size = (juce::uint32) stream.readInt();
        // Chunks are padded to an even length: a 5-byte chunk body starting at 12 puts the next
        // chunk at 18, not 17.
        const auto next = stream.getPosition() + (juce::int64) size + (size & 1);

        if (tag == (int) juce::ByteOrder::littleEndianInt ("fmt ") && size >= 16)
        {
            constexpr juce::uint16 floatTag = 3, extensibleTag = 0xfffe;
            const auto formatTag = (juce::uint16) stream.readShort();
            WideWav layout;
            layout.numChannels = (int) (juce::uint16) stream.readShort();
            layout.sampleRate = (double) (juce::uint32) stream.readInt();
            // Skips the byte rate (4 bytes) and the block align (2 bytes) to reach the bits per
            // sample.
            stream.skipNextBytes (6);
            layout.bitsPerSample = (int) (juce::uint16) stream.readShort();
            layout.isFloatingPoint = formatTag == floatTag;

            // An extensible header names float or PCM in its sub-format's first word.
            if (formatTag == extensibleTag && size >= 40)
            {
                // Skips the extension size, valid bits and channel mask (2 + 2 + 4 bytes) to reach
                // the sub-format's first word.
                stream.skipNextBytes (8);
                layout.isFloatingPoint = stream.readInt() == floatTag;
            }

            // A fmt chunk of 32 bits or fewer is one JUCE's reader would have taken, so it gives
            // no wide layout.
            if (layout.bitsPerSample <= 32)
                return {};

            wide = layout;
        }
        else if (tag == (int) juce::ByteOrder::littleEndianInt ("data") && wide.has_value())
        {
            // A data chunk counts only after a wide fmt chunk; one seen earlier is stepped over.
            // The first match ends the walk.
            wide->dataStart = stream.getPosition();
            wide->dataSize = size;
            return wide;
        }

        // A chunk size that points past the end stops the walk. What was found is returned with
        // dataStart still -1 when no data chunk came, which readWideWav reports as damaged.
        if (! stream.setPosition (next))
            break;
    }

    return wide;
}

/** Reads a 64-bit float WAV file, which JUCE's reader refuses; false with a reason otherwise. */
bool readWideWav (const InputSource& source, const WideWav& layout, InputAudio& input, juce::String& error)
{
    const auto path = source.getFile().getFullPathName();
    const auto description = describeInputFormat (layout.bitsPerSample, layout.isFloatingPoint);

    // Wide PCM, or float of any width but 64, is refused here and named by its layout.
    if (! layout.isFloatingPoint || layout.bitsPerSample != 64)
    {
        error = path + " is a WAV file in " + description + ", which this tool does not read; it reads "
                + AudioFiles::readableFormats;
        return false;
    }

    if (layout.numChannels < 1 || layout.numChannels > 2)
    {
        error = path + " has " + juce::String (layout.numChannels) + " channels; the plug-in takes mono or stereo";
        return false;
    }

    if (layout.dataStart < 0 || layout.sampleRate <= 0.0)
    {
        error = path + " is a damaged WAV file: it has no audio data";
        return false;
    }

    // Each channel of a frame is one 8-byte double, so a stereo frame is 16 bytes.
    const auto frameSize = (juce::int64) layout.numChannels * 8;
    // A dataSize of 1,604 in stereo gives 100 frames; the 4 bytes of a partial frame are dropped.
    const auto promised = layout.dataSize / frameSize;
    // Measured from the source's full size, so bytes after the data chunk also count as present.
    const auto present = juce::jmax ((juce::int64) 0, source.getSize() - layout.dataStart) / frameSize;

    if (promised <= 0)
    {
        error = path + " holds no audio frames";
        return false;
    }

    if (present < promised)
    {
        error = path + " is cut short: its header promises " + juce::String (promised) + " frames but only "
                + juce::String (present) + " are present";
        return false;
    }

    // AudioBuffer sizes are ints, so longer data cannot be held.
    if (promised > std::numeric_limits<int>::max())
    {
        error = path + " is too long";
        return false;
    }

    auto opened = source.open();

    if (opened == nullptr)
    {
        error = "reading " + path + " failed";
        return false;
    }

    // Buffered because each sample below is its own 8-byte read.
    juce::BufferedInputStream stream (opened.release(), 1 << 16, true);

    if (! stream.setPosition (layout.dataStart))
    {
        error = "reading " + path + " failed";
        return false;
    }

    const auto numFrames = (int) promised;
    input.audio.setSize (layout.numChannels, numFrames);

    for (int frame = 0; frame < numFrames; ++frame)
        for (int channel = 0; channel < layout.numChannels; ++channel)
            input.audio.setSample (channel, frame, (float) stream.readDouble());

    input.sampleRate = layout.sampleRate;
    input.bitsPerSample = 64;
    input.isFloatingPoint = true;
    return true;
}

bool writeWavStream (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate,
                     SampleFormat format, juce::int64& clippedSamples, juce::String& error)
{
    // WavEncoder reporting false is taken to mean the data overflows the WAV size fields.
    if (! WavEncoder::write (stream, audio, sampleRate, format, clippedSamples))
    {
        error = "the output is too long for a WAV file in " + describe (format);
        return false;
    }

    return true;
}

/** Encodes in memory, because JUCE's FLAC writer goes back to finish the header, which a pipe
    cannot, and then writes the finished bytes to `stream`.
*/
bool writeFlacStream (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate,
                      SampleFormat format, juce::int64& clippedSamples, juce::String& error)
{
    juce::MemoryBlock encoded;
    auto memory = std::make_unique<juce::MemoryOutputStream> (encoded, false);
    juce::FlacAudioFormat flac;
    // 8 is the highest FLAC compression level.
    constexpr int bestCompression = 8;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (
        memory.get(), sampleRate, (unsigned int) audio.getNumChannels(), getBitsPerSample (format), {}, bestCompression));

    // A null writer means the format cannot write this bit depth, sample rate or channel count.
    if (writer == nullptr)
    {
        error = "FLAC cannot hold " + describe (format) + " at " + juce::String (sampleRate) + " Hz";
        return false;
    }

    // The writer owns the memory stream now and finishes the encoding when it is deleted.
    memory.release();

    // The samples are rounded here, as the WAV encoder rounds them, and handed over as JUCE's
    // left-aligned 32-bit words, so PCM read in and written out again keeps every bit.
    const auto bits = getBitsPerSample (format);
    // Full scale for the bit depth: 24 bits gives 2^23 = 8,388,608.
    const auto scale = std::ldexp (1.0, bits - 1);
    const auto numChannels = audio.getNumChannels();
    constexpr int chunkSize = 4096;
    // One block of chunkSize ints per channel, reused for every chunk.
    juce::HeapBlock<int> words ((size_t) numChannels * chunkSize);
    std::vector<const int*> channels;
    clippedSamples = 0;

    for (int channel = 0; channel < numChannels; ++channel)
        channels.push_back (words.get() + (size_t) channel * chunkSize);

    // The writer takes a channel list that ends in a null pointer.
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
                // Shifting through uint32 keeps negative words well defined: a 16-bit 0x1234
                // becomes 0x12340000.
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

    // Deleting the writer finishes the encoding into `encoded`, so this must come before the copy
    // below.
    writer.reset();
    return stream.write (encoded.getData(), encoded.getSize());
}
} // namespace

bool AudioFiles::read (const juce::File& file, InputAudio& input, juce::String& error)
{
    const auto path = file.getFullPathName();
    // A pipe is read to its end here, so every later open sees the same bytes.
    const auto source = InputSource::take (file, error);

    if (! source.has_value())
        return false;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto opened = open (formats, *source);

    // With no reader, the wide WAV path is the last chance before the file is refused.
    if (opened.reader == nullptr)
    {
        if (const auto wide = readWideWavHeader (*source))
            return readWideWav (*source, *wide, input, error);

        error = path + " is not an audio file this tool can read; it reads " + readableFormats;
        return false;
    }

    const auto& reader = *opened.reader;

    // numChannels is unsigned, so a count that wrapped from 16 bits falls into the upper test.
    if (reader.numChannels < 1 || reader.numChannels > 2)
    {
        error = path + " has " + juce::String (channelCountOf (reader)) + " channels; the plug-in takes mono or stereo";
        return false;
    }

    // Only an Ogg stream can fail this; every other format passes.
    if (! FramesPresent::reachesItsEnd (*opened.format, *source))
    {
        error = path + " is cut short: its Ogg stream stops without the page that marks its end";
        return false;
    }

    if (reader.lengthInSamples <= 0)
    {
        error = path + " holds no audio frames";
        return false;
    }

    // The buffer below is sized in ints.
    if (reader.lengthInSamples > std::numeric_limits<int>::max())
    {
        error = path + " is too long";
        return false;
    }

    // Only frames the file has shown are allocated, whatever its header claims.
    if (const auto present = FramesPresent::count (*opened.format, *source, reader.lengthInSamples);
        present >= 0 && present < reader.lengthInSamples)
    {
        // A count of -1 means the frames could not be counted, and the check is skipped.
        error = path + " is cut short: its header promises " + juce::String (reader.lengthInSamples)
                + " frames but only " + juce::String (present) + " are present";
        return false;
    }

    // The checks above make this cast exact.
    const auto length = static_cast<int> (reader.lengthInSamples);
    input.audio.setSize (static_cast<int> (reader.numChannels), length);

    // The last two arguments read both the reader's left and right channels into the buffer.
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
    // Any container other than FLAC is written as WAV.
    return RenderOutputFile (file).write ([&] (juce::OutputStream& stream, juce::String& encodingError)
    {
        return container == OutputContainer::flac
                   ? writeFlacStream (stream, audio, sampleRate, format, clippedSamples, encodingError)
                   : writeWavStream (stream, audio, sampleRate, format, clippedSamples, encodingError);
    }, error);
}

} // namespace ondrel
