/*
 * Produces damaged copies of a valid saved plug-in state, each tagged with a short kind string
 * that names the damage. The two public entry points choose at random between damage that ignores
 * the layout (damageBytes) and structured damage. Structured damage first splits the input into
 * its parts (partsOf, hostXmlOf, xmlTextOf), corrupts one field, the base64 or the markup, and
 * then rebuilds the block (chunkOf, hostBlockOf, xmlBlock). Every choice draws from the caller's
 * juce::Random, so the same seed and input replay the same damage. Host damage can call back into
 * componentChunk to damage the chunk carried in base64 inside the host XML.
 */
#include "tools/damage/StateDamage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace ondrel
{
namespace
{
using Bytes = juce::MemoryBlock;

// The trailer's last field; partsOf subtracts its length, with the size field's, from the end to
// find where the private data stops.
const std::string privateDataIdentifier { "JUCEPrivateData" };
// Width of both 8-byte fields: the zero field after the processor block and the private-data size
// in the trailer.
constexpr size_t sizeFieldBytes = 8;
constexpr size_t xmlHeaderBytes = 8; // "VC2!" and the text's length

// Gives a position in [0, limit) by taking an unsigned 64-bit modulo, and gives 0 for a limit of
// 0, so empty data yields position 0 instead of dividing by zero; for example, limit 5 gives 0 to
// 4.
size_t anyIndexBelow (juce::Random& random, size_t limit)
{
    return limit == 0 ? 0 : (size_t) ((juce::uint64) random.nextInt64() % limit);
}

// Gives 1 to most and never 0, so each repeated step does at least one thing; with most 0 it still
// gives 1.
size_t anyCountUpTo (juce::Random& random, size_t most)
{
    return 1 + anyIndexBelow (random, most);
}

Bytes randomBytes (juce::Random& random, size_t size)
{
    Bytes bytes (size);
    random.fillBitsRandomly (bytes.getData(), size);
    return bytes;
}

// The array's length comes from its type, so the value tables below can grow without a separate
// count.
template <typename Item, size_t count>
const Item& anyOf (juce::Random& random, const Item (&items)[count])
{
    return items[anyIndexBelow (random, count)];
}

// Writes the low width bytes least significant first, stopping at the block's end; for example,
// 0x0102 with width 4 gives 02 01 00 00.
void writeLittleEndian (Bytes& bytes, size_t offset, juce::uint64 value, size_t width)
{
    for (size_t i = 0; i < width && offset + i < bytes.getSize(); ++i)
        bytes[offset + i] = (char) (value >> (8 * i));
}

// The length is passed explicitly, so zero bytes inside the block survive the round trip through
// std::string.
std::string toString (const Bytes& bytes)
{
    return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
}

Bytes toBytes (const std::string& text)
{
    return { text.data(), text.size() };
}

//==============================================================================
// Damage that knows nothing of the layout: what a disk or a broken copy does.

StateDamage::Damaged flipBytes (Bytes bytes, juce::Random& random, size_t from, const char* kind)
{
    // XORs 1 to 8 bytes, chosen among positions from `from` to the end, with a mask of 1 to 255.
    // The mask is never zero, so each hit changes its byte. A from at or past the end leaves the
    // data as it was.
    if (from < bytes.getSize())
        for (auto n = anyCountUpTo (random, 8); n > 0; --n)
            bytes[from + anyIndexBelow (random, bytes.getSize() - from)] ^= (char) (1 + random.nextInt (255));

    return { std::move (bytes), kind };
}

StateDamage::Damaged damageBytes (Bytes bytes, juce::Random& random)
{
    const auto size = bytes.getSize();
    // One shared position for cases 3 to 7; it is 0 when the block is empty.
    const auto at = anyIndexBelow (random, size);

    // Nine kinds: cases 0 to 7, with default taking 8.
    switch (random.nextInt (9))
    {
        case 0:
            return flipBytes (std::move (bytes), random, 0, "byte flips");

        case 1:
            // The last 48 bytes hold the client's private data, its size and its identifier.
            return flipBytes (std::move (bytes), random, size > 48 ? size - 48 : 0, "byte flips near the end");

        case 2:
            // One to 16 single-bit flips; the size check skips the loop on an empty block.
            for (auto n = anyCountUpTo (random, 16); n > 0 && size > 0; --n)
                bytes[anyIndexBelow (random, size)] ^= (char) (1 << random.nextInt (8));

            return { std::move (bytes), "bit flips" };

        case 3:
            // Keeps bytes [0, at); for example, size 10 and at 3 leave 3 bytes.
            bytes.setSize (at);
            return { std::move (bytes), "truncation" };

        case 4:
        {
            // Overwrites in place and caps the span at size - at, so the block never grows; size
            // 10 and at 8 allow at most 2 bytes.
            const auto span = randomBytes (random, std::min (anyCountUpTo (random, 64), size - at));
            bytes.copyFrom (span.getData(), (int) at, span.getSize());
            return { std::move (bytes), "random span over the bytes" };
        }

        case 5:
        {
            // Inserts 1 to 32 random bytes at the position, growing the block.
            const auto span = randomBytes (random, anyCountUpTo (random, 32));
            bytes.insert (span.getData(), span.getSize(), at);
            return { std::move (bytes), "inserted span" };
        }

        case 6:
            // Removes 1 to 32 bytes from the position; JUCE trims a removal that would run past
            // the end.
            bytes.removeSection (at, anyCountUpTo (random, 32));
            return { std::move (bytes), "deleted span" };

        case 7:
        {
            // The span is copied into its own block before the insert, because insert reallocates
            // and moves the bytes the source pointer refers to.
            const Bytes span (static_cast<const char*> (bytes.getData()) + at, std::min (anyCountUpTo (random, 64), size - at));
            bytes.insert (span.getData(), span.getSize(), at);
            return { std::move (bytes), "repeated span" };
        }

        default:
            // Replaces everything with 0 to 2 × size random bytes; a 100-byte block gives 0 to
            // 200.
            return { randomBytes (random, anyIndexBelow (random, 2 * size + 1)), "random block" };
    }
}

//==============================================================================
// Damage to markup that still arrives whole: what a careless writer or a hostile file does.

std::string damageMarkup (std::string text, juce::Random& random)
{
    // Values put into an attribute: non-numbers, overflowing and malformed numbers, an empty
    // value, and unusable paths.
    static const char* const values[] = { "nan", "-nan", "inf", "-inf", "1e309", "-1e309", "-1", "1e30", "",
                                          "abc", "0x7f", "  12", "1,5", "99999999999999999999", "-2147483649",
                                          "relative/file", "~/file", "/dev/zero", "/", "/no/such/folder/file" };

    // Fragments inserted anywhere: malformed and unknown entities, other XML constructs, bytes
    // that are not valid UTF-8, a stray closing tag, and a bare quote and angle brackets.
    static const char* const insertions[] = { "&#x;", "&#xFFFFFFFF;", "&#0;", "&unknown;", "&amp", "<![CDATA[x]]>",
                                              "<?pi text?>", "<!-- note -->", "<!DOCTYPE x [<!ENTITY a 'b'>]>",
                                              "\xff\xfe", "\xc3", "</norvessa_ondrel>", "<PARAM/>", "\"", "<", ">" };

    const auto at = anyIndexBelow (random, text.size());

    switch (random.nextInt (7))
    {
        case 0:
        {
            // Any attribute's value, taken from the n-th opening quote.
            std::vector<size_t> quotes;

            // Records the index just after each `="` and resumes the search past the match, so the
            // same match is not found again.
            for (auto q = text.find ("=\""); q != std::string::npos; q = text.find ("=\"", q + 2))
                quotes.push_back (q + 2);

            if (! quotes.empty())
            {
                const auto start = quotes[anyIndexBelow (random, quotes.size())];
                const auto end = text.find ('"', start);
                // Replaces the value up to its closing quote; for x="12" the "12" is replaced.
                // With no closing quote the length is 0, so the value is inserted instead.
                text.replace (start, end == std::string::npos ? 0 : end - start, anyOf (random, values));
            }

            return text;
        }

        case 1:
            return text.insert (at, anyOf (random, insertions));

        case 2:
            // std::string::erase clamps the count at the end, so erasing near the end removes
            // fewer characters.
            return text.erase (at, anyCountUpTo (random, 40));

        case 3:
            // Keeps the first `at` characters, cutting the markup mid-element.
            return text.substr (0, at);

        case 4:
        {
            // An element repeated many times over.
            const auto start = text.find ("<PARAM", at);
            // Only the self-closing form ending in "/>" is found, searching from the random
            // position onward.
            const auto end = start == std::string::npos ? start : text.find ("/>", start);

            if (end != std::string::npos)
            {
                // The element including its "/>"; 1 to 2000 copies are then inserted ahead of the
                // original.
                const auto element = text.substr (start, end + 2 - start);

                for (auto n = anyCountUpTo (random, 2000); n > 0; --n)
                    text.insert (start, element);
            }

            return text;
        }

        case 5:
        {
            // Elements nested around the rest, below, at and above the readers' nesting bounds.
            static const int depths[] = { 2, 255, 256, 257, 5000, 100000 };
            const auto depth = anyOf (random, depths);
            // Finds the first "<n", the '>' that closes that tag, and then the next '<' after it,
            // so the insert lands just inside that element.
            const auto start = text.find ('<', text.find ('>', text.find ("<n")) + 1);

            if (start == std::string::npos)
                return text;

            std::string open, close;

            // Depth 2, for example, builds "<a><a>" and "</a></a>".
            for (int i = 0; i < depth; ++i)
            {
                open += "<a>";
                close += "</a>";
            }

            // The opening and closing tags go in together, so the nest is empty and
            // self-contained, and the markup after it keeps its own depth.
            return text.insert (start, open + close);
        }

        default:
            // An attribute value far longer than anything we write.
            return text.insert (at, " long=\"" + std::string (anyCountUpTo (random, 200000), 'x') + "\"");
    }
}

/** "VC2!", the text's length, the text and its zero, as JUCE frames a state's XML. */
Bytes xmlBlock (const std::string& text)
{
    juce::MemoryOutputStream out;
    // Four magic bytes, a 32-bit little-endian length, the text, and a terminating zero, so an
    // n-byte text makes an (n + 9)-byte block.
    out.write ("VC2!", 4);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

std::string xmlTextOf (const Bytes& block)
{
    // Reads the little-endian length at offset 4 and takes that many bytes after the 8-byte
    // header; the block must be at least that long.
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
    return { static_cast<const char*> (block.getData()) + xmlHeaderBytes, length };
}

StateDamage::Damaged damageLengthField (Bytes bytes, juce::Random& random)
{
    const auto length = (juce::int64) juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4);
    // Candidates: zero, -1, the 32-bit extremes, off by one in each direction, length + 9 (the
    // framed block's own size), the block's actual size, and a random value.
    const juce::int64 lengths[] = { 0, -1, std::numeric_limits<juce::int32>::min(), std::numeric_limits<juce::int32>::max(),
                                    length - 1, length + 1, length + 9, (juce::int64) bytes.getSize(), random.nextInt() };
    // Only the low 4 bytes are written, so -1 becomes FF FF FF FF.
    writeLittleEndian (bytes, 4, (juce::uint64) anyOf (random, lengths), 4);
    return { std::move (bytes), "XML length field" };
}

//==============================================================================
// The component chunk's own parts.

struct ChunkParts
{
    // The processor's XML text without its framing.
    std::string processorText;
    // The bytes between the 8-byte zero field and the trailer's size field.
    std::string privateData;
};

ChunkParts partsOf (const Bytes& chunk)
{
    const auto all = toString (chunk);
    // The processor block is 9 bytes longer than its text; a 100-byte text gives 109, so the
    // private data starts at 117. The private data ends 23 bytes before the end (15 for the
    // identifier plus 8 for the size). The input must be in chunkOf's layout.
    const auto processorBlockSize = xmlHeaderBytes + xmlTextOf (chunk).size() + 1;
    const auto privateStart = processorBlockSize + sizeFieldBytes;
    const auto privateEnd = all.size() - privateDataIdentifier.size() - sizeFieldBytes;
    return { xmlTextOf (chunk), all.substr (privateStart, privateEnd - privateStart) };
}

/** A chunk laid out as the client writes one, with any size in its trailer. */
Bytes chunkOf (const std::string& processorText, const std::string& privateData, juce::uint64 sizeField)
{
    juce::MemoryOutputStream out;
    out << xmlBlock (processorText);
    // The 8-byte zero field between the processor block and the private data, which partsOf skips.
    out.writeInt64 (0);
    out.write (privateData.data(), privateData.size());
    // Written as given, even when it disagrees with the private data's length; that is how wrong
    // sizes reach the reader.
    out.writeInt64 ((juce::int64) sizeField);
    out.write (privateDataIdentifier.data(), privateDataIdentifier.size());
    return out.getMemoryBlock();
}

StateDamage::Damaged damageChunkStructure (const Bytes& valid, juce::Random& random)
{
    const auto parts = partsOf (valid);
    // The size that matches the private data, and the centre of the boundary values below.
    const auto exact = (juce::uint64) parts.privateData.size();

    switch (random.nextInt (4))
    {
        case 0:
        {
            // The chunk's size minus the identifier and both 8-byte fields; a 200-byte chunk gives
            // 169.
            const auto largestFitting = (juce::uint64) valid.getSize() - privateDataIdentifier.size() - 2 * sizeFieldBytes;
            // Values around the exact size, around largestFitting and at the chunk's whole size,
            // plus 32-bit and 64-bit sign and width edges and a random value.
            const juce::uint64 sizes[] = { 0, 1, exact - 1, exact + 1, exact + 8, largestFitting, largestFitting + 1,
                                           valid.getSize(), 0x7fffffff, 0x80000000, 0x100000000,
                                           0x7fffffffffffffff, 0x8000000000000000, ~juce::uint64 (0),
                                           (juce::uint64) random.nextInt64() };
            return { chunkOf (parts.processorText, parts.privateData, anyOf (random, sizes)), "private-data size field" };
        }

        case 1:
        {
            // Damages the processor block's length at offset 4 and renames the kind so it names
            // the chunk's field.
            auto damaged = damageLengthField (valid, random);
            damaged.kind = "processor length field";
            return damaged;
        }

        case 2:
        {
            // The private data itself damaged, its size still right.
            auto privateData = toBytes (parts.privateData);
            auto damaged = damageBytes (privateData, random);
            const auto text = toString (damaged.data);
            // The trailer is rebuilt with the damaged data's new length, so only the content is
            // wrong and the size still matches.
            return { chunkOf (parts.processorText, text, text.size()), "private data" };
        }

        default:
            // The size is left exact, so a reader gets past the trailer and then has to parse the
            // damaged markup.
            return { chunkOf (damageMarkup (parts.processorText, random), parts.privateData, exact), "processor markup" };
    }
}

//==============================================================================
// The host block's own parts.

std::unique_ptr<juce::XmlElement> hostXmlOf (const Bytes& hostBlock)
{
    // JUCE parses the same magic-and-length framing that xmlBlock writes, and gives null when it
    // cannot.
    return juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
}

Bytes hostBlockOf (const juce::XmlElement& xml)
{
    Bytes block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

/** JUCE's base64 text: the block's size, a dot, then the characters. */
std::string damageBase64 (std::string text, juce::Random& random)
{
    // Padding in the wrong place, characters outside the alphabet, whitespace, non-ASCII bytes and
    // an extra group of four characters.
    static const char* const insertions[] = { "=", "==", "*", " ", "\n", "\xc3\xa9", "\x80", "AAAA" };
    // Replacements for the size before the dot.
    static const char* const sizes[] = { "", "0", "-1", "-2147483648", "2147483647", "4294967295", "99999999999999999999",
                                         "1e9", "0x10", "+5", " 7" };
    const auto at = anyIndexBelow (random, text.size());

    switch (random.nextInt (5))
    {
        case 0: return text.insert (at, anyOf (random, insertions));
        case 1: return text.substr (0, at);
        case 2: return text.erase (at, 1);
        // Replaces everything before the first '.'; with no dot the find gives npos and the whole
        // text is replaced.
        case 3: return text.replace (0, text.find ('.'), anyOf (random, sizes));
        // A text made only of padding, 0 to 63 characters long.
        default: return std::string (anyIndexBelow (random, 64), '=');
    }
}

StateDamage::Damaged damageHostStructure (const Bytes& valid, juce::Random& random)
{
    auto xml = hostXmlOf (valid);
    // Expects `valid` to parse and to hold an IComponent child.
    auto* component = xml->getChildByName ("IComponent");

    switch (random.nextInt (5))
    {
        case 0:
        {
            Bytes chunk;
            chunk.fromBase64Encoding (component->getAllSubText());
            component->deleteAllTextElements();
            // The chunk is decoded, damaged through the public entry point (bytes or structure),
            // and re-encoded, so the base64 and host XML stay well formed and only the chunk is
            // wrong.
            component->addTextElement (StateDamage::componentChunk (chunk, random).data.toBase64Encoding());
            return { hostBlockOf (*xml), "damaged component chunk" };
        }

        case 1:
        {
            const auto text = damageBase64 (component->getAllSubText().toStdString(), random);
            component->deleteAllTextElements();
            // Here the base64 text itself is damaged, so decoding is what fails.
            component->addTextElement (juce::String::fromUTF8 (text.data(), (int) text.size()));
            return { hostBlockOf (*xml), "component base64" };
        }

        case 2:
        {
            // Removes the component or the controller, puts a copy of the component in front, or
            // renames the root by one letter so that a reader matching the tag name rejects it.
            switch (random.nextInt (4))
            {
                case 0: xml->removeChildElement (component, true); break;
                case 1: xml->removeChildElement (xml->getChildByName ("IEditController"), true); break;
                case 2: xml->prependChildElement (new juce::XmlElement (*component)); break;
                default: xml->setTagName ("VST3PluginStat"); break;
            }

            return { hostBlockOf (*xml), "host elements" };
        }

        case 3:
            // Damages the host framing's length; the kind stays "XML length field".
            return damageLengthField (valid, random);

        default:
            // The damaged markup is reframed with a matching length, so only the XML is wrong.
            return { xmlBlock (damageMarkup (xmlTextOf (valid), random)), "host markup" };
    }
}
} // namespace

//==============================================================================
StateDamage::Damaged StateDamage::componentChunk (const juce::MemoryBlock& validChunk, juce::Random& random)
{
    // Byte-level and structural damage are equally likely.
    return random.nextBool() ? damageBytes (validChunk, random) : damageChunkStructure (validChunk, random);
}

StateDamage::Damaged StateDamage::hostBlock (const juce::MemoryBlock& validHostBlock, juce::Random& random)
{
    // Byte-level damage in 2 of 5 draws, structural damage in 3 of 5.
    return random.nextInt (5) < 2 ? damageBytes (validHostBlock, random) : damageHostStructure (validHostBlock, random);
}

juce::MemoryBlock StateDamage::hostBlockAround (const juce::MemoryBlock& componentChunk)
{
    juce::XmlElement state ("VST3PluginState");
    // The block holds only the IComponent child and no IEditController.
    state.createNewChildElement ("IComponent")->addTextElement (componentChunk.toBase64Encoding());
    return hostBlockOf (state);
}

std::optional<juce::MemoryBlock> StateDamage::componentChunkOf (const juce::MemoryBlock& hostBlock)
{
    const auto xml = hostXmlOf (hostBlock);
    // Gives an empty optional when the block does not parse or has no IComponent child.
    const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

    if (component == nullptr)
        return {};

    juce::MemoryBlock chunk;
    chunk.fromBase64Encoding (component->getAllSubText());
    return chunk;
}

} // namespace ondrel
