#pragma once

#include "editor/OndrelComponent.h"
#include "framework/lookandfeel/DefaultLookAndFeel.h"
#include "framework/base/QVRAudioProcessorEditorBase.h"

class NorvessaOndrelAudioProcessor;

/** The product's editor window: the main panel in the framework editor's main-view slot, at one
    of three sizes, with the product's colour scheme and its help menu. It saves the chosen size
    when it closes.
*/
class NorvessaOndrelAudioProcessorEditor : public QVRAudioProcessorEditorBase,
                                           public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit NorvessaOndrelAudioProcessorEditor (NorvessaOndrelAudioProcessor& processor);
    ~NorvessaOndrelAudioProcessorEditor() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void refresh() override;
    void setupQVRSlider (juce::QVRSlider& slider, juce::Component* parent,
                         juce::LookAndFeel* lookAndFeel, juce::Slider::SliderStyle style) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Refills the help menu: "Open manual", a separator and the disabled build line. */
    void recreateHelpPopupMenu();

    /** Where the help document of a product lies: the maker's folder in the global applications folder. */
    static juce::File getHelpDocument (const juce::String& makerName, const juce::String& productName);

    OndrelComponent& getPanel() noexcept { return mainPanel; }
    const juce::PopupMenu& getHelpMenu() const noexcept { return helpMenu; }
    const DefaultLookAndFeel& getColourScheme() const noexcept { return *defaultLookAndFeel; }

    static constexpr const char* version = JucePlugin_VersionString;

private:
    void initializeComponents();
    void restoreSavedSize();

    NorvessaOndrelAudioProcessor* processor = nullptr;
    std::unique_ptr<DefaultLookAndFeel> defaultLookAndFeel;
    OndrelComponent mainPanel;
    juce::PopupMenu helpMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NorvessaOndrelAudioProcessorEditor)
};
