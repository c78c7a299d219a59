#include "MessagePump.h"
#include "TemporaryHome.h"
#include "processor/SharedConstants.h"
#include "tools/host/BundleHost.h"
#include "tools/host/Vst3ComponentHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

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

using HostModel = ondrel::Vst3ComponentHost::Model;

struct Case
{
    const char* name;
    const char* hostName;
    HostModel model;
    bool editorOpen;
    bool toldInsideTheCall; // on the host's thread, before setComponentState returns
};

// Ardour 7.3 holds a lock across its preset load that its restartComponent takes again: told
// inside the call on its own thread, it waits on itself for good. With the editor open the
// plug-in's messages run on the host's thread through its run loop; without, on the plug-in's
// own message thread. Other hosts are told inside the call, as they always were.
const Case cases[] = {
    { "Ardour, editor closed", "Ardour", HostModel::ardour73, false, false },
    { "Ardour, editor open", "Ardour", HostModel::ardour73, true, false },
    { "another host, editor closed", "Ondrel component host", HostModel::plain, false, true },
    { "another host, editor open", "Ondrel component host", HostModel::plain, true, true },
};

bool toldOfNewValues (const ondrel::Vst3ComponentHost& host, size_t restartsBefore)
{
    const auto restarts = host.getRestarts();

    for (auto i = restartsBefore; i < restarts.size(); ++i)
        if ((restarts[i].flags & paramValuesChanged) != 0)
            return true;

    return false;
}

/** A value the host sets, normalised, as A in the preset it saves and as B before loading it.
    All four run linearly from 0 to 100 %, so the state holds 100 times the value. */
struct SetValue
{
    const char* title;
    const juce::String& id;
    double a;
    double b;
};

const SetValue setValues[] = {
    { "Depth", ondrel::ParameterIDs::depth, 0.2, 0.9 },
    { "Rate", ondrel::ParameterIDs::rate, 0.3, 0.8 },
    { "Filter", ondrel::ParameterIDs::filter, 0.7, 0.1 },
    { "Mix", ondrel::ParameterIDs::mix, 0.4, 0.6 },
};

bool stateHolds (const juce::MemoryBlock& state, double SetValue::*which)
{
    for (const auto& v : setValues)
        if (std::abs (valueInState (state, v.id) - 100.0 * (v.*which)) > 1.0e-4)
            return false;

    return true;
}
/** The host of a case, with the bundle loaded and the editor open if the case says so; null,
    with the failure recorded, if either went wrong. */
std::unique_ptr<ondrel::Vst3ComponentHost> startHost (const Case& c)
{
    auto host = std::make_unique<ondrel::Vst3ComponentHost> (c.hostName, c.model);
    juce::String error;

    if (! host->load (ondrel::getBuiltBundle(), error))
    {
        ADD_FAILURE() << error;
        return {};
    }

    if (c.editorOpen && ! host->openEditor())
    {
        ADD_FAILURE() << "the plug-in showed no editor";
        return {};
    }

    return host;
}
} // namespace

TEST (HostPresetLoad, TheHostIsToldOfTheNewValuesAndArdourOnlyOnceItsCallHasReturned)
{
    TemporaryHome home;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto started = startHost (c);
        ASSERT_NE (started, nullptr);
        auto& host = *started;

        const auto defaultDepth = host.getParameter ("Depth");
        ASSERT_TRUE (defaultDepth.has_value());
        ASSERT_NEAR (*defaultDepth, 0.5, 1.0e-6);

        ASSERT_TRUE (host.loadComponentState (savedPreset()));

        const auto hostThread = std::this_thread::get_id();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return toldOfNewValues (host, 0); }))
            << "the host was never told that the parameter values changed";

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

// Ardour 7.3 reads the values back inside the load only when setComponentState reports success;
// otherwise it waits for the notification, and hands the controller the values it set before
// the load first, which then win in the plug-in too. A script reads the values right after the
// load, as an Ardour Lua script does.
TEST (HostPresetLoad, ValuesReadRightAfterTheHostLoadsItsPresetAreThePresetsAndStay)
{
    TemporaryHome home;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto started = startHost (c);
        ASSERT_NE (started, nullptr);
        auto& host = *started;

        for (const auto& v : setValues)
            ASSERT_TRUE (host.setParameter (v.title, v.a)) << v.title;

        ASSERT_TRUE (pumpMessagesUntil ([&] { return stateHolds (host.getComponentState(), &SetValue::a); }))
            << "the plug-in never held the values A";

        const auto preset = host.getComponentState();

        for (const auto& v : setValues)
            ASSERT_TRUE (host.setParameter (v.title, v.b)) << v.title;

        ASSERT_TRUE (pumpMessagesUntil ([&] { return stateHolds (host.getComponentState(), &SetValue::b); }))
            << "the plug-in never held the values B";

        const auto restartsBefore = host.getRestarts().size();
        ASSERT_TRUE (host.loadComponentState (preset));

        for (const auto& v : setValues)
        {
            SCOPED_TRACE (std::string ("right after the load: ") + v.title);
            const auto value = host.getHostValue (v.title);
            ASSERT_TRUE (value.has_value());
            EXPECT_NEAR (*value, v.a, 1.0e-6);
        }

        EXPECT_TRUE (pumpMessagesUntil ([&] { return toldOfNewValues (host, restartsBefore); }))
            << "the host was never told that the parameter values changed";

        const auto saved = host.getComponentState();
        EXPECT_TRUE (stateHolds (saved, &SetValue::a)) << "the plug-in's state saved after the load lacks A";

        for (const auto& v : setValues)
        {
            SCOPED_TRACE (std::string ("after the notification: ") + v.title);
            const auto hostValue = host.getHostValue (v.title);
            const auto controllerValue = host.getParameter (v.title);
            ASSERT_TRUE (hostValue.has_value() && controllerValue.has_value());
            EXPECT_NEAR (*hostValue, v.a, 1.0e-6);
            EXPECT_NEAR (*controllerValue, v.a, 1.0e-6);
        }
    }
}
