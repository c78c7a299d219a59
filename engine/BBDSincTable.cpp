/*
 * Builds, once, a 257×16 float table of windowed-sinc taps, each row offset by its own fraction f,
 * and returns a pointer to it; computeTap gives each tap in double precision.
 */
#include "engine/BBDSincTable.h"

#include <cmath>

namespace
{
struct SincRows
{
    SincRows() noexcept
    {
        for (int r = 0; r < BBDSincTable::numRows; ++r)
            for (int k = 0; k < BBDSincTable::numTaps; ++k)
                rows[r][k] = static_cast<float> (BBDSincTable::computeTap (r, k));
    }

    alignas (64) float rows[BBDSincTable::numRows][BBDSincTable::numTaps] = {};
};
} // namespace

double BBDSincTable::computeTap (int row, int tap) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    const double f = 1.0 - row / 256.0;
    const double u = 0.86 * pi * (f + tap - 8);
    // u is 0 only when f + tap = 8, e.g. row 0, tap 7; there the sinc's limit 1 replaces 0/0.
    const double s = u == 0.0 ? 1.0 : std::sin (u) / u;
    const double theta = (2.0 * pi / 17.0) * (f + tap + 0.5);
    const double w = 0.347812351329 - 0.479308096071 * std::cos (theta)
                   + 0.156372206796 * std::cos (2.0 * theta) - 0.016507345805 * std::cos (3.0 * theta);
    return 0.86 * s * w;
}

const float* BBDSincTable::getRows() noexcept
{
    // A function-local static gives the once-only, thread-safe build.
    static const SincRows table;
    return &table.rows[0][0];
}
