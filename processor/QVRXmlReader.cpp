#include "processor/QVRXmlReader.h"

namespace juce
{

std::unique_ptr<XmlElement> QVRXmlReader::readFile (const File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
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

std::unique_ptr<XmlElement> QVRXmlReader::parseText (const String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return {};

    XmlDocument document (text);
    return document.getDocumentElement();
}

} // namespace juce
