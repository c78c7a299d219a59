#include "tools/host/BundleHost.h"
#include "tools/screenshot/EditorScreenshot.h"

#include <cstdlib>
#include <iostream>

// Opens the built bundle's editor at each of its three sizes with the start-up preset loaded,
// feeds it a fixed test signal and writes what the X server shows of its window into the folder
// given as the only argument, as editor-small.png, editor-medium.png and editor-large.png, and
// once more at the largest size with Bypass on as editor-large-bypassed.png. Needs a display (run it under xvfb-run).
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: ondrel-screenshot OUTPUT_FOLDER\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;

    // A home of our own, so the user's editor settings are neither read nor changed.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("ondrel-screenshot-" + juce::Uuid().toString(), {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    outputFolder.createDirectory();
    int exitCode = 0;

    struct Picture
    {
        int sizeId;
        bool bypassed;
    };

    for (const auto [sizeId, bypassed] : { Picture { 1, false }, Picture { 2, false }, Picture { 3, false }, Picture { 3, true } })
    {
        const auto result = ondrel::EditorScreenshot::capture (ondrel::getBuiltBundle(), sizeId, bypassed);
        const auto file = outputFolder.getChildFile (ondrel::EditorScreenshot::getPictureName (sizeId, bypassed));

        if (result.image.isNull())
        {
            std::cerr << "size " << sizeId << ": " << result.error << "\n";
            exitCode = 1;
            continue;
        }

        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;

        if (! stream.openedOk() || ! png.writeImageToStream (result.image, stream))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            exitCode = 1;
            continue;
        }

        std::cout << file.getFullPathName() << " (" << result.windowSize.x << " x " << result.windowSize.y << ")\n";
    }

    home.deleteRecursively();
    return exitCode;
}
