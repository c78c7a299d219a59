/*
 * Turns the compiler's date and time texts into a short hexadecimal build id. Both texts are
 * parsed into a calendar time, and the month word is found in a table of three-letter names.
 * mktime then reads that calendar time as local time, and the seconds it gives are cut down to
 * whole minutes.
 */
#include "editor/BuildId.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace ondrel
{

juce::String makeBuildId (const char* buildDate, const char* buildTime)
{
    // The month word is read with a bounded field, so no text can run past the buffer.
    char monthWord[4] = {};
    int day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;

    if (buildDate != nullptr)
        std::sscanf (buildDate, "%3s %d %d", monthWord, &day, &year);

    if (buildTime != nullptr)
        std::sscanf (buildTime, "%d:%d:%d", &hours, &minutes, &seconds);

    static constexpr const char* months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const auto* found = monthWord[0] != 0 ? std::strstr (months, monthWord) : nullptr;

    std::tm calendar {};
    calendar.tm_sec = seconds;
    calendar.tm_min = minutes;
    calendar.tm_hour = hours;
    calendar.tm_mday = day;
    // The month index is the match offset divided by three: "Dec" is found at offset 33, which
    // gives month 11. An empty or unmatched word leaves January.
    calendar.tm_mon = found != nullptr ? (int) (found - months) / 3 : 0;
    calendar.tm_year = year - 1900;
    // -1 lets mktime decide for itself whether daylight saving applies on that date.
    calendar.tm_isdst = -1;

    const auto secondsSinceEpoch = (std::int64_t) std::mktime (&calendar);
    const auto minutesSinceEpoch = (std::uint32_t) (secondsSinceEpoch / 60);

    char text[16] = {};
    std::snprintf (text, sizeof (text), "%x", (unsigned int) minutesSinceEpoch);
    return text;
}

} // namespace ondrel
