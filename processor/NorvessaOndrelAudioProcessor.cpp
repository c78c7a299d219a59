/*
 * Builds the product's parameters, maps each one's value onto the chorus engine's settings and
 * generators, and runs the engine over host blocks. Construction sizes the display, creates and
 * listens to the parameters, loads the start-up preset, then writes the engine's start values.
 * Every path that changes parameter values ends in applyParameter: a single listener call, a
 * restored host state or a loaded preset file. Processing runs the engine in pieces no longer than
 * its display buffer and pushes each piece's display audio to the editor while one is visible.
 */
#include "processor/NorvessaOndrelAudioProcessor.h"

#include "processor/SharedConstants.h"

#include <cmath>
#include <utility>

namespace
{
namespace ids = ondrel::ParameterIDs;

/** Every parameter, in the order of creation and of listener registration. */
const juce::String* const allParameterIds[] = {
    &ids::depth, &ids::rate, &ids::sensitivity, &ids::filter, &ids::noise, &ids::smooth,
    &ids::in, &ids::out, &ids::mix, &ids::doubleMode, &ids::highPass, &ids::bypass,
};

struct FloatParameterRow
{
    // Held by reference to the namespace's ID string, not copied.
    const juce::String& id;
    const char* name;
    float minimum, maximum, interval, defaultValue;
    const char* label;
};

float clampTo (float value, float low, float high)
{
    return juce::jmax (low, juce::jmin (value, high));
}

/** Rate's 0..100 onto 0.1..8 Hz for the lower half and 8..100 Hz for the upper half. */
float rateHzFor (float v)
{
    // The two halves meet at the midpoint: 50 gives 8 Hz from either branch, 25 gives 4.05 Hz, 75
    // gives 54 Hz and 100 gives 100 Hz.
    return v <= 50.0f ? v / 50.0f * 7.9f + 0.1f
                      : (v - 50.0f) / 50.0f * 92.0f + 8.0f;
}

/** Filter's 0..100 onto the envelope amount, gentle over the first quarter. */
float envelopeAmountFor (float v)
{
    const auto x = v / 100.0f;
    // 25 gives 5 from either branch, 50 gives about 36.7, and 100 gives 0.75 * 1.2666667 * 100 +
    // 5, about 100.
    return x <= 0.25f ? x * 4.0f * 5.0f
                      : (x - 0.25f) * 1.2666667f * 100.0f + 5.0f;
}
} // namespace

//==============================================================================
NorvessaOndrelAudioProcessor::NorvessaOndrelAudioProcessor (const juce::QVRModelFolders& folders)
    : QVRAudioProcessorBase (BusesProperties()
                                 .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                 .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                             ondrel::productName,
                             ondrel::makerName,
                             folders)
{
    // Sized to blockSize at construction, so the display has room before any host calls
    // prepareToPlay.
    engine.prepareDisplay (blockSize);
    createParameters();

    // Set before loadStartupPreset below, which loads through this model.
    presetModel->presetExtension = "norvessa";
    presetModel->defaultPresetName = "Init";

    // The preset loads first, so the start values written next include its parameter values.
    loadStartupPreset();
    writeEngineStartValues();
}

NorvessaOndrelAudioProcessor::~NorvessaOndrelAudioProcessor()
{
    // Before the engine goes: the tree state's flush on the message thread reaches it through
    // the parameter listener.
    excludeMessageThread();
}

void NorvessaOndrelAudioProcessor::createParameters()
{
    const FloatParameterRow floats[] = {
        { ids::depth,       "Depth",       0.0f,   100.0f,  1.0f, 50.0f,  "%" },
        { ids::rate,        "Rate",        0.0f,   100.0f,  0.1f, 50.0f,  "%" },
        { ids::sensitivity, "Sensitivity", 10.0f,  4000.0f, 1.0f, 10.0f,  "Hz" },
        { ids::filter,      "Filter",      0.0f,   100.0f,  0.1f, 50.0f,  "%" },
        { ids::noise,       "Noise",       0.0f,   100.0f,  1.0f, 0.0f,   "%" },
        { ids::smooth,      "Smooth",      0.0f,   100.0f,  1.0f, 50.0f,  "%" },
        { ids::in,          "In",          -36.0f, 36.0f,   1.0f, 0.0f,   "dB" },
        { ids::out,         "Out",         -36.0f, 36.0f,   1.0f, 0.0f,   "dB" },
        { ids::mix,         "Mix",         0.0f,   100.0f,  1.0f, 100.0f, "%" },
    };

    for (const auto& row : floats)
        parameterTree.createAndAddParameter (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { row.id, 1 },
            row.name,
            juce::NormalisableRange<float> { row.minimum, row.maximum, row.interval },
            row.defaultValue,
            juce::AudioParameterFloatAttributes().withLabel (row.label)));

    for (const auto& [id, name] : { std::pair { ids::doubleMode, "Double" },
                                    std::pair { ids::highPass, "HighPass" },
                                    std::pair { ids::bypass, "Bypass" } })
        parameterTree.createAndAddParameter (
            std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, false));

    parameterTree.state = juce::ValueTree (ondrel::presetTag);

    // Registered only after all twelve parameters exist, in allParameterIds order.
    for (const auto* id : allParameterIds)
        parameterTree.addParameterListener (*id, this);
}

void NorvessaOndrelAudioProcessor::loadStartupPreset()
{
    const auto file = presetModel->getPresetsFolder().getChildFile ("Factory").getChildFile (startupPresetName);
    presetModel->loadPreset (file, false);
}

void NorvessaOndrelAudioProcessor::writeEngineStartValues()
{
    // applyParameter maps no parameter onto these three, so applyAllParameters below leaves them
    // as written here.
    engine.phaseOffset = 0x80000000u;
    engine.settings.generatorLink = 0.0f;
    engine.settings.phaseOffsetDeg = 180.0f;

    // Every other start value is what the parameters say, whether they hold their defaults or
    // the start-up preset's values.
    applyAllParameters();
}

//==============================================================================
void NorvessaOndrelAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    QVRAudioProcessorBase::prepareToPlay (newSampleRate, maximumExpectedSamplesPerBlock);

    // Sized here, on the host's preparing thread, so the audio thread never allocates for it.
    if (maximumExpectedSamplesPerBlock > engine.getDisplayCapacity())
        engine.prepareDisplay (maximumExpectedSamplesPerBlock);
}

void NorvessaOndrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // With the bypass parameter on, the input passes through without the engine, and the next
    // processed block resets the engine.
    if (bypass.load (std::memory_order_relaxed))
    {
        passThrough (buffer);
        engineHeldOver = true;
        return;
    }

    // With no channels the block is left alone, and a pending reset waits for a block that runs.
    if (getTotalNumInputChannels() <= 0 || getTotalNumOutputChannels() <= 0)
        return;

    // The reset happens once, on the first processed block after any bypass.
    if (std::exchange (engineHeldOver, false))
        engine.reset();

    // A host block longer than the display was prepared for runs as several engine blocks,
    // each handed to the display on its own, so nothing is allocated here.
    const auto numSamples = buffer.getNumSamples();
    // At least 1, so the loop still advances with zero capacity. For example, 1000 samples with a
    // capacity of 512 run as 512 and then 488.
    const auto chunk = juce::jmax (1, engine.getDisplayCapacity());
    auto start = 0;

    do
    {
        // The do-while runs once even for an empty block, with length 0, so the display is still
        // pushed.
        const auto length = juce::jmin (chunk, numSamples - start);
        processEngine (buffer, start, length);
        start += length;
    }
    while (start < numSamples);
}

void NorvessaOndrelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    QVRAudioProcessorBase::processBlockBypassed (buffer, midi);
    // Host-side bypass marks the engine held over too, as the bypass parameter does.
    engineHeldOver = true;
}

void NorvessaOndrelAudioProcessor::processEngine (juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    engine.beginBlock (numSamples);

    const auto numInputs = getTotalNumInputChannels();
    // Never more outputs than the buffer has channels.
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    // An empty host block has no sample to point at; the display still gets its empty buffer.
    if (numSamples > 0)
    {
        if (numOutputs == 1)
        {
            engine.processMono (buffer.getReadPointer (0, start), buffer.getWritePointer (0, start), numSamples);
        }
        else
        {
            const auto* inLeft = buffer.getReadPointer (0, start);
            // A single input feeds both of the engine's inputs.
            const auto* inRight = numInputs >= 2 ? buffer.getReadPointer (1, start) : inLeft;
            engine.processStereo (inLeft, inRight,
                                  buffer.getWritePointer (0, start), buffer.getWritePointer (1, start),
                                  numSamples);
        }
    }

    // Skipped while no editor is visible.
    if (editorVisible.load (std::memory_order_relaxed))
        displayHandOff.push (engine.getDisplayBuffer());
}

//==============================================================================
juce::String NorvessaOndrelAudioProcessor::getPresetTag()
{
    return ondrel::presetTag;
}

void NorvessaOndrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The base restores the tree first, then every restored value reaches the engine in one pass.
    QVRAudioProcessorBase::setStateInformation (data, sizeInBytes);
    applyAllParameters();
}

bool NorvessaOndrelAudioProcessor::loadPresetFile (const juce::File& file, int mode)
{
    // Applied whether or not the load succeeded; the base's result is returned unchanged.
    const auto loaded = QVRAudioProcessorBase::loadPresetFile (file, mode);
    applyAllParameters();
    return loaded;
}

void NorvessaOndrelAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    QVRAudioProcessorBase::parameterChanged (parameterID, newValue);

    // The engine keeps its previous value rather than take one that could poison it.
    if (std::isfinite (newValue))
        applyParameter (parameterID, newValue);
}

void NorvessaOndrelAudioProcessor::applyAllParameters()
{
    // Raw values are in each parameter's own units, for example 50 for half Depth, which is what
    // applyParameter expects.
    for (const auto* id : allParameterIds)
        applyParameter (*id, parameterTree.getRawParameterValue (*id)->load());
}

void NorvessaOndrelAudioProcessor::applyParameter (const juce::String& id, float v)
{
    auto& settings = engine.settings;

    const auto forBothGenerators = [this] (auto write)
    {
        write (engine.generator1);
        write (engine.generator2);
    };

    if (id == ids::depth)
    {
        // Percent into 0..1, so 50 gives 0.5.
        settings.depth = clampTo (v / 100.0f, 0.0f, 1.0f);
        forBothGenerators ([v] (PitchGenerator& g) { g.depth = v / 100.0f; });
    }
    else if (id == ids::rate)
    {
        const auto hz = rateHzFor (v);
        settings.rateHz = clampTo (hz, 1.0f, 100.0f);
        // Both generators step at the mapped frequency; 75 gives 54 Hz.
        forBothGenerators ([hz] (PitchGenerator& g) { g.increment = PitchGenerator::incrementForFrequency (hz); });
    }
    else if (id == ids::sensitivity)
    {
        settings.envelopeMinHz = clampTo (v, 0.0f, 4000.0f);
    }
    else if (id == ids::filter)
    {
        // Filter at 50 gives about 0.367.
        settings.envelopeAmount = clampTo (envelopeAmountFor (v) / 100.0f, 0.0f, 1.0f);
    }
    else if (id == ids::noise)
    {
        const auto amount = v / 100.0f;
        settings.noise = clampTo (amount, 0.0f, 1.0f);
        // Square law: Noise at 50 gives 0.5 * 0.5 * 0.01 = 0.0025, and at 100 it gives 0.01.
        engine.line1.noiseAmplitude = amount * amount * 0.01f;
        engine.line2.noiseAmplitude = amount * amount * 0.01f;
    }
    else if (id == ids::smooth)
    {
        const auto amount = v / 100.0f;
        settings.smooth = clampTo (amount, 0.0f, 1.0f);
        // One coefficient, computed once, is shared by both generators.
        const auto coefficient = PitchGenerator::smoothingForAmount (amount);
        forBothGenerators ([coefficient] (PitchGenerator& g) { g.smoothing = coefficient; });
    }
    else if (id == ids::doubleMode)
    {
        // The bool parameter arrives as 0 or 1.
        settings.doubleMode = clampTo (v, 0.0f, 1.0f);
    }
    else if (id == ids::in)
    {
        settings.inputDb = clampTo (v, -18.0f, 18.0f);
        // The gain target doubles every 6 dB: +6 gives 2 and -12 gives 0.25.
        engine.inputGainTarget = std::pow (2.0f, v / 6.0f);
    }
    else if (id == ids::out)
    {
        settings.outputDb = clampTo (v, -18.0f, 18.0f);
        engine.outputGainTarget = std::pow (2.0f, v / 6.0f);
    }
    else if (id == ids::mix)
    {
        settings.mix = clampTo (v / 100.0f, 0.0f, 1.0f);
    }
    else if (id == ids::highPass)
    {
        // Off gives 19.8 Hz and any nonzero value 150 Hz, on every high-pass filter, with damping
        // cleared.
        const auto cutoff = v == 0.0f ? 19.8f : 150.0f;

        for (auto& filter : engine.highPass)
        {
            filter.damping = 0.0f;
            filter.cutoffHz = cutoff;
        }
    }
    else if (id == ids::bypass)
    {
        // Any nonzero value bypasses.
        bypass = v != 0.0f;
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Uses the default folders, as the constructor's argument defaults allow.
    return new NorvessaOndrelAudioProcessor();
}
