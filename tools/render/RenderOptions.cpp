/*
 * Reads the command line into RenderOptions in two stages. A loop sorts the arguments into
 * options, checking each option's value as it is read, and file names. Checks after the loop
 * refuse combinations that do not fit the mode: --list-parameters with nothing but --bundle, a
 * test signal with one output, or a render with an input and an output. getUsage and asksForHelp
 * serve the help text.
 */
#include "tools/render/RenderOptions.h"

#include "tools/render/AudioFiles.h"
#include "tools/render/PresetState.h"

namespace ondrel
{

namespace
{
bool parseWholeNumber (const juce::String& text, int low, int high, int& result)
{
    // Only digits pass, so a sign, spaces or an exponent are refused: "512" gives 512, "-5" and
    // "+5" fail, and "0" fails the range of --block.
    if (text.isEmpty() || ! text.containsOnly ("0123456789"))
        return false;

    const auto value = text.getLargeIntValue();
    if (value < low || value > high)
        return false;

    result = static_cast<int> (value);
    return true;
}

bool parsePositiveNumber (const juce::String& text, double high, double& result)
{
    // Digits with at most one point pass, so "44100" and "0.5" are accepted while "1e3", "-1" and
    // "1.2.3" fail. "0" parses but is not more than zero.
    if (text.isEmpty() || ! text.containsOnly ("0123456789.") || text.indexOfChar ('.') != text.lastIndexOfChar ('.'))
        return false;

    result = text.getDoubleValue();
    return result > 0.0 && result <= high;
}

juce::File fileArgument (const juce::String& path)
{
    // A relative path resolves against the working folder; an absolute path stays as given.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}
} // namespace

juce::String RenderOptions::getUsage()
{
    // The presets folder and the readable formats are filled in at run time, and each format
    // starts a new line after its closing parenthesis.
    return "usage: ondrel-render [--bundle PATH] [--preset NAME|FILE | --state FILE] [--set ID=VALUE]...\n"
           "                     [--block N] [--rate HZ] [--save-state FILE] [--bits B] input output.wav|.flac\n"
           "       ondrel-render --generate-test-signal SECONDS [--rate HZ] [--bits B] output.wav|.flac\n"
           "       ondrel-render --list-parameters [--bundle PATH]\n"
           "\n"
           "  --preset NAME|FILE  loads a preset: a .norvessa file, or a factory or user preset by name\n"
           "                      (Fogbank) from " + PresetState::getInstalledPresetsFolder().getFullPathName() + "\n"
           "  --set ID=VALUE      a parameter by ID or name in its own units (paramDepth=80, Mix=50,\n"
           "                      Double=on, Double=1.0, \"Bypass (host)=on\"); repeatable, applied\n"
           "                      after --preset or --state\n"
           "  --list-parameters   prints every parameter: ID, name, range, unit and default\n"
           "  --block N           the host's block size (1 to 65536, default 512)\n"
           "  --rate HZ           the host's sample rate; the input file must have it (default: the\n"
           "                      input's rate; 44100 for a test signal)\n"
           "  --bits B            the output's sample format: 8, 16, 24, 32 (integer) or 32f (float);\n"
           "                      FLAC takes 16 or 24 (default: the input's, else the nearest the\n"
           "                      output holds, which the summary names; 32f for a test signal)\n"
           "  --state FILE        restores a plug-in state saved by --save-state\n"
           "  --save-state FILE   writes the plug-in's state after the render\n"
           "  --bundle PATH       the .vst3 bundle (default: this build's, else ~/.vst3/Norvessa Ondrel.vst3)\n"
           "  --generate-test-signal SECONDS\n"
           "                      writes a stereo test signal of up to 600 s: a chord with a noise burst\n"
           "  --                  ends the options, so a file's name may start with -\n"
           "\n"
           "Inputs, mono or stereo: " + juce::String (AudioFiles::readableFormats).replace ("), ", "),\n  ")
           + ", from a file or a pipe\n  (/dev/stdin, <(...)), which is read once, to its end.\n"
           "Outputs: FLAC when the output's name ends in .flac, WAV when it ends in .wav or has no\n"
           "extension (/dev/null, a pipe); other extensions are refused.\n"
           "A fresh instance starts from the installed \"Driftwater\" preset when there is one.\n"
           "A new or existing file is written beside itself and renamed over it when complete,\n"
           "keeping its permissions; a symbolic link is followed and stays; a pipe or character\n"
           "device is written into directly. An output the user may not write, or that is the\n"
           "input, is refused.\n";
}

bool RenderOptions::asksForHelp (const juce::StringArray& arguments)
{
    for (const auto& argument : arguments)
    {
        // Anything after -- is a file name, so a file called --help there does not ask for help.
        if (argument == "--")
            break;

        if (argument == "--help" || argument == "-h")
            return true;
    }

    // No arguments at all also count as asking for help; main then exits with the usage error
    // code.
    return arguments.isEmpty();
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& arguments, juce::String& error)
{
    RenderOptions options;
    juce::StringArray files;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // Everything after -- is a file, even when it starts with --.
        if (argument == "--")
        {
            files.addArray (arguments, i + 1);
            break;
        }

        // Anything without two leading dashes is a file name, including "-" and "-x".
        if (! argument.startsWith ("--"))
        {
            files.add (argument);
            continue;
        }

        if (argument == "--list-parameters")
        {
            options.listParameters = true;
            continue;
        }

        // Every other option takes the next argument as its value, whatever it looks like: in
        // "--preset --rate", the preset is "--rate".
        if (i + 1 >= arguments.size())
        {
            error = argument + " needs a value";
            return {};
        }

        const auto value = arguments[++i];

        if (argument == "--bundle")
        {
            options.bundle = fileArgument (value);
        }
        else if (argument == "--set")
        {
            const auto separator = value.indexOfChar ('=');
            // A separator at 0 means an empty ID, -1 means no = at all, and the last character
            // means an empty value. "Mix=50" gives separator 3, ID "Mix" and value "50"; "Mix=" is
            // refused.
            if (separator <= 0 || separator == value.length() - 1)
            {
                error = "--set expects ID=VALUE, got \"" + value + "\"";
                return {};
            }

            // Both sides are trimmed, so "Mix = 50" works. A value of only spaces passes here and
            // is refused when apply parses it.
            options.settings.emplace_back (value.substring (0, separator).trim(), value.substring (separator + 1).trim());
        }
        else if (argument == "--block")
        {
            if (! parseWholeNumber (value, 1, 65536, options.blockSize))
            {
                error = "--block expects a whole number from 1 to 65536, got \"" + value + "\"";
                return {};
            }
        }
        else if (argument == "--rate")
        {
            // The parse enforces the upper bound and this line the lower one, so "4000" parses but
            // is refused.
            if (! parsePositiveNumber (value, 768000.0, options.sampleRate) || options.sampleRate < 8000.0)
            {
                error = "--rate expects a sample rate from 8000 to 768000 Hz, got \"" + value + "\"";
                return {};
            }
        }
        else if (argument == "--bits")
        {
            options.format = parseSampleFormat (value);

            if (! options.format.has_value())
            {
                error = "--bits expects 8, 16, 24, 32 or 32f, got \"" + value + "\"";
                return {};
            }
        }
        else if (argument == "--preset")
        {
            options.preset = value;
        }
        else if (argument == "--state")
        {
            options.stateFile = fileArgument (value);
        }
        else if (argument == "--save-state")
        {
            options.saveStateFile = fileArgument (value);
        }
        else if (argument == "--generate-test-signal")
        {
            // Any length above zero also marks the run as a test signal.
            if (! parsePositiveNumber (value, 600.0, options.testSignalSeconds))
            {
                error = "--generate-test-signal expects a length of more than 0 and at most 600 seconds, got \""
                        + value + "\"";
                return {};
            }
        }
        else
        {
            error = "unknown option " + argument + " (try --help)";
            return {};
        }
    }

    if (options.listParameters)
    {
        // Only --bundle may come with the listing: every other field must still hold its starting
        // value, with the block size at 512 and no rate set.
        const auto onlyBundle = files.isEmpty() && options.settings.empty() && options.stateFile == juce::File()
                                && options.preset.isEmpty()
                                && options.saveStateFile == juce::File() && options.testSignalSeconds <= 0.0
                                && ! options.format.has_value() && options.blockSize == 512 && options.sampleRate <= 0.0;

        if (! onlyBundle)
        {
            error = "--list-parameters takes only --bundle";
            return {};
        }

        // Returned before the file checks, so a listing needs neither an input nor an output.
        return options;
    }

    const auto generating = options.testSignalSeconds > 0.0;
    const auto expectedFiles = generating ? 1 : 2;

    // A test signal needs exactly one output; a render needs an input and then an output, in that
    // order.
    if (files.size() != expectedFiles)
    {
        error = generating ? "--generate-test-signal needs exactly one output file"
                           : "expected an input and an output file (try --help)";
        return {};
    }

    // Anything that sets or saves plug-in state is refused with a test signal, which hosts no
    // plug-in.
    if (generating && (! options.settings.empty() || options.stateFile != juce::File() || options.saveStateFile != juce::File()
                       || options.preset.isNotEmpty()))
    {
        error = "--generate-test-signal takes only --rate, --bits and an output file";
        return {};
    }

    if (generating)
    {
        options.output = fileArgument (files[0]);
    }
    else
    {
        options.input = fileArgument (files[0]);
        options.output = fileArgument (files[1]);
    }

    // A preset and a state file each replace the whole state, so only one of them may be given.
    if (options.preset.isNotEmpty() && options.stateFile != juce::File())
    {
        error = "--preset and --state each set the whole state; give one of them";
        return {};
    }

    // The FLAC limit depends on the output's extension, so it is checked only once the output file
    // is known.
    if (containerFor (options.output) == OutputContainer::flac && options.format.has_value()
        && ! flacCanWrite (*options.format))
    {
        error = "a FLAC output takes --bits 16 or 24, not " + describe (*options.format);
        return {};
    }

    return options;
}

} // namespace ondrel
