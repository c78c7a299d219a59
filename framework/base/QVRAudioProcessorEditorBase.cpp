/*
 * The full framework editor: besides scaling, settings and the 33 ms refresh, it holds the about
 * box, the MIDI mappings view, the MIDI learn prompt, the input calibration panel and a help
 * bubble, each added hidden to the main container. It gives products slider and button setup
 * callbacks that wire each control into MIDI learn and hint display. It builds an options menu
 * whose items call member functions of optionsActions. Callbacks that may run later capture a
 * SafePointer and do nothing once the editor is deleted. refresh polls the dispatcher's learn flag
 * to show and retire the learn prompt.
 */
#include "framework/base/QVRAudioProcessorEditorBase.h"

#include "framework/widgets/QVRParametrizable.h"

namespace
{
// The editor keeps its settings under the maker's and product's folder names of its own.
constexpr const char* settingsMakerFolder = "Norvessa";
constexpr const char* settingsProductFolder = "Norvessa Ondrel";
constexpr const char* settingsFileName = "plugin.settings";

constexpr int refreshIntervalMs = 33;
} // namespace

QVRAudioProcessorEditorBase::QVRAudioProcessorEditorBase (QVRAudioProcessorBase* processor,
                                                          juce::String makerName,
                                                          juce::String productName,
                                                          juce::String version,
                                                          juce::String buildId)
    : juce::AudioProcessorEditor (processor),
      processorBase (processor),
      aboutComponent (std::move (makerName), std::move (productName), std::move (version), std::move (buildId)),
      editorSettings (getSettingsFile (processor->modelFolders.applicationFolder))
{
    setOpaque (true);
    addAndMakeVisible (mainContainer);

    // The processor's wrapper type picks the format name shown in the about box.
    aboutComponent.formatName = juce::AboutComponent::getFormatName ((int) processor->wrapperType);
    // Like the panels below, added hidden; each stays invisible until something shows it.
    mainContainer.addChildComponent (aboutComponent);

    // The grid gets the model's pointer from get() and does not own it.
    midiMappingsComponent.grid.mappingsModel = processor->midiMappingsModel.get();
    mainContainer.addChildComponent (midiMappingsComponent);

    midiLearnComponent.mappingsModel = processor->midiMappingsModel.get();
    // The SafePointer makes a cancel that arrives after the editor is deleted do nothing.
    midiLearnComponent.onCancel = [safeThis = juce::Component::SafePointer<QVRAudioProcessorEditorBase> (this)]
    {
        if (safeThis != nullptr)
            safeThis->processorBase->midiDispatcher.cancelLearn();
    };
    mainContainer.addChildComponent (midiLearnComponent);

    // Calibration requests come back through inputCalibrationRequested, which passes them to the
    // processor.
    inputCalibrationComponent.listener = this;
    mainContainer.addChildComponent (inputCalibrationComponent);

    helpBubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::black);
    helpBubble.setColour (juce::BubbleComponent::outlineColourId, juce::Colours::white);
    mainContainer.addChildComponent (helpBubble);

    tempoBox.setTooltip ("Host BPM Sync");
    // Tempo edits come back through tempoChanged.
    tempoBox.listener = this;

    controlSetup = std::make_unique<QVRControlSetup>();
    // Products set up controls through these hooks, so each control gets its popup display, MIDI
    // learn and hint wiring from this editor.
    controlSetup->sliderSetup = [this] (juce::QVRSlider& slider, juce::Component* parent,
                                        juce::LookAndFeel* lookAndFeel, juce::Slider::SliderStyle style)
    {
        setupQVRSlider (slider, parent, lookAndFeel, style);
    };
    controlSetup->buttonSetup = [this] (juce::QVRSimpleImageButton& button, juce::Component* parent,
                                        juce::Image& normal, juce::Image& over, juce::Image& down)
    {
        setupQVRButton (button, parent, normal, over, down);
    };

    popupMenuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xDC2A2A2A));
    popupMenuLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFF464646));

    optionsMenu = std::make_unique<juce::PopupMenu>();
    // The menu borrows the editor's popup look-and-feel, which the destructor detaches again.
    optionsMenu->setLookAndFeel (&popupMenuLookAndFeel);
    // Items follow showPresetOptions and the processor's flags as they are now; rebuild after they
    // change.
    rebuildOptionsMenu();

    guiSizeComboBox.setLookAndFeel (&popupMenuLookAndFeel);
    guiSizeComboBox.onChange = [this] { guiSizeChosen(); };

    tooltipWindow.setMillisecondsBeforeTipAppears (100);
    tooltipWindow.setOpaque (false);
    addChildComponent (tooltipWindow);

    // Started last, once every panel and callback above is in place.
    startTimer (refreshIntervalMs);
}

QVRAudioProcessorEditorBase::~QVRAudioProcessorEditorBase()
{
    stopTimer();
    processorBase->editorVisible = false;
    juce::PopupMenu::dismissAllActiveMenus();

    // The look-and-feel is destroyed before the menu and the combo box that use it, and must
    // not be referred to by either when it goes.
    optionsMenu->setLookAndFeel (nullptr);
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
    // A double click reaches the hook on mouse-down, a Ctrl-click on mouse-up, so a Ctrl double
    // click reaches it more than once.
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
    const auto s = currentScale;
    const auto scaled = [s] (int baseUnits) { return juce::roundToInt ((float) baseUnits * s); };
    const auto height = mainContainer.topBarHeight + mainContainer.mainViewHeight + mainContainer.bottomBarHeight;

    mainContainer.setBounds (0, 0, scaled (mainContainer.baseWidth), scaled (height));
    // The mappings view always covers the container; the learn prompt is sized only when refresh
    // shows it.
    midiMappingsComponent.setBounds (mainContainer.getBounds());

    // The menu font follows the scale: 25 at 1.0, 22.5 at 0.9, and 25 under transform scaling.
    popupMenuLookAndFeel.popupMenuFontHeight = 25.0f * s;
}

//==============================================================================
void QVRAudioProcessorEditorBase::showHint (juce::Component* component, const juce::String& hint)
{
    // An empty hint or a null component shows nothing and leaves any earlier bubble as it was.
    if (hint.isEmpty() || component == nullptr)
        return;

    juce::AttributedString text;
    // Font height is 1.5 % of the container width: 15 at a width of 1000.
    text.append (hint, juce::Font ((float) mainContainer.getWidth() * 0.015f), juce::Colours::white);

    // The control's bounds in its own parent, used as they are inside the main container.
    auto area = component->getBounds();

    // For sliders the anchor follows the custom hit area: its top is trimmed by hitAreaTop and its
    // right edge moved by hitAreaRight.
    if (auto* slider = dynamic_cast<juce::QVRSlider*> (component))
        area = area.withTrimmedTop (slider->hitAreaTop).withRight (area.getRight() + slider->hitAreaRight);

    // Lines are balanced within a width of 512.
    helpBubble.textLayout.createLayoutWithBalancedLineLengths (text, 512.0f);
    helpBubble.setPosition (area, 15, 10);
    helpBubble.setAlpha (1.0f);
    helpBubble.setVisible (true);
    // One bubble serves every hint, so it is kept rather than deleted when it expires.
    helpBubble.deleteAfterUse = false;
    // Each new hint pushes the expiry to 500 ms from now.
    helpBubble.expiryTime = (juce::int64) juce::Time::getMillisecondCounter() + 500;
    helpBubble.mouseClickCounter = juce::Desktop::getInstance().getMouseButtonClickCounter() + 0xfffff;
    helpBubble.startExpiryTimer();
    helpBubble.repaint();
}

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

void QVRAudioProcessorEditorBase::tempoChanged (float bpm)
{
    processorBase->tempoChanged ((double) bpm);
}

void QVRAudioProcessorEditorBase::refresh()
{
    auto& dispatcher = processorBase->midiDispatcher;
    // The learn state is polled with an atomic load each tick; the prompt is shown and retired
    // only from these polls.
    const bool learning = dispatcher.midiLearnActive.load();

    // Entering learn: the prompt covers the container, comes to the front and starts in its
    // listening state.
    if (learning && ! midiLearnComponent.isVisible())
    {
        midiLearnComponent.setBounds (mainContainer.getBounds());
        midiLearnComponent.toFront (true);
        midiLearnComponent.setVisible (true);
        // Cleared each time, so the prompt reads "Listening..." rather than the last detection.
        midiLearnComponent.detected = false;
    }
    else if (! learning && midiLearnComponent.isVisible() && ! midiLearnComponent.isTimerRunning())
    {
        // Learning has just ended; the detection stays until the prompt's own timer hides it.
        midiLearnComponent.showDetection (dispatcher.getPendingMapping());
    }

    if (repaintOnRefresh)
        repaint();
}

void QVRAudioProcessorEditorBase::componentSpecialClicked (juce::Component*) {}

int QVRAudioProcessorEditorBase::getControlParameterIndex (juce::Component& c)
{
    // Controls not bound to a parameter, or bound with no parameter, give -1.
    if (auto* bound = dynamic_cast<juce::QVRParametrizable*> (&c))
        if (auto* parameter = bound->getParameter())
            return parameter->getParameterIndex();

    return -1;
}

void QVRAudioProcessorEditorBase::setScale (bool force, float scale)
{
    if (scaleByTransform)
    {
        // The tree keeps laying itself out at base size; JUCE draws and hit-tests it scaled.
        currentScale = 1.0f;
        // Under transform scaling the tree keeps its base size, so nothing is handed down and
        // every call applies.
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

void QVRAudioProcessorEditorBase::setupQVRSlider (juce::QVRSlider& slider, juce::Component* parent,
                                                  juce::LookAndFeel* lookAndFeel, juce::Slider::SliderStyle style)
{
    // The slider is added to parent, which must not be null.
    jassert (parent != nullptr);

    parent->addAndMakeVisible (slider);
    slider.setSliderStyle (style);
    // The value popup appears in parent on drag and on hover and hides 2000 ms after use.
    slider.setPopupDisplayEnabled (true, true, parent, 2000);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setLookAndFeel (lookAndFeel);

    // The typed-value field lies over the slider in the parent, so it is not clipped to the knob.
    if (auto* field = slider.valueEntryEditor.get())
    {
        // Moved out of the slider into parent. The slider's look-and-feel is set on the field
        // directly because the field no longer inherits it from the slider.
        slider.removeChildComponent (field);
        parent->addChildComponent (field);
        field->setLookAndFeel (&slider.getLookAndFeel());
    }

    slider.isAAX = processorBase->wrapperType == juce::AudioProcessor::wrapperType_AAX;
    // The setting is copied at setup time; changing controlsMidiLearnEnabled later does not reach
    // controls already set up.
    slider.midiLearnEnabled = controlsMidiLearnEnabled;
    // Choosing MIDI learn from the control's menu arms the dispatcher with that control's mapping.
    slider.parameterMenu.onMidiLearn = makeLearnCallback();
    slider.parameterMenu.offerMidiLearn = true;
}

void QVRAudioProcessorEditorBase::setupQVRButton (juce::QVRSimpleImageButton& button, juce::Component* parent,
                                                  juce::Image& normal, juce::Image& over, juce::Image& down)
{
    jassert (parent != nullptr);

    // Each state's image at full opacity with no overlay colour; the button is resized to the
    // normal image, and a threshold of 0 makes hit testing ignore transparency.
    button.setImages (true, true, true,
                      normal, 1.0f, juce::Colours::transparentBlack,
                      over, 1.0f, juce::Colours::transparentBlack,
                      down, 1.0f, juce::Colours::transparentBlack,
                      0.0f);
    // An invalid normal image gives an image size of 0 by 0.
    button.imageWidth = normal.isValid() ? normal.getWidth() : 0;
    button.imageHeight = normal.isValid() ? normal.getHeight() : 0;
    parent->addAndMakeVisible (button);
    button.midiLearnEnabled = controlsMidiLearnEnabled;
    button.parameterMenu.onMidiLearn = makeLearnCallback();
    button.parameterMenu.offerMidiLearn = true;
    // The button's hover hints arrive in showHint.
    button.hintListener = this;
}

std::function<void (juce::QVRMidiMapping)> QVRAudioProcessorEditorBase::makeLearnCallback()
{
    // The dispatcher publishes the whole mapping before it raises midiLearnActive, so MIDI
    // dispatch never completes a half-copied mapping.
    return [safeThis = juce::Component::SafePointer<QVRAudioProcessorEditorBase> (this)] (juce::QVRMidiMapping mapping)
    {
        // A learn chosen after the editor is deleted is ignored.
        if (safeThis != nullptr)
            safeThis->processorBase->midiDispatcher.armLearn (mapping);
    };
}

void QVRAudioProcessorEditorBase::guiSizeChosen()
{
    // The selected ID is the key into guiSizes; JUCE's getReference adds a default entry for a key
    // it lacks.
    const auto entry = guiSizes.getReference (guiSizeComboBox.getSelectedId());
    setScale (false, entry.scale);
    editorSettings.setGuiSize (entry.id);
}

//==============================================================================
void QVRAudioProcessorEditorBase::rebuildOptionsMenu()
{
    // Cleared first, so calling again rebuilds the menu rather than appending to it.
    optionsMenu->clear();

    // Sections come in this order, presets, live sets and MIDI, each only when its flag is set.
    if (showPresetOptions)
        addPresetOptionsToMenu (optionsMenu.get());

    if (processorBase->liveSetsEnabled)
        addLiveOptionsToMenu (optionsMenu.get());

    if (processorBase->midiMappingsEnabled)
        addMIDIOptionsToMenu (optionsMenu.get());
}

void QVRAudioProcessorEditorBase::addOptionItem (juce::PopupMenu& menu, const juce::String& text, void (QVROptionsMenuActions::*action)())
{
    juce::PopupMenu::Item item (text);
    // JUCE menu items need a nonzero ID; every option item shares -1 and runs its own action when
    // chosen.
    item.itemID = -1;
    // Captures a member-function pointer and calls it on this editor's optionsActions, but only
    // while the editor exists.
    item.action = [safeThis = juce::Component::SafePointer<QVRAudioProcessorEditorBase> (this), action]
    {
        if (safeThis != nullptr)
            (safeThis->optionsActions.*action)();
    };
    menu.addItem (std::move (item));
}

void QVRAudioProcessorEditorBase::addPresetOptionsToMenu (juce::PopupMenu* menu)
{
    menu->addSectionHeader ("Presets");
    addOptionItem (*menu, "Load preset...", &QVROptionsMenuActions::loadPreset);
    addOptionItem (*menu, "Delete current preset...", &QVROptionsMenuActions::deleteCurrentPreset);
    addOptionItem (*menu, "Import presets from folder...", &QVROptionsMenuActions::importPresetsFromFolder);
    addOptionItem (*menu, "Open preset folder", &QVROptionsMenuActions::openPresetFolder);
}

void QVRAudioProcessorEditorBase::addLiveOptionsToMenu (juce::PopupMenu* menu)
{
    menu->addSectionHeader ("Live");
    addOptionItem (*menu, "Load Live Set...", &QVROptionsMenuActions::loadLiveSet);
    addOptionItem (*menu, "Save Live Set...", &QVROptionsMenuActions::saveLiveSet);
    addOptionItem (*menu, "Clear Current Live Set", &QVROptionsMenuActions::clearCurrentLiveSet);
}

void QVRAudioProcessorEditorBase::addMIDIOptionsToMenu (juce::PopupMenu* menu)
{
    menu->addSectionHeader ("MIDI");
    addOptionItem (*menu, "Load MIDI Mappings...", &QVROptionsMenuActions::loadMidiMappings);
    addOptionItem (*menu, "Save MIDI Mappings...", &QVROptionsMenuActions::saveMidiMappings);
}
