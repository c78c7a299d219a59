/*
 * Maps a model's folder name and extension to files and decides which files it may load or save.
 * getDefaultFile builds on getFolder, which resolves the application folder through
 * QVRModelFolders. load and prepareSaveTarget update the caller's currentFile in place, so the
 * owning model keeps that state.
 */
#include "processor/QVRModelFile.h"

#include "processor/QVRModelFolders.h"
#include "processor/QVRXmlFile.h"

namespace juce
{

QVRModelFile::QVRModelFile (const File& applicationFolderToUse,
                            const String& maker,
                            const String& product,
                            const String& folder,
                            const String& extension)
    : applicationFolder (applicationFolderToUse),
      makerName (maker),
      productName (product),
      folderName (folder),
      fileExtension (extension)
{
}

File QVRModelFile::getFolder() const
{
    return QVRModelFolders::resolveApplicationFolder (applicationFolder, makerName, productName)
        .getChildFile (folderName);
}

File QVRModelFile::getDefaultFile() const
{
    return getFolder().getChildFile ("Default." + fileExtension);
}

std::unique_ptr<XmlElement> QVRModelFile::load (const File& file, File& currentFile) const
{
    if (! QVRXmlFile::isRegularFile (file) || ! file.hasFileExtension (fileExtension))
        return {};

    // currentFile is set before reading, so a file that then fails to parse still becomes current.
    currentFile = file;
    return QVRXmlFile::readFile (file);
}

bool QVRModelFile::prepareSaveTarget (File& currentFile) const
{
    // A named file of another extension is kept, and the false result makes save() skip writing.
    if (currentFile.getFileName().isEmpty())
        currentFile = getDefaultFile();

    return currentFile.hasFileExtension (fileExtension);
}

} // namespace juce
