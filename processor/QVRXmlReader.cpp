#include "processor/QVRXmlReader.h"

#include <sys/stat.h>

namespace juce
{

bool QVRXmlReader::isRegularFile (const File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return false;

    struct stat info {};
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

std::unique_ptr<XmlElement> QVRXmlReader::readFile (const File& file)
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

std::unique_ptr<XmlElement> QVRXmlReader::parseText (const String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return {};

    XmlDocument document (text);
    return document.getDocumentElement();
}

} // namespace juce
