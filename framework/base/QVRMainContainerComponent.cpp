/*
 * Lays out the editor's view tree: the main container stacks a top bar, the main-view slot and a
 * bottom bar at base sizes times its own scale, and the slot stretches each panel inside it to
 * cover itself. The container and the slot paint fully and are marked opaque.
 */
#include "framework/base/QVRMainContainerComponent.h"

QVRViewContainerComponent::QVRViewContainerComponent()
{
    setOpaque (true);
}

void QVRViewContainerComponent::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);
}

void QVRViewContainerComponent::resized()
{
    // Only panel children are stretched; any other child keeps the bounds it was given.
    for (auto* child : getChildren())
        if (dynamic_cast<juce::QVRComponentBase*> (child) != nullptr)
            child->setBounds (getLocalBounds());
}

//==============================================================================
void QVRBottomBarComponent::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);
}

//==============================================================================
QVRMainContainerComponent::QVRMainContainerComponent()
{
    setOpaque (true);

    addAndMakeVisible (topBar);
    addAndMakeVisible (viewContainer);
    // The bottom bar starts hidden and is laid out all the same.
    addChildComponent (bottomBar);

    // Shown only where a bar's debugOutline is also set.
    const std::pair<juce::QVRComponentBase*, juce::Colour> debugColours[] {
        { &topBar, juce::Colours::green },
        { &viewContainer, juce::Colours::red },
        { &bottomBar, juce::Colours::yellow },
    };

    for (const auto& [bar, colour] : debugColours)
    {
        // The colour shows only once that bar's debugOutline is also set.
        bar->fillBackground = true;
        bar->backgroundColour = colour;
    }
}

void QVRMainContainerComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void QVRMainContainerComponent::resized()
{
    // Heights are summed in integers first; each product rounds with halves to even.
    const auto scaled = [s = scale] (int baseUnits) { return juce::roundToInt ((float) baseUnits * s); };

    // For example, at scale 1.5 with topBarHeight 40 and mainViewHeight 300, the slot starts at y
    // 60 and is 450 tall, and the bottom bar starts at scaled(340), which is 510.
    topBar.setBounds (0, 0, scaled (baseWidth), scaled (topBarHeight));
    viewContainer.setBounds (0, scaled (topBarHeight), scaled (baseWidth), scaled (mainViewHeight));
    bottomBar.setBounds (0,
                         scaled (topBarHeight + mainViewHeight),
                         scaled (bottomBarWidth),
                         scaled (bottomBarHeight));
}
