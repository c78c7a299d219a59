#pragma once

#include "editor/AudioVisualiserComponent.h"
#include "editor/NorvessaOndrelPresetMenuComponent.h"
#include "editor/OndrelLookAndFeel.h"
#include "framework/base/QVRComponentBase.h"
#include "framework/base/QVRControlSetup.h"
#include "framework/base/QVREditorSettings.h"
#include "framework/widgets/QVRImageButton.h"
#include "framework/widgets/QVRLabel.h"
#include "framework/widgets/QVRSimpleImageButton.h"
#include "framework/widgets/QVRSimpleImageButtonWithText.h"
#include "framework/widgets/QVRSlider.h"
#include "processor/VisualizerComponentBase.h"

#include <atomic>
#include <functional>

class NorvessaOndrelAudioProcessor;

/** The product's main panel: one 700 × 700 panel with the knobs, sliders, toggles, toolbar,
    preset bar, hint line and delay-line display. Its help and resize buttons run the actions
    that the editor gives it; everything else it builds itself.

    It follows Double and Bypass, shows a control's hint a second after the pointer enters it,
    and feeds the display from the audio thread without allocating, locking or waiting.
*/
class OndrelComponent : public juce::QVRComponentBase,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::Timer,
                        public VisualizerComponentBase
{
public:
    /** The nine sliders, in the order the panel declares them. */
    enum class Control { depth, rate, filter, smooth, noise, in, out, mix, sensitivity };

    /** All four must outlive the panel. */
    OndrelComponent (juce::AudioProcessorValueTreeState& parameters,
                     QVRControlSetup* controlSetup,
                     QVREditorSettings* settings,
                     NorvessaOndrelAudioProcessor* processor);
    ~OndrelComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** The hint timer: shows the pending hint once. */
    void timerCallback() override;

    /** Any thread. On the message thread Double and Bypass apply at once; from any other thread
        only their latest values are kept, and a message-thread timer applies them.
    */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Audio thread: one display block for the visualiser. */
    void pushBuffer (const juce::AudioBuffer<float>& buffer) override;

    /** Dims the panel while the product is bypassed; every control stays usable. */
    void setBypassedLook (bool bypassed);

    juce::QVRSlider& getSlider (Control control) noexcept;
    juce::QVRLabel& getCaption (Control control) noexcept;
    juce::QVRSimpleImageButtonWithText& getDoubleToggle() noexcept { return doubleToggle; }
    juce::QVRSimpleImageButtonWithText& getHighPassToggle() noexcept { return highPassToggle; }
    juce::QVRSimpleImageButton& getBypassButton() noexcept { return bypassButton; }
    juce::QVRImageButton& getMakerLogoButton() noexcept { return makerLogoButton; }
    juce::QVRImageButton& getResizeButton() noexcept { return resizeButton; }
    juce::QVRImageButton& getHelpButton() noexcept { return helpButton; }
    juce::QVRLabel& getHintBar() noexcept { return hintBar; }
    juce::ImageComponent& getBackground() noexcept { return background; }
    juce::ImageComponent& getLogo() noexcept { return logo; }
    ondrel::AudioVisualiserComponent& getVisualiser() noexcept { return visualiser; }
    NorvessaOndrelPresetMenuComponent& getPresetBar() noexcept { return presetBar; }

    /** The address the maker logo opens. */
    static constexpr const char* makerWebPage = JucePlugin_ManufacturerWebsite;

    std::function<void (juce::QVRImageButton*)> helpAction;
    std::function<void()> resizeAction;

private:
    const juce::String bigKnobStripName { "BIG_KNOB_STRIP_RES" };
    const juce::String smallKnobStripName { "SMALL_KNOB_STRIP_RES" };
    juce::AudioProcessorValueTreeState& parameters;
    QVRControlSetup* controlSetup = nullptr;
    // Kept with the panel like the parameters it was built from; nothing reads them yet.
    [[maybe_unused]] QVREditorSettings* settings = nullptr;
    [[maybe_unused]] NorvessaOndrelAudioProcessor* processor = nullptr;
    juce::String pendingHint;
    juce::Font panelFont;

public:
    /** The editor's size chooser, placed by the panel once the editor has set it. */
    juce::Component* popupAnchor = nullptr;

private:
    juce::ImageComponent background, logo;
    juce::QVRLabel hintBar;
    juce::QVRImageButton makerLogoButton, resizeButton, helpButton;
    juce::QVRSimpleImageButton bypassButton;
    juce::QVRSimpleImageButtonWithText doubleToggle, highPassToggle;

    // Declared before the sliders that draw with them, so they outlive the sliders.
    std::unique_ptr<OndrelLookAndFeel> bigKnobLookAndFeel, smallKnobLookAndFeel,
                                       tealLookAndFeel, purpleLookAndFeel, whiteLookAndFeel;

    juce::QVRSlider depthSlider, rateSlider, filterSlider, smoothSlider, noiseSlider,
                    inSlider, outSlider, mixSlider, sensitivitySlider;
    juce::QVRLabel depthCaption, rateCaption, sensitivityCaption, filterCaption, noiseCaption,
                   smoothCaption, mixCaption, inCaption, outCaption;

    // Declared after their controls, so each goes before the control it binds.
    std::unique_ptr<juce::QVRSlider::SliderAttachment> depthAttachment, rateAttachment, smoothAttachment,
                                                       noiseAttachment, inAttachment, outAttachment,
                                                       mixAttachment, filterAttachment, sensitivityAttachment;
    std::unique_ptr<juce::QVRSimpleImageButton::ButtonAttachment> doubleAttachment, highPassAttachment, bypassAttachment;

    ondrel::AudioVisualiserComponent visualiser { 1 };
    NorvessaOndrelPresetMenuComponent presetBar;

    /** The latest value of a parameter that changed on a thread other than the message thread. */
    struct PendingValue
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> pending { false };
    };

    PendingValue pendingDouble, pendingBypass;

    /** Applies, on the message thread, the values that other threads left pending. */
    class PendingValueFollower : private juce::Timer
    {
    public:
        explicit PendingValueFollower (OndrelComponent& panelToUpdate) : panel (panelToUpdate) {}
        void start() { startTimer (33); }

    private:
        void timerCallback() override { panel.applyPendingValues(); }
        OndrelComponent& panel;
    };

    PendingValueFollower pendingValueFollower { *this };

    void createAttachments();
    void applyPendingValues();
    void applyParameterValue (const juce::String& parameterID, float value);
    juce::QVRLabel* findCaptionOf (const juce::Component* component) noexcept;

    void createLookAndFeels();
    void initializeControls();
    void addCaptionLabel (juce::QVRLabel& label, const juce::String& text, juce::Colour colour);
    void initializeHintBar();
    void initializeToolbar();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelComponent)
};
