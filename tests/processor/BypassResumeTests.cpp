#include "BusLayouts.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 441;      // 10 ms, so the spans below are whole blocks
constexpr int noiseBlocks = 10;     // 0.1 s
constexpr int bypassedBlocks = 100; // 1 s
constexpr int measuredBlocks = 25;  // 0.25 s

enum class Bypass
{
    product,   // the Bypass parameter
    host       // the host's bypass: JUCE's client calls processBlockBypassed
};

struct Case
{
    const char* name;
    Bypass bypass;
    juce::AudioChannelSet in, out;
    float mix;
    bool highPass;
    bool doubleMode;
};

struct Run
{
    double inputEnergy = 0.0;
    double energyAfterResuming = 0.0;
};

double sumOfSquares (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    auto sum = 0.0;

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);

    return sum;
}

/** Plays 0.1 s of loud noise (or of silence), then 1 s of silence with the bypass on, then
    0.25 s of silence with it off again, and measures that last stretch.
*/
Run playNoiseBypassAndResume (const ProcessorFixture& fixture, const Case& c, bool noiseFirst)
{
    auto processor = fixture.makeProcessor();
    EXPECT_TRUE (processor->setBusesLayout (makeLayout (c.in, c.out)));
    setParameter (*processor, "paramMix", c.mix);
    setParameter (*processor, "paramHighPass", c.highPass ? 1.0f : 0.0f);
    setParameter (*processor, "paramDouble", c.doubleMode ? 1.0f : 0.0f);
    processor->prepareToPlay (rate, blockSize);

    const auto numChannels = juce::jmax (c.in.size(), c.out.size());
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (34);
    Run run;

    for (int block = 0; block < noiseBlocks; ++block)
    {
        buffer.clear();

        if (noiseFirst)
            for (int ch = 0; ch < c.in.size(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.9f * (2.0f * random.nextFloat() - 1.0f));

        run.inputEnergy += sumOfSquares (buffer, c.in.size());
        processor->processBlock (buffer, midi);
    }

    if (c.bypass == Bypass::product)
        setParameter (*processor, "paramBypass", 1.0f);

    for (int block = 0; block < bypassedBlocks; ++block)
    {
        buffer.clear();

        if (c.bypass == Bypass::product)
            processor->processBlock (buffer, midi);
        else
            processor->processBlockBypassed (buffer, midi);
    }

    if (c.bypass == Bypass::product)
        setParameter (*processor, "paramBypass", 0.0f);

    for (int block = 0; block < measuredBlocks; ++block)
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
        run.energyAfterResuming += sumOfSquares (buffer, c.out.size());
    }

    return run;
}
} // namespace

TEST (ProcessorBypass, ResumingPlaysNothingHeardBeforeTheBypass)
{
    using Set = juce::AudioChannelSet;
    const Case cases[] = {
        { "product Bypass, stereo, all wet", Bypass::product, Set::stereo(), Set::stereo(), 100, false, false },
        { "host bypass, stereo, all wet", Bypass::host, Set::stereo(), Set::stereo(), 100, false, false },
        { "product Bypass, half dry, HighPass on", Bypass::product, Set::stereo(), Set::stereo(), 50, true, false },
        { "host bypass, half dry, HighPass on", Bypass::host, Set::stereo(), Set::stereo(), 50, true, false },
        { "product Bypass, mono with Double", Bypass::product, Set::mono(), Set::mono(), 50, true, true },
        { "host bypass, mono in to stereo out", Bypass::host, Set::mono(), Set::stereo(), 100, false, false },
    };

    ProcessorFixture fixture;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto withNoise = playNoiseBypassAndResume (fixture, c, true);
        const auto withoutNoise = playNoiseBypassAndResume (fixture, c, false);

        // The noise is loud: uniform at 0.9 has a mean square of 0.27.
        ASSERT_GT (withNoise.inputEnergy, 0.2 * noiseBlocks * blockSize * c.in.size());

        // Whatever the engine plays on its own after resuming, it plays in both runs alike; a
        // remnant of the noise would add to it. A millionth of the noise's energy (-60 dB) is
        // inaudible beside it and far below the few per cent a ghost of the noise carries.
        EXPECT_NEAR (withNoise.energyAfterResuming, withoutNoise.energyAfterResuming, 1.0e-6 * withNoise.inputEnergy)
            << "energy after resuming: " << withNoise.energyAfterResuming << " with the noise before, "
            << withoutNoise.energyAfterResuming << " without";
    }
}
