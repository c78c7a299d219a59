#pragma once

#include <juce_core/juce_core.h>

namespace ondrel
{

/** A plug-in state as `--save-state` writes it: the host's wrapper around the plug-in's own
    state block. Reading checks both layers, so a file the plug-in would ignore is refused
    instead of rendering with the start-up settings.
*/
struct StateFile
{
    /** The state in `file`, or false with a one-line reason in `error`. */
    static bool read (const juce::File& file, juce::MemoryBlock& state, juce::String& error);

    /** Writes `state` to `file` as RenderOutputFile puts it there; false with a reason in `error`. */
    static bool write (const juce::File& file, const juce::MemoryBlock& state, juce::String& error);

    /** Far above any real state, low enough that a wrong file is not read into memory whole. */
    static constexpr juce::int64 maximumSize = 16 * 1024 * 1024;
};

} // namespace ondrel
