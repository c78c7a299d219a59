#include "tools/artwork/ArtworkSet.h"

#include <iostream>

// Paints the panel's pictures and writes them, with a preview of the assembled panel:
//   ondrel-artwork <resources folder> <preview file>
// The resources folder must hold Roboto-Regular.ttf, the typeface the pictures' texts use.
int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: ondrel-artwork <resources folder> <preview file>\n";
        return 2;
    }

    const auto resources = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto previewFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    juce::MemoryBlock typefaceData;

    if (! resources.getChildFile ("Roboto-Regular.ttf").loadFileAsData (typefaceData))
    {
        std::cerr << "cannot read Roboto-Regular.ttf in " << resources.getFullPathName() << "\n";
        return 1;
    }

    const ondrel::artwork::ArtworkSet artwork (typefaceData);

    if (! artwork.isValid())
    {
        std::cerr << "Roboto-Regular.ttf is not a usable typeface\n";
        return 1;
    }

    const auto pictures = artwork.paintPictures();

    if (! ondrel::artwork::ArtworkSet::writePictures (pictures, resources)
        || previewFile.getParentDirectory().createDirectory().failed()
        || ! ondrel::artwork::ArtworkSet::writePng (artwork.paintPreview (pictures), previewFile))
    {
        std::cerr << "cannot write the pictures\n";
        return 1;
    }

    std::cout << "wrote " << pictures.size() << " pictures to " << resources.getFullPathName()
              << " and the preview to " << previewFile.getFullPathName() << "\n";
    return 0;
}
