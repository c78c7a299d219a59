#pragma once

#include "tools/render/SampleFormat.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace ondrel
{

/** What one run of the renderer was asked to do. */
struct RenderOptions
{
    juce::File bundle;                                       // empty: this build's bundle, else the installed one
    std::vector<std::pair<juce::String, juce::String>> settings;  // parameter ID or name, value in its units
    int blockSize = 512;
    double sampleRate = 0.0;                                 // 0: the input file's rate
    juce::File stateFile;                                    // restored before the settings
    juce::String preset;                                     // a preset's name or file, loaded before the settings
    juce::File saveStateFile;                                // written after the render
    double testSignalSeconds = 0.0;                          // > 0: write a test signal instead
    std::optional<SampleFormat> format;                      // none: the input's format, as near as the output holds it
    bool listParameters = false;                             // print the parameters instead
    juce::File input;
    juce::File output;

    /** The options of a command line (without the program name), or nothing with a one-line
        reason in `error`.
    */
    static std::optional<RenderOptions> parse (const juce::StringArray& arguments, juce::String& error);

    static juce::String getUsage();

    /** Whether the command line asks for the usage: no arguments, or --help or -h among the
        options (not after `--`, which ends them).
    */
    static bool asksForHelp (const juce::StringArray& arguments);
};

} // namespace ondrel
