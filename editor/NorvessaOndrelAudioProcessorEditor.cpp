/*
 * Builds the product's editor on top of the framework editor base. The constructor fills in the
 * three GUI sizes, the 700 × 700 main-view layout and a colour scheme on its own look-and-feel. It
 * wires the main panel's help and resize buttons to the help menu and to an invisible size combo
 * box, and restores the saved size. The order matters: the combo box must be filled before the
 * saved id is selected, and the scheme must be applied before the look-and-feel becomes the
 * default. On destruction it closes open menus and then writes the editor settings.
 */
#include "editor/NorvessaOndrelAudioProcessorEditor.h"

#include "editor/BuildId.h"
#include "processor/NorvessaOndrelAudioProcessor.h"
#include "processor/SharedConstants.h"

// The processor's editor factory lives beside the editor, so the processor's sources need
// nothing of the editor's.
juce::AudioProcessorEditor* NorvessaOndrelAudioProcessor::createEditor()
{
    // By JUCE's convention the caller of createEditor owns the returned editor.
    return new NorvessaOndrelAudioProcessorEditor (*this);
}

namespace
{
// Sets each colour in the table on the given look-and-feel. It is called once, before that
// look-and-feel is made the process-wide default.
void applyColourScheme (juce::LookAndFeel& lookAndFeel)
{
    // One derived grey serves as both the outline and the highlight of text editors.
    const auto outline = juce::Colours::lightgrey.darker();

    const std::pair<int, juce::Colour> colours[] = {
        { juce::AlertWindow::backgroundColourId, juce::Colour (0xFF17191A) },
        { juce::AlertWindow::outlineColourId, juce::Colour (0xFFDBDBDB) },
        { juce::AlertWindow::textColourId, juce::Colour (0xFFAAAAAA) },
        { juce::TextEditor::backgroundColourId, juce::Colour (0xFF17191A) },
        { juce::TextEditor::outlineColourId, outline },
        { juce::TextEditor::highlightColourId, outline },
        { juce::TextButton::buttonColourId, juce::Colour (0xFF17191A) },
        { juce::TextButton::buttonOnColourId, juce::Colour (0xFF595A5B) },
        { juce::TextButton::textColourOffId, juce::Colour (0xFFAAAAAA) },
        { juce::TextButton::textColourOnId, juce::Colour (0xFFAAAAAA) },
        { juce::ComboBox::backgroundColourId, juce::Colour (0xFF17191A) },
        { juce::Label::textColourId, juce::Colour (0xFF747D81) },
        { juce::PopupMenu::backgroundColourId, juce::Colour (0xDC2A2A2A) },
        { juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFF464646) },
        { juce::TooltipWindow::backgroundColourId, juce::Colours::transparentWhite },
        { juce::TooltipWindow::textColourId, juce::Colour (0xFF2B2D34) },
        { juce::TooltipWindow::outlineColourId, juce::Colours::transparentWhite },
    };

    for (const auto& [id, colour] : colours)
        lookAndFeel.setColour (id, colour);
}
} // namespace

// The build id comes from the __DATE__ and __TIME__ of this source file, so it changes only when
// this file is recompiled.
NorvessaOndrelAudioProcessorEditor::NorvessaOndrelAudioProcessorEditor (NorvessaOndrelAudioProcessor& owner)
    : QVRAudioProcessorEditorBase (&owner, ondrel::makerName, ondrel::productName, version,
                                   ondrel::makeBuildId (__DATE__, __TIME__)),
      processor (&owner),
      mainPanel (owner.getParameterTree(), controlSetup.get(), &editorSettings, &owner)
{
    repaintOnRefresh = false;
    scaleByTransform = true;

    // Each size's id is both its key in guiSizes and its combo box item id, so a selection maps
    // straight back to its scale. The ids start at 1 because JUCE combo boxes treat item id 0 as
    // no selection.
    for (const auto& size : { QVRGuiSizeOption { 1, "Small", 0.8f },
                              QVRGuiSizeOption { 2, "Medium", 0.9f },
                              QVRGuiSizeOption { 3, "Large", 1.0f } })
    {
        guiSizes.set (size.id, size);
        guiSizeComboBox.addItem (size.name, size.id);
    }

    // These 700 × 700 base sizes match the unscaled panel size that resized() multiplies by the
    // current scale.
    mainContainer.baseWidth = 700;
    mainContainer.mainViewHeight = 700;
    mainContainer.topBar.setVisible (false);
    mainContainer.bottomBar.setVisible (false);

    defaultLookAndFeel = std::make_unique<DefaultLookAndFeel>();
    applyColourScheme (*defaultLookAndFeel);

    initializeComponents();

    // The size list opens from the resize button; the panel places the invisible combo box there.
    mainPanel.popupAnchor = &guiSizeComboBox;
    guiSizeComboBox.setLookAndFeel (nullptr);
    mainPanel.addChildComponent (guiSizeComboBox);

    mainPanel.resized();
    // Listening to the panel with its children included means a double click anywhere in it
    // reaches mouseDown below.
    mainPanel.addMouseListener (this, true);
    mainPanel.setVisible (true);
    mainContainer.viewContainer.addAndMakeVisible (mainPanel);

    // getChildFile only builds the path: whether the manual exists is not checked here.
    aboutComponent.setHelpFile (getHelpDocument (ondrel::makerName, processor->getName()));

    // Runs after the combo box items were added, since it selects one of them by id.
    restoreSavedSize();
    recreateHelpPopupMenu();

    // The editor keeps ownership of the look-and-feel through defaultLookAndFeel; only its address
    // is installed as the default.
    juce::LookAndFeel::setDefaultLookAndFeel (defaultLookAndFeel.get());
    tooltipWindow.setMillisecondsBeforeTipAppears (2000);
}

NorvessaOndrelAudioProcessorEditor::~NorvessaOndrelAudioProcessorEditor()
{
    // A menu still open would answer into a panel and a look-and-feel that are about to go.
    juce::PopupMenu::dismissAllActiveMenus();

    // A settings file that cannot be written is not worth keeping the editor open for.
    editorSettings.write();
}

// Both callbacks hold a SafePointer, so a button press that arrives after the editor was deleted
// does nothing.
void NorvessaOndrelAudioProcessorEditor::initializeComponents()
{
    // The menu is refilled before every showing and opens beside the button that was pressed.
    mainPanel.helpAction = [safeThis = juce::Component::SafePointer<NorvessaOndrelAudioProcessorEditor> (this)] (juce::QVRImageButton* button)
    {
        if (safeThis == nullptr)
            return;

        safeThis->recreateHelpPopupMenu();
        safeThis->helpMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button));
    };

    // The resize button toggles the size list: a second press while the list is open closes it.
    mainPanel.resizeAction = [safeThis = juce::Component::SafePointer<NorvessaOndrelAudioProcessorEditor> (this)]
    {
        if (safeThis == nullptr)
            return;

        auto& sizes = safeThis->guiSizeComboBox;

        if (sizes.isPopupActive())
            sizes.hidePopup();
        else
            sizes.showPopup();
    };
}

// Asks the settings for the saved size id, passing 2, the id of the Medium entry. sendNotification
// lets the combo box's listeners react to the restored selection.
void NorvessaOndrelAudioProcessorEditor::restoreSavedSize()
{
    const auto id = editorSettings.getGuiSize (2);
    guiSizeComboBox.setSelectedId (id, juce::sendNotification);

    // An id without a size gets the table's default entry: scale 1.0, stored as -1.
    const auto size = guiSizes.getReference (id);
    setScale (false, size.scale);
    // Writes back the id of the entry actually used, so an id without a size entry is stored as
    // that entry's id.
    editorSettings.setGuiSize (size.id);
}

void NorvessaOndrelAudioProcessorEditor::recreateHelpPopupMenu()
{
    // Clearing first keeps repeated calls from stacking duplicate items.
    helpMenu.clear();
    helpMenu.addItem ("Open manual", [safeThis = juce::Component::SafePointer<NorvessaOndrelAudioProcessorEditor> (this)]
    {
        if (safeThis != nullptr)
            safeThis->aboutComponent.openHelpFile();
    });
    helpMenu.addSeparator();

    // The line reads as the wrapper's format name, " 64-bit v" and the version. Id -1 and the
    // disabled flag keep it from ever being chosen.
    juce::PopupMenu::Item build (juce::AboutComponent::getFormatName ((int) processor->wrapperType) + " 64-bit v" + version);
    build.itemID = -1;
    build.isEnabled = false;
    build.isTicked = false;
    build.colour = juce::Colours::grey;
    helpMenu.addItem (std::move (build));
}

// For maker M and product P the path is <global applications>/M/P/"P Manual.pdf".
juce::File NorvessaOndrelAudioProcessorEditor::getHelpDocument (const juce::String& makerName, const juce::String& productName)
{
    return juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
        .getChildFile (makerName)
        .getChildFile (productName)
        .getChildFile (productName + " Manual.pdf");
}

// Only double clicks are passed on to the base's special-click handling; single clicks are ignored
// here.
void NorvessaOndrelAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() == 2)
        componentSpecialClicked (e.eventComponent);
}

// The base lays out first. The panel is then 700 × 700 scaled, so Small (0.8) gives 560 × 560, and
// rounding outward keeps a fractional size from being cut.
void NorvessaOndrelAudioProcessorEditor::resized()
{
    QVRAudioProcessorEditorBase::resized();

    const auto s = currentScale;
    mainPanel.setBounds (juce::Rectangle<float> (0.0f, 0.0f, 700.0f * s, 700.0f * s).getSmallestIntegerContainer());
}

void NorvessaOndrelAudioProcessorEditor::buttonClicked (juce::Button*) {}

void NorvessaOndrelAudioProcessorEditor::refresh()
{
    QVRAudioProcessorEditorBase::refresh();
}

// This dereferences the value entry editor, so it relies on the base call having created it, then
// gives it a 70 × 30 box with a centred 16-point font.
void NorvessaOndrelAudioProcessorEditor::setupQVRSlider (juce::QVRSlider& slider, juce::Component* parent,
                                                         juce::LookAndFeel* lookAndFeel, juce::Slider::SliderStyle style)
{
    QVRAudioProcessorEditorBase::setupQVRSlider (slider, parent, lookAndFeel, style);

    auto& field = *slider.valueEntryEditor;
    field.setSize (70, 30);
    field.setFont (juce::Font (16.0f));
    field.setJustification (juce::Justification::centred);
}

void NorvessaOndrelAudioProcessorEditor::parameterChanged (const juce::String&, float) {}
