#pragma once

#include "framework/InputCalibrationListener.h"
#include "framework/PopupMenuLookAndFeel.h"
#include "framework/QVREditorSettings.h"
#include "framework/QVRMainContainerComponent.h"
#include "processor/QVRAudioProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The framework's editor, from which every product editor derives. It builds the view tree
    around an empty main-view slot for the product's panel, scales that tree to the chosen GUI
    size, keeps the editor settings and refreshes itself every 33 ms.
*/
class QVRAudioProcessorEditorBase : public juce::AudioProcessorEditor,
                                    public juce::Button::Listener,
                                    public juce::Timer,
                                    public juce::InputCalibrationListener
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

    void inputCalibrationRequested() override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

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

    /** The settings file: "plugin.settings" in the product's folder of the user's
        application data, or in `applicationFolderOverride` when that names a folder (the
        processor's own override, so tests redirect the settings with the models).
    */
    static juce::File getSettingsFile (const juce::File& applicationFolderOverride);

    //==============================================================================
    QVRAudioProcessorBase* const processorBase;

    QVRMainContainerComponent mainContainer;

    QVREditorSettings editorSettings;

    bool repaintOnRefresh = true;

    bool scaleByTransform = false;

    juce::ComboBox guiSizeComboBox;

    juce::HashMap<int, QVRGuiSizeOption> guiSizes;

    QVR::PopupMenuLookAndFeel popupMenuLookAndFeel;

    float currentScale = -1.0f;

    juce::TooltipWindow tooltipWindow { nullptr, 700 };

private:
    /** The size chosen in guiSizeComboBox: scale to it and remember it. */
    void guiSizeChosen();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRAudioProcessorEditorBase)
};
