#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ondrel
{

/** Loads a VST3 bundle through JUCE's own VST3 hosting, the way a DAW does, for the renderer
    and the bundle-level tests.
*/
class BundleHost
{
public:
    BundleHost();

    /** The plug-in in the bundle, created and prepared for the given rate and block size,
        or null with a one-line reason in `error`.
    */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& error);

private:
    juce::AudioPluginFormatManager formats;
};

/** The bundle that this build produced. */
juce::File getBuiltBundle();

/** Where tools/install.sh puts the bundle: the user's VST3 folder. */
juce::File getInstalledBundle();

} // namespace ondrel
