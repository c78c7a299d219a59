#pragma once

#include "framework/base/QVRComponentBase.h"

/** The main-view slot: every panel put into it covers the whole slot. */
class QVRViewContainerComponent : public juce::QVRComponentBase
{
public:
    QVRViewContainerComponent();

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Colour fillColour = juce::Colours::black;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRViewContainerComponent)
};

/** The bar below the main view. */
class QVRBottomBarComponent : public juce::QVRComponentBase
{
public:
    QVRBottomBarComponent() = default;

    void paint (juce::Graphics& g) override;

    juce::Colour fillColour = juce::Colours::black;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRBottomBarComponent)
};

/** Root of the editor's view tree: a top bar, the main-view slot and a bottom bar stacked at
    base sizes times the container's scale. The product sets the base sizes before it first
    scales the editor.
*/
class QVRMainContainerComponent : public juce::QVRComponentBase
{
public:
    QVRMainContainerComponent();

    void paint (juce::Graphics& g) override;
    void resized() override;

    int baseWidth = 0;
    int mainViewHeight = 0;
    int topBarHeight = 0;
    int bottomBarWidth = 0;
    int bottomBarHeight = 0;

    juce::QVRComponentBase topBar;
    QVRViewContainerComponent viewContainer;
    QVRBottomBarComponent bottomBar;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRMainContainerComponent)
};
