#include "MessagePump.h"
#include "TemporaryHome.h"
#include "processor/SharedConstants.h"
#include "tools/host/BundleHost.h"
#include "tools/host/Vst3ComponentHost.h"

#include <gtest/gtest.h>

namespace
{
// Steinberg::Vst::kParamValuesChanged.
constexpr int paramValuesChanged = 1 << 2;

/** A component state saved by the bundle: Depth 80, Mix 50, Double on, the rest at their
    defaults. A host keeps its own presets of the plug-in as exactly such states. */
juce::MemoryBlock savedPreset()
{
    juce::MemoryBlock chunk;
    EXPECT_TRUE (juce::File (ONDREL_SOURCE_DIR "/tests/host/fixtures/component-chunk.bin").loadFileAsData (chunk));
    return chunk;
}

struct ExpectedValue
{
    const char* title;
    const juce::String& id;
    double plain;
    double normalised; // Depth and Mix run linearly from 0 to 100 %
};

const ExpectedValue presetValues[] = {
    { "Depth", ondrel::ParameterIDs::depth, 80.0, 0.8 },
    { "Mix", ondrel::ParameterIDs::mix, 50.0, 0.5 },
    { "Double", ondrel::ParameterIDs::doubleMode, 1.0, 1.0 },
};

/** The value of a parameter in the processor block at the start of a component state. */
double valueInState (const juce::MemoryBlock& state, const juce::String& id)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (xml != nullptr)
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == id)
                return param->getDoubleAttribute ("value", -1.0);

    return -1.0;
}

struct Case
{
    const char* name;
    const char* hostName;
    bool editorOpen;
    bool toldInsideTheCall; // on the host's thread, before setComponentState returns
};

// Ardour 7.3 holds a lock across its preset load that its restartComponent takes again: told
// inside the call on its own thread, it waits on itself for good. With the editor open the
// plug-in's messages run on the host's thread through its run loop; without, on the plug-in's
// own message thread. Other hosts are told inside the call, as they always were.
const Case cases[] = {
    { "Ardour, editor closed", "Ardour", false, false },
    { "Ardour, editor open", "Ardour", true, false },
    { "another host, editor closed", "Ondrel component host", false, true },
    { "another host, editor open", "Ondrel component host", true, true },
};
} // namespace

TEST (HostPresetLoad, TheHostIsToldOfTheNewValuesAndArdourOnlyOnceItsCallHasReturned)
{
    TemporaryHome home;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ondrel::Vst3ComponentHost host (c.hostName);
        juce::String error;
        ASSERT_TRUE (host.load (ondrel::getBuiltBundle(), error)) << error;

        if (c.editorOpen)
        {
            ASSERT_TRUE (host.openEditor());
        }

        const auto defaultDepth = host.getParameter ("Depth");
        ASSERT_TRUE (defaultDepth.has_value());
        ASSERT_NEAR (*defaultDepth, 0.5, 1.0e-6);

        ASSERT_TRUE (host.loadComponentState (savedPreset()));

        const auto hostThread = std::this_thread::get_id();
        const auto told = [&]
        {
            for (const auto& r : host.getRestarts())
                if ((r.flags & paramValuesChanged) != 0)
                    return true;

            return false;
        };

        EXPECT_TRUE (pumpMessagesUntil (told)) << "the host was never told that the parameter values changed";

        auto toldInsideTheCall = false;

        for (const auto& r : host.getRestarts())
        {
            toldInsideTheCall = toldInsideTheCall || (r.duringSetComponentState && r.thread == hostThread);

            if (c.editorOpen)
            {
                EXPECT_EQ (r.thread, hostThread) << "a restart came off the host's thread";
            }
        }

        EXPECT_EQ (toldInsideTheCall, c.toldInsideTheCall);

        const auto saved = host.getComponentState();

        for (const auto& v : presetValues)
        {
            SCOPED_TRACE (v.title);
            const auto value = host.getParameter (v.title);
            ASSERT_TRUE (value.has_value());
            EXPECT_NEAR (*value, v.normalised, 1.0e-6);
            EXPECT_EQ (valueInState (saved, v.id), v.plain);
        }
    }
}
