/*
 * Runs the renderer and damage command-line tools as child processes and checks the files they
 * write, the lines they print and the exit codes they return. Helpers build input files byte by
 * byte (WAV, FLAC, AIFF), read WAV output back without JUCE's readers, and run a tool under a
 * memory limit. The RenderTool fixture gives each test its own folder: generate makes a test
 * signal there, and render runs the tool and decodes its WAV result. Every refusal is checked the
 * same way: a nonzero exit, one line that starts with the tool's prefix and names the reason, and
 * a folder listing that is identical before and after. At Mix 0 an output must be the input
 * delayed by 18 frames, either exactly or within half a quantisation step.
 */
#include "RenderInputFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/inotify.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace
{
// Format tags as a WAV format chunk stores them: integer PCM and IEEE float. These are the only
// two tags whose samples readWav decodes.
constexpr int pcmFormatTag = 1;
constexpr int floatFormatTag = 3;

/** The content of a WAV file, read here without JUCE's readers so the test checks the bytes
    the tool wrote. PCM samples are scaled to ±1 by 2^(bits-1).
*/
struct WavContent
{
    // Stays 0 when no format chunk comes before the data chunk, and readWav then fails.
    int formatTag = 0;
    int bitsPerSample = 0;
    // Size of the format chunk's body: 16 for the plain chunk, 18 for the extended one that float
    // output is expected to carry.
    int formatChunkSize = 0;
    long factFrames = -1;      // -1: no "fact" chunk
    int numChannels = 0;
    int sampleRate = 0;
    // Samples in file order, frame by frame, with the channels interleaved and each sample decoded
    // to a float.
    std::vector<float> interleaved;

    // A frame is a whole group of numChannels samples, so 10 samples over 2 channels give 5
    // frames. With no channels it returns 0 rather than divide by zero.
    size_t numFrames() const { return numChannels > 0 ? interleaved.size() / (size_t) numChannels : 0; }
    // Index is frame times channel count plus channel, with no bounds check, so callers keep frame
    // below numFrames().
    float at (size_t frame, int channel) const { return interleaved[frame * (size_t) numChannels + (size_t) channel]; }
};

// Walks from the last byte down, shifting each byte in, so the first byte ends up least
// significant. Example: bytes 0x34 0x12 with count 2 give 0x1234. count must be at most 4.
std::uint32_t readLittleEndian (const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Returns a float in ±1. Float samples are copied bit for bit, and 8-bit samples are offset from
// 128. Wider integers are shifted until their sign bit sits in bit 31, and the signed 32-bit
// result is divided by 2^31.
float decodeSample (const unsigned char* bytes, int formatTag, int bits)
{
    // Only 4-byte floats reach this branch, because readWav refuses any other float size; memcpy
    // copies the bit pattern without an aliasing cast.
    if (formatTag == floatFormatTag)
    {
        float value = 0.0f;
        std::memcpy (&value, bytes, 4);
        return value;
    }

    // 8-bit WAV samples are unsigned, with silence at 128.
    if (bits == 8)
        return (float) ((bytes[0] - 128) / 128.0);

    // Example: the 16-bit bytes 0x00 0x80 read as 0x8000, which shifts left by 16 to 0x80000000.
    // As an int32 that is -2^31, which decodes to -1.0. 24-bit words shift by 8 and 32-bit words
    // do not shift.
    const auto word = readLittleEndian (bytes, bits / 8) << (32 - bits);
    return (float) ((double) static_cast<std::int32_t> (word) / 2147483648.0);
}

// Parses the RIFF container by hand. It checks the header, walks the chunks, records the format
// and fact chunks, and decodes every sample of the first data chunk. It returns false if the file
// cannot be loaded, the RIFF size does not match the file length, a chunk runs past the end, the
// sample format is unknown, or there is no data chunk.
bool readWav (const juce::File& file, WavContent& content)
{
    juce::MemoryBlock data;
    // The 12 bytes checked next hold the RIFF tag, the RIFF size and the WAVE tag.
    if (! file.loadFileAsData (data) || data.getSize() < 12)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data.getData());
    // The RIFF size counts everything after its own 8-byte header, so size plus 8 must equal the
    // file length exactly. Example: a 1044-byte file must state 1036. A truncated or extended file
    // fails here.
    if (std::memcmp (bytes, "RIFF", 4) != 0 || std::memcmp (bytes + 8, "WAVE", 4) != 0
        || readLittleEndian (bytes + 4, 4) + 8 != data.getSize())
        return false;

    size_t position = 12;

    // Each chunk starts with a 4-byte ID and a 4-byte little-endian size. The loop stops once not
    // even a chunk header fits.
    while (position + 8 <= data.getSize())
    {
        const auto size = readLittleEndian (bytes + position + 4, 4);
        const auto* body = bytes + position + 8;

        // A chunk that claims more bytes than remain rejects the whole file, so the parser never
        // reads past the buffer.
        if (position + 8 + size > data.getSize())
            return false;

        if (std::memcmp (bytes + position, "fmt ", 4) == 0)
        {
            // Format fields by offset: tag at 0, channels at 2, rate at 4, bits per sample at 14.
            // The byte rate and block align between them are not read.
            content.formatChunkSize = (int) size;
            content.formatTag = (int) readLittleEndian (body, 2);
            content.numChannels = (int) readLittleEndian (body + 2, 2);
            content.sampleRate = (int) readLittleEndian (body + 4, 4);
            content.bitsPerSample = (int) readLittleEndian (body + 14, 2);
        }
        else if (std::memcmp (bytes + position, "fact", 4) == 0)
        {
            // Only read if the fact chunk comes before the data chunk, because parsing stops at
            // the data chunk.
            content.factFrames = (long) readLittleEndian (body, 4);
        }
        else if (std::memcmp (bytes + position, "data", 4) == 0)
        {
            // The format chunk must come first. Without it, bits and tag are 0 here and the format
            // counts as unknown.
            const auto bytesPerSample = content.bitsPerSample / 8;
            // decodeSample handles only PCM of 1 to 4 bytes and 4-byte float. WAV files of 64-bit
            // samples, integer or float, are refused here.
            const auto known = (content.formatTag == pcmFormatTag && bytesPerSample >= 1 && bytesPerSample <= 4)
                               || (content.formatTag == floatFormatTag && bytesPerSample == 4);
            if (! known || content.numChannels <= 0)
                return false;

            // Only whole samples are decoded, and a trailing partial sample is dropped. Frames are
            // not checked for completeness, so numFrames rounds down.
            for (size_t offset = 0; offset + (size_t) bytesPerSample <= size; offset += (size_t) bytesPerSample)
                content.interleaved.push_back (decodeSample (body + offset, content.formatTag, content.bitsPerSample));

            // Chunks after the first data chunk are never read.
            return true;
        }

        // Chunks are word-aligned: an odd size is followed by one pad byte that the size does not
        // count. Example: a 5-byte chunk advances position by 8 + 5 + 1 = 14.
        position += 8 + size + (size & 1);
    }

    return false;
}

/** Where the samples of a WAV file start: just after the "data" chunk's header. */
size_t findDataStart (const juce::MemoryBlock& wav)
{
    const auto* bytes = static_cast<const char*> (wav.getData());
    // Searches byte by byte for the first "data" tag instead of following chunk sizes. Returns 0
    // when there is none, so callers rely on the file having a data chunk.
    for (size_t i = 12; i + 8 <= wav.getSize(); ++i)
        if (std::memcmp (bytes + i, "data", 4) == 0)
            return i + 8;

    return 0;
}

/** A plain WAV file of the given words, written here byte by byte, as other tools write them:
    16-byte format chunk, and a pad byte after data of odd size. 8-bit words are stored as they
    come (unsigned), wider ones as signed little-endian integers (64-bit ones as the 32-bit
    word in the upper half), or as doubles of word / 2^31 for 64-bit float.
*/
bool writePcmWav (const juce::File& file, int numChannels, int bits, int sampleRate, const std::vector<int>& words,
                  int formatTag = pcmFormatTag)
{
    // Each word is one sample, so words must hold frames times channels. Example: 1001 mono 24-bit
    // words make 3003 data bytes.
    const auto bytesPerSample = bits / 8;
    const auto dataSize = (int) words.size() * bytesPerSample;
    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    // The RIFF size is 4 for the WAVE tag, 24 for the format chunk and 8 for the data header, plus
    // the data and any pad byte. For 3003 data bytes that is 36 + 3003 + 1 = 3040.
    // MemoryOutputStream writes these integers little-endian, as WAV requires.
    wav.writeInt (36 + dataSize + (dataSize & 1));
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort ((short) formatTag);
    wav.writeShort ((short) numChannels);
    wav.writeInt (sampleRate);
    // The byte rate is rate times channels times bytes per sample, computed in unsigned arithmetic
    // so that large channel counts wrap instead of overflowing a signed int.
    wav.writeInt ((int) ((juce::uint32) sampleRate * (juce::uint32) numChannels * (juce::uint32) bytesPerSample));
    wav.writeShort ((short) (numChannels * bytesPerSample));
    wav.writeShort ((short) bits);
    wav.write ("data", 4);
    wav.writeInt (dataSize);

    for (const auto word : words)
    {
        // 64-bit words fill the upper 32 bits as integers, or become word / 2^31 as doubles.
        // Either way they stand for the same value that a 32-bit integer WAV of the same words
        // decodes to.
        if (bits == 64 && formatTag == floatFormatTag)
            wav.writeDouble ((double) word / 2147483648.0);
        else if (bits == 64)
            wav.writeInt64 ((juce::int64) word * (juce::int64) 0x100000000);
        else
            for (int i = 0; i < bytesPerSample; ++i)
                wav.writeByte ((char) ((word >> (8 * i)) & 0xff));
    }

    // The pad byte keeps the file length equal to the RIFF size plus 8, which readWav requires.
    if ((dataSize & 1) != 0)
        wav.writeByte (0);

    // Returns false when the file cannot be written, and callers assert on that.
    return file.replaceWithData (wav.getData(), wav.getDataSize());
}

struct RunResult
{
    // Stays -1 when the process could not be started.
    int exitCode = -1;
    juce::String output;   // stdout and stderr together
};

// Starts the command with stdout and stderr captured, reads all output until the child closes the
// streams, then waits with no timeout and takes the exit code. Reading first means a child with a
// lot of output cannot stall on a full pipe while the parent waits.
RunResult runProgram (const juce::StringArray& command)
{
    juce::ChildProcess process;
    RunResult result;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (-1);
    result.exitCode = (int) process.getExitCode();
    return result;
}

RunResult runTool (const juce::StringArray& arguments)
{
    // The renderer's executable path comes from a build-time macro and goes in front of the
    // arguments.
    juce::StringArray command { ONDREL_RENDER_TOOL };
    command.addArray (arguments);
    return runProgram (command);
}

juce::StringArray linesOf (const juce::String& text)
{
    // Trailing newlines are trimmed first, so a final newline does not add an empty line to the
    // count.
    return juce::StringArray::fromLines (text.trimEnd());
}

/** The words of a table row, single-spaced, so columns of any width compare. */
juce::String wordsOf (const juce::String& row)
{
    // Splits on spaces without quote characters, then drops the empty tokens that runs of spaces
    // leave. Example: "Depth   50" becomes "Depth 50".
    auto words = juce::StringArray::fromTokens (row, " ", "");
    words.removeEmptyStrings();
    return words.joinIntoString (" ");
}

/** Every file below a folder, hidden ones included, by path. */
juce::StringArray listFiles (const juce::File& folder)
{
    juce::StringArray paths;
    // Recursive, with a pattern that matches every name. Folders are listed as well as files, so a
    // created directory also changes the result.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getFullPathName());

    // Sorted case-sensitively, so two listings of the same folder compare equal whatever order the
    // iterator returned.
    paths.sort (false);
    return paths;
}

/** Runs the renderer on arguments it must refuse: a failing exit, one line that names the
    reason, and no file added, removed or left half-written in `folder`. */
void expectRefusal (const juce::StringArray& arguments, const juce::String& mentions, const juce::File& folder)
{
    // Taken before the run, so a file the tool creates, deletes or leaves partly written changes
    // the second listing.
    const auto filesBefore = listFiles (folder);
    const auto run = runTool (arguments);
    EXPECT_NE (run.exitCode, 0);

    const auto lines = linesOf (run.output);
    // An ASSERT in this helper returns only from the helper, so the caller's loop goes on to its
    // next case.
    ASSERT_EQ (lines.size(), 1) << run.output;
    EXPECT_TRUE (lines[0].startsWith ("ondrel-render: ")) << lines[0];
    EXPECT_TRUE (lines[0].contains (mentions)) << lines[0];
    EXPECT_EQ (listFiles (folder), filesBefore);
}

class RenderTool : public ::testing::Test
{
protected:
    // Asks the tool for a one-second test signal (the argument "1") at the given rate and sample
    // format, written into the fixture's folder. The path is returned even when the run fails; the
    // failure is recorded as an expectation.
    juce::File generate (double rate, const juce::String& name, const juce::String& bits = "32f")
    {
        const auto file = folder / name;
        const auto run = runTool ({ "--generate-test-signal", "1", "--rate", juce::String (rate), "--bits", bits,
                                    file.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return file;
    }

    // Puts the input and output paths after the options, runs the tool, keeps its printed output,
    // and decodes the result. Failures are expectations, so a test can go on to its other cases. A
    // second render with the same name overwrites the first file.
    WavContent render (const juce::File& input, const juce::StringArray& options, const juce::String& name)
    {
        const auto output = folder / name;
        juce::StringArray arguments (options);
        arguments.add (input.getFullPathName());
        arguments.add (output.getFullPathName());

        const auto run = runTool (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        lastOutput = run.output;

        WavContent content;
        EXPECT_TRUE (readWav (output, content)) << output.getFullPathName();
        return content;
    }

    // Each test has its own folder, and every file the tests write goes under it.
    TempFolder folder;
    // Printed output of the latest render, kept for tests that check the summary line.
    juce::String lastOutput;
};

/** Mix 0 is the input 18 samples late, at any host rate: the engine's rate is fixed. */
void expectDryCopy (const WavContent& output, const WavContent& input, float tolerance)
{
    ASSERT_EQ (output.numFrames(), input.numFrames());
    ASSERT_EQ (output.numChannels, input.numChannels);

    for (size_t frame = 0; frame < output.numFrames(); ++frame)
        for (int channel = 0; channel < output.numChannels; ++channel)
            ASSERT_NEAR (output.at (frame, channel), frame >= 18 ? input.at (frame - 18, channel) : 0.0f, tolerance)
                << "frame " << frame << " channel " << channel;
}

juce::File factoryPreset (const juce::String& name)
{
    // The source tree's root comes from a build-time macro; the preset extension is added to the
    // name.
    return juce::File (ONDREL_SOURCE_DIR).getChildFile ("presets/Factory").getChildFile (name + ".norvessa");
}

/** The --set arguments that give each parameter of a preset file the value the file stores. */
juce::StringArray settingsOf (const juce::File& preset)
{
    // Each child of the root element is one stored parameter with id and value attributes, and the
    // child whose id is additional_data is skipped. A file that does not parse gives no arguments,
    // so the render falls back to defaults.
    juce::StringArray arguments;
    const auto xml = juce::parseXML (preset);

    if (xml != nullptr)
        for (const auto* param : xml->getChildIterator())
            if (param->getStringAttribute ("id") != "additional_data")
                arguments.addArray ({ "--set", param->getStringAttribute ("id") + "=" + param->getStringAttribute ("value") });

    return arguments;
}

/** Words of a stereo test tone at `bits`, each with few significant bits so a float holds it
    exactly; 8-bit words are unsigned, as WAV stores them.
*/
std::vector<int> toneWords (int bits, int numFrames)
{
    std::vector<int> words;

    for (int i = 0; i < 2 * numFrames; ++i)
    {
        // Both channels of a frame share one step, since i / 2 is the frame index. The step walks
        // through -100..100 in strides of 37 modulo 201. Example: frame 3 gives 111 - 100 = 11.
        const auto step = (i / 2 * 37) % 201 - 100;   // -100 to 100
        // Wider words put the step in the top 8 bits, so every PCM depth decodes to step / 128 and
        // a float holds each value exactly. Example: 11 at 16 bits is 11 * 256 = 2816, which
        // decodes to 11 / 128. 8-bit words centre on 128 instead.
        words.push_back (bits == 8 ? 128 + step : step * (1 << (bits - 8)));
    }

    return words;
}

/** FLAC's checksums: CRC-8 (x^8 + x^2 + x + 1) over a frame's header, CRC-16 (x^16 + x^15 + x^2 + 1)
    over the whole frame, both from zero, most significant bit first.
*/
template <int bits, std::uint32_t polynomial>
std::uint32_t flacCrc (const std::vector<std::uint8_t>& bytes, size_t from)
{
    // top picks the register's highest bit, and mask keeps the register at `bits` bits wide.
    constexpr std::uint32_t top = 1u << (bits - 1), mask = (1u << bits) - 1u;
    std::uint32_t crc = 0;

    // Covers the bytes from `from` to the current end, so a call made right after a header is
    // written gives that header's CRC.
    for (auto i = from; i < bytes.size(); ++i)
    {
        // Each byte is XORed into the register's top eight bits and shifted out one bit at a time.
        // The polynomial is XORed in whenever a 1 leaves the top.
        crc ^= (std::uint32_t) bytes[i] << (bits - 8);

        for (int bit = 0; bit < 8; ++bit)
            crc = ((crc & top) != 0 ? (crc << 1) ^ polynomial : crc << 1) & mask;
    }

    return crc;
}

void appendBigEndian (std::vector<std::uint8_t>& bytes, std::uint64_t value, int numBytes)
{
    // Writes the low numBytes bytes of value, most significant first. Example: 4096 with 2 bytes
    // appends 0x10, 0x00.
    for (int i = numBytes - 1; i >= 0; --i)
        bytes.push_back ((std::uint8_t) (value >> (8 * i)));
}

/** A stereo 16-bit 44.1 kHz FLAC file of digital silence written byte by byte: `numBlocks` frames
    of `blockSize` samples, each channel one constant, so a long stream takes a few bytes a frame.
    Its header claims `claimedFrames`.
*/
juce::MemoryBlock silentFlac (int numBlocks, int blockSize, std::uint64_t claimedFrames)
{
    std::vector<std::uint8_t> bytes { 'f', 'L', 'a', 'C', 0x80, 0, 0, 34 };   // the last block: STREAMINFO of 34 bytes
    appendBigEndian (bytes, (std::uint64_t) blockSize, 2);                     // smallest and largest block
    appendBigEndian (bytes, (std::uint64_t) blockSize, 2);
    appendBigEndian (bytes, 0, 6);                                             // frame sizes unknown
    // STREAMINFO packs the sample rate into 20 bits from bit 44, channels minus one into 3 bits
    // from bit 41, bits per sample minus one into 5 bits from bit 36, and the frame count into the
    // low 36 bits. A claim must fit in 36 bits, or it runs into the sample-size field.
    appendBigEndian (bytes, (44100ull << 44) | (1ull << 41) | (15ull << 36) | claimedFrames, 8);
    bytes.insert (bytes.end(), 16, 0);                                         // no MD5 signature

    // Frames are numbered from 0, and each holds blockSize samples per channel, so the stream
    // really holds numBlocks * blockSize frames.
    for (int block = 0; block < numBlocks; ++block)
    {
        // Both CRCs of this frame are computed from here.
        const auto start = bytes.size();

        // Sync and a fixed block size; the size follows the header, the rate is the stream's;
        // left and right, 16 bits.
        bytes.insert (bytes.end(), { 0xff, 0xf8, 0x70, 0x18 });

        // The frame's number, coded as UTF-8 codes a character.
        const auto number = (std::uint32_t) block;
        // Example: frame 200 (0xC8) is stored as 0xC3 0x88. The three-byte form reaches frame
        // 65535, well above the 4095 the longest stream here needs.
        if (number < 0x80)
            bytes.push_back ((std::uint8_t) number);
        else if (number < 0x800)
            bytes.insert (bytes.end(), { (std::uint8_t) (0xc0 | (number >> 6)), (std::uint8_t) (0x80 | (number & 0x3f)) });
        else
            bytes.insert (bytes.end(), { (std::uint8_t) (0xe0 | (number >> 12)), (std::uint8_t) (0x80 | ((number >> 6) & 0x3f)),
                                         (std::uint8_t) (0x80 | (number & 0x3f)) });

        // The block size is stored minus one in 16 bits, so blockSize may be 1 to 65536; 65535 is
        // stored as 65534.
        appendBigEndian (bytes, (std::uint64_t) blockSize - 1, 2);
        // The CRC-8 covers the frame header written so far, including the block size just added.
        bytes.push_back ((std::uint8_t) flacCrc<8, 0x07> (bytes, start));

        // Each channel a constant subframe of 0.
        bytes.insert (bytes.end(), { 0, 0, 0, 0, 0, 0 });
        // The CRC-16 covers the whole frame, including the CRC-8 byte and both subframes, and
        // closes the frame.
        appendBigEndian (bytes, flacCrc<16, 0x8005> (bytes, start), 2);
    }

    // Each frame takes at most 4 + 3 + 2 + 1 + 6 + 2 = 18 bytes, so 4096 frames of 65535 samples
    // stay near 72 KiB on disk.
    return { bytes.data(), bytes.size() };
}

/** Makes a FLAC file's STREAMINFO claim `frames`, as a hostile or damaged header would. */
void claimFlacFrames (juce::MemoryBlock& flac, std::uint64_t frames)
{
    // "fLaC", the block's header, then 10 bytes of sizes before the 64 bits that end in the count.
    constexpr size_t countAt = 4 + 4 + 10;
    auto* bytes = static_cast<std::uint8_t*> (flac.getData());
    std::uint64_t word = 0;

    // Reads the 8 bytes as one big-endian word. The rate, channels and sample size sit in its
    // upper 28 bits, and the frame count in its lower 36.
    for (size_t i = 0; i < 8; ++i)
        word = (word << 8) | bytes[countAt + i];

    // Keeps the upper 28 bits and puts `frames` into the lower 36, so frames must fit in 36 bits.
    // Example: a claim of 2^27 replaces a real count of 12288.
    word = (word & ~((1ull << 36) - 1)) | frames;

    // Writes the word back big-endian, in the same 8 bytes.
    for (size_t i = 0; i < 8; ++i)
        bytes[countAt + i] = (std::uint8_t) (word >> (8 * (7 - i)));
}

/** A mono 16-bit AIFF file whose header claims `claimedFrames` and whose sound data holds `presentFrames`. */
juce::MemoryBlock claimingAiff (std::uint32_t claimedFrames, std::uint32_t presentFrames)
{
    std::vector<std::uint8_t> bytes { 'F', 'O', 'R', 'M' };
    // FORM size: 4 for the form type, 26 for the COMM chunk with its header, 16 for the SSND
    // header with its offset and block-size fields, plus 2 bytes per claimed frame. Example:
    // claiming 2^29 frames states 2^30 + 46 bytes.
    appendBigEndian (bytes, 4 + 26 + 16 + 2ull * claimedFrames, 4);
    bytes.insert (bytes.end(), { 'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M', 0, 0, 0, 18, 0, 1 });
    // The frame count in COMM is the claim, and nothing ties it to the bytes that follow.
    appendBigEndian (bytes, claimedFrames, 4);
    // 16 bits, and 44100 Hz as an 80-bit extended float: 2^15 x 1.3458...
    bytes.insert (bytes.end(), { 0, 16, 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 });
    bytes.insert (bytes.end(), { 'S', 'S', 'N', 'D' });
    // The SSND size also follows the claim rather than the bytes present, so the file ends long
    // before this chunk does.
    appendBigEndian (bytes, 8 + 2ull * claimedFrames, 4);
    // Offset and block size, both zero.
    appendBigEndian (bytes, 0, 8);
    // Only the present frames are stored, as silence: 100 frames take 200 bytes.
    bytes.insert (bytes.end(), 2 * (size_t) presentFrames, 0);
    return { bytes.data(), bytes.size() };
}

/** Runs the renderer with its memory limited to `megabytes`, as `ulimit -v` limits it; under the
    address sanitizer, whose shadow memory such a limit forbids, each allocation is limited instead.
*/
RunResult runToolWithin (int megabytes, const juce::StringArray& arguments)
{
    // Used as megabytes by the sanitizer option; ulimit -v takes kibibytes, so that branch
    // multiplies by 1024, and 1536 becomes 1572864.
    const auto limit = juce::String (megabytes);
#if defined(__SANITIZE_ADDRESS__)
    // GCC defines this macro under the address sanitizer; Clang reports the sanitizer through
    // __has_feature instead.
    constexpr bool sanitized = true;
#elif defined(__has_feature)
    constexpr bool sanitized = __has_feature (address_sanitizer);
#else
    constexpr bool sanitized = false;
#endif
    // The sanitized branch appends to any ASAN_OPTIONS already set. It makes a refused allocation
    // return null instead of aborting, and caps each single allocation at the limit.
    const auto script = sanitized ? "ASAN_OPTIONS=\"$ASAN_OPTIONS:allocator_may_return_null=1:max_allocation_size_mb=" + limit
                                        + "\" exec \"$@\""
                                  : "ulimit -v " + juce::String (megabytes * 1024) + " && exec \"$@\"";
    // sh -c takes the next word as $0, so "$@" expands to the renderer's path and its arguments.
    // exec replaces the shell, so the exit code and output come from the renderer itself.
    juce::StringArray command { "sh", "-c", script, "sh", ONDREL_RENDER_TOOL };
    command.addArray (arguments);
    auto run = runProgram (command);

    // The sanitizer warns of each allocation it refuses, which is no line of the renderer's.
    if (sanitized)
    {
        // Keeps every line except the sanitizer's allocation warnings, so tests can still demand
        // exactly one line from the renderer.
        juce::StringArray kept;
        for (const auto& line : linesOf (run.output))
            if (! line.contains ("AddressSanitizer failed to allocate"))
                kept.add (line);

        run.output = kept.joinIntoString ("\n");
    }

    return run;
}
} // namespace

TEST_F (RenderTool, RendersAtBothRatesAndEveryHostBlockSize)
{
    struct Case { double rate; };
    // Both sample rates are tested, and each gets a freshly generated one-second signal.
    const Case rates[] = { { 44100.0 }, { 48000.0 } };
    // Sizes range from one sample per call up to 4096, and the dry results must not depend on the
    // size.
    const int blockSizes[] = { 1, 7, 64, 4096 };

    for (const auto& c : rates)
    {
        SCOPED_TRACE (c.rate);
        const auto signalFile = generate (c.rate, "signal.wav");
        WavContent signal;
        ASSERT_TRUE (readWav (signalFile, signal));
        ASSERT_EQ (signal.formatTag, floatFormatTag);
        ASSERT_EQ (signal.numChannels, 2);
        ASSERT_EQ (signal.sampleRate, (int) c.rate);
        // A one-second signal holds exactly `rate` frames: 44100 or 48000.
        ASSERT_EQ (signal.numFrames(), (size_t) c.rate);

        std::vector<WavContent> dryRenders;

        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE (blockSize);
            const auto block = juce::String (blockSize);

            // The same setting by ID and by name.
            const auto mixSetting = blockSize % 2 == 0 ? "paramMix=0" : "Mix=0";
            dryRenders.push_back (render (signalFile, { "--block", block, "--set", mixSetting }, "dry.wav"));
            const auto wet = render (signalFile, { "--block", block, "--set", "Depth=100", "--set", "Double=on" }, "wet.wav");

            // These pointers are used only in this iteration, before the next push_back can move
            // the vector's elements.
            const WavContent* outputs[] = { &dryRenders.back(), &wet };

            for (const auto* output : outputs)
            {
                ASSERT_EQ (output->numChannels, 2);
                ASSERT_EQ (output->sampleRate, (int) c.rate);
                ASSERT_EQ (output->numFrames(), signal.numFrames());

                for (const auto s : output->interleaved)
                    ASSERT_TRUE (std::isfinite (s));
            }

            double wetEnergy = 0.0;
            for (const auto s : wet.interleaved)
                wetEnergy += (double) s * s;
            // Full depth with doubling on must produce real output: the sum of squares over all
            // samples must exceed 1.0.
            EXPECT_GT (wetEnergy, 1.0);

            // At every block size, Mix 0 must give the input delayed by 18 frames with no rounding
            // at all.
            expectDryCopy (dryRenders.back(), signal, 0.0f);
        }

        // Every dry render at this rate must be bit-identical to the first one, the render at
        // block size 1.
        for (const auto& dry : dryRenders)
            EXPECT_EQ (dry.interleaved, dryRenders.front().interleaved);
    }
}

TEST_F (RenderTool, RestoresASavedState)
{
    const auto signalFile = generate (44100.0, "signal.wav");
    const auto stateFile = folder / "state.bin";

    // The state is saved during a render with Mix 0, so state.bin holds that setting.
    const auto withSettings = render (signalFile, { "--set", "Mix=0", "--save-state", stateFile.getFullPathName() }, "a.wav");
    ASSERT_TRUE (stateFile.existsAsFile());

    const auto restored = render (signalFile, { "--state", stateFile.getFullPathName() }, "b.wav");
    // Mix defaults to 100, so a render with defaults must differ from the Mix 0 render. This shows
    // that the restored state took effect.
    const auto fresh = render (signalFile, {}, "c.wav");

    EXPECT_EQ (restored.interleaved, withSettings.interleaved);
    EXPECT_NE (fresh.interleaved, withSettings.interleaved);
}

TEST_F (RenderTool, SummarySaysWhatWasWrittenAndWithWhichBundle)
{
    // 24-bit input at 48 kHz, so the depth and rate in the summary come from the input.
    const auto signalFile = generate (48000.0, "signal.wav", "24");
    render (signalFile, { "--set", "Mix=50" }, "out.wav");

    const auto lines = linesOf (lastOutput);
    // On success the tool prints exactly one line, the summary.
    ASSERT_EQ (lines.size(), 1) << lastOutput;
    const auto& summary = lines[0];
    EXPECT_TRUE (summary.contains ((folder / "out.wav").getFullPathName())) << summary;
    EXPECT_TRUE (summary.contains ("48000 frames")) << summary;
    // 48000 frames at 48000 Hz print as 1.000 s, with three decimals.
    EXPECT_TRUE (summary.contains ("1.000 s at 48000 Hz")) << summary;
    EXPECT_TRUE (summary.contains ("24-bit PCM")) << summary;
    EXPECT_TRUE (summary.contains ("x real time")) << summary;
    EXPECT_TRUE (summary.contains ("this build's bundle")) << summary;
}

TEST_F (RenderTool, OutputsKeepTheInputsSampleFormatUnlessBitsSaysOtherwise)
{
    struct Case
    {
        const char* inputBits;
        const char* bitsOption;   // nullptr: the input's format
        int formatTag, bitsPerSample;
    };

    // The first three cases keep the input's format. The rest convert to deeper or shallower
    // depths and between float and integer.
    const Case cases[] = {
        { "16", nullptr, pcmFormatTag, 16 },
        { "24", nullptr, pcmFormatTag, 24 },
        { "32f", nullptr, floatFormatTag, 32 },
        { "16", "24", pcmFormatTag, 24 },
        { "16", "32f", floatFormatTag, 32 },
        { "32f", "16", pcmFormatTag, 16 },
        { "24", "16", pcmFormatTag, 16 },
        { "32f", "24", pcmFormatTag, 24 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputBits) + " in, --bits " + (c.bitsOption != nullptr ? c.bitsOption : "none"));
        const auto inputFile = generate (44100.0, "in.wav", c.inputBits);
        WavContent input;
        ASSERT_TRUE (readWav (inputFile, input));

        // Mix 0 makes the output a delayed copy of the input, so only the sample format can change
        // the values.
        juce::StringArray options { "--set", "Mix=0", "--block", "256" };
        if (c.bitsOption != nullptr)
            options.addArray (juce::StringArray { "--bits", c.bitsOption });

        const auto output = render (inputFile, options, "out.wav");
        EXPECT_EQ (output.formatTag, c.formatTag);
        EXPECT_EQ (output.bitsPerSample, c.bitsPerSample);
        EXPECT_EQ (output.sampleRate, 44100);
        EXPECT_EQ (output.numFrames(), (size_t) 44100);

        if (c.formatTag == floatFormatTag)
        {
            // Readers of float WAV expect the extended format chunk and the frame count.
            EXPECT_EQ (output.formatChunkSize, 18);
            // The fact chunk must give the frame count: 44100 for one second.
            EXPECT_EQ (output.factFrames, 44100);
        }
        else
        {
            // PCM output uses the plain 16-byte format chunk.
            EXPECT_EQ (output.formatChunkSize, 16);

            // A reader that is not JUCE's opens it.
            const auto run = runProgram ({ "python3", "-c",
                                           "import sys, wave\n"
                                           "w = wave.open(sys.argv[1])\n"
                                           "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())",
                                           (folder / "out.wav").getFullPathName() });
            EXPECT_EQ (run.exitCode, 0) << run.output;
            EXPECT_EQ (run.output.trim(), "2 " + juce::String (c.bitsPerSample / 8) + " 44100 44100");
        }

        // Writing at the input's depth or deeper keeps every bit; a shallower PCM output is
        // within half a step of it.
        const auto narrower = c.formatTag == pcmFormatTag && c.bitsPerSample < input.bitsPerSample;
        // ldexp(0.5, 1 - bits) is 2^-bits, half of a step of 2^(1 - bits). Example: at 16 bits the
        // tolerance is 2^-16 against a step of 2^-15.
        const auto tolerance = narrower ? (float) std::ldexp (0.5, 1 - c.bitsPerSample) : 0.0f;
        expectDryCopy (output, input, tolerance);
    }
}

TEST_F (RenderTool, MonoInputFeedsBothOutputChannelsInEveryFormat)
{
    // 24-bit mono with an odd number of frames, so the input ends on a RIFF pad byte.
    constexpr int numFrames = 1001;
    std::vector<int> words;
    for (int i = 0; i < numFrames; ++i)
        words.push_back ((i * 7919) % 2001 * 4000 - 4000000);

    const auto inputFile = folder / "mono.wav";
    // 1001 frames of 3 bytes make 3003 data bytes, so writePcmWav adds a pad byte.
    ASSERT_TRUE (writePcmWav (inputFile, 1, 24, 44100, words));

    WavContent input;
    ASSERT_TRUE (readWav (inputFile, input));
    // Reading the file back confirms the pad byte was written and counted in the RIFF size.
    ASSERT_EQ (input.numFrames(), (size_t) numFrames);

    const struct { const char* bits; int formatTag, bitsPerSample; } cases[] = {
        { "24", pcmFormatTag, 24 },
        { "16", pcmFormatTag, 16 },
        { "32f", floatFormatTag, 32 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bits);
        // A block size of 100 does not divide 1001 frames, so the last block is partial.
        auto output = render (inputFile, { "--set", "Mix=0", "--bits", c.bits, "--block", "100" }, "out.wav");
        ASSERT_EQ (output.numChannels, 2);
        EXPECT_EQ (output.formatTag, c.formatTag);
        EXPECT_EQ (output.bitsPerSample, c.bitsPerSample);
        ASSERT_EQ (output.numFrames(), (size_t) numFrames);

        // Both outputs carry the one input.
        const auto tolerance = c.bitsPerSample == 16 ? (float) std::ldexp (0.5, -15) : 0.0f;
        for (size_t frame = 0; frame < output.numFrames(); ++frame)
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_NEAR (output.at (frame, channel), frame >= 18 ? input.at (frame - 18, 0) : 0.0f, tolerance)
                    << "frame " << frame << " channel " << channel;
    }
}

TEST_F (RenderTool, ListsEveryParameterAsTheHostSeesIt)
{
    struct Row { const char* id; const char* name; const char* minimum; const char* maximum; const char* unit; const char* defaultText; };
    // The plug-in's twelve parameters in listing order, with their ranges, units and defaults as
    // the tool prints them.
    const Row rows[] = {
        { "paramDepth",       "Depth",       "0",   "100",   "%",  "50" },
        { "paramRate",        "Rate",        "0.0", "100.0", "%",  "50.0" },
        { "paramSensitivity", "Sensitivity", "10",  "4000",  "Hz", "10" },
        { "paramFilter",      "Filter",      "0.0", "100.0", "%",  "50.0" },
        { "paramNoise",       "Noise",       "0",   "100",   "%",  "0" },
        { "paramSmooth",      "Smooth",      "0",   "100",   "%",  "50" },
        { "paramIn",          "In",          "-36", "36",    "dB", "0" },
        { "paramOut",         "Out",         "-36", "36",    "dB", "0" },
        { "paramMix",         "Mix",         "0",   "100",   "%",  "100" },
        { "paramDouble",      "Double",      "Off", "On",    "",   "Off" },
        { "paramHighPass",    "HighPass",    "Off", "On",    "",   "Off" },
        { "paramBypass",      "Bypass",      "Off", "On",    "",   "Off" },
    };

    const auto run = runTool ({ "--list-parameters" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto lines = linesOf (run.output);
    // The header, the twelve rows, then one line for the host's bypass.
    ASSERT_EQ (lines.size(), 14) << "a header and thirteen parameters:\n" << run.output;

    for (size_t i = 0; i < std::size (rows); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.id);

        // Expected row: ID, name, minimum, "to", maximum, the unit if there is one, then the
        // default. Switches have no unit and range from Off to On.
        juce::StringArray expected { row.id, row.name, row.minimum, "to", row.maximum };
        if (juce::String (row.unit).isNotEmpty())
            expected.add (row.unit);
        expected.add (row.defaultText);

        // Row i is on line i + 1, after the header; comparing words ignores column padding.
        EXPECT_EQ (wordsOf (lines[(int) i + 1]), expected.joinIntoString (" "));
    }

    // The host's own bypass comes last, under the number the host knows it by.
    const auto hostBypass = juce::StringArray::fromTokens (wordsOf (lines[13]), " ", "");
    ASSERT_GE (hostBypass.size(), 3);
    // The host's number is only required to be all digits; its value is not fixed.
    EXPECT_TRUE (hostBypass[0].containsOnly ("0123456789")) << lines[13];
    EXPECT_EQ (hostBypass[1], "Bypass");
    EXPECT_EQ (hostBypass[2], "(host)");
}

TEST_F (RenderTool, ErrorsGiveOneLineAndAFailingExitAndHarmNoFile)
{
    const auto signalFile = generate (44100.0, "signal.wav");
    const auto input = signalFile.getFullPathName();
    const auto output = (folder / "never.wav").getFullPathName();
    // A folder with a bundle's extension but nothing inside, which the tool must fail to load.
    const auto notABundle = (folder / "nothing.vst3").getFullPathName();
    (folder / "nothing.vst3").createDirectory();
    (folder / "sub").createDirectory();

    const auto symbolicLink = folder / "link.wav";
    ASSERT_TRUE (signalFile.createSymbolicLink (symbolicLink, true));
    const auto hardLink = folder / "hard.wav";
    // A hard link shares the input's file under another name, so only comparing file identity, not
    // path strings, can tell it is the input.
    ASSERT_EQ (::link (input.toRawUTF8(), hardLink.getFullPathName().toRawUTF8()), 0);

    juce::MemoryBlock signalBytes;
    ASSERT_TRUE (signalFile.loadFileAsData (signalBytes));

    // Saved states: a real one, cut in half, and a complete one of another plug-in.
    const auto savedState = folder / "saved.bin";
    // A successful run provides a real saved state. Its audio output x.wav is deleted afterwards
    // so it stays out of the listings.
    ASSERT_EQ (runTool ({ "--save-state", savedState.getFullPathName(), input, (folder / "x.wav").getFullPathName() }).exitCode, 0);
    (folder / "x.wav").deleteFile();
    juce::MemoryBlock state;
    ASSERT_TRUE (savedState.loadFileAsData (state));
    // Keeps the first half of a valid state's bytes.
    ASSERT_TRUE ((folder / "half.bin").replaceWithData (state.getData(), state.getSize() / 2));

    juce::MemoryBlock foreignOwn, foreignWrapped;
    // Binary state of an element named another_plugin, wrapped like a VST3 component state, so
    // only the inner element's name shows the state is foreign.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("another_plugin"), foreignOwn);
    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (foreignOwn.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (wrapper, foreignWrapped);
    ASSERT_TRUE ((folder / "foreign.bin").replaceWithData (foreignWrapped.getData(), foreignWrapped.getSize()));

    ASSERT_TRUE ((folder / "notes.txt").replaceWithText ("Depth 80, Mix 50\n"));
    // A zero-byte file.
    ASSERT_TRUE ((folder / "empty.bin").create());

    // An input cut to 1,000 bytes holds the whole frames that fit after its header.
    ASSERT_TRUE ((folder / "cut.wav").replaceWithData (signalBytes.getData(), 1000));
    // Whole frames that fit: the bytes after the data header divided by 8, the size of a stereo
    // 32-bit float frame. The error line must report this count.
    const auto framesPresent = (1000 - findDataStart (signalBytes)) / (2 * 4);

    // A header with a data chunk of no frames.
    ASSERT_TRUE (writePcmWav (folder / "silent.wav", 2, 16, 44100, {}));

    // Two links that lead to each other.
    ASSERT_EQ (::symlink ("loop-b", (folder / "loop-a").getFullPathName().toRawUTF8()), 0);
    // The relative targets resolve inside the folder, so opening either link fails with ELOOP.
    ASSERT_EQ (::symlink ("loop-a", (folder / "loop-b").getFullPathName().toRawUTF8()), 0);

    // Full path of a name inside the test's folder.
    const auto path = [this] (const char* name) { return (folder / name).getFullPathName(); };

    struct Case { const char* name; juce::StringArray arguments; juce::String mentions; };
    // Each case gives the text that must appear in the tool's single error line. The link-loop
    // case expects the path, followed by the C library's message for ELOOP.
    const Case cases[] = {
        { "missing input file", { path ("missing.wav"), output }, "missing.wav" },
        { "unknown parameter ID", { "--set", "paramWobble=3", input, output }, "paramWobble" },
        { "value above the range", { "--set", "Depth=101", input, output }, "Depth" },
        { "value below the range", { "--set", "paramIn=-37", input, output }, "In" },
        { "not a number", { "--set", "Rate=fast", input, output }, "Rate" },
        { "switch with a bad value", { "--set", "HighPass=2", input, output }, "HighPass" },
        { "bundle that does not load", { "--bundle", notABundle, input, output }, "nothing.vst3" },
        { "rate that differs from the file", { "--rate", "48000", input, output }, "48000" },
        { "bad block size", { "--block", "0", input, output }, "--block" },
        { "bad sample format", { "--bits", "12", input, output }, "--bits" },
        { "malformed setting", { "--set", "Depth", input, output }, "ID=VALUE" },
        { "unknown option", { "--loud", input, output }, "--loud" },
        { "missing output", { input }, "output" },
        { "list with a file", { "--list-parameters", input }, "--list-parameters" },
        { "output is the input", { input, input }, "is the input" },
        { "output is the input through ./", { input, folder.get().getFullPathName() + "/./signal.wav" }, "is the input" },
        { "output is the input through ..", { input, folder.get().getFullPathName() + "/sub/../signal.wav" }, "is the input" },
        { "output is a symbolic link to the input", { input, symbolicLink.getFullPathName() }, "is the input" },
        { "output is a hard link to the input", { input, hardLink.getFullPathName() }, "is the input" },
        { "saved state over the input", { "--save-state", input, input, output }, "is the input" },
        { "output is the --state file", { "--state", savedState.getFullPathName(), input, savedState.getFullPathName() },
          "is the --state file" },
        { "output is the --save-state file", { "--save-state", output, input, output }, "are both" },
        { "unreadable state", { "--state", path ("none.bin"), input, output }, "none.bin" },
        { "state that is text", { "--state", path ("notes.txt"), input, output }, "notes.txt" },
        { "state that is empty", { "--state", path ("empty.bin"), input, output }, "empty.bin" },
        { "state cut in half", { "--state", path ("half.bin"), input, output }, "half.bin" },
        { "state of another plug-in", { "--state", path ("foreign.bin"), input, output }, "another_plugin" },
        { "input cut short", { path ("cut.wav"), output }, "only " + juce::String (framesPresent) + " are present" },
        { "input with no frames", { path ("silent.wav"), output }, "no audio frames" },
        { "input in a loop of symbolic links", { path ("loop-a"), output },
          "cannot read " + path ("loop-a") + ": " + juce::String (std::strerror (ELOOP)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Also checks that the folder listing is unchanged, so no output, state or partial file
        // appears.
        expectRefusal (c.arguments, c.mentions, folder.get());

        // The input intact.
        juce::MemoryBlock bytesAfter;
        ASSERT_TRUE (signalFile.loadFileAsData (bytesAfter));
        // The input's bytes must be unchanged after every case, including the cases that name it
        // as output through links, "./" or "..".
        EXPECT_TRUE (bytesAfter == signalBytes);
        // The symbolic link must still be a link and must not have been replaced by a written
        // file.
        EXPECT_TRUE (symbolicLink.isSymbolicLink());
    }
}

TEST_F (RenderTool, StartsFromAPresetAsFromItsValuesSetOneByOne)
{
    const auto signalFile = generate (44100.0, "signal.wav");
    // A render with defaults only, used to show that each preset changes the sound.
    const auto fresh = render (signalFile, {}, "fresh.wav");
    // Folder where installed factory presets are looked for. Lookup by name is tested only when
    // the preset is found there.
    const auto installedFactory = juce::File ("/opt/Audio/Presets/Norvessa/Norvessa Ondrel/Factory");

    for (const auto* name : { "Fogbank", "Glasswing" })
    {
        SCOPED_TRACE (name);
        const auto file = factoryPreset (name);

        // The preset stores its switches as "0.0" and "1.0", which --set takes as they stand.
        const auto byValues = render (signalFile, settingsOf (file), "values.wav");
        const auto byFile = render (signalFile, { "--preset", file.getFullPathName() }, "preset.wav");
        // Loading the file must match setting every stored value with --set, bit for bit.
        EXPECT_EQ (byFile.interleaved, byValues.interleaved);
        EXPECT_NE (byFile.interleaved, fresh.interleaved);

        // Settings come after the preset: Mix 0 leaves only the delayed input.
        WavContent signal;
        ASSERT_TRUE (readWav (signalFile, signal));
        expectDryCopy (render (signalFile, { "--preset", file.getFullPathName(), "--set", "Mix=0" }, "dry.wav"), signal, 0.0f);

        // By name, where the install command has put the factory presets.
        if (installedFactory.getChildFile (file.getFileName()).existsAsFile())
        {
            // A bare name must find the installed preset and give the same audio as its values.
            EXPECT_EQ (render (signalFile, { "--preset", name }, "named.wav").interleaved, byValues.interleaved);
        }
    }
}

TEST_F (RenderTool, TakesSwitchValuesAsPresetsStoreThemAndTheHostsBypassByItsListedName)
{
    const auto signalFile = generate (44100.0, "signal.wav");
    WavContent signal;
    ASSERT_TRUE (readWav (signalFile, signal));

    // Either bypass passes the audio through untouched.
    const juce::StringArray bypasses[] = {
        { "--set", "Bypass=1.0" },
        { "--set", "Bypass (host)=on" },
        { "--set", "bypass (host)=1.0" },
        { "--preset", factoryPreset ("Fogbank").getFullPathName(), "--set", "Bypass=on" },
    };

    for (const auto& options : bypasses)
    {
        SCOPED_TRACE (options.joinIntoString (" "));
        // Bypassed output equals the input exactly, with no 18-frame delay, unlike the output at
        // Mix 0.
        EXPECT_EQ (render (signalFile, options, "bypassed.wav").interleaved, signal.interleaved);
    }

    const auto inWords = render (signalFile, { "--set", "Double=on", "--set", "HighPass=off", "--set", "Depth=90" }, "words.wav");
    const auto asStored = render (signalFile, { "--set", "Double=1.0", "--set", "HighPass=0.0", "--set", "Depth=90" }, "stored.wav");
    // Words and stored values must select the same switch states, so the two renders match bit for
    // bit.
    EXPECT_EQ (asStored.interleaved, inWords.interleaved);
}

TEST_F (RenderTool, KeepsEveryWavSampleFormatAndNamesTheFormatAFlacOutputGetsInstead)
{
    constexpr int numFrames = 2000;
    const auto int8 = folder / "int8.wav";
    const auto int32 = folder / "int32.wav";
    ASSERT_TRUE (writePcmWav (int8, 2, 8, 44100, toneWords (8, numFrames)));
    ASSERT_TRUE (writePcmWav (int32, 2, 32, 44100, toneWords (32, numFrames)));
    const auto float64 = folder / "float64.wav";
    // The doubles word / 2^31 of toneWords(32) equal the 32-bit integer file's decoded values,
    // step / 128, so int32.wav serves as this file's reference.
    ASSERT_TRUE (writePcmWav (float64, 2, 64, 44100, toneWords (32, numFrames), floatFormatTag));
    const auto int24 = generate (44100.0, "int24.wav", "24");
    const auto float32 = generate (44100.0, "float32.wav", "32f");

    struct Case
    {
        const char* name;
        juce::File input;
        juce::StringArray options;
        const char* output;
        int formatTag, bitsPerSample;   // of the WAV read back
        juce::String summaryMentions;
        juce::File sameAudioAs;         // a WAV of the input's audio the test reads; none: the input
    };

    // WAV output keeps 8-bit and 32-bit integer depths. FLAC output takes 16 or 24 bits, and the
    // summary names any change of format.
    const Case cases[] = {
        { "8-bit stays 8-bit", int8, {}, "out.wav", pcmFormatTag, 8, "8-bit PCM WAV", {} },
        { "32-bit integer stays integer", int32, {}, "out.wav", pcmFormatTag, 32, "32-bit PCM WAV", {} },
        { "--bits 32 writes 32-bit integer", float32, { "--bits", "32" }, "out.wav", pcmFormatTag, 32, "32-bit PCM WAV", {} },
        { "24-bit to FLAC stays 24-bit", int24, {}, "out.flac", pcmFormatTag, 24, "24-bit PCM FLAC", {} },
        { "float to FLAC is 24-bit, and says so", float32, {}, "out.FLAC", pcmFormatTag, 24,
          "the input's 32-bit float is written as 24-bit PCM", {} },
        { "8-bit to FLAC is 16-bit, and says so", int8, {}, "out.flac", pcmFormatTag, 16,
          "the input's 8-bit PCM is written as 16-bit PCM", {} },
        { "--bits 16 to FLAC", int24, { "--bits", "16" }, "out.flac", pcmFormatTag, 16, "16-bit PCM FLAC", {} },
        { "64-bit float is read, and written as 32-bit float", float64, {}, "out.wav", floatFormatTag, 32,
          "the input's 64-bit float is written as 32-bit float", int32 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WavContent input;
        // readWav cannot decode 64-bit samples, so a case may point to another WAV with the same
        // audio.
        ASSERT_TRUE (readWav (c.sameAudioAs != juce::File() ? c.sameAudioAs : c.input, input));

        const auto output = folder / c.output;
        // Mix 0 makes the output the delayed input, so the comparison below measures only the
        // format change.
        juce::StringArray arguments { "--set", "Mix=0" };
        arguments.addArray (c.options);
        arguments.addArray ({ c.input.getFullPathName(), output.getFullPathName() });
        const auto run = runTool (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (c.summaryMentions)) << run.output;

        // A FLAC output is FLAC; read back through the tool, bypassed, it is the same audio.
        auto written = output;
        // The extension match ignores case, so out.FLAC is also checked as FLAC.
        if (output.hasFileExtension ("flac"))
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE (output.loadFileAsData (bytes));
            ASSERT_GE (bytes.getSize(), 4u);
            EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 4), "fLaC");

            written = folder / "back.wav";
            // Bypass passes audio through unchanged, and a WAV output keeps the input's depth, so
            // back.wav holds the FLAC's samples at the FLAC's depth.
            const auto back = runTool ({ "--set", "Bypass=on", output.getFullPathName(), written.getFullPathName() });
            ASSERT_EQ (back.exitCode, 0) << back.output;
        }

        WavContent content;
        ASSERT_TRUE (readWav (written, content));
        EXPECT_EQ (content.formatTag, c.formatTag);
        EXPECT_EQ (content.bitsPerSample, c.bitsPerSample);

        // As deep as the input: every bit kept; narrower: within half a step of it.
        const auto narrower = c.formatTag == pcmFormatTag
                              && (c.bitsPerSample < input.bitsPerSample || input.formatTag == floatFormatTag);
        // Example: float input written as 24-bit FLAC may differ by 2^-24, while 8-bit input
        // written as 16-bit FLAC must match exactly.
        expectDryCopy (content, input, narrower ? (float) std::ldexp (0.5, 1 - c.bitsPerSample) : 0.0f);
    }
}

TEST_F (RenderTool, RefusesWhatIsReallyWrongWithAPresetAFormatOrAnInput)
{
    const auto signalFile = generate (44100.0, "signal.wav");
    const auto input = signalFile.getFullPathName();
    const auto output = (folder / "never.wav").getFullPathName();
    const auto fogbank = factoryPreset ("Fogbank").getFullPathName();
    const auto path = [this] (const char* name) { return (folder / name).getFullPathName(); };

    // A 64-bit integer WAV, which the renderer must refuse by name.
    ASSERT_TRUE (writePcmWav (folder / "int64.wav", 2, 64, 44100, toneWords (32, 100)));

    // 64-bit float of 100 stereo frames after a 44-byte header, cut to 1,000 bytes: 59 whole frames.
    ASSERT_TRUE (writePcmWav (folder / "float64.wav", 2, 64, 44100, toneWords (32, 100), floatFormatTag));
    juce::MemoryBlock float64;
    ASSERT_TRUE ((folder / "float64.wav").loadFileAsData (float64));
    // The whole file is 44 + 100 * 16 = 1644 bytes. Cut to 1000 bytes, (1000 - 44) / 16 = 59.75,
    // so 59 whole frames remain.
    ASSERT_TRUE ((folder / "cut64.wav").replaceWithData (float64.getData(), 1000));
    // Well-formed XML whose root element names another plug-in.
    ASSERT_TRUE ((folder / "other.norvessa").replaceWithText ("<another_plugin><PARAM id=\"paramMix\" value=\"0\"/></another_plugin>"));
    // XML that breaks off inside a tag.
    ASSERT_TRUE ((folder / "broken.norvessa").replaceWithText ("<norvessa_ondrel><PARAM"));
    // The expected root element, but not the preset extension.
    ASSERT_TRUE ((folder / "preset.xml").replaceWithText ("<norvessa_ondrel/>"));
    (folder / "a folder").createDirectory();

    // Channel counts that a signed 16-bit reading would turn negative.
    for (const auto numChannels : { 40000, 65535 })
        ASSERT_TRUE (writePcmWav (folder / (juce::String (numChannels) + ".wav"), numChannels, 16, 44100,
                                  std::vector<int> ((size_t) numChannels, 0)));

    struct Case { const char* name; juce::StringArray arguments; juce::String mentions; };
    // Test-signal lengths must be above 0 and at most 600 seconds; 0 and 601 sit just outside that
    // range.
    const Case cases[] = {
        { "a preset given to --state", { "--state", fogbank, input, output }, "is a preset file, not a saved plug-in state; load it with --preset" },
        { "a preset name nobody installed", { "--preset", "No Such Preset", input, output }, "no preset named \"No Such Preset\"" },
        { "a missing preset file", { "--preset", path ("gone/x.norvessa"), input, output }, "no preset file at" },
        { "a preset of another plug-in", { "--preset", path ("other.norvessa"), input, output }, "another_plugin" },
        { "a damaged preset", { "--preset", path ("broken.norvessa"), input, output }, "damaged preset" },
        { "a preset file without the extension", { "--preset", path ("preset.xml"), input, output }, "presets end in .norvessa" },
        { "--preset with --state", { "--preset", fogbank, "--state", path ("s.bin"), input, output }, "give one of them" },
        { "a switch at a value between", { "--set", "Double=0.5", input, output }, "Double is a switch" },
        { "a directory as input", { path ("a folder"), output }, "is a directory" },
        { "64-bit integer WAV", { path ("int64.wav"), output }, "64-bit PCM, which this tool does not read" },
        { "64-bit float WAV cut short", { path ("cut64.wav"), output }, "promises 100 frames but only 59 are present" },
        { "40,000 channels", { path ("40000.wav"), output }, "has 40000 channels; the plug-in takes mono or stereo" },
        { "65,535 channels", { path ("65535.wav"), output }, "has 65535 channels; the plug-in takes mono or stereo" },
        { "float bits for FLAC", { "--bits", "32f", input, path ("x.flac") }, "FLAC output takes --bits 16 or 24" },
        { "a test signal of no length", { "--generate-test-signal", "0", output }, "more than 0 and at most 600 seconds" },
        { "a test signal too long", { "--generate-test-signal", "601", output }, "more than 0 and at most 600 seconds" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectRefusal (c.arguments, c.mentions, folder.get());
    }
}

TEST_F (RenderTool, RefusesAnOggStreamCutBeforeThePageThatEndsIt)
{
    // Two seconds at 44.1 kHz, from a writer that ends the stream as every encoder does.
    constexpr size_t frames = 2 * 44100;
    const auto wav = folder / "signal.wav";
    const auto generated = runTool ({ "--generate-test-signal", "2", "--bits", "16", wav.getFullPathName() });
    ASSERT_EQ (generated.exitCode, 0) << generated.output;
    const auto ogg = folder / "signal.ogg";
    // Encoding must succeed, since every case below cuts this complete Ogg file.
    ASSERT_TRUE (encodeOggVorbis (wav, ogg));
    juce::MemoryBlock whole;
    ASSERT_TRUE (ogg.loadFileAsData (whole));

    // The whole stream renders, every frame of it.
    EXPECT_EQ (render (ogg, {}, "whole.wav").numFrames(), frames);
    ASSERT_TRUE ((folder / "whole.wav").deleteFile());

    struct Case { const char* name; size_t keptBytes; };
    // Cuts range from the last byte to half the file, and each removes the final page.
    const Case cases[] = {
        { "one byte off the end", whole.getSize() - 1 },
        { "cut at 90 %", whole.getSize() * 9 / 10 },
        { "cut at 50 %", whole.getSize() / 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto cut = folder / "cut.ogg";
        // cut.ogg is rewritten before the listing is taken, so only the tool's own changes count.
        ASSERT_TRUE (cut.replaceWithData (whole.getData(), c.keptBytes));
        const auto filesBefore = listFiles (folder.get());
        const auto run = runTool ({ cut.getFullPathName(), (folder / "out.wav").getFullPathName() });
        // An input that is cut short must give exit code 1 exactly, not just any failure.
        EXPECT_EQ (run.exitCode, 1) << run.output;

        const auto lines = linesOf (run.output);
        ASSERT_EQ (lines.size(), 1) << run.output;
        // The whole line is fixed: the prefix, the path, then the reason.
        EXPECT_EQ (lines[0], "ondrel-render: " + cut.getFullPathName()
                                 + " is cut short: its Ogg stream stops without the page that marks its end");
        EXPECT_EQ (listFiles (folder.get()), filesBefore);
    }
}

TEST (DamageTool, RefusesArgumentsThatAreNotWholeNumbersWithAReason)
{
    struct Case { juce::StringArray arguments; juce::String mentions; };
    // Non-numbers, negative numbers, zero and fractions are refused for --inputs or --seed. A
    // missing value and an unknown argument each have their own message.
    const Case cases[] = {
        { { "--inputs", "abc" }, "--inputs expects a whole number" },
        { { "--inputs", "-5" }, "--inputs expects a whole number" },
        { { "--inputs", "0" }, "--inputs expects a whole number" },
        { { "--seed", "x" }, "--seed expects a whole number" },
        { { "--seed", "1.5" }, "--seed expects a whole number" },
        { { "--seed" }, "--seed needs a value" },
        { { "--loud" }, "unknown argument --loud" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        juce::StringArray command { ONDREL_DAMAGE_TOOL };
        command.addArray (c.arguments);
        const auto run = runProgram (command);
        // The damage tool refuses bad arguments with exit code 2.
        EXPECT_EQ (run.exitCode, 2);
        // Only the start of the output is checked, so text may follow the reason.
        EXPECT_TRUE (run.output.startsWith ("ondrel-damage: " + c.mentions)) << run.output;
    }
}

/** The tool run with HOME and TMPDIR of the test's choosing, as a user's shell would start it. */
RunResult runDamageTool (const juce::File& home, const juce::File& temporary, const juce::StringArray& arguments)
{
    // env sets HOME and TMPDIR for the child alone and leaves this process's environment
    // unchanged.
    juce::StringArray command { "/usr/bin/env", "HOME=" + home.getFullPathName(), "TMPDIR=" + temporary.getFullPathName(),
                                ONDREL_DAMAGE_TOOL };
    command.addArray (arguments);
    return runProgram (command);
}

// A restore reads the live set and the mappings that the saved state names, and a state saved
// in a home names the default files in that home's configuration folder: run in the user's home,
// the tool would read what the user keeps there into the plug-in it damages.
TEST (DamageTool, NeitherOpensNorChangesAnythingInTheUsersConfigFolder)
{
    // Separate folders stand in for the user's home and temporary folder.
    const TempFolder home, temporary;
    const auto product = home / ".config/Application Support/Norvessa/Norvessa Ondrel";
    const juce::File usersFiles[] { product.getChildFile ("Live/Default.qvrliveset"),
                                    product.getChildFile ("MIDI/Default.qvrmidi") };
    const juce::String content ("<kept_as_the_user_left_it/>");

    // Each file gets known content that must still be there afterwards.
    for (const auto& file : usersFiles)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (content));
    }

    // The folders that hold the two files are watched first.
    juce::Array<juce::File> watched { usersFiles[0].getParentDirectory(), usersFiles[1].getParentDirectory() };

    // Adds every folder from the product folder up to and including home itself; the loop stops at
    // home's parent.
    for (auto folder = product; folder != home.get().getParentDirectory(); folder = folder.getParentDirectory())
        watched.add (folder);

    // Nonblocking, so a read of the empty queue returns instead of waiting.
    const auto watcher = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (watcher, 0);

    // Records opens, writes, attribute changes, creations, deletions and renames in any watched
    // folder.
    for (const auto& folder : watched)
        ASSERT_GE (inotify_add_watch (watcher, folder.getFullPathName().toRawUTF8(),
                                      IN_OPEN | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO), 0)
            << folder.getFullPathName();

    // A run over 20 inputs that must succeed.
    const auto run = runDamageTool (home.get(), temporary.get(), { "--inputs", "20" });
    EXPECT_EQ (run.exitCode, 0) << run.output;

    // The kernel queued every event during the calls that caused them, so all are here now.
    juce::StringArray touched;
    alignas (inotify_event) char events[4096];

    // Reads until read returns 0 or -1; with a nonblocking descriptor, an empty queue ends the
    // loop.
    for (auto length = read (watcher, events, sizeof (events)); length > 0; length = read (watcher, events, sizeof (events)))
        for (auto* at = events; at < events + length;)
        {
            // Records are packed: each inotify_event header is followed by len bytes of name, and
            // the next record starts right after them.
            const auto* event = reinterpret_cast<const inotify_event*> (at);
            // An event without a name concerns the watched folder itself.
            touched.addIfNotAlreadyThere (event->len > 0 ? juce::String (event->name) : juce::String ("(a watched folder)"));
            at += sizeof (inotify_event) + event->len;
        }

    close (watcher);
    // Any event fails the test, even opening a file, and the message names everything touched.
    EXPECT_TRUE (touched.isEmpty()) << touched.joinIntoString (", ");

    for (const auto& file : usersFiles)
        EXPECT_EQ (file.loadFileAsString(), content) << file.getFullPathName();
}

// Its own home is a folder in the temporary folder, gone when the run ends, also when the
// bundle does not load.
TEST (DamageTool, LeavesNoFolderOfItsOwnBehind)
{
    struct Case { const char* name; juce::StringArray arguments; int exitCode; };
    const Case cases[] = {
        { "a finished run", { "--inputs", "5" }, 0 },
        { "a bundle that does not load", { "--bundle", "/no/such/folder/Norvessa Ondrel.vst3" }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Fresh home and temporary folders for each case, so anything in the temporary folder
        // comes from this run.
        const TempFolder home, temporary;
        const auto run = runDamageTool (home.get(), temporary.get(), c.arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        juce::StringArray left;

        // Only the top level of the temporary folder is listed, and any file or folder there fails
        // the case.
        for (const auto& file : temporary.get().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            left.add (file.getFileName());

        EXPECT_TRUE (left.isEmpty()) << left.joinIntoString (", ");
    }
}

TEST_F (RenderTool, TrustsNoLengthAFileClaimsAndRunsOutOfMemoryWithAReason)
{
    constexpr int blockSize = 4096, numBlocks = 3;
    // 3 blocks of 4096 frames: 12288 frames really present.
    constexpr std::uint64_t framesPresent = (std::uint64_t) blockSize * numBlocks;
    // The renderer must fail with a reason, not crash, when work exceeds 1536 MB.
    constexpr int memoryLimitMegabytes = 1536;
    const auto path = [this] (const char* name) { return (folder / name).getFullPathName(); };

    // The hand-made file is sound: what it holds is rendered, frame for frame.
    const auto silence = silentFlac (numBlocks, blockSize, framesPresent);
    ASSERT_TRUE ((folder / "silence.flac").replaceWithData (silence.getData(), silence.getSize()));
    // The valid hand-made file renders under the same limit, so the later failures come from the
    // false claims, not from the file's structure.
    const auto rendered = runToolWithin (memoryLimitMegabytes, { path ("silence.flac"), path ("silence.wav") });
    ASSERT_EQ (rendered.exitCode, 0) << rendered.output;
    WavContent content;
    ASSERT_TRUE (readWav (folder / "silence.wav", content));
    EXPECT_EQ (content.numFrames(), framesPresent);
    ASSERT_TRUE ((folder / "silence.wav").deleteFile());

    // A real FLAC file cut in half.
    const auto generated = runTool ({ "--generate-test-signal", "3", "--bits", "16", path ("whole.flac") });
    ASSERT_EQ (generated.exitCode, 0) << generated.output;
    juce::MemoryBlock whole;
    ASSERT_TRUE ((folder / "whole.flac").loadFileAsData (whole));
    // The first half of a real 3-second FLAC.
    ASSERT_TRUE ((folder / "cut.flac").replaceWithData (whole.getData(), whole.getSize() / 2));
    ASSERT_TRUE ((folder / "whole.flac").deleteFile());

    // Headers that claim far more than the file holds.
    constexpr std::uint64_t claimedFrames[] = { 1ull << 27, (1ull << 31) - 2 };
    for (const auto claimed : claimedFrames)
    {
        auto claiming = silence;
        claimFlacFrames (claiming, claimed);
        // File names carry the claimed number: claims-134217728.flac and claims-2147483646.flac.
        ASSERT_TRUE ((folder / ("claims-" + juce::String ((juce::int64) claimed) + ".flac")).replaceWithData (claiming.getData(), claiming.getSize()));
    }

    // 2^29 claimed frames of 2 bytes each, 1 GiB, against 100 present.
    constexpr std::uint32_t aiffClaim = 1u << 29, aiffPresent = 100;
    const auto aiff = claimingAiff (aiffClaim, aiffPresent);
    ASSERT_TRUE ((folder / "claims.aiff").replaceWithData (aiff.getData(), aiff.getSize()));

    // A WAV file of 100 stereo 16-bit frames whose data chunk claims nearly 2 GB.
    constexpr std::uint32_t wavClaimBytes = 0x7ffffff0;
    ASSERT_TRUE (writePcmWav (folder / "claims.wav", 2, 16, 44100, toneWords (16, 100)));
    juce::MemoryBlock wav;
    ASSERT_TRUE ((folder / "claims.wav").loadFileAsData (wav));
    // The data chunk's size field is the 4 bytes just before the samples.
    const auto dataSizeAt = findDataStart (wav) - 4;
    // Overwrites the real size of 400 bytes, little-endian.
    for (size_t i = 0; i < 4; ++i)
        static_cast<std::uint8_t*> (wav.getData())[dataSizeAt + i] = (std::uint8_t) (wavClaimBytes >> (8 * i));
    ASSERT_TRUE ((folder / "claims.wav").replaceWithData (wav.getData(), wav.getSize()));

    // Silence that is really there, but too long to hold within the limit: 2^12 frames of
    // 65,535 samples, 2 GiB as stereo floats.
    constexpr int longBlock = 65535, longBlocks = 4096;
    // 4096 * 65535 = 268431360 real frames. At 8 bytes per stereo float frame that is about 2.1
    // GB, above the 1536 MB limit, while the file itself is about 72 KiB.
    const auto tooLong = silentFlac (longBlocks, longBlock, (std::uint64_t) longBlock * longBlocks);
    ASSERT_TRUE ((folder / "long.flac").replaceWithData (tooLong.getData(), tooLong.getSize()));

    // Expected text for a header that promises more frames than the file holds.
    const auto promises = [] (std::uint64_t claimed, std::uint64_t present)
    {
        return "is cut short: its header promises " + juce::String ((juce::int64) claimed) + " frames but only "
               + juce::String ((juce::int64) present) + " are present";
    };

    struct Case { const char* name; juce::String input; juce::String mentions; };
    // The FLAC and AIFF claims must be reported with the real frame count, while the long file
    // must end with an out-of-memory reason.
    const Case cases[] = {
        { "a FLAC file cut in half", path ("cut.flac"), "is cut short" },
        { "a FLAC header claiming 2^27 frames", path ("claims-134217728.flac"), promises (1ull << 27, framesPresent) },
        { "a FLAC header claiming 2^31 - 2 frames", path ("claims-2147483646.flac"), promises ((1ull << 31) - 2, framesPresent) },
        { "an AIFF header claiming 2^29 frames", path ("claims.aiff"), promises (aiffClaim, aiffPresent) },
        { "a WAV data chunk claiming 2 GB", path ("claims.wav"), promises (wavClaimBytes / 4, 100) },
        { "more audio than the memory holds", path ("long.flac"), "ran out of memory" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto filesBefore = listFiles (folder.get());
        // Each input runs under the memory limit and must give exit code 1, one line with the
        // reason, and no added file.
        const auto run = runToolWithin (memoryLimitMegabytes, { c.input, path ("out.wav") });
        EXPECT_EQ (run.exitCode, 1) << run.output;

        const auto lines = linesOf (run.output);
        ASSERT_EQ (lines.size(), 1) << run.output;
        EXPECT_TRUE (lines[0].startsWith ("ondrel-render: ")) << lines[0];
        EXPECT_TRUE (lines[0].contains (c.mentions)) << lines[0];
        EXPECT_EQ (listFiles (folder.get()), filesBefore);
    }
}
