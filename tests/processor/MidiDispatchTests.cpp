/*
 * Tests QVRMidiDispatcher, which reads incoming MIDI buffers and turns mapped messages into
 * parameter changes, live-set group steps, scene selections and preset loads, and which also
 * completes MIDI learn. A Rig wires a stub processor, the preset, mapping and live models, and the
 * dispatcher together. It logs preset loads, scene notifications and the parameter values the host
 * hears. Parameter changes and group steps happen during handleMidiEvents, while preset loads,
 * scene selections and storing a learned mapping are queued for the message thread, so tests pump
 * messages before checking. The last tests drive the full processor through its state and MIDI
 * entry points.
 */
#include "processor/QVRMidiDispatcher.h"

#include "BareAudioProcessor.h"
#include "MessagePump.h"
#include "MidiTestSupport.h"
#include "ProcessorTestSupport.h"
#include "TempFolder.h"
#include "processor/SharedConstants.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

using juce::MidiMessage;

namespace
{
// Serves both as the root tag writePreset writes and as the extension of the preset files the
// tests create.
const String presetTag { "testpreset" };

// A learn request uses message kind 0 and number -1. The message that completes learning fills
// both in, as the expected pending mappings show.
QVRMidiMapping learnRequest (int type, const String& data1, int customValue = -1)
{
    return makeMapping (type, 0, data1, customValue, -1);
}

MidiMessage cc (int channel, int controller, int value) { return MidiMessage::controllerEvent (channel, controller, value); }
MidiMessage noteOn (int channel, int note, int velocity) { return MidiMessage::noteOn (channel, note, (juce::uint8) velocity); }
MidiMessage program (int channel, int number) { return MidiMessage::programChange (channel, number); }
// Builds a message straight from bytes, which lets a test send data bytes above 127.
MidiMessage rawMessage (std::initializer_list<juce::uint8> bytes) { return MidiMessage (bytes.begin(), (int) bytes.size()); }

/** Stands in for the product processor: two parameters, and a record of every preset it was asked to load. */
class TestProcessor : public BareAudioProcessor,
                      public juce::PreseteableProcessor
{
public:
    explicit TestProcessor (std::vector<String>& logToUse)
        : log (logToUse)
    {
        // Mix runs from 0 to 1 with a default of 0.25. In runs from -20 to 20 with a default of 0,
        // which normalises to 0.5.
        addParameter (mix = new juce::AudioParameterFloat (juce::ParameterID { "paramMix", 1 }, "Mix", 0.0f, 1.0f, 0.25f));
        addParameter (in = new juce::AudioParameterFloat (juce::ParameterID { "paramIn", 1 }, "In", -20.0f, 20.0f, 0.0f));
    }

    bool acceptsMidi() const override { return true; }

    // Only logs the file name and reports success, so the tests see which preset was asked for and
    // in what order.
    bool loadPresetFile (const File& file, int) override
    {
        log.push_back ("load " + file.getFileName());
        return true;
    }

    std::unique_ptr<juce::XmlElement> createPresetXml() override { return std::make_unique<juce::XmlElement> (presetTag); }
    String getPresetTag() override { return presetTag; }
    const juce::CriticalSection& getPresetLock() const noexcept override { return presetLock; }

    std::vector<String>& log;
    juce::CriticalSection presetLock;
    juce::AudioParameterFloat* mix = nullptr;
    juce::AudioParameterFloat* in = nullptr;
};

/** Stands in for the host: every value it is told about, as it arrives. */
struct HostLog : juce::AudioProcessorListener
{
    // Values are logged in arrival order, so tests see what the host is told and not only what the
    // parameter ends up holding.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float newValue) override { values.push_back (newValue); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<float> values;
};

struct SceneLog : juce::LiveModel::Listener
{
    explicit SceneLog (std::vector<String>& logToUse) : log (logToUse) {}

    void liveSceneSelected (int scene, int group) override
    {
        log.push_back ("scene " + String (scene) + " group " + String (group));
    }

    std::vector<String>& log;
};

/** A processor with its three models and the dispatcher, built like the processor base builds them. */
struct Rig
{
    // The initializer order follows the declaration order, and the dispatcher is built last, after
    // every object it takes a reference to.
    Rig (const File& folder, std::vector<String>& log)
        : processor (log),
          presets (product, maker, "Default", presetTag, &processor, folder.getChildFile ("Presets")),
          mappings (product, maker, "qvrmidi", folder),
          live (product, maker, "qvrliveset", folder),
          sceneLog (log),
          dispatcher (processor, presets, mappings, live)
    {
        live.addListener (&sceneLog);
        processor.addListener (&hostLog);
    }

    // Listeners are removed in the body, before the members they point to are destroyed.
    ~Rig()
    {
        processor.removeListener (&hostLog);
        live.removeListener (&sceneLog);
    }

    void send (const std::vector<MidiMessage>& messages)
    {
        juce::MidiBuffer buffer;

        // Each message is placed at the sample position equal to its index, which keeps the buffer
        // in sending order.
        for (size_t i = 0; i < messages.size(); ++i)
            buffer.addEvent (messages[i], (int) i);

        // The copy is compared after dispatch to show that handleMidiEvents takes no events out of
        // the buffer.
        const juce::MidiBuffer before (buffer);
        dispatcher.handleMidiEvents (buffer);

        EXPECT_EQ (buffer.getNumEvents(), before.getNumEvents()) << "the buffer is left as it was";
    }

    void addMappings (const std::vector<QVRMidiMapping>& list)
    {
        for (const auto& mapping : list)
            mappings.addMapping (mapping);
    }

    TestProcessor processor;
    juce::PresetManagerModel presets;
    juce::QVRMidiMappingsModel mappings;
    juce::LiveModel live;
    SceneLog sceneLog;
    HostLog hostLog;
    juce::QVRMidiDispatcher dispatcher;
};

template <typename Condition>
bool pumpUntil (Condition&& condition)
{
    return pumpMessagesUntil (std::forward<Condition> (condition));
}

/** Delivers what was posted (a change of mappings starts the dispatcher's timer), then waits
    until that timer has certainly run several times. */
void pumpBriefly()
{
    EXPECT_TRUE (pumpPostedMessages());

    // Three ticks of the dispatcher's interval give any queued work several chances to run before
    // the test checks that it did not.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_TRUE (waitForATickOf (juce::QVRMidiDispatcher::pendingWorkIntervalMs));
}

float normalised (const juce::AudioProcessorParameter* parameter)
{
    // getValue returns the normalised 0 to 1 value, which is what every expectation here is
    // written in.
    return parameter->getValue();
}

File writePreset (const File& file)
{
    // The parent folder is created first because replaceWithText does not create missing folders.
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<" + presetTag + "/>");
    return file;
}

class MidiDispatchTest : public ::testing::Test
{
protected:
    TempFolder temp;
    std::vector<String> log;
};

constexpr float mixDefault = 0.25f;
// Worked example: (0 - (-20)) / (20 - (-20)) = 20 / 40 = 0.5.
constexpr float inDefault = 0.5f; // 0 dB of -20..20 dB, normalised
} // namespace

TEST_F (MidiDispatchTest, ParameterMappings)
{
    struct Case
    {
        const char* name;
        std::vector<QVRMidiMapping> mappings;
        std::vector<MidiMessage> messages;
        float expectedMix;
        float expectedIn;
    };

    // A parameter mapping for paramMix on controller 7 with no fixed value (-1), so the message's
    // value is used.
    const auto mixOn7 = makeMapping (1, 1, "paramMix", -1, 7);

    // Controller values and velocities are scaled by 126, so 63 gives 63/126 = 0.5, 126 gives 1,
    // and 127 is held at 1. A fixed value of zero or more replaces the message value and is held
    // to 0 to 1, so 5 gives 1 and -7 gives 0. When two mappings match one message, only the later
    // one acts. Velocity 0, note-off, program changes on a parameter mapping, mapping types 0 and
    // 4, and unmapped or non-controller messages change nothing.
    const Case cases[] {
        { "controller 63 gives one half", { mixOn7 }, { cc (1, 7, 63) }, 63.0f / 126.0f, inDefault },
        { "controller 126 gives the top", { mixOn7 }, { cc (1, 7, 126) }, 1.0f, inDefault },
        { "controller 127 is held at the top", { mixOn7 }, { cc (1, 7, 127) }, 1.0f, inDefault },
        { "controller 0 gives the bottom", { mixOn7 }, { cc (1, 7, 0) }, 0.0f, inDefault },
        { "another controller number", { mixOn7 }, { cc (1, 8, 100) }, mixDefault, inDefault },
        { "later mapping wins", { makeMapping (1, 1, "paramIn", -1, 7), mixOn7 }, { cc (1, 7, 126) }, 1.0f, inDefault },
        { "later mapping wins, reversed", { mixOn7, makeMapping (1, 1, "paramIn", -1, 7) }, { cc (1, 7, 0) }, mixDefault, 0.0f },
        { "note-on velocity", { makeMapping (1, 3, "paramMix", -1, 60) }, { noteOn (1, 60, 63) }, 0.5f, inDefault },
        { "note-on velocity 127 is held at the top", { makeMapping (1, 3, "paramMix", -1, 60) }, { noteOn (1, 60, 127) }, 1.0f, inDefault },
        { "note-on velocity 0 does nothing", { makeMapping (1, 3, "paramMix", -1, 60) }, { noteOn (1, 60, 0) }, mixDefault, inDefault },
        { "note-off does nothing", { makeMapping (1, 3, "paramMix", -1, 60) }, { MidiMessage::noteOff (1, 60, (juce::uint8) 90) }, mixDefault, inDefault },
        { "fixed value 0", { makeMapping (1, 1, "paramMix", 0, 7) }, { cc (1, 7, 100) }, 0.0f, inDefault },
        { "fixed value 1", { makeMapping (1, 1, "paramMix", 1, 7) }, { cc (1, 7, 3) }, 1.0f, inDefault },
        { "fixed value above the range", { makeMapping (1, 1, "paramMix", 5, 7) }, { cc (1, 7, 3) }, 1.0f, inDefault },
        { "fixed value below the range", { makeMapping (1, 1, "paramMix", -7, 7) }, { cc (1, 7, 90) }, 0.0f, inDefault },
        { "unknown parameter ID", { makeMapping (1, 1, "paramNothing", -1, 7) }, { cc (1, 7, 100) }, mixDefault, inDefault },
        { "note mapping ignores a controller", { makeMapping (1, 3, "paramMix", -1, 7) }, { cc (1, 7, 100) }, mixDefault, inDefault },
        { "program-change mapping of type 1", { makeMapping (1, 2, "paramMix", -1, 7) }, { program (1, 7) }, mixDefault, inDefault },
        { "type 0 mapping", { makeMapping (0, 1, "paramMix", -1, 7) }, { cc (1, 7, 100) }, mixDefault, inDefault },
        { "type 4 mapping", { makeMapping (4, 1, "paramMix", -1, 7) }, { cc (1, 7, 100) }, mixDefault, inDefault },
        { "poly aftertouch is not a controller", { mixOn7 }, { MidiMessage::aftertouchChange (1, 7, 100) }, mixDefault, inDefault },
        { "channel pressure and pitch bend", { mixOn7 }, { MidiMessage::channelPressureChange (1, 7), MidiMessage::pitchWheel (1, 7) }, mixDefault, inDefault },
        { "other controllers and system messages", { mixOn7 }, { MidiMessage::allNotesOff (1), MidiMessage::midiClock(), MidiMessage::createSysExMessage ("\x07\x07", 2) }, mixDefault, inDefault },
        { "each message in order", { mixOn7 }, { cc (1, 7, 126), cc (1, 7, 63) }, 0.5f, inDefault },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (temp.get(), log);
        rig.addMappings (c.mappings);
        rig.send (c.messages);

        // EXPECT_FLOAT_EQ allows for the rounding in 63/126.
        EXPECT_FLOAT_EQ (normalised (rig.processor.mix), c.expectedMix);
        EXPECT_FLOAT_EQ (normalised (rig.processor.in), c.expectedIn);

        // The parameter would clamp on its own; the host hears the value as it was passed on.
        for (const auto value : rig.hostLog.values)
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << value;

        // Only one parameter changes per case, so the last value the host heard must be that one.
        // When neither changes, the host must hear nothing at all.
        if (c.expectedMix != mixDefault || c.expectedIn != inDefault)
        {
            ASSERT_FALSE (rig.hostLog.values.empty());
            EXPECT_FLOAT_EQ (rig.hostLog.values.back(), c.expectedMix != mixDefault ? c.expectedMix : c.expectedIn);
        }
        else
        {
            EXPECT_TRUE (rig.hostLog.values.empty());
        }
    }
}

TEST_F (MidiDispatchTest, EveryChannelIsTreatedAlike)
{
    // MIDI channels run from 1 to 16, and none of the mappings in this test pins a channel.
    for (int channel = 1; channel <= 16; ++channel)
    {
        SCOPED_TRACE (channel);
        Rig rig (temp.get(), log);
        rig.addMappings ({ makeMapping (1, 1, "paramMix", -1, 7), makeMapping (1, 3, "paramIn", -1, 60),
                           makeMapping (2, 2, "liveNextGroup", -1, 3) });

        // The note-on with velocity 0 comes before velocity 63 to show that the zero is ignored
        // and the second sets In to 63/126 = 0.5. Program change 3 steps the browsed group from 0
        // to 1.
        rig.send ({ cc (channel, 7, 126), noteOn (channel, 60, 0), noteOn (channel, 60, 63), program (channel, 3) });

        EXPECT_FLOAT_EQ (normalised (rig.processor.mix), 1.0f);
        EXPECT_FLOAT_EQ (normalised (rig.processor.in), 0.5f);
        EXPECT_EQ (rig.live.browseGroup.load(), 1);
    }
}

TEST_F (MidiDispatchTest, GroupSteppingActsAtOnce)
{
    const auto preset = writePreset (temp / "Presets/A.testpreset");

    struct Case
    {
        const char* name;
        QVRMidiMapping mapping;
        MidiMessage message;
        int startGroup;
        int expectedGroup, expectedScene;
    };

    // Group 2 scene 4 is active. Any matching message steps the group at once, including
    // controller value 0 and velocity 1, but a note-on with velocity 0 and a misspelt action name
    // do not. Landing on group 2 shows scene 4, and leaving it shows -1.
    const Case cases[] {
        { "previous at group 0 stays", makeMapping (2, 1, "livePrevGroup", -1, 20), cc (1, 20, 1), 0, 0, -1 },
        { "next at group 9 stays", makeMapping (2, 1, "liveNextGroup", -1, 21), cc (1, 21, 1), 9, 9, -1 },
        { "next onto the active group shows its scene", makeMapping (2, 3, "liveNextGroup", -1, 40), noteOn (1, 40, 1), 1, 2, 4 },
        { "previous onto the active group", makeMapping (2, 2, "livePrevGroup", -1, 5), program (1, 5), 3, 2, 4 },
        { "next off the active group", makeMapping (2, 1, "liveNextGroup", -1, 21), cc (1, 21, 0), 2, 3, -1 },
        { "unknown action name", makeMapping (2, 1, "liveNextgroup", -1, 21), cc (1, 21, 1), 5, 5, -1 },
        { "note-on velocity 0", makeMapping (2, 3, "liveNextGroup", -1, 40), noteOn (1, 40, 0), 5, 5, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (temp.get(), log);
        rig.live.groups[2]->scenes[4]->presetFile = preset;
        rig.live.selectScene (2, 4, false, false);
        rig.live.browseGroup = c.startGroup;
        rig.live.browseScene = -1;
        rig.addMappings ({ c.mapping });

        rig.send ({ c.message });

        EXPECT_EQ (rig.live.browseGroup.load(), c.expectedGroup);
        EXPECT_EQ (rig.live.browseScene.load(), c.expectedScene);
        EXPECT_EQ (rig.live.activeGroup.load(), 2) << "stepping selects nothing";
        EXPECT_EQ (rig.live.activeScene.load(), 4);
    }

    // Pumping after every case shows that stepping queued no preset load either.
    pumpBriefly();
    EXPECT_TRUE (log.empty()) << "stepping loads nothing";
}

TEST_F (MidiDispatchTest, PresetLoadsAndSceneSelectionsRunLaterOnTheMessageThread)
{
    const auto presetA = writePreset (temp / "Presets/A.testpreset");
    const auto presetB = writePreset (temp / "Presets/B.testpreset");

    struct Case
    {
        const char* name;
        QVRMidiMapping mapping;
        MidiMessage message;
        std::vector<String> expectedLog;
    };

    // Type 3 loads the preset named by the mapping only for a note-on and only for an existing
    // absolute path. The "liveScene" action uses the fourth argument as the scene within browsed
    // group 1: scene 2 and scene 5 have presets, scene 3 has none, and -1 and 6 are out of range.
    const Case cases[] {
        { "note-on loads a preset", makeMapping (3, 3, presetA.getFullPathName(), -1, 36), noteOn (2, 36, 5), { "load A.testpreset" } },
        { "missing preset", makeMapping (3, 3, (temp / "Presets/None.testpreset").getFullPathName(), -1, 36), noteOn (1, 36, 5), {} },
        { "relative preset path", makeMapping (3, 3, "Presets/A.testpreset", -1, 36), noteOn (1, 36, 5), {} },
        { "controller mapping of type 3", makeMapping (3, 1, presetA.getFullPathName(), -1, 36), cc (1, 36, 5), {} },
        { "program-change mapping of type 3", makeMapping (3, 2, presetA.getFullPathName(), -1, 36), program (1, 36), {} },
        { "scene of the browsed group", makeMapping (2, 1, "liveScene", 2, 64), cc (1, 64, 127), { "scene 2 group 1" } },
        { "scene by program change", makeMapping (2, 2, "liveScene", 5, 9), program (16, 9), { "scene 5 group 1" } },
        { "scene -1 selects nothing", makeMapping (2, 1, "liveScene", -1, 64), cc (1, 64, 2), {} },
        { "scene without a preset file", makeMapping (2, 1, "liveScene", 3, 64), cc (1, 64, 2), {} },
        { "scene index out of range", makeMapping (2, 1, "liveScene", 6, 64), cc (1, 64, 2), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        log.clear();
        Rig rig (temp.get(), log);
        rig.live.groups[1]->scenes[2]->presetFile = presetA;
        rig.live.groups[1]->scenes[5]->presetFile = presetB;
        rig.live.browseGroup = 1;
        rig.addMappings ({ c.mapping });

        rig.send ({ c.message });
        // An empty log straight after send shows the work was queued and not run during dispatch.
        EXPECT_TRUE (log.empty()) << "nothing runs on the calling thread";

        // Cases that expect nothing cannot wait for a condition, so they pump for a fixed time
        // instead.
        if (c.expectedLog.empty())
            pumpBriefly();
        else
            EXPECT_TRUE (pumpUntil ([&] { return log.size() >= c.expectedLog.size(); }));

        EXPECT_EQ (log, c.expectedLog);
    }
}

TEST_F (MidiDispatchTest, SceneSelectionUsesTheGroupBrowsedWhenItRuns)
{
    const auto preset = writePreset (temp / "Presets/A.testpreset");
    Rig rig (temp.get(), log);
    rig.live.groups[6]->scenes[1]->presetFile = preset;
    rig.addMappings ({ makeMapping (2, 1, "liveScene", 1, 64) });

    rig.send ({ cc (1, 64, 127) });
    // browseGroup changes after dispatch but before the queued selection runs, and the result
    // names group 6, so the group is read when the work runs.
    rig.live.browseGroup = 6;

    EXPECT_TRUE (pumpUntil ([&] { return ! log.empty(); }));
    EXPECT_EQ (log, std::vector<String> { "scene 1 group 6" });
    EXPECT_EQ (rig.live.activeGroup.load(), 6);
    EXPECT_EQ (rig.live.activeScene.load(), 1);
}

TEST_F (MidiDispatchTest, QueuedWorkForADestroyedProcessorDoesNothing)
{
    const auto preset = writePreset (temp / "Presets/A.testpreset");

    {
        // The rig is destroyed with a learned message, a preset load and a scene selection still
        // queued, while log lives on in the fixture.
        Rig rig (temp.get(), log);
        rig.live.groups[0]->scenes[0]->presetFile = preset;
        rig.addMappings ({ makeMapping (3, 3, preset.getFullPathName(), -1, 36), makeMapping (2, 1, "liveScene", 0, 64) });
        rig.dispatcher.armLearn (learnRequest (1, "paramMix"));
        rig.send ({ cc (1, 10, 3), noteOn (1, 36, 100), cc (1, 64, 127) });
    }

    // Pumping after the rig is gone shows the queued work finds nothing to act on and logs
    // nothing.
    pumpBriefly();
    EXPECT_TRUE (log.empty());
}

TEST_F (MidiDispatchTest, LearningCompletesFromTheFirstSuitableMessage)
{
    struct Case
    {
        const char* name;
        QVRMidiMapping request;
        std::vector<MidiMessage> messages;
        QVRMidiMapping expectedPending;
    };

    // Learning takes the first controller or note-on with a nonzero velocity. A program change is
    // taken only for a live-set request of type 2, and other messages are passed over. A note-on
    // stores its velocity as lastValue, while a controller keeps the lastValue of the request, as
    // with 1000. The channel is not recorded: channel 16 teaches the same mapping as channel 1.
    // Raw bytes 200 and 255 are stored unchanged.
    const Case cases[] {
        { "note-on records its velocity", learnRequest (1, "paramMix"), { noteOn (5, 61, 99) },
          [] { auto m = makeMapping (1, 3, "paramMix", -1, 61); m.lastValue = 99; return m; }() },
        { "controller", learnRequest (1, "paramIn"), { cc (16, 20, 64) }, makeMapping (1, 1, "paramIn", -1, 20) },
        { "program change for a live-set action", learnRequest (2, "liveScene", 3), { program (1, 9) },
          makeMapping (2, 2, "liveScene", 3, 9) },
        { "program change waits while learning a parameter", learnRequest (1, "paramMix"), { program (1, 9), cc (1, 11, 0) },
          makeMapping (1, 1, "paramMix", -1, 11) },
        { "program change waits while learning a preset", learnRequest (3, "/p/A.testpreset"), { program (1, 9), noteOn (1, 50, 1) },
          [] { auto m = makeMapping (3, 3, "/p/A.testpreset", -1, 50); m.lastValue = 1; return m; }() },
        { "velocity 0 waits", learnRequest (1, "paramMix"), { noteOn (1, 60, 0), cc (1, 12, 0) }, makeMapping (1, 1, "paramMix", -1, 12) },
        { "other messages wait", learnRequest (2, "liveNextGroup"),
          { MidiMessage::noteOff (1, 60), MidiMessage::pitchWheel (1, 100), MidiMessage::aftertouchChange (1, 3, 3), noteOn (1, 70, 70) },
          [] { auto m = makeMapping (2, 3, "liveNextGroup", -1, 70); m.lastValue = 70; return m; }() },
        { "controller keeps the requested last value", [] { auto m = learnRequest (1, "paramMix"); m.lastValue = 1000; return m; }(),
          { cc (1, 4, 90) }, [] { auto m = makeMapping (1, 1, "paramMix", -1, 4); m.lastValue = 1000; return m; }() },
        { "data bytes above 127 are kept whole", learnRequest (1, "paramMix"), { rawMessage ({ 0x9f, 200, 255 }) },
          [] { auto m = makeMapping (1, 3, "paramMix", -1, 200); m.lastValue = 255; return m; }() },
        { "only the first message teaches", learnRequest (1, "paramMix"), { cc (1, 1, 0), cc (1, 2, 0), noteOn (1, 3, 3) },
          makeMapping (1, 1, "paramMix", -1, 1) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (temp.get(), log);
        rig.dispatcher.armLearn (c.request);
        EXPECT_TRUE (rig.dispatcher.midiLearnActive.load());

        rig.send (c.messages);
        // The pending mapping is readable right after send, before any message is pumped.
        EXPECT_EQ (rig.dispatcher.getPendingMapping(), c.expectedPending) << "known to the editor at once";

        // Storing the learned mapping is queued, so the test pumps until the model holds it.
        ASSERT_TRUE (pumpUntil ([&] { return rig.mappings.getNumMappings() == 1; }));
        EXPECT_FALSE (rig.dispatcher.midiLearnActive.load());

        // The stored copy has lastValue reset to -1, while the pending copy keeps the learned
        // value.
        auto expectedStored = c.expectedPending;
        expectedStored.lastValue = -1;
        EXPECT_EQ (rig.mappings.getMappings(), juce::QVRMidiMappingsModel::MappingList { expectedStored });
        EXPECT_EQ (rig.dispatcher.getPendingMapping(), c.expectedPending) << "kept for the editor after learning";
    }
}

TEST_F (MidiDispatchTest, ProgramChangeWhileLearningAParameterKeepsLearnArmed)
{
    Rig rig (temp.get(), log);
    rig.dispatcher.armLearn (learnRequest (1, "paramMix"));
    // A program change is not suitable for a parameter request, so learning stays armed and
    // nothing is stored.
    rig.send ({ program (1, 9) });
    pumpBriefly();

    EXPECT_TRUE (rig.dispatcher.midiLearnActive.load());
    EXPECT_EQ (rig.mappings.getNumMappings(), 0);
    // The pending mapping still equals the request because no message completed it.
    EXPECT_EQ (rig.dispatcher.getPendingMapping(), learnRequest (1, "paramMix"));
}

TEST_F (MidiDispatchTest, TheRestOfTheBufferUsesTheNewMapping)
{
    Rig rig (temp.get(), log);
    rig.addMappings ({ makeMapping (1, 1, "paramIn", -1, 7) });
    rig.dispatcher.armLearn (learnRequest (1, "paramMix"));

    // Controller 7 value 0 teaches paramMix and sets nothing. Value 63 then matches both the older
    // paramIn mapping and the learned one, and the newest wins, so Mix becomes 63/126 = 0.5 and In
    // stays at its default.
    rig.send ({ cc (1, 7, 0), cc (1, 7, 63) });

    EXPECT_FLOAT_EQ (normalised (rig.processor.mix), 0.5f) << "the learned mapping is the newest";
    EXPECT_FLOAT_EQ (normalised (rig.processor.in), inDefault) << "the learning message itself sets nothing";

    // The learned mapping acts on channel 2 too, before the queued store has run.
    rig.send ({ cc (2, 7, 126) });
    EXPECT_FLOAT_EQ (normalised (rig.processor.mix), 1.0f) << "and stays so before and after it is stored";
    // Once stored, the model holds the paramIn mapping and the learned one, and the learned one
    // still wins.
    ASSERT_TRUE (pumpUntil ([&] { return rig.mappings.getNumMappings() == 2; }));
    rig.send ({ cc (2, 7, 0) });
    EXPECT_FLOAT_EQ (normalised (rig.processor.mix), 0.0f);
    EXPECT_FLOAT_EQ (normalised (rig.processor.in), inDefault);
}

TEST_F (MidiDispatchTest, CancelledLearnTeachesNothing)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::QVRMidiDispatcher&)> cancel;
    };

    // Calling cancelLearn and writing false to the atomic flag must both stop learning.
    const Case cases[] {
        { "cancelLearn", [] (juce::QVRMidiDispatcher& d) { d.cancelLearn(); } },
        { "the editor clears the flag", [] (juce::QVRMidiDispatcher& d) { d.midiLearnActive = false; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (temp.get(), log);
        rig.dispatcher.armLearn (learnRequest (1, "paramMix"));
        c.cancel (rig.dispatcher);

        rig.send ({ cc (1, 7, 63), noteOn (1, 60, 60) });
        pumpBriefly();

        EXPECT_FALSE (rig.dispatcher.midiLearnActive.load());
        EXPECT_EQ (rig.mappings.getNumMappings(), 0);
        // Cancelling keeps the request as the pending mapping, with nothing learned into it.
        EXPECT_EQ (rig.dispatcher.getPendingMapping(), learnRequest (1, "paramMix"));
    }
}

TEST_F (MidiDispatchTest, ArmingAgainStoresTheMappingLearnedBefore)
{
    Rig rig (temp.get(), log);
    rig.dispatcher.armLearn (learnRequest (1, "paramMix"));
    rig.send ({ cc (1, 7, 1) });
    // Re-arming before the first learned mapping is stored must not lose it.
    rig.dispatcher.armLearn (learnRequest (1, "paramIn"));
    rig.send ({ cc (1, 8, 1) });

    ASSERT_TRUE (pumpUntil ([&] { return rig.mappings.getNumMappings() == 2; }));
    // Both mappings are stored, in the order they were learned.
    EXPECT_EQ (rig.mappings.getMappings(),
               (juce::QVRMidiMappingsModel::MappingList { makeMapping (1, 1, "paramMix", -1, 7),
                                                           makeMapping (1, 1, "paramIn", -1, 8) }));
}

TEST_F (MidiDispatchTest, FloodedQueueDropsTheOverflowWithoutHarm)
{
    const auto preset = writePreset (temp / "Presets/A.testpreset");
    Rig rig (temp.get(), log);
    rig.live.groups[0]->scenes[0]->presetFile = preset;
    rig.addMappings ({ makeMapping (2, 1, "liveScene", 0, 64) });

    // Three times the queue's limit of identical scene selections overfills the queue within one
    // buffer.
    std::vector<MidiMessage> flood (juce::QVRMidiDispatcher::maximumQueuedActions * 3, cc (1, 64, 1));
    rig.send (flood);

    EXPECT_TRUE (pumpUntil ([&] { return ! log.empty(); }));
    pumpBriefly();
    // Exactly one notification shows that the overflow was dropped and that the queued repeats of
    // the same selection added nothing.
    EXPECT_EQ (log, std::vector<String> { "scene 0 group 0" }) << "the first selection acts, the repeats change nothing";
}

// Run under ThreadSanitizer too: MIDI arrives on its own thread while another thread reloads the
// mapping file and reads the models, and the message thread arms learning and runs the queued work.
TEST_F (MidiDispatchTest, DispatchRacesWithReloadsReadsAndLearning)
{
    const auto preset = writePreset (temp / "Presets/A.testpreset");
    const auto mappingFile = temp / "MIDI/Default.qvrmidi";

    {
        // The writer lives in its own scope and saves five mappings, one per action kind used
        // below, before the rig reads the file.
        juce::QVRMidiMappingsModel writer (product, maker, "qvrmidi", temp.get());
        writer.addMapping (makeMapping (1, 1, "paramMix", -1, 7));
        writer.addMapping (makeMapping (2, 1, "liveNextGroup", -1, 20));
        writer.addMapping (makeMapping (2, 1, "livePrevGroup", -1, 21));
        writer.addMapping (makeMapping (2, 1, "liveScene", 0, 22));
        writer.addMapping (makeMapping (3, 3, preset.getFullPathName(), -1, 36));
        ASSERT_TRUE (writer.saveToFile (mappingFile));
    }

    Rig rig (temp.get(), log);
    rig.live.groups[0]->scenes[0]->presetFile = preset;
    // The rig's mapping model starts from the same five mappings that the reader thread keeps
    // reloading.
    rig.mappings.reloadFromFile (mappingFile);

    constexpr int rounds = 3000;
    std::atomic<int> midiRounds { 0 };
    std::atomic<bool> readerDone { false };

    std::thread midiThread ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            juce::MidiBuffer buffer;
            // Each round sends a Mix controller with a cycling value and one of controllers 20 to
            // 22, which are next group, previous group and scene 0. It also sends note 36 or 37, a
            // preset load or nothing, and an unmapped controller from 100 to 119.
            buffer.addEvent (cc (1, 7, i % 128), 0);
            buffer.addEvent (cc (1, 20 + i % 3, 1), 1);
            buffer.addEvent (noteOn (1, 36 + i % 2, 10), 2);
            buffer.addEvent (cc (1, 100 + i % 20, 5), 3);
            rig.dispatcher.handleMidiEvents (buffer);
            // Publishing the round count after each buffer tells the main loop when MIDI has
            // finished.
            midiRounds = i + 1;
        }
    });

    std::thread readerThread ([&]
    {
        for (int i = 0; i < 300; ++i)
        {
            rig.mappings.reloadFromFile (mappingFile);
            const auto list = rig.mappings.getMappings();
            // Reloads run while learned mappings are added, and every snapshot read in between
            // must still hold at least the five from the file.
            EXPECT_GE (list.size(), 5u);
            EXPECT_FALSE (rig.mappings.toValueTree().getChild (0).getNumChildren() == 0);
            const auto pending = rig.dispatcher.getPendingMapping();
            // The only request ever armed is for paramIn, so the pending mapping is either still
            // empty or names paramIn.
            EXPECT_TRUE (pending.data1.isEmpty() || pending.data1 == "paramIn");
            // Group steps race with these reads, yet every read must find the browsed group in
            // range.
            EXPECT_TRUE (juce::isPositiveAndBelow (rig.live.browseGroup.load(), juce::LiveModel::numGroups));
            EXPECT_GE (rig.live.browseScene.load(), -1);
        }

        readerDone = true;
    });

    int arms = 0;

    // The main thread acts as the message thread: whenever learning has finished it arms it again,
    // then pumps messages for a short time.
    while (midiRounds.load() < rounds || ! readerDone.load())
    {
        if (! rig.dispatcher.midiLearnActive.load())
        {
            rig.dispatcher.armLearn (learnRequest (1, "paramIn"));
            ++arms;
        }

        pumpMessagesFor (1);
    }

    midiThread.join();
    readerThread.join();
    // After both threads have joined, a final pump runs any work still queued before the counts
    // are checked.
    pumpBriefly();

    EXPECT_GT (arms, 0);
    EXPECT_GE (rig.mappings.getNumMappings(), 5);
    // Each arm adds at most one learned mapping to the five from the file.
    EXPECT_LE (rig.mappings.getNumMappings(), 5 + arms);
    EXPECT_EQ (rig.mappings.getNumReplacedListsPending(), 0u) << "no replaced list is left once readers are gone";
    // Only two kinds of queued work can act here: loading preset A and selecting scene 0 of group
    // 0.
    EXPECT_TRUE (std::all_of (log.begin(), log.end(), [] (const String& entry)
                              { return entry == "load A.testpreset" || entry == "scene 0 group 0"; }));
}

//==============================================================================
namespace
{
/** The processor's state with one additional-data key replaced. */
juce::MemoryBlock stateWithKey (NorvessaOndrelAudioProcessor& processor, const String& key, const String& value)
{
    // The state is turned into XML, the child whose id is the additional-data key gets the new
    // attribute, and the XML is turned back into a state block. The child is expected to exist in
    // the state.
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    xml->getChildByAttribute ("id", QVR::StateKeys::additionalData)->setAttribute (key, value);
    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    return changed;
}

File writeMappingFile (const File& file, const juce::QVRMidiMappingsModel::MappingList& list)
{
    // The writer's folder is the file's parent, and saveToFile writes the exact path given.
    juce::QVRMidiMappingsModel writer (product, maker, "qvrmidi", file.getParentDirectory());

    for (const auto& mapping : list)
        writer.addMapping (mapping);

    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (writer.saveToFile (file));
    return file;
}

/** Makes a folder the working folder for the life of the guard. */
struct WorkingFolder
{
    explicit WorkingFolder (const File& folder) { folder.setAsCurrentWorkingDirectory(); }
    ~WorkingFolder() { previous.setAsCurrentWorkingDirectory(); }

    // Member initialisers run before the constructor body, so the old working folder is recorded
    // before it is changed.
    const File previous = File::getCurrentWorkingDirectory();
};
} // namespace

TEST (ProcessorMidi, RepeatedStateRestoresLeaveOneCopyOfEachMapping)
{
    ProcessorFixture fixture;
    const auto file = writeMappingFile (fixture.root / "Mappings/Set.qvrmidi",
                                        { makeMapping (1, 1, "paramMix", -1, 7), makeMapping (2, 2, "liveScene", 1, 3) });

    auto source = fixture.makeProcessor();
    source->midiMappingsModel->loadFromFile (file);
    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto target = fixture.makeProcessor();

    // Twenty restores on each processor, including the source restoring its own state, must leave
    // exactly the two mappings, the same current file and no replaced lists pending.
    for (int i = 0; i < 20; ++i)
    {
        target->setStateInformation (state.getData(), (int) state.getSize());
        source->setStateInformation (state.getData(), (int) state.getSize());
    }

    for (auto* processor : { source.get(), target.get() })
    {
        EXPECT_EQ (processor->midiMappingsModel->getMappings(),
                   (juce::QVRMidiMappingsModel::MappingList { makeMapping (1, 1, "paramMix", -1, 7),
                                                               makeMapping (2, 2, "liveScene", 1, 3) }));
        EXPECT_EQ (processor->midiMappingsModel->currentFile, file);
        EXPECT_EQ (processor->midiMappingsModel->getNumReplacedListsPending(), 0u);
    }
}

TEST (ProcessorMidi, StatePathsThatAreNotPlainAbsoluteFilesAreMissing)
{
    ProcessorFixture fixture;
    const auto file = writeMappingFile (fixture.root / "MIDI/Set.qvrmidi", { makeMapping (1, 1, "paramMix", -1, 7) });
    const auto pipe = fixture.root / "MIDI/Pipe.qvrmidi";
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // Were the relative path read against the working folder, it would name the real file.
    const WorkingFolder workingFolder (fixture.root.get());
    // The relative paths really do resolve from the working folder, so a passing case means the
    // loader refused the path and did not just fail to find it.
    ASSERT_TRUE (File::getCurrentWorkingDirectory().getChildFile ("MIDI/Set.qvrmidi").existsAsFile());

    struct Case
    {
        const char* name;
        String path;
    };

    // Each path is either not absolute or not a regular file, and restoring it must leave no
    // mappings and no current file.
    const Case cases[] {
        { "relative", "MIDI/Set.qvrmidi" },
        { "dot relative", "./MIDI/Set.qvrmidi" },
        { "home shorthand", "~/MIDI/Set.qvrmidi" },
        { "named pipe", pipe.getFullPathName() },
        { "folder", (fixture.root / "MIDI").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = fixture.makeProcessor();
        // Only the mapping-file key is replaced, so the rest of the state is what the processor
        // itself produced.
        const auto state = stateWithKey (*processor, QVR::StateKeys::midiMappingsFile, c.path);
        processor->setStateInformation (state.getData(), (int) state.getSize());

        EXPECT_EQ (processor->midiMappingsModel->getNumMappings(), 0);
        EXPECT_EQ (processor->midiMappingsModel->currentFile, File());
    }
}

TEST (ProcessorMidi, MidiSceneSelectionLoadsTheScenePreset)
{
    ProcessorFixture fixture;
    auto processor = fixture.makeProcessor();
    const auto preset = fixture.folders.presetsFolder.getChildFile ("User/Scene." + processor->presetModel->presetExtension);
    preset.getParentDirectory().createDirectory();
    // The preset sets paramMix to 40, which is checked once the load has run.
    ASSERT_TRUE (preset.replaceWithText ("<norvessa_ondrel><PARAM id=\"paramMix\" value=\"40\"/></norvessa_ondrel>"));

    processor->liveModel->groups[4]->scenes[3]->presetFile = preset;
    processor->liveModel->browseGroup = 4;
    // Note 48 selects scene 3 of browsed group 4.
    processor->midiMappingsModel->addMapping (makeMapping (2, 3, "liveScene", 3, 48));

    juce::MidiBuffer buffer;
    buffer.addEvent (noteOn (1, 48, 100), 0);
    // The selection goes through the processor's own MIDI entry point and is queued, so the test
    // pumps until presetPath names the scene's preset.
    processor->handleMidiEvents (buffer);

    ASSERT_TRUE (pumpUntil ([&] { return processor->presetPath == preset.getFullPathName(); }));
    EXPECT_EQ (processor->presetModel->currentPresetFile, preset);
    EXPECT_EQ (processor->liveModel->activeGroup.load(), 4);
    EXPECT_EQ (processor->liveModel->activeScene.load(), 3);
    EXPECT_FLOAT_EQ (parameterValue (*processor, ondrel::ParameterIDs::mix), 40.0f);
}

TEST (ProcessorMidi, WorkQueuedForADestroyedProcessorDoesNothing)
{
    ProcessorFixture fixture;

    {
        auto processor = fixture.makeProcessor();
        const auto preset = fixture.folders.presetsFolder.getChildFile ("User/P." + processor->presetModel->presetExtension);
        preset.getParentDirectory().createDirectory();
        ASSERT_TRUE (preset.replaceWithText ("<norvessa_ondrel/>"));

        processor->liveModel->groups[0]->scenes[0]->presetFile = preset;
        processor->midiMappingsModel->addMapping (makeMapping (2, 1, "liveScene", 0, 1));
        processor->midiMappingsModel->addMapping (makeMapping (3, 3, preset.getFullPathName(), -1, 2));
        // Adding mappings posts work, so pumping first lets it settle before the MIDI arrives.
        pumpBriefly();

        juce::MidiBuffer buffer;
        buffer.addEvent (cc (1, 1, 1), 0);
        buffer.addEvent (noteOn (1, 2, 1), 1);
        // This queues a scene selection and a preset load just before the processor is destroyed
        // at the end of the scope.
        processor->handleMidiEvents (buffer);
    }

    // The queued work runs after destruction and must act on nothing.
    pumpBriefly();
    SUCCEED() << "nothing ran on the destroyed processor (the sanitizer builds would report it)";
}
