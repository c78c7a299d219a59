/*
 * Builds the --list-parameters table: one padded row per parameter, with the range and default as
 * the plug-in prints them and an ID that --set accepts.
 */
#include "tools/render/ParameterList.h"

#include "processor/SharedConstants.h"
#include "tools/render/ParameterAssignment.h"

namespace ondrel
{

namespace
{
namespace ids = ParameterIDs;

const juce::String* const knownIds[] = {
    &ids::depth, &ids::rate, &ids::sensitivity, &ids::filter, &ids::noise, &ids::smooth,
    &ids::in, &ids::out, &ids::mix, &ids::doubleMode, &ids::highPass, &ids::bypass,
};

/** The plug-in's own ID behind the number a VST3 host sees, or the number itself. */
juce::String getReadableId (const juce::AudioProcessorParameter& parameter)
{
    // A hosted parameter's ID is the number a VST3 host sees; a parameter without one falls back
    // to its index as text.
    const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter);
    const auto number = hosted != nullptr ? hosted->getParameterID() : juce::String (parameter.getParameterIndex());

    // Only IDs in knownIds are mapped back from their number; any other parameter shows the
    // number, which find also accepts.
    for (const auto* id : knownIds)
        if (ParameterAssignment::getVst3Number (*id) == number)
            return *id;

    return number;
}

juce::String makeRow (const juce::StringArray& cells)
{
    constexpr int widths[] = { 18, 15, 16, 6 };
    juce::String row;

    // The first four cells are padded to their widths and the fifth is left as is. A longer cell
    // is not cut, so it pushes the rest of its row along.
    for (int i = 0; i < cells.size(); ++i)
        row << (i < (int) std::size (widths) ? cells[i].paddedRight (' ', widths[i]) : cells[i]);

    return row.trimEnd();
}
} // namespace

juce::StringArray ParameterList::describe (juce::AudioPluginInstance& instance)
{
    juce::StringArray rows { makeRow ({ "ID", "Name", "Range", "Unit", "Default" }) };
    const auto* hostBypass = instance.getBypassParameter();

    for (auto* parameter : instance.getParameters())
    {
        auto range = parameter->getText (0.0f, 64) + " to " + parameter->getText (1.0f, 64);
        auto name = parameter->getName (64);

        // With the suffix added, the listed name is the one find accepts for the host's bypass.
        if (parameter == hostBypass)
            name << ParameterAssignment::hostBypassSuffix;

        rows.add (makeRow ({ getReadableId (*parameter), name, range, parameter->getLabel(),
                             parameter->getText (parameter->getDefaultValue(), 64) }));
    }

    return rows;
}

} // namespace ondrel
