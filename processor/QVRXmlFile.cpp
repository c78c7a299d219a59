#include "processor/QVRXmlFile.h"

#include "processor/QVRXmlParseCheck.h"

#include <sys/stat.h>

namespace juce
{

bool QVRXmlFile::isRegularFile (const File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return false;

    struct stat info {};
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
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
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return {};

    // JUCE steps through UTF-8 by its lead bytes, so an incomplete sequence at the end would
    // take its parser (and the check below) past the end of the text.
    const auto* raw = text.toRawUTF8();

    if (! CharPointer_UTF8::isValidString (raw, (int) std::strlen (raw)))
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

bool QVRXmlFile::prepareSaveTarget (File& currentFile, const File& defaultFile, const String& extension)
{
    if (currentFile.getFileName().isEmpty())
        currentFile = defaultFile;

    return currentFile.hasFileExtension (extension);
}

} // namespace juce
