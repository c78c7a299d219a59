#pragma once

#include <cstdint>

/** A pink-noise generator made of eight linearly interpolated random octave bands, updated
    one per 16-sample block in trailing-zero order, summed in an integer accumulator whose bit
    pattern is read as a float, plus a 12-tap shaping filter on the newest random bits for the
    upper octaves. Each line seeds its own generator.
*/
class PinkNoise
{
public:
    static constexpr int blockSize = 16;

    explicit PinkNoise (std::uint32_t seed) noexcept;

    /** Writes the next `blockSize` samples, centred on 0, at about -14 dBFS RMS. */
    void generate16 (float* out) noexcept;

    std::uint32_t getLfsr() const noexcept { return lfsr; }

private:
    std::uint32_t lfsr = 0;
    std::uint32_t inc = 0x0004CCCC;
    std::uint32_t dec = 0x0004CCCC;
    std::uint32_t accu = 0x40400000;   // the bit pattern of 3.0f
    std::uint8_t counter = 0;
};
