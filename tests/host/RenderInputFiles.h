#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** Encodes a WAV file as Ogg Vorbis with JUCE's writer, which ends the stream, as every encoder
    does, with a page flagged as its end.
*/
inline bool encodeOggVorbis (const juce::File& wav, const juce::File& ogg)
{
    juce::WavAudioFormat wavFormat;
    auto input = std::make_unique<juce::FileInputStream> (wav);

    if (! input->openedOk())
        return false;

    const std::unique_ptr<juce::AudioFormatReader> reader (wavFormat.createReaderFor (input.release(), true));

    if (reader == nullptr || ! ogg.deleteFile())
        return false;

    auto output = std::make_unique<juce::FileOutputStream> (ogg);

    if (! output->openedOk())
        return false;

    juce::OggVorbisAudioFormat oggFormat;
    constexpr int middleQuality = 5;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        oggFormat.createWriterFor (output.get(), reader->sampleRate, reader->numChannels, 16, {}, middleQuality));

    if (writer == nullptr)
        return false;

    // The writer owns the stream now, and ends the Ogg stream when it goes.
    output.release();
    return writer->writeFromAudioReader (*reader, 0, reader->lengthInSamples);
}
