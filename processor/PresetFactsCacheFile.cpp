/*
 * Reads and writes a binary cache of per-path answers about presets: whether each path is a valid
 * preset and whether it is a factory one, together with the size, modification time, device and
 * inode it had. The layout is a zero-terminated format name, a zero-terminated context, a 32-bit
 * record count, the records, and then a 64-bit checksum of everything before it, all
 * little-endian. parse refuses the whole file on any mismatch and returns no records. write builds
 * the bytes in memory and replaces the target through a temporary file.
 */
#include "processor/PresetFactsCacheFile.h"

#include "processor/QVRFileIdentity.h"

#include <cstring>
#include <vector>

namespace juce
{

namespace
{
// The name of the format and its version, with its terminating zero; anything else is not ours.
constexpr char magic[] = "Norvessa preset facts 2";
// Longest context, in bytes before its zero, that either side accepts.
constexpr size_t maxContextBytes = 1024;

// Each question takes two bits: whether it is answered and, if so, whether the answer is yes.
enum Flags : uint8
{
    validKnown = 1,
    validYes = 2,
    factoryKnown = 4,
    factoryYes = 8
};

uint64 checksumOf (const uint8* data, size_t size)
{
    // FNV-1a over 64-bit words: it finds damage, not tampering, which the file is never trusted
    // against, and is quick over the megabytes of a large library.
    uint64 hash = 0xcbf29ce484222325ull;
    size_t i = 0;

    // Whole words first, then the remaining 0 to 7 bytes one at a time, so 20 bytes hash as two
    // words and four bytes.
    for (; i + sizeof (uint64) <= size; i += sizeof (uint64))
        hash = (hash ^ ByteOrder::littleEndianInt64 (data + i)) * 0x100000001b3ull;

    for (; i < size; ++i)
        hash = (hash ^ data[i]) * 0x100000001b3ull;

    return hash;
}

uint8 flagsOf (const PresetFactsCacheFile::Record& record)
{
    uint8 flags = 0;

    // -1 means unknown and sets no bits. For example, valid 1 with factory 0 gives validKnown |
    // validYes | factoryKnown, which is 7.
    if (record.valid >= 0)
        flags |= validKnown | (record.valid == 1 ? validYes : 0);

    if (record.factory >= 0)
        flags |= factoryKnown | (record.factory == 1 ? factoryYes : 0);

    return flags;
}

int answerOf (uint8 flags, uint8 known, uint8 yes)
{
    // 1 or 0 when the question is marked known, otherwise -1.
    return (flags & known) != 0 ? ((flags & yes) != 0 ? 1 : 0) : -1;
}

/** Reads the file's fields in order; once anything is out of place it stays failed. */
class FieldReader
{
public:
    FieldReader (const uint8* start, size_t size) : next (start), end (start + size) {}

    bool failed() const noexcept { return ! ok; }
    bool atEnd() const noexcept { return next == end; }

    /** Text up to its terminating zero, of at most `maxBytes` bytes before it. */
    std::string readText (size_t maxBytes)
    {
        // At most maxBytes + 1 bytes are searched, so the zero may sit at offset maxBytes. With
        // maxBytes 4, "abcd" plus its zero is read, but "abcde" plus its zero fails.
        const auto available = std::min ((size_t) (end - next), maxBytes + 1);
        const auto* zero = ok ? static_cast<const uint8*> (std::memchr (next, 0, available)) : nullptr;

        if (zero == nullptr)
        {
            ok = false;
            return {};
        }

        std::string text (reinterpret_cast<const char*> (next), (size_t) (zero - next));
        next = zero + 1;
        return text;
    }

    uint64 readUint64()
    {
        uint64 value = 0;

        if (take (sizeof (value)))
            value = ByteOrder::littleEndianInt64 (next - sizeof (value));

        return value;
    }

    uint32 readUint32()
    {
        uint32 value = 0;

        if (take (sizeof (value)))
            value = ByteOrder::littleEndianInt (next - sizeof (value));

        return value;
    }

    uint8 readByte()
    {
        // Reads 0 once failed or out of bytes; callers check failed() rather than the value.
        return take (1) ? next[-1] : 0;
    }

private:
    bool take (size_t bytes)
    {
        // Compared as a remaining count, so next + bytes is never formed past the end.
        if (! ok || (size_t) (end - next) < bytes)
        {
            ok = false;
            return false;
        }

        next += bytes;
        return true;
    }

    const uint8* next;
    const uint8* end;
    bool ok = true;
};

bool isAcceptablePath (const std::string& path)
{
    return ! path.empty()
        && path.front() == '/'
        && CharPointer_UTF8::isValidString (path.data(), (int) path.size());
}

PresetFactsCacheFile::Records parse (const uint8* data, size_t size, const String& context)
{
    if (size < sizeof (magic) + sizeof (uint64))
        return {};

    const auto bodySize = size - sizeof (uint64);

    // The last eight bytes must equal the checksum of everything before them.
    if (ByteOrder::littleEndianInt64 (data + bodySize) != checksumOf (data, bodySize))
        return {};

    FieldReader reader (data, bodySize);

    // A file written under a different context yields nothing.
    if (reader.readText (sizeof (magic)) != magic || reader.readText (maxContextBytes) != context.toStdString())
        return {};

    const auto count = (size_t) reader.readUint32();

    // The count is bounded before reserve, so a damaged count cannot ask for a huge allocation.
    if (reader.failed() || count > PresetFactsCacheFile::maxRecords)
        return {};

    PresetFactsCacheFile::Records records;
    records.reserve (count);

    for (size_t i = 0; i < count; ++i)
    {
        auto path = reader.readText (PresetFactsCacheFile::maxPathBytes);

        PresetFactsCacheFile::Record record;
        record.size = (int64) reader.readUint64();
        record.modifiedNanoseconds = (int64) reader.readUint64();
        record.device = reader.readUint64();
        record.inode = reader.readUint64();
        const auto flags = reader.readByte();

        // The flags must be exactly what flagsOf would write. A value of 2, yes without known,
        // decodes as unknown and re-encodes as 0, so the file is refused, as it is for a duplicate
        // path.
        record.valid = answerOf (flags, validKnown, validYes);
        record.factory = answerOf (flags, factoryKnown, factoryYes);

        // Flags that say "yes" to a question not asked, or that this format never writes, mean
        // the file is not what we wrote.
        if (reader.failed() || flags != flagsOf (record) || ! isAcceptablePath (path)
            || ! records.emplace (std::move (path), record).second)
            return {};
    }

    if (! reader.atEnd())
        return {};

    return records;
}
} // namespace

PresetFactsCacheFile::Records PresetFactsCacheFile::read (const File& file, const String& context)
{
    const auto identity = QVRFileIdentity::of (file);

    // Missing files, non-regular files and files over maxBytes all read as empty.
    if (! identity || ! identity->isRegularFile || identity->size > maxBytes)
        return {};

    FileInputStream in (file);

    if (in.failedToOpen())
        return {};

    MemoryBlock data;

    // One byte more than allowed, so a file that grew after the size check is refused too.
    if (in.readIntoMemoryBlock (data, (ssize_t) maxBytes + 1) > (size_t) maxBytes)
        return {};

    return parse (static_cast<const uint8*> (data.getData()), data.getSize(), context);
}

bool PresetFactsCacheFile::write (const File& file, const String& context, const RecordList& records)
{
    // An existing path that is not a regular file, such as a folder, is never written; a missing
    // one is created.
    if (const auto identity = QVRFileIdentity::of (file); identity && ! identity->isRegularFile)
        return false;

    const auto contextText = context.toStdString();

    // The context must fit the reader's limit and contain no zero, or it could not be read back.
    if (contextText.size() > maxContextBytes || contextText.find ('\0') != std::string::npos)
        return false;

    std::vector<const RecordList::value_type*> kept;
    kept.reserve (std::min (records.size(), maxRecords));
    // Preallocation estimate: format name, context and its zero, count and checksum, plus each
    // kept record's bytes added below.
    size_t bytes = sizeof (magic) + contextText.size() + 1 + sizeof (uint32) + sizeof (uint64);

    // Our own paths are JUCE's, whole UTF-8; the reader checks that for what it is given.
    for (const auto& entry : records)
    {
        const auto& path = entry.first;

        // Paths the reader would refuse are dropped rather than failing the write, and at most
        // maxRecords are kept.
        if (kept.size() < maxRecords && ! path.empty() && path.front() == '/' && path.size() <= maxPathBytes
            && path.find ('\0') == std::string_view::npos)
        {
            kept.push_back (&entry);
            bytes += path.size() + 1 + 4 * sizeof (uint64) + 1;
        }
    }

    MemoryOutputStream out;
    out.preallocate (bytes);
    out.write (magic, sizeof (magic));
    out.write (contextText.c_str(), contextText.size() + 1);
    // Counts only kept records, so it matches what follows.
    out.writeInt ((int) kept.size());

    for (const auto* entry : kept)
    {
        const auto& [path, record] = *entry;
        out.write (path.data(), path.size());
        out.writeByte (0);
        out.writeInt64 (record.size);
        out.writeInt64 (record.modifiedNanoseconds);
        out.writeInt64 ((int64) record.device);
        out.writeInt64 ((int64) record.inode);
        out.writeByte ((char) flagsOf (record));
    }

    // Covers every byte written so far and goes last, where parse looks for it.
    out.writeInt64 ((int64) checksumOf (static_cast<const uint8*> (out.getData()), out.getDataSize()));

    if (! file.getParentDirectory().createDirectory())
        return false;

    // Written beside the target and moved over it only when complete, so a failed write leaves the
    // old cache in place.
    TemporaryFile temporary (file, TemporaryFile::useHiddenFile);

    {
        FileOutputStream stream (temporary.getFile());

        if (stream.failedToOpen() || ! stream.write (out.getData(), out.getDataSize()))
            return false;

        // Flushed before the status is checked, so a late write failure is caught before the move.
        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

} // namespace juce
