/*
 * Turns a --set key and value into a change to one hosted parameter. find resolves the key; apply
 * then checks the text against the parameter's kind. Two-step parameters take only on or off. The
 * others take a finite number inside the range the plug-in prints for its two ends, and the
 * plug-in's own text parser turns it into a normalised value.
 */
#include "tools/render/ParameterAssignment.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace ondrel
{

namespace
{
bool isSwitch (const juce::AudioProcessorParameter& parameter)
{
    // A discrete parameter with exactly two steps counts as on/off even when it does not call
    // itself boolean.
    return parameter.isBoolean() || (parameter.isDiscrete() && parameter.getNumSteps() == 2);
}

bool parseNumber (const juce::String& text, double& result)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return false;

    const auto* start = trimmed.toRawUTF8();
    char* end = nullptr;
    // Accepted only when strtod uses the whole trimmed text and the result is finite: "80" gives
    // 80, "80%" stops at the % and fails, and "inf" parses but fails isfinite.
    result = std::strtod (start, &end);
    return end != start && *end == '\0' && std::isfinite (result);
}

/** On or off, in words or as presets store switches ("0.0", "1.0"). */
std::optional<float> parseSwitch (const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();

    if (lower == "on" || lower == "true")
        return 1.0f;

    if (lower == "off" || lower == "false")
        return 0.0f;

    // A number counts only when it is exactly 0 or 1, so "1.0" gives 1 while "0.5" or "2" gives
    // nothing.
    if (double number = 0.0; parseNumber (lower, number) && (number == 0.0 || number == 1.0))
        return (float) number;

    return {};
}
} // namespace

juce::String ParameterAssignment::getVst3Number (const juce::String& parameterId)
{
    // JUCE's VST3 client hashes the ID and clears the sign bit for hosts that refuse negatives.
    return juce::String (static_cast<juce::uint32> (parameterId.hashCode()) & 0x7fffffffu);
}

juce::AudioProcessorParameter* ParameterAssignment::find (juce::AudioPluginInstance& instance, const juce::String& key)
{
    const auto number = getVst3Number (key);

    // First pass, by ID: the key may match a hosted parameter's ID as its VST3 number or as it
    // stands. Because this pass runs first, an ID match wins over a name match.
    for (int i = 0; i < instance.getParameters().size(); ++i)
    {
        auto* parameter = instance.getHostedParameter (i);
        if (parameter == nullptr)
            continue;

        const auto id = parameter->getParameterID();
        if (id == number || id == key)
            return parameter;
    }

    // The second pass compares names case-insensitively, so "depth" finds "Depth".
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (256).equalsIgnoreCase (key))
            return parameter;

    // The host's own bypass, by the name the parameter list gives it.
    if (auto* hostBypass = instance.getBypassParameter();
        hostBypass != nullptr && key.equalsIgnoreCase (hostBypass->getName (256) + hostBypassSuffix))
        return hostBypass;

    return nullptr;
}

bool ParameterAssignment::apply (juce::AudioPluginInstance& instance, const juce::String& key, const juce::String& value,
                                 juce::String& error)
{
    auto* parameter = find (instance, key);

    if (parameter == nullptr)
    {
        error = "unknown parameter \"" + key + "\"";
        return false;
    }

    const auto name = parameter->getName (256);

    if (isSwitch (*parameter))
    {
        const auto state = parseSwitch (value);
        if (! state.has_value())
        {
            error = name + " is a switch: use on, off, 1 or 0 (1.0 and 0.0 as presets store them), not \"" + value + "\"";
            return false;
        }

        parameter->setValueNotifyingHost (*state);
        return true;
    }

    double requested = 0.0;
    if (! parseNumber (value, requested))
    {
        error = name + " expects a number, not \"" + value + "\"";
        return false;
    }

    // The plug-in's own texts at both ends of the range give the range in its units.
    const auto lowest = parameter->getText (0.0f, 256).getDoubleValue();
    const auto highest = parameter->getText (1.0f, 256).getDoubleValue();
    const auto units = parameter->getLabel().isEmpty() ? juce::String() : " " + parameter->getLabel();

    // Both end texts are read as numbers, and min and max allow the ends to print high to low.
    // With ends 0 and 100, a request of 150 gets the out-of-range error.
    if (requested < std::min (lowest, highest) || requested > std::max (lowest, highest))
    {
        error = "value " + value.trim() + " is out of range for " + name + " ("
                + juce::String (lowest) + " to " + juce::String (highest) + units + ")";
        return false;
    }

    // The checked number goes back through the plug-in's text parser, which gives the normalised
    // value for that text.
    parameter->setValueNotifyingHost (parameter->getValueForText (juce::String (requested)));
    return true;
}

} // namespace ondrel
