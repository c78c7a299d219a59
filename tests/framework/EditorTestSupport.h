#pragma once

#include "MessagePump.h"
#include "framework/base/QVRAudioProcessorEditorBase.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <BinaryData.h>

/** A 700 × 700 panel that draws the product's background picture and remembers where the
    mouse went down on it, in its own coordinates.
*/
class PicturePanel : public juce::QVRComponentBase
{
public:
    PicturePanel()
        : picture (juce::ImageCache::getFromMemory (OndrelBinary::background_png, OndrelBinary::background_pngSize))
    {
    }

    void paint (juce::Graphics& g) override { g.drawImage (picture, getLocalBounds().toFloat()); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        lastMouseDown = e.getPosition();
        ++mouseDowns;
    }

    juce::Image picture;
    juce::Point<int> lastMouseDown;
    int mouseDowns = 0;
};

/** The editor base with its hooks counted. */
class TestEditor : public QVRAudioProcessorEditorBase
{
public:
    explicit TestEditor (QVRAudioProcessorBase& processor)
        : QVRAudioProcessorEditorBase (&processor, "Norvessa", "Norvessa Ondrel", "1.0.0", "test")
    {
    }

    void refresh() override
    {
        ++refreshes;
        QVRAudioProcessorEditorBase::refresh();
    }

    void componentSpecialClicked (juce::Component* component) override { specialClicks.add (component); }

    int refreshes = 0;
    juce::Array<juce::Component*> specialClicks;
};

/** A product processor in a temporary folder and editors on it. */
struct EditorFixture : ProcessorFixture
{
    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();

    /** An editor whose tree is `width` by `height` base units, as a product sets it up. */
    std::unique_ptr<TestEditor> makeEditor (int width = 700, int height = 700) const
    {
        auto editor = std::make_unique<TestEditor> (*processor);
        editor->mainContainer.baseWidth = width;
        editor->mainContainer.mainViewHeight = height;
        return editor;
    }

    /** Where the settings file lies when the processor's application folder is redirected. */
    juce::File settingsFile() const { return folders.applicationFolder.getChildFile ("plugin.settings"); }

    /** A mapping that makes a controller set the parameter with this ID. */
    static juce::QVRMidiMapping parameterMapping (const juce::String& parameterID)
    {
        juce::QVRMidiMapping mapping;
        mapping.type = juce::QVRMidiMapping::setParameter;
        mapping.data1 = parameterID;
        return mapping;
    }
};

/** Fills the size table and the combo box with the three sizes a product offers. */
inline void addStandardSizes (QVRAudioProcessorEditorBase& editor)
{
    const QVRGuiSizeOption sizes[] { { 1, "Small", 0.8f }, { 2, "Medium", 0.9f }, { 3, "Large", 1.0f } };

    for (const auto& size : sizes)
    {
        editor.guiSizes.set (size.id, size);
        editor.guiSizeComboBox.addItem (size.name, size.id);
    }
}
