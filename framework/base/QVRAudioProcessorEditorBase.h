#pragma once

#include "framework/overlays/AboutComponent.h"
#include "framework/help/BubbleMessageComponent.h"
#include "framework/help/ContextualHelpManager.h"
#include "framework/overlays/InputCalibrationComponent.h"
#include "framework/overlays/InputCalibrationListener.h"
#include "framework/lookandfeel/PopupMenuLookAndFeel.h"
#include "framework/presets/PresetMenuComponent.h"
#include "framework/base/QVRControlSetup.h"
#include "framework/base/QVREditorSettings.h"
#include "framework/base/QVRMainContainerComponent.h"
#include "framework/overlays/QVRMidiLearnComponent.h"
#include "framework/overlays/QVRMidiMappingsComponent.h"
#include "framework/dialogs/QVROptionsMenuActions.h"
#include "framework/overlays/QVRTempoBoxComponent.h"
#include "processor/QVRAudioProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The framework's editor, from which every product editor derives. It builds the view tree
    around an empty main-view slot for the product's panel, scales that tree to the chosen GUI
    size, keeps the editor settings and refreshes itself every 33 ms.
*/
class QVRAudioProcessorEditorBase : public juce::AudioProcessorEditor,
                                    public juce::Button::Listener,
                                    public juce::Timer,
                                    public juce::InputCalibrationListener,
                                    public juce::ContextualHelpManager,
                                    public juce::QVRTempoBoxComponent::TempoListener
{
public:
    /** The four texts name the product in the about box. */
    QVRAudioProcessorEditorBase (QVRAudioProcessorBase* processor,
                                 juce::String makerName,
                                 juce::String productName,
                                 juce::String version,
                                 juce::String buildId);
    ~QVRAudioProcessorEditorBase() override;

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows hint for half a second in the help bubble, pointing at component. */
    void showHint (juce::Component* component, const juce::String& hint) override;

    void inputCalibrationRequested() override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

    /** The index of the parameter that a control is bound to, for the host; -1 for a control
        without one. */
    int getControlParameterIndex (juce::Component& c) override;

    /** Hands the tempo box's tempo to the processor. */
    void tempoChanged (float bpm) override;

    /** Called every 33 ms on the message thread. */
    virtual void refresh();

    /** A double click, or a mouse-up with Ctrl held, on `component`; a hook for products. */
    virtual void componentSpecialClicked (juce::Component* component);

    /** Scales the view tree to `scale` and sizes the editor to the tree's base size times
        `scale`: by a transform on the main container when scaleByTransform is set, where
        every call applies, and otherwise by handing the scale down the tree, where a call
        with the current scale does nothing unless `force` is set.
    */
    virtual void setScale (bool force, float scale);

    /** Puts slider into parent with the framework's value popup, look-and-feel, typed-value
        field and MIDI-learn switch. */
    virtual void setupQVRSlider (juce::QVRSlider& slider, juce::Component* parent,
                                 juce::LookAndFeel* lookAndFeel, juce::Slider::SliderStyle style);

    /** Puts button into parent with its three pictures, the MIDI-learn switch, and this editor
        as the receiver of its hint. */
    void setupQVRButton (juce::QVRSimpleImageButton& button, juce::Component* parent,
                         juce::Image& normal, juce::Image& over, juce::Image& down);

    /** The settings file: "plugin.settings" in the product's folder of the user's
        application data, or in `applicationFolderOverride` when that names a folder (the
        processor's own override, so tests redirect the settings with the models).
    */
    static juce::File getSettingsFile (const juce::File& applicationFolderOverride);

    /** Fills optionsMenu: presets when showPresetOptions is set, the live set and MIDI mappings
        when the processor has them switched on.
    */
    void rebuildOptionsMenu();
    void addPresetOptionsToMenu (juce::PopupMenu* menu);
    void addLiveOptionsToMenu (juce::PopupMenu* menu);
    void addMIDIOptionsToMenu (juce::PopupMenu* menu);

    //==============================================================================
    QVRAudioProcessorBase* const processorBase;

    std::unique_ptr<QVRControlSetup> controlSetup;

    QVRMainContainerComponent mainContainer;

    /** The framework preset bar; a product that shows another keeps this one without a parent. */
    juce::PresetMenuComponent presetMenu { processorBase->presetModel.get(), processorBase, false };

    juce::AboutComponent aboutComponent;

    juce::QVRMidiMappingsComponent midiMappingsComponent;

    juce::QVRMidiLearnComponent midiLearnComponent;

    juce::QVRTempoBoxComponent tempoBox;

    QVREditorSettings editorSettings;

    bool repaintOnRefresh = true;

    bool scaleByTransform = false;

    bool showPresetOptions = true;

    juce::ComboBox guiSizeComboBox;

    std::unique_ptr<juce::PopupMenu> optionsMenu;

    /** What the options menu's items do; their dialogs and choosers close with the editor. */
    QVROptionsMenuActions optionsActions { *processorBase, presetMenu };

    juce::InputCalibrationComponent inputCalibrationComponent;

    juce::HashMap<int, QVRGuiSizeOption> guiSizes;

    QVR::PopupMenuLookAndFeel popupMenuLookAndFeel;

    QVR::BubbleMessageComponent helpBubble { 150 };

    float currentScale = -1.0f;

    /** Copied into every control set up through controlSetup: whether it offers MIDI learn. */
    bool controlsMidiLearnEnabled = false;

    juce::TooltipWindow tooltipWindow { nullptr, 700 };

private:
    /** Arms MIDI learn with the mapping a control's parameter menu built. */
    std::function<void (juce::QVRMidiMapping)> makeLearnCallback();

    /** The size chosen in guiSizeComboBox: scale to it and remember it. */
    void guiSizeChosen();

    /** Adds an item that runs its action when chosen. */
    void addOptionItem (juce::PopupMenu& menu, const juce::String& text, void (QVROptionsMenuActions::*action)());

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRAudioProcessorEditorBase)
};
