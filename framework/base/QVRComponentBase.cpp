#include "framework/base/QVRComponentBase.h"

namespace juce
{

QVRComponentBase::QVRComponentBase()
{
    setWantsKeyboardFocus (true);
}

QVRComponentBase::~QVRComponentBase() = default;

void QVRComponentBase::paint (Graphics& g)
{
    if (! (debugOutline && fillBackground))
        return;

    g.fillAll (backgroundColour);
    g.setColour (Colours::yellow);
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
}

void QVRComponentBase::setScale (float newScale)
{
    for (auto* child : getChildren())
    {
        auto* panel = dynamic_cast<QVRComponentBase*> (child);

        // A panel already at this scale is taken to have passed it on below itself.
        if (panel == nullptr || panel->scale == newScale)
            continue;

        panel->scale = newScale;
        panel->setScale (newScale);
    }
}

} // namespace juce
