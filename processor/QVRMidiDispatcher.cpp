/*
 * Turns MIDI from the audio thread into mapped actions or into the completion of a MIDI learn, and
 * finishes the work that cannot run there on a message-thread timer. The learn phase, the learned
 * signal and number, and a generation counter share one atomic 64-bit word. The mapping being
 * learned lives in a separately published arm record. Preset loads and scene selections pass
 * through a single-slot-per-action FIFO. Each timer tick stores a completed learn into the
 * mappings model, runs the queued actions, and then reclaims replaced mapping lists and arm
 * records.
 */
#include "processor/QVRMidiDispatcher.h"

#include "processor/QVRXmlFile.h"

namespace juce
{

namespace
{
// A 7-bit data byte is divided by this, so 63 gives 0.5 and 126 gives 1.0, while 127 gives about
// 1.008 and is clamped in setParameter.
constexpr double midiValueScale = 126.0;
} // namespace

//==============================================================================
// Layout: phase in bits 0-3, signal in 4-7, number in 8-15, lastValue + 1 in 16-31, generation in 32-63.
// A data byte read from a buffer is below 256, so every field fits.
uint64 QVRMidiDispatcher::LearnState::pack() const noexcept
{
    // lastValue is stored plus one so that -1 packs as 0 and unpacks back to -1.
    return ((uint64) phase & 0xf)
         | (((uint64) signal & 0xf) << 4)
         | (((uint64) number & 0xff) << 8)
         | (((uint64) (lastValue + 1) & 0xffff) << 16)
         | ((uint64) generation << 32);
}

QVRMidiDispatcher::LearnState QVRMidiDispatcher::LearnState::unpack (uint64 word) noexcept
{
    LearnState state;
    state.phase = (Phase) (word & 0xf);
    state.signal = (int) ((word >> 4) & 0xf);
    state.number = (int) ((word >> 8) & 0xff);
    state.lastValue = (int) ((word >> 16) & 0xffff) - 1;
    state.generation = (uint32) (word >> 32);
    return state;
}

//==============================================================================
QVRMidiDispatcher::QVRMidiDispatcher (AudioProcessor& processorToUse,
                                      PresetManagerModel& presetsToUse,
                                      QVRMidiMappingsModel& mappingsToUse,
                                      LiveModel& liveToUse)
    : processor (processorToUse),
      presets (presetsToUse),
      mappings (mappingsToUse),
      live (liveToUse)
{
    // Registration lets mappingsChanged start the timer once the first mapping arrives.
    mappings.addListener (this);

    if (mappings.getNumMappings() > 0)
        startTimer (pendingWorkIntervalMs);
}

QVRMidiDispatcher::~QVRMidiDispatcher()
{
    // Queued actions are dropped with the queue: none can run once the processor is going.
    stopTimer();
    mappings.removeListener (this);
}

//==============================================================================
void QVRMidiDispatcher::handleMidiEvents (MidiBuffer& midiMessages)
{
    // Both snapshots are read once per buffer, so every message in it is judged against the same
    // list and arm record.
    const auto list = mappings.readMappings();
    const auto arm = armRecord.read();

    for (const auto metadata : midiMessages)
        handleMessage (metadata.data, metadata.numBytes, *list, *arm);
}

void QVRMidiDispatcher::handleMessage (const uint8* data,
                                       int numBytes,
                                       const QVRMidiMappingsModel::MappingList& list,
                                       const ArmRecord& arm)
{
    // A message needs at least a status byte and a number byte to match anything.
    if (data == nullptr || numBytes < 2)
        return;

    const auto state = LearnState::unpack (learnWord.load());
    // The generation check keeps a message read against an older arm record from completing a
    // newer learn.
    const bool learning = midiLearnActive.load() && state.phase == Phase::armed && state.generation == arm.generation;
    const auto kind = data[0] & 0xf0;
    const int number = data[1];

    // A note-on with velocity 0 counts as a note-off and is ignored.
    if (kind == 0x90 && numBytes >= 3 && data[2] != 0)
    {
        const int velocity = data[2];

        if (learning)
        {
            // A learned note-on records its velocity as lastValue, and getPendingMapping later
            // reports it.
            tryCompleteLearn (arm, QVRMidiMapping::noteOn, number, velocity);
            return;
        }

        if (const auto* mapping = findMapping (list, arm, QVRMidiMapping::noteOn, number))
        {
            // The preset path in data1 is only queued here; the timer loads it on the message
            // thread.
            if (mapping->type == QVRMidiMapping::loadPreset)
                queue (ActionKind::loadPreset, -1, mapping->data1);
            else if (mapping->type == QVRMidiMapping::liveAction)
                runLiveAction (*mapping);
            else if (mapping->type == QVRMidiMapping::setParameter)
                setParameter (*mapping, velocity);
        }
    }
    else if (kind == 0xb0 && numBytes >= 3)
    {
        if (learning)
        {
            tryCompleteLearn (arm, QVRMidiMapping::controller, number, QVRMidiMapping::unset);
            return;
        }

        if (const auto* mapping = findMapping (list, arm, QVRMidiMapping::controller, number))
        {
            // Controllers never load presets; only live actions and parameter changes are
            // dispatched.
            if (mapping->type == QVRMidiMapping::liveAction)
                runLiveAction (*mapping);
            else if (mapping->type == QVRMidiMapping::setParameter)
                setParameter (*mapping, data[2]);
        }
    }
    else if (kind == 0xc0)
    {
        if (learning)
        {
            // Only live-set actions are learned from program changes; anything else waits for the next message.
            if (arm.mapping.type == QVRMidiMapping::liveAction)
                tryCompleteLearn (arm, QVRMidiMapping::programChange, number, QVRMidiMapping::unset);

            return;
        }

        if (const auto* mapping = findMapping (list, arm, QVRMidiMapping::programChange, number))
            if (mapping->type == QVRMidiMapping::liveAction)
                runLiveAction (*mapping);
    }
}

bool QVRMidiDispatcher::tryCompleteLearn (const ArmRecord& arm, int signal, int number, int lastValue)
{
    // The expected word is built with only phase and generation set, exactly as armLearn builds
    // the word it stores, so the packed values match bit for bit.
    LearnState armed;
    armed.phase = Phase::armed;
    armed.generation = arm.generation;

    LearnState learned;
    learned.phase = Phase::learned;
    learned.signal = signal;
    learned.number = number;
    learned.lastValue = lastValue;
    learned.generation = arm.generation;

    // Fails only when the editor cancelled or re-armed meanwhile; then this message teaches nothing.
    auto expected = armed.pack();
    return learnWord.compare_exchange_strong (expected, learned.pack());
}

const QVRMidiMapping* QVRMidiDispatcher::findMapping (const QVRMidiMappingsModel::MappingList& list,
                                                      const ArmRecord& arm,
                                                      int signal,
                                                      int number) const noexcept
{
    // A mapping learned moments ago is the newest one until the message thread has stored it.
    const auto state = LearnState::unpack (learnWord.load());

    // A just-learned mapping answers before the list, so it works even before storeLearnedMapping
    // adds it.
    if (state.phase == Phase::learned && state.generation == arm.generation
        && state.signal == signal && state.number == number)
        return &arm.mapping;

    // Searching from the end means the most recently added mapping wins when several share a
    // signal and number.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->signal == signal && it->number == number)
            return &*it;

    return nullptr;
}

void QVRMidiDispatcher::setParameter (const QVRMidiMapping& mapping, int dataByte) const
{
    // With no fixed value, a controller value of 63 sets the parameter to 0.5.
    const auto value = mapping.custom_value == QVRMidiMapping::unset ? (double) dataByte / midiValueScale
                                                                     : (double) mapping.custom_value;

    // The parameters are searched linearly, and only the first one with the mapped ID is set.
    for (auto* parameter : processor.getParameters())
    {
        if (auto* withId = dynamic_cast<AudioProcessorParameterWithID*> (parameter))
        {
            if (withId->paramID == mapping.data1)
            {
                // 127 / 126 lies above the top of the range, and a stored fixed value may be anything.
                withId->setValueNotifyingHost ((float) jlimit (0.0, 1.0, value));
                return;
            }
        }
    }
}

void QVRMidiDispatcher::runLiveAction (const QVRMidiMapping& mapping)
{
    if (mapping.data1 == "liveScene")
    {
        // A negative scene number selects nothing.
        if (mapping.custom_value >= 0)
            queue (ActionKind::selectScene, mapping.custom_value, {});
    }
    else if (mapping.data1 == "livePrevGroup")
    {
        // Group stepping runs directly on the audio thread, unlike scene selection, which is
        // queued.
        live.stepBrowseGroup (-1);
    }
    else if (mapping.data1 == "liveNextGroup")
    {
        live.stepBrowseGroup (1);
    }
}

void QVRMidiDispatcher::queue (ActionKind kind, int scene, const String& presetPath) noexcept
{
    // When the FIFO is full, the action is dropped.
    const auto scope = actionFifo.write (1);

    if (scope.blockSize1 == 0)
        return;

    // The slot's text was emptied on the message thread, so this assignment only shares presetPath.
    auto& slot = queuedActions[(size_t) scope.startIndex1];
    slot.kind = kind;
    slot.scene = scene;
    slot.presetPath = presetPath;
}

//==============================================================================
void QVRMidiDispatcher::armLearn (const QVRMidiMapping& mapping)
{
    // A learn completed under the previous arm is stored before the arm record is replaced,
    // because getPendingMapping reads that record.
    storeLearnedMapping();

    // The new generation makes a compare-exchange or a message still bound to the old arm fail.
    const auto generation = LearnState::unpack (learnWord.load()).generation + 1;

    // The record is published before the word says armed. An audio thread that reads the old
    // record with the new word sees mismatched generations and does not learn.
    armRecord.update ([&mapping, generation] (const ArmRecord&)
                      {
                          auto next = std::make_unique<ArmRecord>();
                          next->mapping = mapping;
                          next->generation = generation;
                          return std::unique_ptr<const ArmRecord> (std::move (next));
                      });

    LearnState armed;
    armed.phase = Phase::armed;
    armed.generation = generation;
    learnWord.store (armed.pack());
    midiLearnActive = true;

    if (! isTimerRunning())
        startTimer (pendingWorkIntervalMs);
}

void QVRMidiDispatcher::cancelLearn()
{
    // The compare-exchange only leaves the armed phase. A result that was learned meanwhile stays,
    // to be stored on the next tick.
    midiLearnActive = false;

    auto state = LearnState::unpack (learnWord.load());

    if (state.phase == Phase::armed)
    {
        auto expected = state.pack();
        state.phase = Phase::idle;
        learnWord.compare_exchange_strong (expected, state.pack());
    }
}

QVRMidiMapping QVRMidiDispatcher::getPendingMapping() const
{
    const auto arm = armRecord.read();
    const auto state = LearnState::unpack (learnWord.load());
    auto mapping = arm->mapping;

    // The stored phase still reports the learned signal and number, so the editor can show what
    // was just learned.
    if ((state.phase == Phase::learned || state.phase == Phase::stored) && state.generation == arm->generation)
    {
        mapping.signal = state.signal;
        mapping.number = state.number;

        // Only a note-on brings a value to record.
        if (state.signal == QVRMidiMapping::noteOn)
            mapping.lastValue = state.lastValue;
    }

    return mapping;
}

//==============================================================================
void QVRMidiDispatcher::timerCallback()
{
    handlePendingWork();
}

void QVRMidiDispatcher::mappingsChanged()
{
    // Without mappings or an armed learn, dispatch never queues anything, so no timer need run.
    if (! isTimerRunning() && mappings.getNumMappings() > 0)
        startTimer (pendingWorkIntervalMs);
}

void QVRMidiDispatcher::handlePendingWork()
{
    // The learned mapping is stored before reclaiming, since reading it relies on the current arm
    // record.
    storeLearnedMapping();
    runQueuedActions();
    mappings.reclaimReplacedLists();
    armRecord.reclaim();
}

void QVRMidiDispatcher::storeLearnedMapping()
{
    auto state = LearnState::unpack (learnWord.load());

    if (state.phase != Phase::learned)
        return;

    auto mapping = getPendingMapping();
    // The velocity seen while learning is not kept in the stored mapping.
    mapping.lastValue = QVRMidiMapping::unset;
    mappings.addMapping (mapping);

    // Only this thread leaves the learned phase, so the stored state follows the mapping into the model.
    state.phase = Phase::stored;
    // The stored word keeps its generation, so getPendingMapping still matches it until the next
    // arm.
    learnWord.store (state.pack());

    midiLearnActive = false;
}

void QVRMidiDispatcher::runQueuedActions()
{
    for (;;)
    {
        QueuedAction action;

        {
            const auto scope = actionFifo.read (1);

            if (scope.blockSize1 == 0)
                return;

            auto& slot = queuedActions[(size_t) scope.startIndex1];
            // The copy is taken while the slot is still held, and the slot's text is emptied
            // before the scope releases it back to the audio thread.
            action = slot;
            slot.presetPath = String();  // so the audio thread never releases the last copy of a text
        }

        if (action.kind == ActionKind::loadPreset)
        {
            const auto file = QVRXmlFile::fileFromStatePath (action.presetPath);

            if (file != File())
                presets.loadPreset (file, false);
        }
        else
        {
            // The scene is selected in the group currently being browsed, which stepBrowseGroup
            // may have changed.
            live.selectScene (live.browseGroup.load(), action.scene, true, false);
        }
    }
}

} // namespace juce
