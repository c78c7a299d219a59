#include "engine/BBDLine.h"

#include "engine/BBDSincTable.h"

namespace
{
std::atomic<std::uint32_t> whiteNoiseState { 7 };
std::atomic<std::uint32_t> lineCounter { 0 };
} // namespace

BBDLine::BBDLine() : pink (0x5EED41F5u + lineCounter.fetch_add (1, std::memory_order_relaxed))
{
    length = 1024;
    appliedLength = 0;
    prepare();
    setClock (100000.0f);
}

void BBDLine::prepare()
{
    sincRows = BBDSincTable::getRows();
}

void BBDLine::process (const float*, float* output, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        output[i] = 0.0f;
}

void BBDLine::setClock (float hz) noexcept
{
    if (hz != clockHz)
    {
        clockHz = hz;
        clockRatio = sampleRate / static_cast<double> (hz);
    }
}

std::uint32_t BBDLine::getWhiteNoiseState() noexcept
{
    return whiteNoiseState.load (std::memory_order_relaxed);
}
