#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** One preset item of a preset bar's menu: its menu id and the preset file's full path. */
struct PresetMenuEntry
{
    int id = 0;
    String path;
};

} // namespace juce
