#include "tools/host/BundleHost.h"
#include "tools/render/AudioFiles.h"
#include "tools/render/ParameterAssignment.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/Renderer.h"
#include "tools/render/TestSignal.h"

#include <iostream>

namespace
{
constexpr int usageError = 2;
constexpr int runError = 1;

int fail (const juce::String& message, int code)
{
    std::cerr << "ondrel-render: " << message << std::endl;
    return code;
}

int generateTestSignal (const ondrel::RenderOptions& options)
{
    const auto rate = options.sampleRate > 0.0 ? options.sampleRate : 44100.0;
    juce::String error;

    if (! ondrel::AudioFiles::writeWav (options.output, ondrel::TestSignal::make (rate, options.testSignalSeconds), rate, error))
        return fail (error, runError);

    return 0;
}

bool restoreState (juce::AudioPluginInstance& instance, const juce::File& file, juce::String& error)
{
    juce::MemoryBlock state;

    if (! file.existsAsFile() || ! file.loadFileAsData (state) || state.isEmpty())
    {
        error = "cannot read a state from " + file.getFullPathName();
        return false;
    }

    instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    return true;
}

bool saveState (juce::AudioPluginInstance& instance, const juce::File& file, juce::String& error)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);

    if (! file.replaceWithData (state.getData(), state.getSize()))
    {
        error = "cannot write the state to " + file.getFullPathName();
        return false;
    }

    return true;
}

int render (const ondrel::RenderOptions& options)
{
    juce::String error;
    juce::AudioBuffer<float> input;
    double fileRate = 0.0;

    if (! ondrel::AudioFiles::read (options.input, input, fileRate, error))
        return fail (error, runError);

    const auto rate = options.sampleRate > 0.0 ? options.sampleRate : fileRate;

    if (std::abs (fileRate - rate) > 0.5)
        return fail (options.input.getFileName() + " is at " + juce::String (fileRate) + " Hz but --rate asks for "
                         + juce::String (rate) + " Hz; this tool does not resample",
                     usageError);

    ondrel::BundleHost host;
    const auto bundle = options.bundle == juce::File() ? ondrel::getBuiltBundle() : options.bundle;
    auto instance = host.load (bundle, rate, options.blockSize, error);

    if (instance == nullptr)
        return fail (error, runError);

    if (! ondrel::Renderer::prepare (*instance, input.getNumChannels(), rate, options.blockSize, error))
        return fail (error, runError);

    if (options.stateFile != juce::File() && ! restoreState (*instance, options.stateFile, error))
        return fail (error, runError);

    for (const auto& [key, value] : options.settings)
        if (! ondrel::ParameterAssignment::apply (*instance, key, value, error))
            return fail (error, usageError);

    const auto output = ondrel::Renderer::render (*instance, input, options.blockSize);
    instance->releaseResources();

    if (options.saveStateFile != juce::File() && ! saveState (*instance, options.saveStateFile, error))
        return fail (error, runError);

    if (! ondrel::AudioFiles::writeWav (options.output, output, rate, error))
        return fail (error, runError);

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    if (arguments.isEmpty() || arguments.contains ("--help") || arguments.contains ("-h"))
    {
        std::cout << ondrel::RenderOptions::getUsage();
        return arguments.isEmpty() ? usageError : 0;
    }

    juce::String error;
    const auto options = ondrel::RenderOptions::parse (arguments, error);

    if (! options.has_value())
        return fail (error, usageError);

    return options->testSignalSeconds > 0.0 ? generateTestSignal (*options) : render (*options);
}
