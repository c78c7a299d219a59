/*
 * Builds a parameter's right-click menu and turns a choice of its learn item into a MIDI mapping
 * request. show fills the menu, marks it showing and opens it asynchronously. The handler captures
 * a SafePointer to owner and the parameter's ID as the menu opens, so an answer that arrives after
 * the owner is gone is dropped. The destructor closes any open menu, because menuLookAndFeel dies
 * with this object.
 */
#include "framework/widgets/QVRParameterMenu.h"

namespace
{
// Only parameters with an ID have one; any other parameter, or null, gives an empty string, which
// the result handler treats as nothing to learn.
juce::String parameterIdOf (juce::AudioProcessorParameter* p)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
        return withId->paramID;

    return {};
}
} // namespace

QVRParameterMenu::QVRParameterMenu (juce::Component* ownerToUse)
    : owner (ownerToUse)
{
    menuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFF2A2A2A));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFF464646));
    menu.setLookAndFeel (&menuLookAndFeel);
}

QVRParameterMenu::~QVRParameterMenu()
{
    // An open menu window draws with menuLookAndFeel, which dies with this object.
    if (menuShowing)
        juce::PopupMenu::dismissAllActiveMenus();
}

void QVRParameterMenu::fill (juce::AudioProcessorParameter* p)
{
    menu.clear();

    // Only parameters with an ID get a header, their name cut to 28 characters; null gets none.
    if (dynamic_cast<juce::AudioProcessorParameterWithID*> (p) != nullptr)
        menu.addSectionHeader ("Param: " + p->getName (28));

    menu.addSeparator();

    if (offerMidiLearn)
        menu.addItem (midiLearnItemId, "MIDI learn...", true, false);
}

std::function<void (int)> QVRParameterMenu::createResultHandler (juce::AudioProcessorParameter* p)
{
    // The raw this is touched only after safeOwner is found alive, as with QVRSimpleImageButton,
    // whose menu is a member of its owner.
    return [this, safeOwner = juce::Component::SafePointer<juce::Component> (owner), parameterId = parameterIdOf (p)] (int result)
    {
        if (safeOwner == nullptr)
            return;

        // Cleared on any answer, including a dismissed menu (result 0).
        menuShowing = false;

        // Dismissal, another item, no callback or an empty ID all end here.
        if (result != midiLearnItemId || onMidiLearn == nullptr || parameterId.isEmpty())
            return;

        // The mapping names the parameter by its ID in data1 and gives the other fields fixed
        // values.
        juce::QVRMidiMapping mapping;
        mapping.type = juce::QVRMidiMapping::setParameter;
        mapping.signal = 0;
        mapping.data1 = parameterId;
        mapping.custom_value = -1;
        mapping.number = -1;
        mapping.lastValue = -1;
        onMidiLearn (mapping);
    };
}

void QVRParameterMenu::show (juce::Rectangle<int> screenArea, juce::AudioProcessorParameter* p)
{
    fill (p);
    // Set before opening, so the destructor knows a menu may still be drawing.
    menuShowing = true;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea), createResultHandler (p));
}
