/*
 * Tests the audio processor's twelve parameters and its answers to the host: their ids, names,
 * ranges and defaults, how each change lands in the engine's atomic fields, that non-finite values
 * are ignored, bus layouts, both bypasses, and parameter writes from several threads during
 * processing. Each test gets processors from ProcessorFixture, changes values through setParameter
 * or parameterChanged, then reads engine fields directly. The two helpers compute what the engine
 * should hold at its fixed 44.1 kHz, whatever rate prepareToPlay was given.
 */
#include "BusLayouts.h"
#include "ProcessorTestSupport.h"
#include "processor/SharedConstants.h"

#include <gtest/gtest.h>
#include <cmath>
#include <thread>

namespace ids = ondrel::ParameterIDs;

namespace
{
// The engine computes for 44.1 kHz whatever the host rate.
constexpr double engineRate = 44100.0;

// The generator's phase step per engine sample as a fraction of 2^32, truncated: 8 Hz gives floor
// (8 × 4294967296 / 44100) = floor (779132.39) = 779132, the default increment checked further
// down.
double expectedIncrement (double hz) { return std::floor (hz * 4294967296.0 / engineRate); }
// The one-pole coefficient c for which (1 − c) raised to seconds × 44100 samples equals 0.1, so a
// step is down to a tenth after that time; 2 ms is 88.2 samples.
double expectedSmoothing (double seconds) { return 1.0 - std::pow (0.1, 1.0 / (seconds * engineRate)); }
} // namespace

//==============================================================================
TEST (ProcessorParameters, HostSeesTheTwelveParametersInOrder)
{
    // One row per parameter in the order the host must see them; interval is compared only for
    // non-bool rows.
    struct Row { const char* id; const char* name; float min, max, interval, def; const char* label; bool isBool; };
    const Row rows[] = {
        { "paramDepth",       "Depth",       0,   100,  1,   50,  "%",  false },
        { "paramRate",        "Rate",        0,   100,  0.1f, 50, "%",  false },
        { "paramSensitivity", "Sensitivity", 10,  4000, 1,   10,  "Hz", false },
        { "paramFilter",      "Filter",      0,   100,  0.1f, 50, "%",  false },
        { "paramNoise",       "Noise",       0,   100,  1,   0,   "%",  false },
        { "paramSmooth",      "Smooth",      0,   100,  1,   50,  "%",  false },
        { "paramIn",          "In",          -36, 36,   1,   0,   "dB", false },
        { "paramOut",         "Out",         -36, 36,   1,   0,   "dB", false },
        { "paramMix",         "Mix",         0,   100,  1,   100, "%",  false },
        { "paramDouble",      "Double",      0,   1,    1,   0,   "",   true },
        { "paramHighPass",    "HighPass",    0,   1,    1,   0,   "",   true },
        { "paramBypass",      "Bypass",      0,   1,    1,   0,   "",   true },
    };

    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    const auto& parameters = processor->getParameters();
    // Exactly twelve, because the loop pairs rows and parameters by position; a reordered or added
    // parameter fails here or on the id.
    ASSERT_EQ (parameters.size(), 12);

    for (int i = 0; i < 12; ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.id);
        // Every parameter must be ranged so its range and default can be read; a null stops only
        // this row.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->paramID, row.id);
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getLabel(), row.label);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr, row.isBool);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.min);
        EXPECT_FLOAT_EQ (range.end, row.max);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);

        if (! row.isBool)
        {
            EXPECT_FLOAT_EQ (range.interval, row.interval);
        }

        // The default is checked twice: as the parameter declares it, mapped back from 0..1, and
        // as the processor's current value right after construction.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.def);
        EXPECT_FLOAT_EQ (parameterValue (*processor, row.id), row.def);
        EXPECT_TRUE (parameter->isAutomatable());
    }

    EXPECT_EQ (processor->getParameterTree().state.getType().toString(), "norvessa_ondrel");
    // Neither scene id may be registered, so the tree returns null for both.
    EXPECT_EQ (processor->getParameterTree().getParameter ("paramScene"), nullptr);
    EXPECT_EQ (processor->getParameterTree().getParameter ("paramSceneGroup"), nullptr);
}

TEST (ProcessorParameters, EachChangeIsMappedOntoTheEngine)
{
    struct Case
    {
        const char* name;
        const char* id;
        float value;
        std::function<void (NorvessaOndrelAudioProcessor&)> check;
    };

    const std::vector<Case> cases = {
        { "Depth 80", "paramDepth", 80, [] (auto& p) {
              EXPECT_FLOAT_EQ (p.engine.settings.depth.load(), 0.8f);
              EXPECT_FLOAT_EQ (p.engine.generator1.depth.load(), 0.8f);
              EXPECT_FLOAT_EQ (p.engine.generator2.depth.load(), 0.8f); } },
        { "Rate 0 gives 0.1 Hz but rateHz 1", "paramRate", 0, [] (auto& p) {
              // At Rate 0 the generators run at 0.1 Hz, an increment of floor (0.1 × 4294967296 /
              // 44100) = 9739, while settings.rateHz reads 1.
              EXPECT_FLOAT_EQ (p.engine.settings.rateHz.load(), 1.0f);
              EXPECT_NEAR (p.engine.generator1.increment.load(), 9739.0, 1.0);
              EXPECT_EQ (p.engine.generator2.increment.load(), p.engine.generator1.increment.load()); } },
        { "Rate 50 gives 8 Hz", "paramRate", 50, [] (auto& p) {
              EXPECT_FLOAT_EQ (p.engine.settings.rateHz.load(), 8.0f);
              EXPECT_NEAR (p.engine.generator1.increment.load(), expectedIncrement (8.0), 1.0); } },
        { "Rate 100 gives 100 Hz", "paramRate", 100, [] (auto& p) {
              EXPECT_FLOAT_EQ (p.engine.settings.rateHz.load(), 100.0f);
              EXPECT_NEAR (p.engine.generator2.increment.load(), expectedIncrement (100.0), 2.0); } },
        { "Rate 75 lies on the upper line", "paramRate", 75, [] (auto& p) {
              // From 50 to 100 the rate follows a straight line from 8 Hz to 100 Hz: 8 + (75 − 50)
              // / 50 × 92 = 54 Hz.
              EXPECT_NEAR (p.engine.settings.rateHz.load(), 54.0f, 1e-4f); } },
        { "Sensitivity 4000", "paramSensitivity", 4000, [] (auto& p) {
              EXPECT_FLOAT_EQ (p.engine.settings.envelopeMinHz.load(), 4000.0f); } },
        { "Filter 25 gives amount 0.05", "paramFilter", 25, [] (auto& p) {
              EXPECT_NEAR (p.engine.settings.envelopeAmount.load(), 0.05f, 1e-6f); } },
        { "Filter 50 gives amount 0.36666664", "paramFilter", 50, [] (auto& p) {
              EXPECT_NEAR (p.engine.settings.envelopeAmount.load(), 0.36666664f, 1e-6f); } },
        { "Filter 100 gives amount 1", "paramFilter", 100, [] (auto& p) {
              EXPECT_NEAR (p.engine.settings.envelopeAmount.load(), 1.0f, 1e-5f); } },
        { "Noise 100", "paramNoise", 100, [] (auto& p) {
              EXPECT_FLOAT_EQ (p.engine.settings.noise.load(), 1.0f);
              EXPECT_FLOAT_EQ (p.engine.line1.noiseAmplitude.load(), 0.01f);
              EXPECT_FLOAT_EQ (p.engine.line2.noiseAmplitude.load(), 0.01f); } },
        { "Smooth 0 gives 2 ms", "paramSmooth", 0, [] (auto& p) {
              EXPECT_FLOAT_EQ (p.engine.settings.smooth.load(), 0.0f);
              // The expected smoothing times, 2 ms at 0, 127 ms at 100 and 33.25 ms at the default
              // 50, fit 2 ms + 125 ms × (Smooth / 100)².
              EXPECT_NEAR (p.engine.generator1.smoothing.load(), expectedSmoothing (0.002), 1e-6); } },
        { "Smooth 100 gives 127 ms", "paramSmooth", 100, [] (auto& p) {
              EXPECT_FLOAT_EQ (p.engine.settings.smooth.load(), 1.0f);
              EXPECT_NEAR (p.engine.generator2.smoothing.load(), expectedSmoothing (0.127), 1e-6); } },
        { "Double on", "paramDouble", 1, [] (auto& p) {
              EXPECT_FLOAT_EQ (p.engine.settings.doubleMode.load(), 1.0f); } },
        { "In +36 gives gain 64 but inputDb 18", "paramIn", 36, [] (auto& p) {
              // The expected gains fit 2 to the power dB / 6: +36 dB gives 2^6 = 64, and +6 dB
              // further down gives 2, while the settings field holds half the dB value.
              EXPECT_FLOAT_EQ (p.engine.inputGainTarget.load(), 64.0f);
              EXPECT_FLOAT_EQ (p.engine.settings.inputDb.load(), 18.0f); } },
        { "Out -36 gives gain 1/64 but outputDb -18", "paramOut", -36, [] (auto& p) {
              EXPECT_FLOAT_EQ (p.engine.outputGainTarget.load(), 1.0f / 64.0f);
              EXPECT_FLOAT_EQ (p.engine.settings.outputDb.load(), -18.0f); } },
        { "Mix 50", "paramMix", 50, [] (auto& p) {
              EXPECT_FLOAT_EQ (p.engine.settings.mix.load(), 0.5f); } },
        { "HighPass on gives 150 Hz", "paramHighPass", 1, [] (auto& p) {
              // Every high-pass filter in the engine must take both the 150 Hz cut-off and zero
              // damping.
              for (auto& filter : p.engine.highPass)
              {
                  EXPECT_FLOAT_EQ (filter.cutoffHz.load(), 150.0f);
                  EXPECT_FLOAT_EQ (filter.damping.load(), 0.0f);
              } } },
        { "Bypass on", "paramBypass", 1, [] (auto& p) { EXPECT_TRUE (p.bypass.load()); } },
    };

    ProcessorFixture fixture;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor per case with presetModified cleared, so each change is judged alone
        // and the mark cannot come from construction or an earlier case.
        auto processor = fixture.makeProcessor();
        processor->presetModel->presetModified = false;

        setParameter (*processor, c.id, c.value);

        EXPECT_TRUE (processor->presetModel->presetModified.load()) << "every change marks the preset modified";
        c.check (*processor);
    }
}

TEST (ProcessorParameters, HighPassOffReturnsToTheSubsonicCutOff)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    setParameter (*processor, ids::highPass, 1);
    setParameter (*processor, ids::highPass, 0);

    // Switching HighPass off puts every filter back at 19.8 Hz, the cut-off it starts with.
    for (auto& filter : processor->engine.highPass)
        EXPECT_FLOAT_EQ (filter.cutoffHz.load(), 19.8f);
}

TEST (ProcessorParameters, UnknownIdOnlyMarksThePresetModified)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    processor->presetModel->presetModified = false;
    const auto depthBefore = processor->engine.settings.depth.load();

    // An id matching no parameter, sent straight to parameterChanged, still marks the preset
    // modified but leaves the engine untouched, judged here by Depth.
    processor->parameterChanged ("paramScene", 3.0f);

    EXPECT_TRUE (processor->presetModel->presetModified.load());
    EXPECT_EQ (processor->engine.settings.depth.load(), depthBefore);
}

TEST (ProcessorParameters, NonFiniteValuesNeverReachTheEngine)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    // Finite values first, Depth 30 and In +6 dB, so the engine holds known numbers that each
    // non-finite value must leave alone: depth 0.3 and input gain 2.
    setParameter (*processor, ids::depth, 30);
    setParameter (*processor, ids::in, 6);

    for (const auto value : { std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() })
    {
        // Called directly rather than through the parameters, so the value reaches the processor
        // unclamped and exactly as sent.
        for (const auto& id : { ids::depth, ids::rate, ids::smooth, ids::in, ids::noise, ids::bypass })
            processor->parameterChanged (id, value);

        EXPECT_FLOAT_EQ (processor->engine.settings.depth.load(), 0.3f);
        EXPECT_FLOAT_EQ (processor->engine.generator1.depth.load(), 0.3f);
        EXPECT_FLOAT_EQ (processor->engine.inputGainTarget.load(), 2.0f);
        EXPECT_TRUE (std::isfinite (processor->engine.generator1.smoothing.load()));
        // Noise and Bypass keep their defaults of zero and off, the only values they ever had.
        EXPECT_FLOAT_EQ (processor->engine.line1.noiseAmplitude.load(), 0.0f);
        EXPECT_FALSE (processor->bypass.load());
    }
}

TEST (ProcessorParameters, StartValuesFollowTheDefaultParameters)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    const auto& engine = processor->engine;

    // Half of 2^32 in phase units is the 180 degrees settings reports.
    EXPECT_EQ (engine.phaseOffset.load(), 0x80000000u);
    EXPECT_FLOAT_EQ (engine.settings.phaseOffsetDeg.load(), 180.0f);
    EXPECT_FLOAT_EQ (engine.settings.generatorLink.load(), 0.0f);
    EXPECT_FLOAT_EQ (engine.generator1.depth.load(), 0.5f);
    // Rate 50's 8 Hz gives 779132; the smoothing is Smooth 50's 33.25 ms.
    EXPECT_EQ (engine.generator1.increment.load(), 779132u);
    EXPECT_EQ (engine.generator2.increment.load(), 779132u);
    EXPECT_NEAR (engine.generator1.smoothing.load(), expectedSmoothing (0.03325), 1e-6);
    EXPECT_FLOAT_EQ (engine.settings.rateHz.load(), 8.0f);
    EXPECT_FLOAT_EQ (engine.settings.smooth.load(), 0.5f);
    EXPECT_FLOAT_EQ (engine.settings.depth.load(), 0.5f);
    EXPECT_NEAR (engine.settings.envelopeAmount.load(), 0.36666664f, 1e-6f);
    EXPECT_FLOAT_EQ (engine.settings.mix.load(), 1.0f);
    EXPECT_FLOAT_EQ (engine.highPass[0].cutoffHz.load(), 19.8f);
    // The envelope floor follows Sensitivity's default, as the parameter says.
    EXPECT_FLOAT_EQ (engine.settings.envelopeMinHz.load(), 10.0f);
    // Setting up the defaults at construction must not mark the preset modified.
    EXPECT_FALSE (processor->presetModel->presetModified.load());
}

//==============================================================================
TEST (ProcessorHostAnswers, NameProgramsMidiAndTail)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();

    EXPECT_EQ (processor->getName(), "Norvessa Ondrel");
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");
    processor->setCurrentProgram (0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor->getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (processor->liveSetsEnabled);
    EXPECT_FALSE (processor->midiMappingsEnabled);
}

TEST (ProcessorHostAnswers, PrepareOnlyRecordsRateAndBlockSize)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    const auto incrementBefore = processor->engine.generator1.increment.load();

    // The new rate and block size are stored, but the increment stays the one computed for 44.1
    // kHz.
    processor->prepareToPlay (88200.0, 512);

    EXPECT_EQ (processor->sampleRate, 88200.0);
    EXPECT_EQ (processor->blockSize, 512);
    EXPECT_EQ (processor->engine.generator1.increment.load(), incrementBefore) << "the engine stays at 44.1 kHz";
}

TEST (ProcessorHostAnswers, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    // The shared layout cases plus two with a disabled input, which must be refused whatever the
    // output.
    auto cases = busLayoutCases();
    cases.push_back ({ "disabled input to stereo", Set::disabled(), Set::stereo(), false });
    cases.push_back ({ "disabled input to mono", Set::disabled(), Set::mono(), false });

    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (processor->checkBusesLayoutSupported (makeLayout (c.in, c.out)), c.supported);
    }
}

TEST (ProcessorHostAnswers, HostBypassPassesAudioThrough)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* name; Set in, out; };
    const Case cases[] = {
        { "mono to stereo duplicates the input", Set::mono(), Set::stereo() },
        { "stereo to stereo passes unchanged", Set::stereo(), Set::stereo() },
        { "mono to mono passes unchanged", Set::mono(), Set::mono() },
    };

    ProcessorFixture fixture;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = fixture.makeProcessor();
        ASSERT_TRUE (processor->setBusesLayout (makeLayout (c.in, c.out)));
        processor->prepareToPlay (48000.0, 64);

        // As many channels as the wider bus; channels past the input hold 99, a leftover the
        // bypass must overwrite.
        const auto numChannels = juce::jmax (c.in.size(), c.out.size());
        juce::AudioBuffer<float> buffer (numChannels, 64);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < 64; ++i)
                buffer.setSample (ch, i, ch < c.in.size() ? std::sin (0.1f * (float) i + (float) ch) : 99.0f);

        const juce::AudioBuffer<float> input (buffer);
        juce::MidiBuffer midi;
        processor->processBlockBypassed (buffer, midi);

        // Each output channel must equal the input channel of the same index, or the last input
        // channel when the output is wider, so mono to stereo copies input 0 into both.
        for (int ch = 0; ch < c.out.size(); ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (juce::jmin (ch, c.in.size() - 1), i));
    }
}

TEST (ProcessorHostAnswers, ProductBypassWithMonoInLeavesBothOutputsEqualToTheInput)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    ASSERT_TRUE (processor->setBusesLayout (makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    processor->prepareToPlay (44100.0, 32);
    setParameter (*processor, ids::bypass, 1);

    juce::AudioBuffer<float> buffer (2, 32);
    for (int i = 0; i < 32; ++i)
    {
        buffer.setSample (0, i, 0.01f * (float) i);
        buffer.setSample (1, i, -7.0f); // stale data the host left in the unused channel
    }

    juce::MidiBuffer midi;
    // With the product Bypass on and a mono input, both outputs must carry the input and the stale
    // second channel is replaced.
    processor->processBlock (buffer, midi);

    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), 0.01f * (float) i);
        EXPECT_EQ (buffer.getSample (1, i), 0.01f * (float) i);
    }
}

//==============================================================================
// Several threads change parameters while the audio thread processes: every value the engine
// sees must be one that was written whole (run under ThreadSanitizer to see the races it would catch).
TEST (ProcessorConcurrency, ParameterChangesFromSeveralThreadsWhileProcessing)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    processor->prepareToPlay (44100.0, 64);

    std::atomic<bool> running { true };
    // The audio thread keeps processing 64-sample blocks of a fixed signal and asserts every
    // output sample is finite.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (ch, i, std::sin ((float) i));

            processor->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        }
    });

    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back ([&, t]
        {
            // Each writer seeds its own Random with t + 1, so every thread's sequence of changes
            // repeats from run to run.
            juce::Random random (t + 1);
            for (int n = 0; n < 2000; ++n)
            {
                // nextInt (11) picks indices 0 to 10, so Bypass, the twelfth parameter, is never
                // changed; the values are normalised, in 0..1.
                auto* parameter = processor->getParameters()[random.nextInt (11)];
                parameter->setValueNotifyingHost (random.nextFloat());
            }
        });

    for (auto& writer : writers)
        writer.join();

    // The audio thread stops only after all three writers have made their 2000 changes each.
    running = false;
    audio.join();

    // Whatever the last writes were, depth must end inside 0..1.
    EXPECT_GE (processor->engine.settings.depth.load(), 0.0f);
    EXPECT_LE (processor->engine.settings.depth.load(), 1.0f);
}
