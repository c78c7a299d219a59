#pragma once

#include "processor/LiveModel.h"
#include "processor/MessageThreadExclusion.h"
#include "processor/PresetManagerModel.h"
#include "processor/PreseteableProcessor.h"
#include "processor/QVRMidiDispatcher.h"
#include "processor/QVRMidiMappingsModel.h"
#include "processor/QVRModelFolders.h"
#include "processor/UndoTransactionPerChange.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The framework's processor base: owns the parameter tree and the preset, MIDI-mapping and
    live-set models, answers the host's questions about buses, programs and MIDI, passes audio
    through while the host bypasses the plug-in, and exchanges the plug-in state with the host.
    Processing, the parameters, the editor and the preset tag are the product's.

    A host may destroy it on any thread: the most-derived destructor calls
    `excludeMessageThread()` first, so nothing of it runs on the message thread meanwhile.
*/
class QVRAudioProcessorBase : private juce::MessageThreadExclusion,
                              public juce::AudioProcessor,
                              public juce::AudioProcessorValueTreeState::Listener,
                              public juce::PreseteableProcessor,
                              private juce::LiveModel::Listener
{
public:
    QVRAudioProcessorBase (const BusesProperties& buses,
                           const juce::String& productName,
                           const juce::String& makerName,
                           const juce::QVRModelFolders& folders);
    ~QVRAudioProcessorBase() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    virtual void handleMidiEvents (juce::MidiBuffer& midiMessages);
    virtual void storeAdditionalData (juce::ValueTree additionalData);
    virtual void restoreAdditionalData (juce::ValueTree additionalData);
    virtual void inputCalibrationRequested() {}
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    std::unique_ptr<juce::XmlElement> createPresetXml() override;
    bool loadPresetFile (const juce::File& file, int mode) override;
    virtual void presetStateLoading (juce::ValueTree presetTree);
    virtual void presetFileLoaded (const juce::String& presetFilePath, juce::ValueTree additionalData);
    virtual void tempoChanged (double bpm);
    void liveSceneSelected (int scene, int group) override;
    virtual void setInputMode (int mode);

    /** The first child of `tree` whose "id" is `id`, appended as a new "PARAM" child when missing. */
    static juce::ValueTree getOrCreateChildWithId (const juce::String& id, juce::ValueTree& tree);

    /** Copies input 0 to output 1 for a mono-in, stereo-out layout and clears outputs without input. */
    void passThrough (juce::AudioBuffer<float>& buffer) const noexcept;

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameterTree; }

    const juce::CriticalSection& getPresetLock() const noexcept override { return presetLock; }

    //==============================================================================
    juce::String presetPath;                       // state thread and message thread, under presetLock
    std::atomic<bool> editorVisible { false };     // written on the message thread, read on the audio thread
    double sampleRate = 44100.0;
    int blockSize = 1024;

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameterTree { *this, &undoManager };

    /** The folders this processor was built with; the editor keeps its settings file where
        the models keep theirs, so a test that redirects one redirects all.
    */
    const juce::QVRModelFolders modelFolders;

    const std::unique_ptr<juce::PresetManagerModel> presetModel;
    const std::unique_ptr<juce::QVRMidiMappingsModel> midiMappingsModel;
    const std::unique_ptr<juce::LiveModel> liveModel;

    /** Learn state and mapping dispatch; its `midiLearnActive` and pending mapping are what the editor arms. */
    juce::QVRMidiDispatcher midiDispatcher;

    int guiLastView = -1;
    int inputMode = 1;
    bool liveSetsEnabled = false;
    bool midiMappingsEnabled = false;

protected:
    using juce::MessageThreadExclusion::excludeMessageThread;

    /** Brings a parameter tree read from a state or a preset into range before it replaces ours:
        values that are not finite fall back to the parameter's default, others are clamped.
    */
    void sanitiseParameterValues (juce::ValueTree& tree) const;

private:
    /** Serialises state calls with preset loads, renames and overwrites (see getPresetLock). */
    juce::CriticalSection presetLock;

    juce::UndoTransactionPerChange undoTransactionPerChange { parameterTree.state, undoManager };

    void replaceParameterTree (const juce::ValueTree& newTree);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRAudioProcessorBase)
};
