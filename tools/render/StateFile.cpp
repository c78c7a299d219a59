/*
 * Reads and writes a plug-in state saved by --save-state. This is a binary XML wrapper tagged
 * VST3PluginState, whose IComponent child holds base64 text that decodes to a second binary XML
 * block with the plug-in's own XML. read peels both layers and checks the inner tag against
 * presetTag. It gives separate messages for a preset file, a foreign file, damage, or another
 * plug-in's state. write hands the bytes to RenderOutputFile unchanged.
 */
#include "tools/render/StateFile.h"

#include "processor/QVRXmlFile.h"
#include "processor/SharedConstants.h"
#include "tools/render/PresetState.h"
#include "tools/render/RenderOutputFile.h"

namespace ondrel
{

namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356;  // JUCE's binary XML, used by host and plug-in alike
// Four bytes of magic, then a four-byte little-endian text length, then the text itself.
constexpr size_t binaryXmlHeaderSize = 8;

enum class Layer
{
    complete,
    foreign,   // not binary XML at all
    damaged    // starts as one, but is cut short or does not parse
};

/** The XML of a binary XML block whose text lies wholly inside the block. */
Layer readBinaryXml (const juce::MemoryBlock& block, std::unique_ptr<juce::XmlElement>& xml)
{
    if (block.getSize() <= binaryXmlHeaderSize || juce::ByteOrder::littleEndianInt (block.getData()) != binaryXmlMagic)
        return Layer::foreign;

    const auto declaredLength = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4));

    // A zero length, or one that runs past the block, means the block was cut short. For example,
    // a 20-byte block allows a length of at most 12.
    if (declaredLength == 0 || declaredLength > block.getSize() - binaryXmlHeaderSize)
        return Layer::damaged;

    const auto* text = static_cast<const char*> (block.getData()) + binaryXmlHeaderSize;
    // The text ends at the first NUL within the declared length, or at that length if there is
    // none.
    const auto length = (int) (std::find (text, text + declaredLength, '\0') - text);

    if (! juce::CharPointer_UTF8::isValidString (text, length))
        return Layer::damaged;

    xml = juce::QVRXmlFile::parseText (juce::String::fromUTF8 (text, length));
    return xml != nullptr ? Layer::complete : Layer::damaged;
}

/** The plug-in's own state block inside the host's wrapper, or an empty block. */
juce::MemoryBlock getComponentState (const juce::XmlElement& wrapper)
{
    juce::MemoryBlock block;

    if (const auto* component = wrapper.getChildByName ("IComponent"))
        if (! block.fromBase64Encoding (component->getAllSubText()))
            block.reset();

    return block;
}
} // namespace

bool StateFile::read (const juce::File& file, juce::MemoryBlock& state, juce::String& error)
{
    const auto path = file.getFullPathName();

    // The size cap keeps an oversized file from being loaded into memory at all.
    if (! file.existsAsFile() || file.getSize() > maximumSize || ! file.loadFileAsData (state))
    {
        error = "cannot read a state from " + path;
        return false;
    }

    if (state.isEmpty())
    {
        error = path + " is empty, not a saved plug-in state";
        return false;
    }

    std::unique_ptr<juce::XmlElement> wrapper, own;
    const auto outer = readBinaryXml (state, wrapper);

    // Only a file that is not binary XML is tested as a preset, so the message can point to
    // --preset.
    if (outer == Layer::foreign && PresetState::looksLikePreset (file))
    {
        error = path + " is a preset file, not a saved plug-in state; load it with --preset";
        return false;
    }

    // A complete outer layer with another root tag is not a saved state either; a damaged outer
    // layer falls through to the damage message below.
    if (outer == Layer::foreign || (outer == Layer::complete && ! wrapper->hasTagName ("VST3PluginState")))
    {
        error = path + " is not a plug-in state saved by --save-state";
        return false;
    }

    // The wrapper is dereferenced only when the outer layer is complete, because the damaged case
    // short-circuits first.
    if (outer == Layer::damaged || readBinaryXml (getComponentState (*wrapper), own) != Layer::complete)
    {
        error = path + " is a damaged or cut-short plug-in state";
        return false;
    }

    // Compared without regard to case.
    if (! own->getTagName().equalsIgnoreCase (presetTag))
    {
        error = path + " holds the state of another plug-in (" + own->getTagName() + ")";
        return false;
    }

    return true;
}

bool StateFile::write (const juce::File& file, const juce::MemoryBlock& state, juce::String& error)
{
    return RenderOutputFile (file).write ([&state] (juce::OutputStream& stream, juce::String&)
    {
        // RenderOutputFile writes beside the target and renames over it, so a failed stream write
        // leaves any old state file as it was.
        return stream.write (state.getData(), state.getSize());
    }, error);
}

} // namespace ondrel
