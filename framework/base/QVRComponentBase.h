#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** Base of every framework and product panel: a component that carries the UI scale it lays
    its children out with, and hands a new scale down to the panels inside it.
*/
class QVRComponentBase : public Component
{
public:
    QVRComponentBase();
    ~QVRComponentBase() override;

    /** Draws the debug fill and outline when both debugOutline and fillBackground are set. */
    void paint (Graphics& g) override;

    /** Gives every direct child panel whose scale differs `newScale`, then lets it pass the
        value on below itself. Lays nothing out and repaints nothing: panels take the new
        scale at their next resized(). Whoever changes `scale` writes it before calling this.
    */
    virtual void setScale (float newScale);

    bool debugOutline = false;
    float scale = 1.0f;
    bool fillBackground = false;
    Colour backgroundColour = Colours::black;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRComponentBase)
};

} // namespace juce
