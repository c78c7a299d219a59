#pragma once

#include <juce_core/juce_core.h>

namespace ondrel
{

/** A short text that names the build: the compiler's build date and time texts ("Dec  5 2023",
    "17:02:24"), read as local time, in minutes since the epoch, written as lower-case hexadecimal
    without leading zeros. The result depends on the time zone of the machine that runs it.
*/
juce::String makeBuildId (const char* buildDate, const char* buildTime);

} // namespace ondrel
