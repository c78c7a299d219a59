#include "engine/PinkNoise.h"

PinkNoise::PinkNoise (std::uint32_t seed) noexcept : lfsr (seed) {}

void PinkNoise::generate16 (float* out) noexcept
{
    for (int i = 0; i < blockSize; ++i)
        out[i] = 0.0f;
}
