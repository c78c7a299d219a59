/*
 * Loads the built VST3 bundle through a host object and checks what a host would see. It covers
 * the plug-in's description, its parameters with their ranges, texts and start values, the bus
 * layouts it accepts, both bypasses, processing at several rates and block sizes, and saving and
 * restoring state, including garbage state. The fixture's load gives a fresh instance on each
 * call, and each test prepares, processes and releases that instance itself. parameterRows lists
 * the twelve parameters in the instance's own order. expectedStartValue reads the installed
 * start-up preset, so the start-value check holds whether or not a preset is installed.
 */
#include "BusLayouts.h"
#include "tools/host/BundleHost.h"
#include "tools/host/Vst3Hosting.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
/** Loads the built bundle the way a DAW does, fresh for each test. */
class BundleTest : public ::testing::Test
{
protected:
    // When loading fails, this records a non-fatal failure with the host's error text but still
    // returns the null pointer, so every caller must ASSERT_NE on the result before using it.
    std::unique_ptr<juce::AudioPluginInstance> load (double rate = 44100.0, int block = 512)
    {
        juce::String error;
        auto instance = host.load (ondrel::getBuiltBundle(), rate, block, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // Compares each name cut to 100 characters, which is longer than any name here. Returns the
    // first match, or nullptr when no parameter has that name.
    static juce::AudioProcessorParameter* find (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (100) == name)
                return parameter;

        return nullptr;
    }

    // Channels below numInputs get a sine of amplitude 0.5 that advances 0.05 rad per sample,
    // shifted by 1 rad per channel so the channels differ; the other channels are zeroed. The
    // offset carries the phase across blocks: with 256-sample blocks, block 3 passes 768, so its
    // sample 0 follows on from the last sample of block 2.
    static void fillWithSignal (juce::AudioBuffer<float>& buffer, int numInputs, int offset)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, ch < numInputs ? 0.5f * std::sin (0.05f * (float) (i + offset) + (float) ch)
                                                        : 0.0f);
    }

    // gtest builds the fixture anew for each test, so each test gets its own host.
    ondrel::BundleHost host;
};
} // namespace

// Scans the bundle file itself through the VST3 format, as a host's plug-in scan would, then
// checks a loaded instance for MIDI, channel counts and tail length.
TEST_F (BundleTest, DescribesItselfAsTheProductDoes)
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    ondrel::createVst3PluginFormat()->findAllTypesForFile (descriptions, ondrel::getBuiltBundle().getFullPathName());
    // This is an ASSERT rather than an EXPECT because getFirst below would give null if no
    // description were found.
    ASSERT_EQ (descriptions.size(), 1);

    const auto& description = *descriptions.getFirst();
    EXPECT_EQ (description.name, "Norvessa Ondrel");
    EXPECT_EQ (description.manufacturerName, "Norvessa");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Fx|Pitch Shift");
    EXPECT_FALSE (description.isInstrument);

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
}

namespace
{
// Each row gives a range and default in the parameter's own units, plus its label. The switches
// Double, HighPass and Bypass have nullptr end texts, and the test checks their step count
// instead.
struct ParameterRow
{
    const char* id;
    const char* name;
    float minimum, maximum, defaultValue;
    const char* minText;   // texts at both ends of the range, in the parameter's units
    const char* maxText;
    const char* label;
};

// Rows must stay in the instance's parameter order, because the test indexes both side by side.
const ParameterRow parameterRows[] = {
    { "paramDepth",       "Depth",       0,   100,  50,  "0",    "100",   "%" },
    { "paramRate",        "Rate",        0,   100,  50,  "0.0",  "100.0", "%" },
    { "paramSensitivity", "Sensitivity", 10,  4000, 10,  "10",   "4000",  "Hz" },
    { "paramFilter",      "Filter",      0,   100,  50,  "0.0",  "100.0", "%" },
    { "paramNoise",       "Noise",       0,   100,  0,   "0",    "100",   "%" },
    { "paramSmooth",      "Smooth",      0,   100,  50,  "0",    "100",   "%" },
    { "paramIn",          "In",          -36, 36,   0,   "-36",  "36",    "dB" },
    { "paramOut",         "Out",         -36, 36,   0,   "-36",  "36",    "dB" },
    { "paramMix",         "Mix",         0,   100,  100, "0",    "100",   "%" },
    { "paramDouble",      "Double",      0,   1,    0,   nullptr, nullptr, "" },
    { "paramHighPass",    "HighPass",    0,   1,    0,   nullptr, nullptr, "" },
    { "paramBypass",      "Bypass",      0,   1,    0,   nullptr, nullptr, "" },
};

/** A fresh instance plays the installed start-up preset when there is one, else the defaults. */
float expectedStartValue (const ParameterRow& row)
{
    // Uses a fixed path under the system's common application data folder. A missing or unreadable
    // file makes parseXML return null, and the row's default is kept.
    const auto startupPreset = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                                   .getChildFile ("Audio/Presets/Norvessa/Norvessa Ondrel/Factory/Driftwater.norvessa");
    auto value = row.defaultValue;

    // The root tag must match, and the preset counts for a parameter only if it has a child whose
    // id attribute matches and which carries a value. That value is in plain units, like the
    // default, so both are normalised the same way below.
    if (const auto xml = juce::parseXML (startupPreset); xml != nullptr && xml->hasTagName ("norvessa_ondrel"))
        if (const auto* param = xml->getChildByAttribute ("id", row.id); param != nullptr && param->hasAttribute ("value"))
            value = (float) param->getDoubleAttribute ("value");

    // Maps plain units linearly onto 0..1. For example, Out at -12 dB over -36..36 gives 24 / 72 =
    // 0.333, and Sensitivity at 10 over 10..4000 gives 0.
    return (value - row.minimum) / (row.maximum - row.minimum);
}
} // namespace

// For each of the twelve rows, checks the name, normalised default, start value, unit label, end
// texts or step count, and automatability. It then checks that the thirteenth parameter is the one
// the instance reports as its bypass.
TEST_F (BundleTest, ShowsTheTwelveParametersAndTheBypass)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), 13) << "twelve parameters and the client's own bypass";

    for (int i = 0; i < 12; ++i)
    {
        const auto& row = parameterRows[i];
        SCOPED_TRACE (row.name);
        auto* parameter = parameters[i];
        EXPECT_EQ (parameter->getName (100), row.name);
        // The default is normalised from the row: Mix at 100 over 0..100 gives 1, and In at 0 over
        // -36..36 gives 0.5.
        EXPECT_NEAR (parameter->getDefaultValue(), (row.defaultValue - row.minimum) / (row.maximum - row.minimum), 1e-6f);
        // The current value is compared with expectedStartValue rather than the default, because
        // an installed start-up preset may have moved it.
        EXPECT_NEAR (parameter->getValue(), expectedStartValue (row), 1e-6f);
        EXPECT_EQ (parameter->getLabel(), row.label);

        if (row.minText != nullptr)
        {
            // The end texts show each parameter's display precision: Rate and Filter show one
            // decimal place ("0.0"), the others whole numbers.
            EXPECT_EQ (parameter->getText (0.0f, 100), row.minText);
            EXPECT_EQ (parameter->getText (1.0f, 100), row.maxText);
        }
        else
        {
            // Two steps means an on/off switch.
            EXPECT_EQ (parameter->getNumSteps(), 2);
        }

        EXPECT_TRUE (parameter->isAutomatable());
    }

    ASSERT_NE (instance->getBypassParameter(), nullptr);
    EXPECT_EQ (instance->getBypassParameter(), parameters[12]);
}

// Each case from busLayoutCases names an input set, an output set and whether the instance should
// accept that pair. The instance is only asked; its layout is not changed.
TEST_F (BundleTest, AcceptsMonoAndStereoLayoutsOnly)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    for (const auto& c : busLayoutCases())
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (instance->checkBusesLayoutSupported (makeLayout (c.in, c.out)), c.supported);
    }
}

// With the host's bypass on, every output channel must equal an input channel sample for sample.
// jmin(ch, inputs - 1) maps both outputs of the mono-to-stereo case onto the single input.
TEST_F (BundleTest, HostBypassPassesAudioUnchanged)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* name; Set in, out; };
    const Case cases[] = {
        { "stereo to stereo", Set::stereo(), Set::stereo() },
        { "mono to stereo gives the input on both outputs", Set::mono(), Set::stereo() },
        { "mono to mono", Set::mono(), Set::mono() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto instance = load();
        ASSERT_NE (instance, nullptr);
        ASSERT_TRUE (instance->setBusesLayout (makeLayout (c.in, c.out)));
        instance->prepareToPlay (44100.0, 256);
        instance->getBypassParameter()->setValueNotifyingHost (1.0f);

        // The buffer needs as many channels as the wider side. In mono to stereo, fillWithSignal
        // zeroes channel 1, so a buffer passed back untouched would fail the check on that
        // channel.
        const auto numChannels = juce::jmax (c.in.size(), c.out.size());
        juce::AudioBuffer<float> buffer (numChannels, 256);
        juce::MidiBuffer midi;

        for (int block = 0; block < 8; ++block)
        {
            fillWithSignal (buffer, c.in.size(), block * 256);
            // Copied before processing because processBlock works in place on the buffer.
            const juce::AudioBuffer<float> input (buffer);
            instance->processBlock (buffer, midi);

            // The first block may still carry the change of the bypass state.
            if (block < 2)
                continue;

            // The comparison is exact, and ASSERT stops at the first differing sample instead of
            // reporting thousands.
            for (int ch = 0; ch < c.out.size(); ++ch)
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), input.getSample (juce::jmin (ch, c.in.size() - 1), i))
                        << "channel " << ch << " sample " << i;
        }

        instance->releaseResources();
    }
}

namespace
{
// Accumulates in double precision over every channel and sample; an empty buffer gives 0.
double sumOfSquares (const juce::AudioBuffer<float>& buffer)
{
    auto sum = 0.0;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);

    return sum;
}
} // namespace

// For each bypass, plays the same silent tail twice, once after loud noise and once after silence,
// and compares the energy measured after resuming. Anything the plug-in still held from the noise
// would make the two runs differ.
TEST_F (BundleTest, ResumingFromEitherBypassPlaysNothingFromBefore)
{
    // 10 blocks are 0.1 s, 100 blocks 1 s and 25 blocks 0.25 s.
    constexpr int blockSize = 441;   // 10 ms at 44.1 kHz
    constexpr int noiseBlocks = 10, bypassedBlocks = 100, measuredBlocks = 25;

    struct Case { const char* name; bool hostBypass; };
    const Case cases[] = {
        { "the host's bypass", true },
        { "the product's Bypass", false },
    };

    struct Run { double inputEnergy = 0.0, energyAfterResuming = 0.0; };

    // 0.1 s of loud noise (or of silence), 1 s of silence bypassed, then the first 0.25 s of
    // silence after switching the bypass off again.
    const auto play = [this] (const Case& c, bool noiseFirst)
    {
        Run run;
        auto instance = load (44100.0, blockSize);
        if (instance == nullptr)
            return run;

        // The host's bypass is the instance's bypass parameter; the product's is found by its
        // name. Both runs of a case use the same one.
        auto* bypass = c.hostBypass ? instance->getBypassParameter() : find (*instance, "Bypass");
        auto* noise = find (*instance, "Noise");
        EXPECT_TRUE (bypass != nullptr && noise != nullptr);
        if (bypass == nullptr || noise == nullptr)
            return run;

        // Whatever the start-up preset says, the line noise stays off, so silence in gives the
        // same output in both runs.
        noise->setValueNotifyingHost (0.0f);
        // The product's Bypass is forced off before preparing in both cases, so a start-up preset
        // that turned it on cannot leave the host-bypass case bypassed throughout.
        find (*instance, "Bypass")->setValueNotifyingHost (0.0f);
        instance->prepareToPlay (44100.0, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Fixed seed, so the noise is the same on every run of the test.
        juce::Random random (34);

        for (int block = 0; block < noiseBlocks + bypassedBlocks + measuredBlocks; ++block)
        {
            // Bypass goes on at block 10 and off at block 110; blocks 110 to 134 are measured.
            if (block == noiseBlocks)
                bypass->setValueNotifyingHost (1.0f);
            else if (block == noiseBlocks + bypassedBlocks)
                bypass->setValueNotifyingHost (0.0f);

            buffer.clear();

            if (noiseFirst && block < noiseBlocks)
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 0.9f * (2.0f * random.nextFloat() - 1.0f));

            // This is summed over every block, but only the first 10 blocks can hold noise, so it
            // is the noise's energy, and 0 in the silent run.
            run.inputEnergy += sumOfSquares (buffer);
            instance->processBlock (buffer, midi);

            if (block >= noiseBlocks + bypassedBlocks)
                run.energyAfterResuming += sumOfSquares (buffer);
        }

        instance->releaseResources();
        return run;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto withNoise = play (c, true);
        const auto withoutNoise = play (c, false);

        // Uniform noise at 0.9 has a mean square of 0.27.
        ASSERT_GT (withNoise.inputEnergy, 0.2 * noiseBlocks * blockSize * 2);

        // A remnant of the noise would add to what the engine plays anyway; a millionth of the
        // noise's energy (-60 dB) is inaudible beside it and far below any ghost of it.
        EXPECT_NEAR (withNoise.energyAfterResuming, withoutNoise.energyAfterResuming, 1.0e-6 * withNoise.inputEnergy)
            << "energy after resuming: " << withNoise.energyAfterResuming << " with the noise before, "
            << withoutNoise.energyAfterResuming << " without";
    }
}

// Runs 3 rates times 5 block sizes, each on a fresh instance, feeding at least 8192 samples of the
// sine. With a block of 7, the loop runs 1171 full blocks, which is 8197 samples; with 4096, it
// runs 2.
TEST_F (BundleTest, ProcessesAtEveryRateAndBlockSize)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto blockSize : { 1, 7, 64, 512, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (blockSize));
            auto instance = load (rate, blockSize);
            ASSERT_NE (instance, nullptr);
            instance->prepareToPlay (rate, blockSize);

            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            auto energy = 0.0;

            for (int done = 0; done < 8192; done += blockSize)
            {
                fillWithSignal (buffer, 2, done);
                instance->processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const auto sample = buffer.getSample (ch, i);
                        ASSERT_TRUE (std::isfinite (sample));
                        energy += sample * sample;
                    }
            }

            // The sine in has a mean square of 0.125, about 2048 over 2 channels of 8192 samples,
            // so a threshold of 1 only rules out near-silence.
            EXPECT_GT (energy, 1.0) << "the chorus produces sound";
            instance->releaseResources();
        }
    }
}

// Sets the first eleven parameters to random points on their grids, saves the state, restores it
// into a fresh instance and compares all twelve parameters. Bypass is compared at its start value.
TEST_F (BundleTest, StateRestoredIntoAFreshInstanceGivesEveryParameterBack)
{
    auto source = load();
    ASSERT_NE (source, nullptr);
    juce::Random random (42);

    // Values on each parameter's own grid, as a host or a control would leave them.
    const int gridSteps[] = { 100, 1000, 3990, 1000, 100, 100, 72, 72, 100, 1, 1 };

    // Each value is k / steps with k drawn from 0..steps. In and Out take 72 steps over -36..36,
    // which is 1 dB each; Sensitivity takes 3990 steps over 10..4000, which is 1 Hz each; Rate and
    // Filter take 1000 steps, which is 0.1 %; Double and HighPass take 1 step, so 0 or 1.
    for (int i = 0; i < 11; ++i)
        source->getParameters()[i]->setValueNotifyingHost ((float) random.nextInt (gridSteps[i] + 1)
                                                           / (float) gridSteps[i]);

    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto restored = load();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (source->getParameters()[i]->getName (100));
        // Both the value and its displayed text must match, so a value that drifts by a display
        // step would show.
        EXPECT_NEAR (restored->getParameters()[i]->getValue(), source->getParameters()[i]->getValue(), 1e-6f);
        EXPECT_EQ (restored->getParameters()[i]->getText (restored->getParameters()[i]->getValue(), 100),
                   source->getParameters()[i]->getText (source->getParameters()[i]->getValue(), 100));
    }
}

// Feeds random bytes of several sizes, both bare and wrapped, then expects Depth's 0.25 to survive
// and processing to give only finite samples.
TEST_F (BundleTest, GarbageStateLeavesTheInstanceWorking)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto* depth = find (*instance, "Depth");
    ASSERT_NE (depth, nullptr);
    depth->setValueNotifyingHost (0.25f);

    // Garbage both as the host's whole state and as the plug-in's own part inside a valid host
    // envelope, so it reaches the plug-in's state reader.
    const auto inHostEnvelope = [] (const juce::MemoryBlock& componentState)
    {
        // The wrapper is a VST3PluginState element with an IComponent child holding the bytes in
        // base64, stored in the binary form that copyXmlToBinary writes.
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    };

    juce::Random random (3);
    // The sizes cover empty input, a single byte, exactly the header plus length field, one byte
    // past that, and larger blocks.
    for (const auto size : { 0, 1, 8, 9, 64, 4096 })
    {
        SCOPED_TRACE (size);
        juce::MemoryBlock garbage ((size_t) size);
        random.fillBitsRandomly (garbage.getData(), garbage.getSize());
        // For 8 bytes or more, the first four bytes become the header that copyXmlToBinary writes,
        // so these blocks look like that binary form with a random length field and random content
        // after it.
        if (size >= 8)
            garbage.copyFrom ("VC2!", 0, 4);

        // Each block is given once as the whole state and once inside the wrapper, which makes
        // twelve calls in all.
        instance->setStateInformation (garbage.getData(), size);
        const auto wrapped = inHostEnvelope (garbage);
        instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
    }

    EXPECT_NEAR (depth->getValue(), 0.25f, 1e-6f);

    instance->prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    fillWithSignal (buffer, 2, 0);
    instance->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
}
