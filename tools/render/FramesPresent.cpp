#include "tools/render/FramesPresent.h"

#include <FLAC/stream_decoder.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace ondrel
{

namespace
{
/** The mapping stops at the end of the file, whatever the header claims. */
juce::int64 countMapped (juce::AudioFormat& format, const juce::File& file)
{
    const std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format.createMemoryMappedReader (file));

    if (mapped == nullptr)
        return -1;

    return mapped->mapEntireFile() ? mapped->getMappedSection().getEnd() : 0;
}

/** Counts the frames that decode whole; a frame cut off by the end of the file is not one. */
juce::int64 countFlac (const juce::File& file, juce::int64 claimed)
{
    struct Counter
    {
        juce::int64 frames = 0;

        static FLAC__StreamDecoderWriteStatus onFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                       const FLAC__int32* const[], void* self)
        {
            static_cast<Counter*> (self)->frames += frame->header.blocksize;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }

        static void onError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
    };

    const std::unique_ptr<FLAC__StreamDecoder, decltype (&FLAC__stream_decoder_delete)> decoder (
        FLAC__stream_decoder_new(), &FLAC__stream_decoder_delete);
    Counter counter;

    if (decoder == nullptr
        || FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), Counter::onFrame, nullptr,
                                           Counter::onError, &counter)
               != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return -1;

    while (counter.frames < claimed && FLAC__stream_decoder_process_single (decoder.get())
           && FLAC__stream_decoder_get_state (decoder.get()) != FLAC__STREAM_DECODER_END_OF_STREAM)
    {
    }

    FLAC__stream_decoder_finish (decoder.get());
    return counter.frames;
}

juce::int64 countOggVorbis (const juce::File& file, juce::int64 claimed)
{
    OggVorbis_File vorbis {};

    if (ov_fopen (file.getFullPathName().toRawUTF8(), &vorbis) != 0)
        return -1;

    juce::int64 frames = 0;
    constexpr int chunk = 4096;

    while (frames < claimed)
    {
        float** channels = nullptr;
        int section = 0;
        const auto decoded = ov_read_float (&vorbis, &channels, chunk, &section);

        // The end, a hole in the data or a fault: the reader fills what follows with silence.
        if (decoded <= 0)
            break;

        frames += decoded;
    }

    ov_clear (&vorbis);
    return frames;
}
} // namespace

juce::int64 FramesPresent::count (juce::AudioFormat& format, const juce::File& file, juce::int64 claimed)
{
    if (dynamic_cast<juce::FlacAudioFormat*> (&format) != nullptr)
        return countFlac (file, claimed);

    if (dynamic_cast<juce::OggVorbisAudioFormat*> (&format) != nullptr)
        return countOggVorbis (file, claimed);

    return countMapped (format, file);
}

} // namespace ondrel
