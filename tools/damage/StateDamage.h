#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ondrel
{

/** Damaged copies of a valid saved state, as a failing disk, a broken copy or a careless DAW
    makes them: byte and bit flips (anywhere, and near the end, where the VST3 client keeps its
    trailer), truncations, inserted, deleted and repeated spans, random blocks, and structured
    corruption of the fields that a reader trusts (lengths, sizes, base64 and markup).
*/
class StateDamage
{
public:
    struct Damaged
    {
        juce::MemoryBlock data;
        const char* kind = "";
    };

    /** A damaged copy of a component chunk, the block that the bundle's VST3 client reads:
        the processor's block ("VC2!", its text's length, the text and a zero), 8 bytes, the
        client's private data, the private data's size and the identifier.
    */
    static Damaged componentChunk (const juce::MemoryBlock& validChunk, juce::Random& random);

    /** A damaged copy of a whole host state block, as JUCE's VST3 hosting saves one in a
        project: "VC2!", the length and the text of a "VST3PluginState" element holding the
        component and controller chunks in base64.
    */
    static Damaged hostBlock (const juce::MemoryBlock& validHostBlock, juce::Random& random);

    /** A host state block holding the given component chunk and nothing else. */
    static juce::MemoryBlock hostBlockAround (const juce::MemoryBlock& componentChunk);

    /** The component chunk inside a host state block, if it has one. */
    static std::optional<juce::MemoryBlock> componentChunkOf (const juce::MemoryBlock& hostBlock);
};

} // namespace ondrel
