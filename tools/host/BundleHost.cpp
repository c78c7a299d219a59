/*
 * Loads a VST3 bundle through a JUCE format manager that holds one VST3 format, and fails early
 * with a readable reason. load checks that the path exists and that a directory bundle contains
 * its Linux x86-64 library. It then asks each format for the plug-in types in the file and creates
 * the first one found. Every failure fills `error` and returns null. Two helpers give the bundle's
 * path in the build tree and in the user's VST3 folder.
 */
#include "tools/host/BundleHost.h"

#include "tools/host/Vst3Hosting.h"

namespace ondrel
{

BundleHost::BundleHost()
{
    // release() hands ownership of the format to the manager.
    formats.addFormat (createVst3PluginFormat().release());
}

std::unique_ptr<juce::AudioPluginInstance> BundleHost::load (const juce::File& bundle,
                                                             double sampleRate,
                                                             int blockSize,
                                                             juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no plug-in bundle at " + bundle.getFullPathName();
        return {};
    }

    // JUCE asserts on a bundle without its library, so that common mistake is caught here.
    const auto library = bundle.getChildFile ("Contents/x86_64-linux/" + bundle.getFileNameWithoutExtension() + ".so");

    // Only directories are checked this way; a plain file goes straight to JUCE.
    if (bundle.isDirectory() && ! library.existsAsFile())
    {
        error = "the bundle " + bundle.getFullPathName() + " does not load as a VST3 plug-in: it has no "
                + library.getRelativePathFrom (bundle);
        return {};
    }

    juce::OwnedArray<juce::PluginDescription> descriptions;

    for (auto* format : formats.getFormats())
        format->findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
    {
        error = "the bundle " + bundle.getFullPathName() + " does not load as a VST3 plug-in";
        return {};
    }

    // Only the first description is used, whatever the bundle lists.
    auto instance = formats.createPluginInstance (*descriptions.getFirst(), sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        // Keeps JUCE's own message when it gave one.
        if (error.isEmpty())
            error = "the plug-in in " + bundle.getFullPathName() + " could not be created";

        return {};
    }

    return instance;
}

juce::File getBuiltBundle()
{
    // The path is fixed at compile time by ONDREL_BUILT_BUNDLE.
    return juce::File (ONDREL_BUILT_BUNDLE);
}

juce::File getInstalledBundle()
{
    // ~/.vst3 plus the built bundle's file name.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".vst3")
        .getChildFile (juce::File (ONDREL_BUILT_BUNDLE).getFileName());
}

} // namespace ondrel
