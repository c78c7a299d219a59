#include "engine/PinkNoise.h"

#include <array>
#include <cstring>

namespace
{
constexpr std::uint32_t feedback = 0x46000001u;

// Taps on the twelve newest random bits (newest first). They extend the band sum's 1/f
// slope over the octaves above the fastest band, fitted on a log-frequency grid.
constexpr double shapingTaps[12] = { 0.099432452, 0.05493993, 0.034020841, 0.027125317,
                                     0.020919607, 0.017452291, 0.014161977, 0.01194271,
                                     0.009848644, 0.008279495, 0.006834037, 0.005667943 };

// Entry i is the filter's partial sum over six bits, each bit adding +tap when set and -tap
// when clear; the first table also removes the 3.0 bias of the accumulator's bit pattern.
constexpr std::array<float, 64> makePartialSums (int firstTap, double offset)
{
    std::array<float, 64> table {};

    for (int i = 0; i < 64; ++i)
    {
        double sum = offset;

        for (int bit = 0; bit < 6; ++bit)
            sum += ((i >> bit) & 1) != 0 ? shapingTaps[firstTap + bit] : -shapingTaps[firstTap + bit];

        table[static_cast<size_t> (i)] = static_cast<float> (sum);
    }

    return table;
}

// Index 0 moves no band; otherwise the number of trailing zeros picks the band, the faster
// bands having the larger slope so that every band swings over the same range.
constexpr std::array<std::uint32_t, 256> makeBandMasks()
{
    std::array<std::uint32_t, 256> masks {};

    for (int i = 1; i < 256; ++i)
    {
        int trailingZeros = 0;

        while (((i >> trailingZeros) & 1) == 0)
            ++trailingZeros;

        masks[static_cast<size_t> (i)] = 0x4000u >> trailingZeros;
    }

    return masks;
}

constexpr auto newestBitsTable = makePartialSums (0, -3.0);
constexpr auto olderBitsTable = makePartialSums (6, 0.0);
constexpr auto bandMasks = makeBandMasks();

float floatFromBits (std::uint32_t bits) noexcept
{
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}
} // namespace

PinkNoise::PinkNoise (std::uint32_t seed) noexcept : lfsr (seed) {}

void PinkNoise::generate16 (float* out) noexcept
{
    const auto mask = bandMasks[counter++];

    // The band picked for this block ramps from its old random level (kept in dec) to a new
    // one (put in inc); a bit equal in both words adds nothing. The new level comes from bits
    // that have already left the shaping filter's window.
    dec = (dec & ~mask) | (inc & mask);
    inc = (inc & ~mask) | ((lfsr >> 8) & mask);

    const auto slope = inc - dec;

    for (int i = 0; i < blockSize; ++i)
    {
        accu += slope;
        const auto bit = lfsr >> 31;
        lfsr = (lfsr << 1) ^ (bit != 0 ? feedback : 0u);
        out[i] = floatFromBits (accu) + newestBitsTable[lfsr & 63] + olderBitsTable[(lfsr >> 6) & 63];
    }
}
