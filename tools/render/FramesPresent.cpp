#include "tools/render/FramesPresent.h"

#include <FLAC/stream_decoder.h>
#include <ogg/ogg.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace ondrel
{

namespace
{
using CStream = std::unique_ptr<std::FILE, decltype (&std::fclose)>;

/** The mapping stops at the end of the file, whatever the header claims. */
juce::int64 countMapped (juce::AudioFormat& format, const juce::File& file)
{
    const std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format.createMemoryMappedReader (file));

    if (mapped == nullptr)
        return -1;

    return mapped->mapEntireFile() ? mapped->getMappedSection().getEnd() : 0;
}

/** What a reader asked its stream for and what it got. */
struct Tally
{
    juce::int64 delivered = 0;
    juce::int64 missing = 0;
};

/** Passes reads through and tallies them, so a read that runs past the end of the bytes shows. */
class TallyingStream : public juce::InputStream
{
public:
    TallyingStream (std::unique_ptr<juce::InputStream> source, Tally& tallyToKeep)
        : inner (std::move (source)), tally (tallyToKeep)
    {
    }

    juce::int64 getTotalLength() override { return inner->getTotalLength(); }
    bool isExhausted() override { return inner->isExhausted(); }
    juce::int64 getPosition() override { return inner->getPosition(); }
    bool setPosition (juce::int64 position) override { return inner->setPosition (position); }

    int read (void* destination, int numBytes) override
    {
        const auto got = juce::jmax (0, inner->read (destination, numBytes));
        tally.delivered += got;
        tally.missing += numBytes - got;
        return got;
    }

private:
    std::unique_ptr<juce::InputStream> inner;
    Tally& tally;
};

/** Bytes held in memory cannot be mapped: the reader reads them, and a WAV or AIFF reader, which
    fills what is missing with silence, reads a frame's bytes in one run from the frame's start,
    so the first read that comes up short says how many frames were whole.
*/
juce::int64 countRead (juce::AudioFormat& format, const InputSource& source, juce::int64 claimed)
{
    Tally tally;
    auto stream = source.open();

    if (stream == nullptr)
        return -1;

    const std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new TallyingStream (std::move (stream), tally), true));

    if (reader == nullptr || reader->numChannels < 1 || reader->bitsPerSample < 8)
        return -1;

    const auto numChannels = (int) reader->numChannels;
    const auto bytesPerFrame = (juce::int64) numChannels * (reader->bitsPerSample / 8);
    constexpr int chunk = 4096;
    juce::HeapBlock<int> samples ((size_t) numChannels * chunk);
    std::vector<int*> channels;

    for (int channel = 0; channel < numChannels; ++channel)
        channels.push_back (samples.get() + (size_t) channel * chunk);

    for (juce::int64 start = 0; start < claimed; start += chunk)
    {
        const auto count = (int) juce::jmin ((juce::int64) chunk, claimed - start);
        tally = {};
        reader->read (channels.data(), numChannels, start, count, false);

        if (tally.missing > 0)
            return start + tally.delivered / bytesPerFrame;
    }

    return claimed;
}

/** Counts the frames that decode whole; a frame cut off by the end of the file is not one. */
juce::int64 countFlac (const InputSource& source, juce::int64 claimed)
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
    CStream file (source.openCStream(), &std::fclose);
    Counter counter;

    if (decoder == nullptr || file == nullptr)
        return -1;

    // The decoder owns the stream from here and closes it as it ends.
    if (FLAC__stream_decoder_init_FILE (decoder.get(), file.release(), Counter::onFrame, nullptr, Counter::onError,
                                        &counter)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return -1;

    while (counter.frames < claimed && FLAC__stream_decoder_process_single (decoder.get())
           && FLAC__stream_decoder_get_state (decoder.get()) != FLAC__STREAM_DECODER_END_OF_STREAM)
    {
    }

    FLAC__stream_decoder_finish (decoder.get());
    return counter.frames;
}

juce::int64 countOggVorbis (const InputSource& source, juce::int64 claimed)
{
    CStream file (source.openCStream(), &std::fclose);
    OggVorbis_File vorbis {};

    if (file == nullptr || ov_open (file.get(), &vorbis, nullptr, 0) != 0)
        return -1;

    // ov_clear closes the stream from here on.
    file.release();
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

/** Whether the last whole page of an Ogg file is flagged as the end of its stream. */
bool oggReachesItsEnd (const InputSource& source)
{
    const CStream file (source.openCStream(), &std::fclose);

    // What cannot be opened is the reader's to refuse.
    if (file == nullptr)
        return true;

    ogg_sync_state sync;
    ogg_sync_init (&sync);
    auto ended = false;
    constexpr long chunk = 1 << 16;

    for (;;)
    {
        auto* buffer = ogg_sync_buffer (&sync, chunk);
        const auto count = buffer != nullptr ? std::fread (buffer, 1, (size_t) chunk, file.get()) : 0;
        ogg_sync_wrote (&sync, (long) count);
        ogg_page page;

        // -1 is bytes skipped between pages; a page cut off by the end never comes out whole.
        for (int result; (result = ogg_sync_pageout (&sync, &page)) != 0;)
            if (result > 0)
                ended = ogg_page_eos (&page) != 0;

        if (count == 0)
            break;
    }

    ogg_sync_clear (&sync);
    return ended;
}
} // namespace

juce::int64 FramesPresent::count (juce::AudioFormat& format, const InputSource& source, juce::int64 claimed)
{
    if (dynamic_cast<juce::FlacAudioFormat*> (&format) != nullptr)
        return countFlac (source, claimed);

    if (dynamic_cast<juce::OggVorbisAudioFormat*> (&format) != nullptr)
        return countOggVorbis (source, claimed);

    return source.isHeld() ? countRead (format, source, claimed) : countMapped (format, source.getFile());
}

bool FramesPresent::reachesItsEnd (juce::AudioFormat& format, const InputSource& source)
{
    return dynamic_cast<juce::OggVorbisAudioFormat*> (&format) == nullptr || oggReachesItsEnd (source);
}

} // namespace ondrel
