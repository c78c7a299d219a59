/*
 * Checks juce::QVRGate as a delay line configures it (see makeLineGate) by driving single samples
 * through computeGain and reading back its state, release selector and detector coefficients.
 * Every detector coefficient is expected to be exp(-1000 / (timeMs * sampleRate)). Below the
 * threshold the gate settles on expectedTarget, and at or above it on 1. It moves toward a higher
 * target with the attack coefficient and toward a lower one with the active release coefficient,
 * unless the attack flag is off, in which case it jumps straight to the target. Each case builds a
 * fresh gate, so no state is shared between cases.
 */
#include "engine/QVRGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The state a new gate starts from and the value reset returns to, as the first and last tests
// expect.
constexpr float floorGain = 1.0e-25f;

// The gate as a delay line configures it: 1 ms attack, 5 ms release, 1000 ms second release
// (off), ratio 0.01, threshold -60 dB, at 44.1 kHz.
juce::QVRGate makeLineGate()
{
    // No sample rate is set here; the expectations use 44.1 kHz, so the gate's default rate must
    // be 44100. The second release keeps its 1000 ms time and stays disabled.
    juce::QVRGate gate;
    gate.setAttackTime (1.0f);
    gate.setReleaseTime (5.0f);
    gate.setRatio (0.01f);
    gate.setThresholdDb (-60.0f);
    return gate;
}

// Target gain for a level below the threshold: (1 - ratio) dB of gain per dB of level.
double expectedTarget (double levelDb, double thresholdDb, double ratio)
{
    // For example, a level of -80 dB against a -60 dB threshold at ratio 0.01 gives 10^(0.99 * -20
    // / 20) = 10^-0.99 ≈ 0.102. Silence, counted as -100 dB, gives 10^-1.98 ≈ 0.0105, which the
    // checks after the settling loop confirm.
    return std::pow (10.0, (1.0 - ratio) * (levelDb - thresholdDb) / 20.0);
}
} // namespace

TEST (QVRGate, CoefficientsAtTheInternalRate)
{
    const auto gate = makeLineGate();

    struct Case { std::string name; float coefficient; double timeMs; double published; };
    const Case cases[] = {
        { "attack", gate.getAttackDetector().getCoefficient(), 1.0, 0.9775794 },
        { "release", gate.getReleaseDetector().getCoefficient(), 5.0, 0.9954751 },
        { "second release", gate.getSecondReleaseDetector().getCoefficient(), 1000.0, 0.99997735 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The time in ms is converted to samples, giving exp(-1 / samples). For a 1 ms attack that
        // is 44.1 samples, and exp(-0.022676) ≈ 0.9775794.
        EXPECT_NEAR (c.coefficient, std::exp (-1000.0 / (c.timeMs * 44100.0)), 1.0e-7);
        EXPECT_NEAR (c.coefficient, c.published, 1.0e-7);
    }

    EXPECT_TRUE (gate.getAttackDetector().isEnabled());
    EXPECT_TRUE (gate.getReleaseDetector().isEnabled());
    EXPECT_FALSE (gate.getSecondReleaseDetector().isEnabled());
    EXPECT_EQ (gate.getHoldSamples(), 0);
    // -60 dB is 10^(-60/20) = 0.001 as a linear level.
    EXPECT_NEAR (gate.getThresholdGain(), 0.001f, 1.0e-9f);
    EXPECT_EQ (gate.getState(), floorGain);
}

TEST (QVRGate, SampleRateChangeRecomputesEveryDetector)
{
    auto gate = makeLineGate();
    gate.setSampleRate (88200.0);

    EXPECT_EQ (gate.getSampleRate(), 88200.0);
    EXPECT_NEAR (gate.getAttackDetector().getCoefficient(), std::exp (-1000.0 / 88200.0), 1.0e-7);
    EXPECT_NEAR (gate.getReleaseDetector().getCoefficient(), std::exp (-1000.0 / (5.0 * 88200.0)), 1.0e-7);
    EXPECT_NEAR (gate.getSecondReleaseDetector().getCoefficient(), std::exp (-1000.0 / (1000.0 * 88200.0)), 1.0e-7);
}

TEST (QVRGate, SettlesOnTheTargetOfEachLevel)
{
    struct Case { std::string name; float sample; double target; };
    const Case cases[] = {
        { "above the threshold opens fully", 0.002f, 1.0 },
        { "digital silence counts as -100 dB", 0.0f, expectedTarget (-100.0, -60.0, 0.01) },
        { "-80 dB", 1.0e-4f, expectedTarget (-80.0, -60.0, 0.01) },
        { "below -100 dB is clamped", 1.0e-7f, expectedTarget (-100.0, -60.0, 0.01) },
        { "negative samples count by magnitude", -1.0e-4f, expectedTarget (-80.0, -60.0, 0.01) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto gate = makeLineGate();

        // 20000 samples is about 90 time constants of the 5 ms (220.5-sample) release, so what
        // remains of the start value falls well inside the 1e-4 relative tolerance.
        for (int i = 0; i < 20000; ++i)
            gate.computeGain (c.sample);

        EXPECT_NEAR (gate.getState(), c.target, c.target * 1.0e-4);
    }

    EXPECT_NEAR (expectedTarget (-100.0, -60.0, 0.01), 0.0105, 0.0001);
    EXPECT_NEAR (expectedTarget (-80.0, -60.0, 0.01), 0.102, 0.001);
}

TEST (QVRGate, RisesWithTheAttackAndFallsWithTheRelease)
{
    auto gate = makeLineGate();

    const double attack = std::exp (-1000.0 / 44100.0);
    const double release = std::exp (-1000.0 / (5.0 * 44100.0));

    const float firstStep = gate.computeGain (0.5f);
    // One attack step from the floor toward target 1 follows state = target + (state - target) *
    // coefficient, starting from the 1e-25 floor.
    EXPECT_NEAR (firstStep, 1.0 + (1.0e-25 - 1.0) * attack, 1.0e-6);

    for (int i = 0; i < 2000; ++i)
        gate.computeGain (0.5f);

    const double open = gate.getState();
    const double silenceTarget = expectedTarget (-100.0, -60.0, 0.01);
    const float fallen = gate.computeGain (0.0f);

    // The same one-pole step, now toward the silence target and with the 5 ms release, because the
    // level fell.
    EXPECT_NEAR (fallen, silenceTarget + (open - silenceTarget) * release, 1.0e-6);
    EXPECT_EQ (gate.getReleaseSelector(), 0);
    EXPECT_EQ (gate.getActiveReleaseTime(), 5.0f);
}

TEST (QVRGate, TargetEqualToTheStateLeavesItUnchanged)
{
    auto gate = makeLineGate();
    gate.setAttackFlag (false);   // follow at once, so the state lands exactly on the target

    const float reached = gate.computeGain (1.0e-4f);
    const float again = gate.computeGain (1.0e-4f);

    // With the state already on the target the update changes nothing, and the release selector
    // keeps its first-release value 0.
    EXPECT_EQ (again, reached);
    EXPECT_EQ (gate.getReleaseSelector(), 0);
}

TEST (QVRGate, ThresholdOfMinus100OpensOnAnyNonZeroSample)
{
    auto gate = makeLineGate();
    gate.setThresholdDb (-100.0f);
    gate.setAttackFlag (false);

    // -100 dB is taken as a linear threshold of exactly 0, so even 1e-30 counts as above it and
    // gives full gain at once, with the attack off.
    EXPECT_EQ (gate.getThresholdGain(), 0.0f);
    EXPECT_EQ (gate.computeGain (1.0e-30f), 1.0f);
}

// At exactly 0 dB the release choice has no defined quotient; it must go to the second
// release when that one is enabled, and to the first otherwise.
TEST (QVRGate, ReleaseChoiceFromFullyOpen)
{
    struct Case { std::string name; bool secondEnabled; float nextSample; std::uint8_t selector; double coefficient; };
    const double release = std::exp (-1000.0 / (5.0 * 44100.0));
    const double second = std::exp (-1000.0 / (1000.0 * 44100.0));
    const double silenceTarget = expectedTarget (-100.0, -60.0, 0.01);

    const Case cases[] = {
        { "falling, second release off", false, 0.0f, 0, release },
        { "falling, second release on", true, 0.0f, 1, second },
        { "holding at 0 dB, second release on", true, 0.5f, 1, second },
        { "holding at 0 dB, second release off", false, 0.5f, 0, release },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto gate = makeLineGate();
        gate.setAttackFlag (false);
        gate.setSecondReleaseFlag (c.secondEnabled);

        // With the attack off, a sample above the threshold puts the state at exactly 1.0 (0 dB),
        // the case where the release choice has no defined quotient.
        ASSERT_EQ (gate.computeGain (0.5f), 1.0f);

        const double target = c.nextSample == 0.0f ? silenceTarget : 1.0;
        const float next = gate.computeGain (c.nextSample);

        EXPECT_FALSE (std::isnan (next));
        EXPECT_EQ (gate.getReleaseSelector(), c.selector);
        // Whether the level falls or holds at 1, the step uses the coefficient of the selected
        // release.
        EXPECT_NEAR (next, target + (1.0 - target) * c.coefficient, 1.0e-6);
    }
}

TEST (QVRGate, SecondReleaseTakesOverOrdinaryFallsWhenEnabled)
{
    auto gate = makeLineGate();
    gate.setSecondReleaseFlag (true);

    // 500 samples is about 11 attack time constants, so the state comes close to 1 but stays below
    // it. This keeps the release choice away from the 0 dB special case, which ASSERT_LT makes
    // sure of.
    for (int i = 0; i < 500; ++i)
        gate.computeGain (0.5f);

    const double open = gate.getState();
    ASSERT_LT (open, 1.0);

    const double silenceTarget = expectedTarget (-100.0, -60.0, 0.01);
    const float next = gate.computeGain (0.0f);

    EXPECT_EQ (gate.getReleaseSelector(), 1);
    EXPECT_EQ (gate.getActiveReleaseTime(), 1000.0f);
    // With the second release enabled, an ordinary fall uses the 1000 ms coefficient, not the 5 ms
    // one.
    EXPECT_NEAR (next, silenceTarget + (open - silenceTarget) * std::exp (-1000.0 / (1000.0 * 44100.0)), 1.0e-6);
}

TEST (QVRGate, ResetReturnsToTheFloor)
{
    auto gate = makeLineGate();
    gate.computeGain (1.0f);
    // A full-scale sample lifts the state off the floor, so the reset check below is not trivially
    // true.
    ASSERT_GT (gate.getState(), floorGain);

    gate.reset();
    EXPECT_EQ (gate.getState(), floorGain);
}
