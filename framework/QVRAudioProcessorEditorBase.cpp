/*
 * Sets up a basic editor: popup menu colours, a GUI size combo box and a tooltip window. It
 * repaints on a 33 ms timer and passes double clicks and Ctrl-clicks to a product hook. It sizes
 * itself to the view tree's base size times the chosen scale. visibilityChanged and the destructor
 * keep the processor's editorVisible flag in step with the window. The settings file is resolved
 * once, in the constructor's initializer list, from the processor's application-folder override.
 */
#include "framework/QVRAudioProcessorEditorBase.h"

namespace
{
// The editor keeps its settings under the maker's and product's folder names of its own.
constexpr const char* settingsMakerFolder = "Norvessa";
constexpr const char* settingsProductFolder = "Norvessa Ondrel";
constexpr const char* settingsFileName = "plugin.settings";

// The timer period; each tick calls refresh, about 30 times a second.
constexpr int refreshIntervalMs = 33;
} // namespace

QVRAudioProcessorEditorBase::QVRAudioProcessorEditorBase (QVRAudioProcessorBase* processor,
                                                          juce::String,
                                                          juce::String,
                                                          juce::String,
                                                          juce::String)
    : juce::AudioProcessorEditor (processor),
      processorBase (processor),
      editorSettings (getSettingsFile (processor->modelFolders.applicationFolder))
{
    setOpaque (true);
    addAndMakeVisible (mainContainer);

    popupMenuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xDC2A2A2A));
    popupMenuLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFF464646));

    guiSizeComboBox.setLookAndFeel (&popupMenuLookAndFeel);
    guiSizeComboBox.onChange = [this] { guiSizeChosen(); };

    tooltipWindow.setMillisecondsBeforeTipAppears (100);
    tooltipWindow.setOpaque (false);
    addChildComponent (tooltipWindow);

    startTimer (refreshIntervalMs);
}

QVRAudioProcessorEditorBase::~QVRAudioProcessorEditorBase()
{
    stopTimer();
    // The processor is told the editor is gone whether or not a visibility change came first.
    processorBase->editorVisible = false;
    // Closes any open menu, including the size combo box's list, while its look-and-feel still
    // exists.
    juce::PopupMenu::dismissAllActiveMenus();

    // The look-and-feel is destroyed before the combo box that uses it.
    guiSizeComboBox.setLookAndFeel (nullptr);
}

juce::File QVRAudioProcessorEditorBase::getSettingsFile (const juce::File& applicationFolderOverride)
{
    return juce::QVRModelFolders::resolveApplicationFolder (applicationFolderOverride,
                                                           settingsMakerFolder,
                                                           settingsProductFolder)
        .getChildFile (settingsFileName);
}

//==============================================================================
void QVRAudioProcessorEditorBase::mouseDown (const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() == 2)
        componentSpecialClicked (e.eventComponent);
}

void QVRAudioProcessorEditorBase::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isCtrlDown())
        componentSpecialClicked (e.eventComponent);
}

void QVRAudioProcessorEditorBase::visibilityChanged()
{
    processorBase->editorVisible = isVisible();
}

void QVRAudioProcessorEditorBase::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void QVRAudioProcessorEditorBase::resized()
{
    // Under transform scaling currentScale is 1, so the container keeps its base size and the
    // transform does the scaling.
    const auto s = currentScale;
    const auto scaled = [s] (int baseUnits) { return juce::roundToInt ((float) baseUnits * s); };
    const auto height = mainContainer.topBarHeight + mainContainer.mainViewHeight + mainContainer.bottomBarHeight;

    // Example: a base width of 1000 at scale 0.9 gives 900; roundToInt rounds here, unlike the
    // truncation in setScale.
    mainContainer.setBounds (0, 0, scaled (mainContainer.baseWidth), scaled (height));

    // The menu font follows the scale: 25 at 1.0, 22.5 at 0.9.
    popupMenuLookAndFeel.popupMenuFontHeight = 25.0f * s;
}

//==============================================================================
void QVRAudioProcessorEditorBase::inputCalibrationRequested()
{
    if (processorBase != nullptr)
        processorBase->inputCalibrationRequested();
}

void QVRAudioProcessorEditorBase::timerCallback()
{
    refresh();
}

void QVRAudioProcessorEditorBase::buttonClicked (juce::Button*) {}

void QVRAudioProcessorEditorBase::refresh()
{
    if (repaintOnRefresh)
        repaint();
}

void QVRAudioProcessorEditorBase::componentSpecialClicked (juce::Component*) {}

void QVRAudioProcessorEditorBase::setScale (bool force, float scale)
{
    if (scaleByTransform)
    {
        // The tree keeps laying itself out at base size; JUCE draws and hit-tests it scaled.
        currentScale = 1.0f;
        mainContainer.setTransform (juce::AffineTransform::scale (scale));
    }
    else
    {
        // currentScale starts at -1, so the first call always goes through.
        if (scale == currentScale && ! force)
            return;

        currentScale = scale;

        // Only a changed scale is handed down, so forcing the same scale resizes the editor
        // without laying out the tree again.
        if (mainContainer.scale != scale)
        {
            mainContainer.scale = scale;
            mainContainer.setScale (scale);
        }
    }

    // Window sizes truncate a float product: Medium (0.9f) of 700 is 630, not 629.
    const auto height = mainContainer.topBarHeight + mainContainer.mainViewHeight + mainContainer.bottomBarHeight;
    const float width = (float) mainContainer.baseWidth * scale;
    const float totalHeight = (float) height * scale;
    // Keeps the window's position; only its size follows the scale.
    setBounds (getX(), getY(), (int) width, (int) totalHeight);
}

void QVRAudioProcessorEditorBase::guiSizeChosen()
{
    // The selected ID is the key into guiSizes; JUCE's getReference adds a default entry for a key
    // it lacks.
    const auto entry = guiSizes.getReference (guiSizeComboBox.getSelectedId());
    setScale (false, entry.scale);
    // The size's id is stored, not its scale.
    editorSettings.setGuiSize (entry.id);
}
