#include "editor/BuildId.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace
{
/** Runs a test body with the process's time zone set to one zone, and puts the old one back. */
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone (const char* zone)
    {
        if (const auto* old = std::getenv ("TZ"))
            previous = old;

        setenv ("TZ", zone, 1);
        tzset();
    }

    ~ScopedTimeZone()
    {
        if (previous)
            setenv ("TZ", previous->c_str(), 1);
        else
            unsetenv ("TZ");

        tzset();
    }

private:
    std::optional<std::string> previous;
};
} // namespace

TEST (BuildId, IsTheBuildMinuteInLowerCaseHexadecimal)
{
    ScopedTimeZone utc ("UTC");

    struct Case
    {
        const char* date;
        const char* time;
        const char* expected;
    };

    // Minutes since 1970-01-01 00:00 UTC, worked out by hand: 2023-12-05 is day 19696
    // (53 years with 13 leap days, then 338 days into 2023), so
    // 19696 × 1440 + 17 × 60 + 2 = 28363262 = 0x1b0c9fe; the seconds are dropped.
    const Case cases[] = {
        { "Dec  5 2023", "17:02:24", "1b0c9fe" },
        { "Jan  1 1970", "00:00:00", "0" },
        { "Jan  1 1970", "00:00:59", "0" },
        { "Jan  1 1970", "00:01:00", "1" },
        { "Jan  1 1970", "04:16:00", "100" },       // 256 minutes
        { "Feb  1 1970", "00:00:00", "ae60" },      // 31 days = 44640 minutes
        { "Dec 31 1970", "23:59:00", "8051f" },     // 365 × 1440 − 1 minutes
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.date) + " " + c.time);
        EXPECT_EQ (ondrel::makeBuildId (c.date, c.time), c.expected);
    }
}

TEST (BuildId, FollowsTheTimeZoneOfTheMachine)
{
    // One hour east of UTC, the same wall-clock time is 60 minutes earlier.
    ScopedTimeZone zone ("UTC-1");
    EXPECT_EQ (ondrel::makeBuildId ("Dec  5 2023", "17:02:24"), juce::String::toHexString (28363262 - 60));
}

TEST (BuildId, ReadsAnOverlongMonthWordWithinItsBounds)
{
    ScopedTimeZone utc ("UTC");

    // Only the first three letters of the word are read; the rest of the text is then not a
    // day and a year, so they stay 0 and the result is some number, never a crash.
    const std::string longWord (200, 'x');
    const auto id = ondrel::makeBuildId ((longWord + " 5 2023").c_str(), "17:02:24");
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    EXPECT_FALSE (id.isEmpty());
}
