#pragma once

#include "engine/ChorusEngine.h"
#include "processor/DisplayHandOff.h"
#include "processor/QVRAudioProcessorBase.h"

/** The product's processor: its buses, the chorus engine, the twelve parameters and their
    mapping onto the engine, the start-up preset and the display hand-off to the editor.
*/
class NorvessaOndrelAudioProcessor : public QVRAudioProcessorBase
{
public:
    explicit NorvessaOndrelAudioProcessor (const juce::QVRModelFolders& folders = {});
    ~NorvessaOndrelAudioProcessor() override;

    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    void reset() override {}

    /** A new product editor, owned by the caller; defined beside the editor. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    juce::String getPresetTag() override;

    void setStateInformation (const void* data, int sizeInBytes) override;
    bool loadPresetFile (const juce::File& file, int mode) override;

    std::atomic<bool> bypass { false };   // written by the parameter listener on any thread
    DisplayHandOff displayHandOff;
    ChorusEngine engine;

    static constexpr const char* startupPresetName = "Driftwater.norvessa";

private:
    void createParameters();
    void loadStartupPreset();
    void writeEngineStartValues();

    /** Writes one parameter's value, in its own units, into the engine. */
    void applyParameter (const juce::String& parameterID, float value);

    /** Brings every parameter's current value into the engine, so it plays what the parameters say. */
    void applyAllParameters();

    void processEngine (juce::AudioBuffer<float>& buffer, int start, int numSamples);

    // Audio thread only. Set by every block that either bypass passes through: the engine
    // stood still meanwhile, so what its delay lines hold is from before, and the next block it
    // runs starts it from silence instead of playing that.
    bool engineHeldOver = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NorvessaOndrelAudioProcessor)
};
