#include "processor/QVRFileIdentity.h"
#include "tools/host/BundleHost.h"
#include "tools/render/AudioFiles.h"
#include "tools/render/ParameterAssignment.h"
#include "tools/render/ParameterList.h"
#include "tools/render/PresetState.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/RenderOutputFile.h"
#include "tools/render/RenderProgress.h"
#include "tools/render/Renderer.h"
#include "tools/render/StateFile.h"
#include "tools/render/TestSignal.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <new>

namespace
{
constexpr int usageError = 2;
constexpr int runError = 1;

int fail (const juce::String& message, int code)
{
    std::cerr << "ondrel-render: " << message << std::endl;
    return code;
}

struct BundleChoice
{
    juce::File bundle;
    juce::String description;
};

/** The bundle asked for, else this build's, else the installed one. */
BundleChoice chooseBundle (const ondrel::RenderOptions& options)
{
    if (options.bundle != juce::File())
        return { options.bundle, "the bundle " + options.bundle.getFullPathName() };

    if (const auto built = ondrel::getBuiltBundle(); built.exists())
        return { built, "this build's bundle " + built.getFullPathName() };

    const auto installed = ondrel::getInstalledBundle();
    return { installed, "the installed bundle " + installed.getFullPathName() };
}

/** The format an output is written in, and why when it is not what the input held. */
struct OutputFormat
{
    ondrel::OutputContainer container = ondrel::OutputContainer::wav;
    ondrel::SampleFormat format = ondrel::SampleFormat::float32;
    juce::String note;
};

/** `--bits` when given (already checked against the container), else the input's format, else
    the nearest the container holds.
*/
OutputFormat chooseOutputFormat (const ondrel::RenderOptions& options, int inputBits, bool inputIsFloat)
{
    OutputFormat chosen;
    chosen.container = ondrel::containerFor (options.output);

    if (options.format.has_value())
    {
        chosen.format = *options.format;
        return chosen;
    }

    chosen.format = ondrel::sampleFormatFor (inputBits, inputIsFloat);

    if (chosen.container == ondrel::OutputContainer::flac)
        chosen.format = ondrel::nearestFlacFormat (chosen.format);

    if (! ondrel::keepsInputFormat (chosen.format, inputBits, inputIsFloat))
        chosen.note = "the input's " + ondrel::describeInputFormat (inputBits, inputIsFloat) + " is written as "
                      + ondrel::describe (chosen.format) + ", the nearest" + ondrel::describe (chosen.container)
                      + " format this tool writes";

    return chosen;
}

juce::String describeOutput (const juce::File& file, int numFrames, double sampleRate, const OutputFormat& output,
                             juce::int64 clippedSamples)
{
    auto text = "wrote " + file.getFullPathName() + ": " + juce::String (numFrames) + " frames, "
                + juce::String (numFrames / sampleRate, 3) + " s at " + juce::String (sampleRate) + " Hz, "
                + ondrel::describe (output.format) + ondrel::describe (output.container);

    if (output.note.isNotEmpty())
        text << " (" << output.note << ")";

    if (clippedSamples > 0)
        text << ", " << juce::String (clippedSamples) << " samples clipped at full scale";

    return text;
}

/** Refuses to write over a file this run reads, whatever spelling or link leads to it. */
bool checkOutputs (const ondrel::RenderOptions& options, juce::String& error)
{
    // No --preset reads no file; the current folder must not stand in for it.
    const auto presetFile = options.preset.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (options.preset)
                                                        : juce::File();
    const std::pair<juce::File, const char*> reads[] = { { options.input, "the input" },
                                                         { options.stateFile, "the --state file" },
                                                         { presetFile, "the --preset file" } };
    const std::pair<juce::File, const char*> writes[] = { { options.output, "the output" },
                                                          { options.saveStateFile, "the --save-state file" } };

    for (const auto& [written, writtenRole] : writes)
    {
        for (const auto& [read, readRole] : reads)
        {
            if (written != juce::File() && read != juce::File() && juce::QVRFileIdentity::isSameFile (written, read))
            {
                error = juce::String (writtenRole) + " " + written.getFullPathName() + " is " + readRole
                        + "; refusing to overwrite it";
                return false;
            }
        }
    }

    if (options.output == options.saveStateFile || juce::QVRFileIdentity::isSameFile (options.output, options.saveStateFile))
    {
        error = "the output and the --save-state file are both " + options.output.getFullPathName();
        return false;
    }

    return true;
}

/** Refuses an audio output whose name promises a format this tool does not write; a name without
    an extension (/dev/null, a pipe) gets WAV. A folder's name is no format: the folder is refused
    as one.
*/
bool checkOutputName (const juce::File& output, juce::String& error)
{
    const auto extension = output.getFileExtension();

    if (extension.isEmpty() || output.hasFileExtension ("wav;flac") || output.isDirectory())
        return true;

    error = "cannot write " + output.getFullPathName() + ": outputs are WAV (.wav) or FLAC (.flac), not " + extension;
    return false;
}

/** Whether every file this run writes could be written, asked before a render that may be long. */
bool checkWritable (const ondrel::RenderOptions& options, juce::String& error)
{
    for (const auto& written : { options.output, options.saveStateFile })
        if (written != juce::File() && ! ondrel::RenderOutputFile (written).check (error))
            return false;

    return true;
}

int generateTestSignal (const ondrel::RenderOptions& options)
{
    if (juce::String error; ! checkOutputName (options.output, error))
        return fail (error, usageError);

    const auto rate = options.sampleRate > 0.0 ? options.sampleRate : 44100.0;
    // The signal is made in 32-bit float.
    const auto format = chooseOutputFormat (options, 32, true);
    const auto signal = ondrel::TestSignal::make (rate, options.testSignalSeconds);
    juce::int64 clipped = 0;
    juce::String error;

    if (! ondrel::AudioFiles::write (options.output, format.container, signal, rate, format.format, clipped, error))
        return fail (error, runError);

    std::cout << "ondrel-render: " << describeOutput (options.output, signal.getNumSamples(), rate, format, clipped)
              << std::endl;
    return 0;
}

int listParameters (const ondrel::RenderOptions& options)
{
    const auto choice = chooseBundle (options);
    ondrel::BundleHost host;
    juce::String error;
    const auto instance = host.load (choice.bundle, 44100.0, 512, error);

    if (instance == nullptr)
        return fail (error, runError);

    std::cout << ondrel::ParameterList::describe (*instance).joinIntoString ("\n") << std::endl;
    return 0;
}

int render (const ondrel::RenderOptions& options)
{
    juce::String error;

    if (! checkOutputs (options, error) || ! checkOutputName (options.output, error))
        return fail (error, usageError);

    if (! checkWritable (options, error))
        return fail (error, runError);

    ondrel::InputAudio input;

    if (! ondrel::AudioFiles::read (options.input, input, error))
        return fail (error, runError);

    const auto rate = options.sampleRate > 0.0 ? options.sampleRate : input.sampleRate;

    if (std::abs (input.sampleRate - rate) > 0.5)
        return fail (options.input.getFileName() + " is at " + juce::String (input.sampleRate) + " Hz but --rate asks for "
                         + juce::String (rate) + " Hz; this tool does not resample",
                     usageError);

    juce::MemoryBlock state;

    if (options.stateFile != juce::File() && ! ondrel::StateFile::read (options.stateFile, state, error))
        return fail (error, runError);

    juce::File presetFile;
    std::unique_ptr<juce::XmlElement> preset;

    if (options.preset.isNotEmpty())
    {
        if (! ondrel::PresetState::locate (options.preset, ondrel::PresetState::getInstalledPresetsFolder(), presetFile, error))
            return fail (error, runError);

        preset = ondrel::PresetState::read (presetFile, error);

        if (preset == nullptr)
            return fail (error, runError);
    }

    const auto choice = chooseBundle (options);
    ondrel::BundleHost host;
    auto instance = host.load (choice.bundle, rate, options.blockSize, error);

    if (instance == nullptr)
        return fail (error, runError);

    if (! ondrel::Renderer::prepare (*instance, input.audio.getNumChannels(), rate, options.blockSize, error))
        return fail (error, runError);

    if (! state.isEmpty())
        instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    if (preset != nullptr && ! ondrel::PresetState::apply (*instance, *preset, presetFile, error))
        return fail (error, runError);

    for (const auto& [key, value] : options.settings)
        if (! ondrel::ParameterAssignment::apply (*instance, key, value, error))
            return fail (error, usageError);

    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    juce::AudioBuffer<float> output;

    {
        ondrel::RenderProgress progress (input.audio.getNumSamples());
        output = ondrel::Renderer::render (*instance, input.audio, options.blockSize,
                                           [&progress] (int framesDone) { progress.update (framesDone); });
    }

    const auto renderSeconds = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
    instance->releaseResources();

    if (options.saveStateFile != juce::File())
    {
        juce::MemoryBlock saved;
        instance->getStateInformation (saved);

        if (! ondrel::StateFile::write (options.saveStateFile, saved, error))
            return fail (error, runError);
    }

    const auto format = chooseOutputFormat (options, input.bitsPerSample, input.isFloatingPoint);
    juce::int64 clipped = 0;

    if (! ondrel::AudioFiles::write (options.output, format.container, output, rate, format.format, clipped, error))
        return fail (error, runError);

    const auto audioSeconds = output.getNumSamples() / rate;
    std::cout << "ondrel-render: " << describeOutput (options.output, output.getNumSamples(), rate, format, clipped)
              << "; rendered at " << juce::String (audioSeconds / juce::jmax (renderSeconds, 1.0e-6), 1)
              << "x real time with " << choice.description << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // The bundle's message thread opens the X display as it starts, though a render shows no
    // window, and JUCE takes :0 when DISPLAY is unset. A name that is no display's makes Xlib
    // refuse at once, so nothing connects, and an X server that goes away (a closed ssh
    // session's forwarding) cannot end a render half way and leave its file behind.
    ::setenv ("DISPLAY", "none", 1);

    // Past the file-size limit (ulimit -f) a write then fails with EFBIG, which the writer reports
    // after removing its temporary file, rather than the signal ending the run and leaving it.
    std::signal (SIGXFSZ, SIG_IGN);

    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    if (ondrel::RenderOptions::asksForHelp (arguments))
    {
        std::cout << ondrel::RenderOptions::getUsage();
        return arguments.isEmpty() ? usageError : 0;
    }

    juce::String error;
    const auto options = ondrel::RenderOptions::parse (arguments, error);

    if (! options.has_value())
        return fail (error, usageError);

    if (options->listParameters)
        return listParameters (*options);

    // A file too long for memory ends the run with a reason rather than an abort.
    try
    {
        return options->testSignalSeconds > 0.0 ? generateTestSignal (*options) : render (*options);
    }
    catch (const std::bad_alloc&)
    {
        return fail ("ran out of memory: the whole input and its rendered output are held in memory, and "
                         + juce::String (options->testSignalSeconds > 0.0 ? "the signal" : "the input")
                         + " is too long for what this machine allows",
                     runError);
    }
}
