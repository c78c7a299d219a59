#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** The file that the live-set and MIDI-mapping models keep themselves in: an XML file with the
    model's extension, in a folder of the model's own in the product's application data, where
    the default one is "Default." followed by the extension. The model holds the file it last
    loaded or chose for saving; this decides which files it loads and where save() writes.
*/
class QVRModelFile
{
public:
    /** An empty applicationFolder means the user's application-data folder for the product. */
    QVRModelFile (const File& applicationFolder,
                  const String& makerName,
                  const String& productName,
                  const String& folderName,
                  const String& fileExtension);

    File getFolder() const;
    File getDefaultFile() const;

    /** For an existing regular file with the extension: makes it currentFile and returns its
        root element, or null when it does not parse. Any other file leaves currentFile as it
        was and gives null.
    */
    std::unique_ptr<XmlElement> load (const File& file, File& currentFile) const;

    /** What a model's save() shares: an unnamed currentFile becomes the default file, and true
        when currentFile then carries the extension, the only kind of file save() writes.
    */
    bool prepareSaveTarget (File& currentFile) const;

private:
    const File applicationFolder;
    const String makerName;
    const String productName;
    const String folderName;
    const String fileExtension;
};

} // namespace juce
