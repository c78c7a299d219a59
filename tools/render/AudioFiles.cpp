#include "tools/render/AudioFiles.h"

#include "tools/render/WavEncoder.h"

#include <cstdio>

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
} // namespace

bool AudioFiles::read (const juce::File& file, InputAudio& input, juce::String& error)
{
    const auto path = file.getFullPathName();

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
        error = path + " is not an audio file this tool can read";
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
    input.format = sampleFormatFor (static_cast<int> (reader.bitsPerSample), reader.usesFloatingPointData);
    return true;
}

bool AudioFiles::writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                           SampleFormat format, juce::int64& clippedSamples, juce::String& error)
{
    const auto path = file.getFullPathName();
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile());

        if (! stream.openedOk())
        {
            error = "cannot write " + path + ": " + stream.getStatus().getErrorMessage();
            return false;
        }

        if (! WavEncoder::write (stream, audio, sampleRate, format, clippedSamples))
        {
            error = "the output is too long for a WAV file in " + describe (format);
            return false;
        }

        stream.flush();

        if (stream.getStatus().failed())
        {
            error = "writing " + path + " failed: " + stream.getStatus().getErrorMessage();
            return false;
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
