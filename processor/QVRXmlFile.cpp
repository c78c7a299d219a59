#include "processor/QVRXmlFile.h"

#include "processor/QVRFileIdentity.h"
#include "processor/QVRXmlParseCheck.h"

namespace juce
{

namespace
{
/** UTF-8 as Unicode defines it. JUCE's own check lets overlong forms through ("\xc1\x99"
    reads as "Y"), and a text holding one reads, and writes back, as a different text.
*/
bool isWellFormedUtf8 (const uint8* bytes, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        uint32 smallest = 0, code = 0;

        if ((lead & 0xe0) == 0xc0)      { length = 2; smallest = 0x80;    code = lead & 0x1fu; }
        else if ((lead & 0xf0) == 0xe0) { length = 3; smallest = 0x800;   code = lead & 0x0fu; }
        else if ((lead & 0xf8) == 0xf0) { length = 4; smallest = 0x10000; code = lead & 0x07u; }
        else                            return false;

        if (size - i < length)
            return false;

        for (size_t k = 1; k < length; ++k)
        {
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (bytes[i + k] & 0x3fu);
        }

        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i += length;
    }

    return true;
}
} // namespace

bool QVRXmlFile::isRegularFile (const File& file)
{
    const auto identity = QVRFileIdentity::of (file);
    return identity && identity->isRegularFile;
}

File QVRXmlFile::fileFromStatePath (const String& path)
{
    // JUCE would read "~" as the home folder and a relative path against the working folder;
    // a saved state means neither.
    if (path.isEmpty() || path.startsWithChar ('~') || ! File::isAbsolutePath (path))
        return {};

    const File file (path);

    if (file.exists() && ! isRegularFile (file))
        return {};

    return file;
}

std::unique_ptr<XmlElement> QVRXmlFile::readFile (const File& file)
{
    if (! isRegularFile (file))
        return {};

    FileInputStream in (file);

    if (in.failedToOpen())
        return {};

    MemoryBlock data;

    // Read one byte more than allowed, so a file that grew after the size check is refused too.
    if (in.readIntoMemoryBlock (data, maximumFileSize + 1) > (size_t) maximumFileSize)
        return {};

    return parseText (String::createStringFromData (data.getData(), (int) data.getSize()));
}

std::unique_ptr<XmlElement> QVRXmlFile::parseText (const String& text)
{
    // Both declarations begin with "<!", which has no other case; looking for that first spares
    // the slow case-blind searches over every ordinary preset.
    if (text.contains ("<!") && (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY")))
        return {};

    // JUCE steps through UTF-8 by its lead bytes, so an incomplete sequence at the end would
    // take its parser (and the check below) past the end of the text.
    const auto* raw = text.toRawUTF8();

    if (! isWellFormedUtf8 (reinterpret_cast<const uint8*> (raw), std::strlen (raw)))
        return {};

    if (! QVRXmlParseCheck::isSafeToParse (text, maximumNesting))
        return {};

    XmlDocument document (text);
    return document.getDocumentElement();
}

bool QVRXmlFile::writeTree (const ValueTree& tree, const File& file)
{
    const auto xml = tree.createXml();
    file.create();
    return xml != nullptr && xml->writeTo (file);
}

} // namespace juce
