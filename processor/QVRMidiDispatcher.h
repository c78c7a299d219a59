#pragma once

#include "processor/LiveModel.h"
#include "processor/PresetManagerModel.h"
#include "processor/QVRMidiMappingsModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace juce
{

/** Turns incoming MIDI into parameter changes, live-set actions and preset loads through the
    mapping model, and completes MIDI learn.

    handleMidiEvents may run on the audio thread: it takes no lock, allocates and frees nothing, and
    never calls into the message thread. What must happen there (preset loads, scene selections,
    storing a learned mapping in the model) is queued in a fixed FIFO and done by this object's
    timer on the message thread, so nothing queued can outlive the dispatcher. The timer starts
    only once there is something to dispatch or learn. handleMidiEvents must not be called on two
    threads at once.
*/
class QVRMidiDispatcher : private Timer,
                          private QVRMidiMappingsModel::Listener
{
public:
    QVRMidiDispatcher (AudioProcessor& processor,
                       PresetManagerModel& presets,
                       QVRMidiMappingsModel& mappings,
                       LiveModel& live);
    ~QVRMidiDispatcher() override;

    /** Learns from or dispatches every note-on, controller and program change; the buffer is left as it is. */
    void handleMidiEvents (MidiBuffer& midiMessages);

    /** Message thread: the next suitable message completes a copy of this mapping and adds it to the model. */
    void armLearn (const QVRMidiMapping& mapping);

    /** Message thread. */
    void cancelLearn();

    /** The mapping being learned, with the message that completed it once learning is done; any thread. */
    QVRMidiMapping getPendingMapping() const;

    /** Message thread: runs the queued preset loads and scene selections and stores a learned mapping.
        The timer calls it every few milliseconds.
    */
    void handlePendingWork();

    /** True while learn is armed; the editor shows its learn overlay meanwhile. Written on the message thread. */
    std::atomic<bool> midiLearnActive { false };

    /** Preset loads and scene selections that can wait for the message thread at once; more are dropped. */
    static constexpr int maximumQueuedActions = 64;

    static constexpr int pendingWorkIntervalMs = 10;

private:
    enum class Phase : uint32 { idle, armed, learned, stored };

    /** The learn progress in one word, so the audio thread can claim completion with one exchange. */
    struct LearnState
    {
        Phase phase = Phase::idle;
        int signal = 0;
        int number = QVRMidiMapping::unset;
        int lastValue = QVRMidiMapping::unset;
        uint32 generation = 0;

        uint64 pack() const noexcept;
        static LearnState unpack (uint64 word) noexcept;
    };

    /** The armed mapping, immutable once published; generation ties it to its LearnState. */
    struct ArmRecord
    {
        QVRMidiMapping mapping;
        uint32 generation = 0;
    };

    enum class ActionKind { loadPreset, selectScene };

    struct QueuedAction
    {
        ActionKind kind = ActionKind::loadPreset;
        int scene = -1;
        String presetPath;
    };

    void timerCallback() override;
    void mappingsChanged() override;

    void handleMessage (const uint8* data, int numBytes, const QVRMidiMappingsModel::MappingList& list, const ArmRecord& arm);
    bool tryCompleteLearn (const ArmRecord& arm, int signal, int number, int lastValue);
    const QVRMidiMapping* findMapping (const QVRMidiMappingsModel::MappingList& list, const ArmRecord& arm,
                                       int signal, int number) const noexcept;
    void setParameter (const QVRMidiMapping& mapping, int dataByte) const;
    void runLiveAction (const QVRMidiMapping& mapping);
    void queue (ActionKind kind, int scene, const String& presetPath) noexcept;

    void runQueuedActions();
    void storeLearnedMapping();

    AudioProcessor& processor;
    PresetManagerModel& presets;
    QVRMidiMappingsModel& mappings;
    LiveModel& live;

    QVRSnapshotCell<ArmRecord> armRecord { std::make_unique<const ArmRecord>() };
    std::atomic<uint64> learnWord { LearnState().pack() };

    AbstractFifo actionFifo { maximumQueuedActions + 1 };
    std::array<QueuedAction, (size_t) maximumQueuedActions + 1> queuedActions {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRMidiDispatcher)
};

} // namespace juce
