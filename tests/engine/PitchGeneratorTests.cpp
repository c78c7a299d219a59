/*
 * Tests PitchGenerator's static mappings (rate to phase increment, smoothing amount to
 * coefficient, value to clock), its random draws, phase advance and two-stage smoothing. It then
 * tests ChorusEngine's two generators as they drive the clocks of line1 and line2 and the display
 * buffer. The generator tests set public fields directly and call one step at a time. The engine
 * tests build an engine with makeModulationEngine, then call beginBlock and updateModulation with
 * the same block size each round. They check the phase lock, the draw timing and the clock range
 * of the generators.
 */
#include "engine/ChorusEngine.h"
#include "engine/PitchGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>

namespace
{
// One full turn of the 32-bit phase, and also the divisor that scales a 32-bit draw to the range
// [0, 1).
constexpr double twoTo32 = 4294967296.0;

// Worked out with exact integer arithmetic from the multiplier 0x34010503 and the constants
// 0x66553321 / 0x66553320, starting from the state 0x7777 and a multiplier of 1.
struct DrawCase
{
    std::uint32_t random;      // the draw, also the new previousRandom
    std::uint32_t state;       // the random state after the draw
    double multiplier;         // the rate multiplier after the draw
};

// Consecutive draws from a default generator; each row continues from the state left by the row
// before, so the order matters.
const DrawCase drawsFromSeed[] = {
    { 0xc3988a44u, 0xf995c1ecu, 2.0 },
    { 0xf8d07efdu, 0xb73bc28fu, 1.6815112829208374 },
    { 0xe686f69eu, 0xa6171384u, 1.547579288482666 },
    { 0xed5909f5u, 0x56746927u, 1.0 },
    { 0xf8c4cd54u, 0xf9f038dcu, 2.0 },
    { 0xc0a3bc39u, 0x253fe93fu, 1.0 },
};

TEST (PitchGenerator, DrawsFollowTheSequenceFromTheSeed)
{
    PitchGenerator generator;
    // The target is the draw scaled to [0, 1) and then multiplied by depth, as the check on target
    // inside the loop shows.
    generator.depth = 0.5f;

    for (size_t i = 0; i < std::size (drawsFromSeed); ++i)
    {
        SCOPED_TRACE ("draw " + std::to_string (i));
        const auto& expected = drawsFromSeed[i];
        generator.draw();

        EXPECT_EQ (generator.previousRandom, expected.random);
        EXPECT_EQ (generator.randomState, expected.state);
        EXPECT_NEAR (generator.rateMultiplier, expected.multiplier, 1.0e-6);
        EXPECT_NEAR (generator.target, expected.random / twoTo32 * 0.5, 1.0e-6);
    }
}

TEST (PitchGenerator, StartsWithEveryFieldDefined)
{
    const PitchGenerator generator;
    EXPECT_EQ (generator.target, 0.0f);
    EXPECT_EQ (generator.value, 0.0f);
    EXPECT_EQ (generator.smoothedValue, 0.0f);
    EXPECT_EQ (generator.rateMultiplier, 1.0f);
    // The phase starts one step short of a full turn, so the first advance of any non-zero amount
    // wraps it and triggers a draw.
    EXPECT_EQ (generator.phase, 0xFFFFFFFFu);
    EXPECT_EQ (generator.randomState, 0x7777u);
    EXPECT_EQ (generator.previousRandom, 0u);
}

TEST (PitchGenerator, AFirstDrawAtAHighMultiplierMixesWithADefinedPreviousDraw)
{
    // Generator 2 takes generator 1's multiplier before its own first draw, so that draw can
    // read previousRandom before any draw of its own has set it.
    PitchGenerator generator;
    generator.depth = 1.0f;
    // The multiplier of 1.5 is set before any draw, while previousRandom still holds its initial
    // 0.
    generator.rateMultiplier = 1.5f;
    generator.draw();

    // The expected value is the first draw from the seed shifted right two bits; it is checked as
    // previousRandom and, scaled by 2^32 at depth 1, as target.
    const std::uint32_t expected = 0xc3988a44u >> 2;
    EXPECT_EQ (generator.previousRandom, expected);
    EXPECT_NEAR (generator.target, expected / twoTo32, 1.0e-6);
}

TEST (PitchGenerator, AdvanceRandomIsOneStepOfTheSequence)
{
    EXPECT_EQ (PitchGenerator::advanceRandom (0x7777u), 0xc3988a44u);
    // From state 0 the result equals the constant 0x66553321 named above, so the multiply
    // contributes nothing there.
    EXPECT_EQ (PitchGenerator::advanceRandom (0u), 0x66553321u);
}

// Rate percentage to frequency: linear 0.1..8 Hz over the lower half, 8..100 Hz over the upper.
double rateFrequency (double percent)
{
    // For example, 25 % gives 25 / 50 * 7.9 + 0.1 = 4.05 Hz and 75 % gives 25 / 50 * 92 + 8 = 54
    // Hz; both halves meet at 8 Hz at 50 %.
    return percent <= 50.0 ? percent / 50.0 * 7.9 + 0.1 : (percent - 50.0) / 50.0 * 92.0 + 8.0;
}

TEST (PitchGenerator, IncrementsForRateSettings)
{
    struct Case { const char* name; double ratePercent; double hz; };
    const Case cases[] = {
        { "Rate 0", 0.0, 0.1 },
        { "Rate 50", 50.0, 8.0 },
        { "Rate 100", 100.0, 100.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_NEAR (rateFrequency (c.ratePercent), c.hz, 1.0e-9);

        // The increment is the phase advance per sample at 44.1 kHz. At 0.1 Hz, 0.1 * 4294967296 /
        // 44100 = 9739.12, which truncates to 9739; at 8 Hz the result is 779132.38 and truncates
        // to 779132.
        const auto increment = PitchGenerator::incrementForFrequency (static_cast<float> (c.hz));
        // The product works in single precision, which may round the last unit up.
        EXPECT_NEAR (static_cast<double> (increment), std::floor (c.hz * twoTo32 / 44100.0), 1.0);

        // One full turn takes 1/f seconds at multiplier 1.
        EXPECT_NEAR (twoTo32 / increment / 44100.0, 1.0 / c.hz, 1.0e-4 / c.hz);
    }

    // These exact values show truncation rather than rounding: 0.5 Hz gives 48695.77 and is
    // expected as 48695.
    EXPECT_EQ (PitchGenerator::incrementForFrequency (0.1f), 9739u);
    EXPECT_EQ (PitchGenerator::incrementForFrequency (8.0f), 779132u);
    EXPECT_EQ (PitchGenerator::incrementForFrequency (0.5f), 48695u);
}

TEST (PitchGenerator, SmoothingCoefficientsForSmoothSettings)
{
    struct Case { const char* name; float amount; double seconds; };
    const Case cases[] = {
        { "Smooth 0", 0.0f, 0.002 },
        { "Smooth 50", 0.5f, 0.03325 },
        { "Smooth 100", 1.0f, 0.127 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // For example, 0.002 s is 88.2 samples and 0.127 s is about 5600.7.
        const double steps = c.seconds * 44100.0;
        // A per-sample one-pole smoother with this coefficient covers 90 % of a step in `steps`;
        // single precision keeps it to within about one unit of 1's last place.
        const double expected = 1.0 - std::exp (std::log (0.1) / steps);
        const float actual = PitchGenerator::smoothingForAmount (c.amount);
        EXPECT_NEAR (actual, expected, 1.0e-7);
        EXPECT_NEAR (std::pow (1.0 - actual, steps), 0.1, 1.0e-4);
    }
}

TEST (PitchGenerator, ClockMapping)
{
    struct Case { float value; double hz; };
    // The clock is 60000 * 5^value Hz, so values 0..1 cover 60 to 300 kHz geometrically.
    const Case cases[] = {
        { 0.0f, 60000.0 },
        { 0.25f, 60000.0 * std::pow (5.0, 0.25) },
        { 0.5f, 60000.0 * std::sqrt (5.0) },
        { 1.0f, 300000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_NEAR (PitchGenerator::clockForValue (c.value), c.hz, c.hz * 1.0e-6);
    }
}

TEST (PitchGenerator, AdvancePhaseWrapsAtAFullTurn)
{
    struct Case { const char* name; std::uint32_t phase; std::uint32_t increment; int samples; float multiplier;
                  std::uint32_t expectedPhase; bool wraps; };
    // The phase advances by increment * multiplier * samples. For example, 0x20 * 8 = 0x100 takes
    // 0xFFFFFF00 exactly to 0 and counts as a wrap, while 0x1F * 8 = 0xF8 stops at 0xFFFFFFF8.
    const Case cases[] = {
        { "plain", 0u, 1000u, 8, 1.0f, 8000u, false },
        { "multiplied", 0u, 1000u, 8, 1.5f, 12000u, false },
        { "start value wraps at once", 0xFFFFFFFFu, 1u, 1, 1.0f, 0u, true },
        { "lands exactly on the turn", 0xFFFFFF00u, 0x20u, 8, 1.0f, 0u, true },
        { "stops one short", 0xFFFFFF00u, 0x1Fu, 8, 1.0f, 0xFFFFFFF8u, false },
        { "no increment", 0x12345678u, 0u, 8, 2.0f, 0x12345678u, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PitchGenerator generator;
        generator.phase = c.phase;
        generator.increment = c.increment;
        generator.rateMultiplier = c.multiplier;
        // advancePhase reports true only when the advance passes 0xFFFFFFFF and wraps.
        EXPECT_EQ (generator.advancePhase (c.samples), c.wraps);
        EXPECT_EQ (generator.phase, c.expectedPhase);
    }
}

TEST (PitchGenerator, SmoothersGlideTowardTheTarget)
{
    PitchGenerator generator;
    generator.smoothing = 0.5f;
    generator.target = 1.0f;

    double value = 0.0, smoothed = 0.0;

    for (int step = 1; step <= 20; ++step)
    {
        SCOPED_TRACE (step);
        generator.smooth();
        // The first stage moves half the remaining distance to the target per call, set by
        // smoothing 0.5. The second follows the first at a fixed 0.03, so step 1 gives value 0.5
        // and smoothedValue 0.015.
        value += (1.0 - value) * 0.5;
        smoothed += (value - smoothed) * 0.03;
        EXPECT_NEAR (generator.value, value, 1.0e-6);
        EXPECT_NEAR (generator.smoothedValue, smoothed, 1.0e-6);
    }
}

// ---- the modulators inside the engine ----

std::unique_ptr<ChorusEngine> makeModulationEngine (std::uint32_t increment, float depth)
{
    auto engine = std::make_unique<ChorusEngine>();
    // Generator 2 runs half a turn ahead of generator 1 unless a test overrides this.
    engine->phaseOffset = 0x80000000u;
    for (auto* generator : { &engine->generator1, &engine->generator2 })
    {
        generator->increment = increment;
        generator->depth = depth;
        // Amount 0.5 is the 33.25 ms setting checked in SmoothingCoefficientsForSmoothSettings.
        generator->smoothing = PitchGenerator::smoothingForAmount (0.5f);
    }
    engine->prepareDisplay (8);
    return engine;
}

TEST (ChorusModulation, GeneratorTwoStaysPhaseLockedWithDoubleOn)
{
    struct Case { const char* name; std::uint32_t offset; };
    const Case cases[] = {
        { "half a turn", 0x80000000u },
        { "quarter turn", 0x40000000u },
        { "no offset", 0u },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto engine = makeModulationEngine (PitchGenerator::incrementForFrequency (100.0f), 1.0f);
        engine->phaseOffset = c.offset;
        engine->settings.doubleMode = 1.0f;

        int drawsOfGeneratorTwo = 0;

        for (int call = 0; call < 2000; ++call)
        {
            engine->beginBlock (8);
            const std::uint32_t before = engine->generator1.phase;
            const std::uint32_t previousDraw = engine->generator2.previousRandom;
            engine->updateModulation (8);
            const std::uint32_t after = engine->generator1.phase;

            // The two phases keep a difference of exactly the offset, modulo 2^32, after every
            // call.
            ASSERT_EQ (static_cast<std::uint32_t> (engine->generator2.phase - after), c.offset) << "call " << call;

            // Generator 2 draws exactly when generator 1's phase passes the point where
            // generator 2's phase completes a turn.
            const std::uint64_t startOfTwo = static_cast<std::uint32_t> (before + c.offset);
            const std::uint64_t advance = static_cast<std::uint32_t> (after - before);
            const bool expectDraw = startOfTwo + advance > 0xFFFFFFFFu;
            const bool drew = engine->generator2.previousRandom != previousDraw;
            ASSERT_EQ (drew, expectDraw) << "call " << call;
            drawsOfGeneratorTwo += drew ? 1 : 0;
        }

        // 2000 calls of 8 samples at 100 Hz and multiplier at least 1 come to over 36 turns, so
        // more than 20 draws shows the draw path actually ran.
        EXPECT_GT (drawsOfGeneratorTwo, 20);
    }
}

TEST (ChorusModulation, DoubleDecidesWhichGeneratorClocksLineTwo)
{
    struct Case { const char* name; float doubleMode; };
    const Case cases[] = { { "Double off", 0.0f }, { "Double on", 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto engine = makeModulationEngine (PitchGenerator::incrementForFrequency (20.0f), 1.0f);
        engine->settings.doubleMode = c.doubleMode;

        bool displaysDiffered = false;

        for (int call = 0; call < 3000; ++call)
        {
            engine->beginBlock (8);
            engine->updateModulation (8);
            const auto& display = engine->getDisplayBuffer();
            const float first = display.getSample (0, (call + 1) % 8);
            const float second = display.getSample (1, (call + 1) % 8);

            ASSERT_EQ (first, engine->generator1.smoothedValue);
            ASSERT_EQ (engine->line1.getClockHz(), PitchGenerator::clockForValue (first));

            if (c.doubleMode == 0.0f)
            {
                ASSERT_EQ (second, first);
                ASSERT_EQ (engine->line2.getClockHz(), engine->line1.getClockHz());
            }
            else
            {
                ASSERT_EQ (second, engine->generator2.smoothedValue);
                ASSERT_EQ (engine->line2.getClockHz(), PitchGenerator::clockForValue (second));
                // With Double on, generator 2 must differ from generator 1 at some point, or the
                // display check below fails.
                displaysDiffered = displaysDiffered || second != first;
            }
        }

        EXPECT_EQ (displaysDiffered, c.doubleMode != 0.0f);
    }
}

TEST (ChorusModulation, ClocksStayBetween60And300Kilohertz)
{
    struct Case { const char* name; float depth; double lowest; double highestAtLeast; double highestAtMost; };
    const Case cases[] = {
        { "Depth 0", 0.0f, 60000.0, 60000.0, 60000.0 },
        { "Depth 100", 1.0f, 60000.0, 200000.0, 300000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto engine = makeModulationEngine (PitchGenerator::incrementForFrequency (5.0f), c.depth);
        // The shortest smoothing lets generator 1's output reach close to the extremes of its
        // targets, so the highest clock can be checked against 200 kHz.
        engine->generator1.smoothing = PitchGenerator::smoothingForAmount (0.0f);
        engine->settings.doubleMode = 1.0f;

        double lowest = 1.0e9, highest = 0.0;

        for (int call = 0; call < 40000; ++call)
        {
            engine->beginBlock (8);
            engine->updateModulation (8);

            for (const auto* line : { &engine->line1, &engine->line2 })
            {
                lowest = std::min (lowest, static_cast<double> (line->getClockHz()));
                highest = std::max (highest, static_cast<double> (line->getClockHz()));
            }
        }

        EXPECT_GE (lowest, c.lowest);
        EXPECT_GE (highest, c.highestAtLeast);
        EXPECT_LE (highest, c.highestAtMost);

        if (c.depth == 0.0f)
        {
            // At depth 0 every target is 0, so the display shows 0 and both clocks stay at 60 kHz.
            EXPECT_EQ (engine->getDisplayBuffer().getSample (0, 0), 0.0f);
        }
    }
}

TEST (ChorusModulation, TheFirstCallDrawsAndOneSampleStillAdvances)
{
    auto engine = makeModulationEngine (PitchGenerator::incrementForFrequency (8.0f), 1.0f);
    engine->beginBlock (1);
    engine->updateModulation (1);

    // The phase starts at 0xFFFFFFFF, so the first one-sample advance wraps and draws the first
    // value of the seed sequence.
    EXPECT_EQ (engine->generator1.previousRandom, 0xc3988a44u);
    // One sample at multiplier 1 adds the 8 Hz increment 779132 to the start phase, wrapping
    // modulo 2^32.
    EXPECT_EQ (engine->generator1.phase, static_cast<std::uint32_t> (0xFFFFFFFFu + 779132u));

    engine->updateModulation (1);
    // Multiplier 2 after the first draw.
    EXPECT_EQ (engine->generator1.phase, static_cast<std::uint32_t> (0xFFFFFFFFu + 779132u + 2u * 779132u));
}

TEST (ChorusModulation, LinkedGeneratorsDrawTheSameTargets)
{
    auto engine = makeModulationEngine (PitchGenerator::incrementForFrequency (50.0f), 1.0f);
    // Linked, generator 2 takes generator 1's target at every call, even with its phase offset at
    // 0.
    engine->settings.generatorLink = 1.0f;
    engine->settings.doubleMode = 1.0f;
    engine->phaseOffset = 0u;

    for (int call = 0; call < 2000; ++call)
    {
        engine->beginBlock (8);
        engine->updateModulation (8);
        ASSERT_EQ (engine->generator2.target, engine->generator1.target) << "call " << call;
    }
}

TEST (ChorusModulation, UnlinkedGeneratorTwoDrawsItsOwnTargets)
{
    auto engine = makeModulationEngine (PitchGenerator::incrementForFrequency (50.0f), 1.0f);
    engine->settings.doubleMode = 1.0f;
    engine->phaseOffset = 0u;

    int differing = 0;

    for (int call = 0; call < 2000; ++call)
    {
        engine->beginBlock (8);
        engine->updateModulation (8);
        differing += engine->generator2.target != engine->generator1.target ? 1 : 0;
    }

    // Unlinked targets must differ in more than half of the 2000 calls.
    EXPECT_GT (differing, 1000);
}
} // namespace
