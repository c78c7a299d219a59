#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** The one way our models read XML from outside: the size is capped, the text is read once
    and parsed without ever opening another file, and documents that declare a DTD are refused,
    because JUCE's parser would otherwise expand their entities without bound.
*/
struct QVRXmlReader
{
    /** Larger than any preset, mapping or live-set file we write. */
    static constexpr int64 maximumFileSize = 1024 * 1024;

    /** True for an existing regular file (or a link to one): devices, pipes and folders are
        not, since reading one could block or never end.
    */
    static bool isRegularFile (const File& file);

    /** The root element of a regular file of at most maximumFileSize bytes, or null. */
    static std::unique_ptr<XmlElement> readFile (const File& file);

    /** The root element of an XML text, or null when it does not parse or declares a DTD. */
    static std::unique_ptr<XmlElement> parseText (const String& text);
};

} // namespace juce
