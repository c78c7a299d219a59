#pragma once

#include <atomic>

/** The chorus engine's thirteen settings. The parameter listener writes them on whatever
    thread changed a parameter; the audio thread reads them at sub-block boundaries, so each
    is a single atomic value written whole.
*/
struct ChorusSettings
{
    std::atomic<float> rateHz { 0.5f };
    std::atomic<float> smooth { 0.5f };
    std::atomic<float> depth { 0.5f };
    std::atomic<float> envelopeAmount { 0.5f };
    std::atomic<float> mix { 0.5f };
    std::atomic<float> inputDb { 0.0f };
    std::atomic<float> doubleMode { 0.0f };
    std::atomic<float> generatorLink { 0.0f };
    std::atomic<float> phaseOffsetDeg { 0.0f };
    std::atomic<float> noise { 0.0f };
    std::atomic<float> outputDb { 0.0f };
    std::atomic<float> envelopeMinHz { 0.0f };
    std::atomic<float> pinkNoise { 0.0f };
};
