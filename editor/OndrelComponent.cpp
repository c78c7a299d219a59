/*
 * Builds the plugin's panel and keeps it in step with the processor's parameters. The constructor
 * must run in order: it registers the knob film strips, builds the look-and-feels, sets up the
 * sliders, toggles, visualiser, captions, hint bar, toolbar and preset bar, and only then attaches
 * the controls to the parameter tree. Changes to the double-mode and bypass parameters reach the
 * panel through parameterChanged. On the message thread they are applied at once; from any other
 * thread they wait in an atomic slot for applyPendingValues. Hovering a control hides its caption
 * and shows its description in the hint bar after one second. resized measures the pictures and
 * film-strip frames and takes every rectangle from OndrelPanelLayout::compute.
 */
#include "editor/OndrelComponent.h"

#include "BinaryData.h"
#include "editor/OndrelPanelLayout.h"
#include "framework/dialogs/QVRDocumentLauncher.h"
#include "framework/lookandfeel/QVRImageLoader.h"
#include "processor/NorvessaOndrelAudioProcessor.h"
#include "processor/SharedConstants.h"

namespace
{
// Decodes an embedded image from its bytes and size. JUCE's loader returns an invalid, empty Image
// when the data cannot be decoded.
juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

/** Gives an image button its three pictures at full opacity and records the normal picture's size. */
void setPictures (juce::QVRImageButton& button, const juce::Image& normal, const juce::Image& over, const juce::Image& down)
{
    // The overlay colour is fully transparent, so each of the three pictures is drawn at full
    // opacity with no tint.
    const auto clear = juce::Colours::transparentBlack;
    button.setImages (true, true, true, normal, 1.0f, clear, over, 1.0f, clear, down, 1.0f, clear, 0.0f);
    // The normal picture's size is kept on the button so that resized can pass it to the layout
    // through pictureSize.
    button.imageWidth = normal.getWidth();
    button.imageHeight = normal.getHeight();
}

// Reads the size recorded on the button, by setPictures or by the control setup, without looking
// at its images again.
juce::Point<int> pictureSize (const juce::QVRImageButton& button)
{
    return { button.imageWidth, button.imageHeight };
}

/** A knob takes the size of one picture of its look-and-feel's film strip. */
juce::Point<int> frameSize (juce::Slider& knob)
{
    // Only a QVRLookAndFeel carries film-strip frame sizes. A knob with any other look-and-feel
    // reports a zero size to the layout.
    if (auto* lookAndFeel = dynamic_cast<juce::QVRLookAndFeel*> (&knob.getLookAndFeel()))
        return { lookAndFeel->frameWidth, lookAndFeel->frameHeight };

    return {};
}

// darkText is used for the captions and value text of depth, rate, sensitivity, filter and noise,
// and for a toggle's on text. lightText is used for the other captions and for the preset name;
// setBypassedLook uses the same value for the name's normal state.
const juce::Colour darkText { 0xFF2D2D31 };
const juce::Colour lightText { 0xFFA09EA6 };

namespace IDs = ondrel::ParameterIDs;
} // namespace

// owner must not be null, because its preset model is read here. With no editor settings the
// preset bar gets an empty File, so it keeps no cache between sessions; otherwise the cache sits
// beside the settings file as "presets.cache".
OndrelComponent::OndrelComponent (juce::AudioProcessorValueTreeState& parameterTree,
                                  QVRControlSetup* setup,
                                  QVREditorSettings* editorSettings,
                                  NorvessaOndrelAudioProcessor* owner)
    : parameters (parameterTree),
      controlSetup (setup),
      settings (editorSettings),
      processor (owner),
      presetBar (owner->presetModel.get(),
                 editorSettings != nullptr ? editorSettings->file.getSiblingFile ("presets.cache") : juce::File())
{
    for (auto* toggle : { &doubleToggle, &highPassToggle })
    {
        toggle->buttonText = {};
        toggle->textFont = juce::Font (14.0f);
    }

    // Only these two parameters change the panel beyond what the attachments do. parameterChanged
    // ignores any other id, and the destructor removes both listeners.
    parameters.addParameterListener (IDs::doubleMode, this);
    parameters.addParameterListener (IDs::bypass, this);

    // panelFont must be set before initializeControls and initializeToolbar, because the captions,
    // hint bar and preset name all take it at various heights.
    panelFont = juce::Font (juce::Typeface::createSystemTypefaceFor (OndrelBinary::RobotoRegular_ttf,
                                                                     (size_t) OndrelBinary::RobotoRegular_ttfSize));

    // The knob look-and-feels fetch their strips by name when they are built, so the strips are
    // registered first; the registry decodes them on first use and keeps the first registration.
    auto* registry = juce::QVRImageLoader::getInstance();
    registry->addImage (bigKnobStripName, OndrelBinary::knob_big_strip_png, OndrelBinary::knob_big_strip_pngSize);
    registry->addImage (smallKnobStripName, OndrelBinary::knob_small_strip_png, OndrelBinary::knob_small_strip_pngSize);

    // This must come before initializeControls, which hands these look-and-feels to the sliders.
    // It must also come before setBypassedLook, which dereferences them.
    createLookAndFeels();

    // The background is added first so it is the lowest child, and every later child is drawn over
    // it.
    background.setImage (decode (OndrelBinary::background_png, OndrelBinary::background_pngSize));
    addAndMakeVisible (background);
    logo.setImage (decode (OndrelBinary::logo_png, OndrelBinary::logo_pngSize));
    addAndMakeVisible (logo);

    // The attachments come last, so each control is fully set up before it is bound to its
    // parameter.
    initializeControls();
    initializeHintBar();
    initializeToolbar();
    createAttachments();

    setWantsKeyboardFocus (true);

    // The listener reports only later changes, so the starting look is read directly from the raw
    // values. A bypass of exactly 1 starts the panel dimmed.
    setBypassedLook (parameters.getRawParameterValue (IDs::bypass)->load() == 1.0f);
    // A double mode of exactly 1 gives the visualiser two channels; any other value gives it one.
    visualiser.setNumChannels (parameters.getRawParameterValue (IDs::doubleMode)->load() == 1.0f ? 2 : 1);
    pendingValueFollower.start();
}

OndrelComponent::~OndrelComponent()
{
    // Removing waits for a call in progress on another thread, so none reaches the members below.
    parameters.removeParameterListener (IDs::doubleMode, this);
    parameters.removeParameterListener (IDs::bypass, this);
}

// Each attachment ties one control to the parameter with that id from the shared tree. The nine
// sliders and three buttons each get their own attachment.
void OndrelComponent::createAttachments()
{
    using SliderAttachment = juce::QVRSlider::SliderAttachment;
    using ButtonAttachment = juce::QVRSimpleImageButton::ButtonAttachment;

    depthAttachment = std::make_unique<SliderAttachment> (parameters, IDs::depth, depthSlider);
    rateAttachment = std::make_unique<SliderAttachment> (parameters, IDs::rate, rateSlider);
    smoothAttachment = std::make_unique<SliderAttachment> (parameters, IDs::smooth, smoothSlider);
    mixAttachment = std::make_unique<SliderAttachment> (parameters, IDs::mix, mixSlider);
    noiseAttachment = std::make_unique<SliderAttachment> (parameters, IDs::noise, noiseSlider);
    sensitivityAttachment = std::make_unique<SliderAttachment> (parameters, IDs::sensitivity, sensitivitySlider);
    filterAttachment = std::make_unique<SliderAttachment> (parameters, IDs::filter, filterSlider);
    inAttachment = std::make_unique<SliderAttachment> (parameters, IDs::in, inSlider);
    outAttachment = std::make_unique<SliderAttachment> (parameters, IDs::out, outSlider);

    doubleAttachment = std::make_unique<ButtonAttachment> (parameters, IDs::doubleMode, doubleToggle);
    highPassAttachment = std::make_unique<ButtonAttachment> (parameters, IDs::highPass, highPassToggle);
    // The bypass button is bound like the toggles. Its dimming of the panel comes separately,
    // through parameterChanged.
    bypassAttachment = std::make_unique<ButtonAttachment> (parameters, IDs::bypass, bypassButton);
}

//==============================================================================
void OndrelComponent::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Each listened-to parameter has its own slot, so a bypass change waiting in its slot never
    // overwrites a pending double-mode value.
    auto* target = parameterID == IDs::doubleMode ? &pendingDouble
                 : parameterID == IDs::bypass     ? &pendingBypass
                                                  : nullptr;

    if (target == nullptr)
        return;

    // The value is stored before the flag is raised. A reader that sees the flag then reads this
    // value or a newer one.
    target->value.store (newValue);

    // Host automation calls this on the audio thread, where no component may be touched and no
    // message posted: the value waits there for the message thread's timer.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        target->pending.store (true);
        return;
    }

    // On the message thread the value is applied now. A flag left by an earlier off-thread call is
    // cleared, since its value has just been replaced.
    target->pending.store (false);
    applyParameterValue (parameterID, target->value.load());
}

void OndrelComponent::applyPendingValues()
{
    // exchange reads and clears the flag in one step. A change that raises it again after this
    // point stays flagged for the next drain instead of being lost.
    if (pendingDouble.pending.exchange (false))
        applyParameterValue (IDs::doubleMode, pendingDouble.value.load());

    if (pendingBypass.pending.exchange (false))
        applyParameterValue (IDs::bypass, pendingBypass.value.load());
}

// Must run on the message thread, because it touches components. Double mode needs exactly 1 for
// two channels, while any nonzero bypass dims the panel; for example, 0.5 would dim it.
void OndrelComponent::applyParameterValue (const juce::String& parameterID, float value)
{
    if (parameterID == IDs::doubleMode)
        visualiser.setNumChannels (value == 1.0f ? 2 : 1);
    else if (parameterID == IDs::bypass)
        setBypassedLook (value != 0.0f);
}

// Hands each audio block to the visualiser, which initializeControls set to a 128-sample buffer.
void OndrelComponent::pushBuffer (const juce::AudioBuffer<float>& buffer)
{
    visualiser.pushBuffer (buffer);
}

//==============================================================================
juce::QVRLabel* OndrelComponent::findCaptionOf (const juce::Component* component) noexcept
{
    // Pairs are compared by pointer identity. Only the nine sliders have captions, so the toggles,
    // buttons and visualiser all get null.
    const std::pair<const juce::Component*, juce::QVRLabel*> pairs[] = {
        { &depthSlider, &depthCaption }, { &rateSlider, &rateCaption }, { &filterSlider, &filterCaption },
        { &smoothSlider, &smoothCaption }, { &noiseSlider, &noiseCaption }, { &inSlider, &inCaption },
        { &outSlider, &outCaption }, { &mixSlider, &mixCaption }, { &sensitivitySlider, &sensitivityCaption },
    };

    for (const auto& [slider, caption] : pairs)
        if (slider == component)
            return caption;

    return nullptr;
}

void OndrelComponent::mouseEnter (const juce::MouseEvent& e)
{
    // The panel listens to its children's mouse events, so eventComponent is the hovered control.
    // A slider's caption is hidden while the pointer is over it.
    if (auto* caption = findCaptionOf (e.eventComponent))
        caption->setVisible (false);

    // Each control's description is its hint. The bypass button's description is empty, so
    // hovering it starts no timer.
    pendingHint = e.eventComponent != nullptr ? e.eventComponent->getDescription() : juce::String();

    // The hint appears after one second of hovering. Entering another control restarts the
    // countdown with that control's hint.
    if (pendingHint.isNotEmpty())
        startTimer (1000);
}

// Leaving any listened-to control clears the bar and stops the countdown, so a hint for a control
// left within the second never shows.
void OndrelComponent::mouseExit (const juce::MouseEvent& e)
{
    if (auto* caption = findCaptionOf (e.eventComponent))
        caption->setVisible (true);

    hintBar.setText ({}, juce::dontSendNotification);
    stopTimer();
}

// Acts as a one-shot: it shows the waiting hint once and stops itself until the next mouseEnter.
void OndrelComponent::timerCallback()
{
    hintBar.setText (pendingHint, juce::dontSendNotification);
    pendingHint.clear();
    stopTimer();
}

//==============================================================================
void OndrelComponent::setBypassedLook (bool bypassed)
{
    // Picks the normal or bypassed ARGB value. For example, pick (0xFF83838C, 0x3383838C) keeps
    // the same RGB when bypassed but lowers the alpha from FF to 33.
    const auto pick = [bypassed] (juce::uint32 normal, juce::uint32 dimmed) { return juce::Colour (bypassed ? dimmed : normal); };
    // The captions and the preset bar's three buttons fade to 20% opacity when bypassed.
    const auto alpha = bypassed ? 0.2f : 1.0f;
    // One frame colour is shared by the three linear look-and-feels and the visualiser.
    const auto frame = pick (0xFF5A595D, 0xFF2B2C34);

    for (auto* toggle : { &doubleToggle, &highPassToggle })
    {
        toggle->textOffColour = pick (0xFF83838C, 0x3383838C);
        toggle->textOnColour = pick (0xFF2D2D31, 0x332D2D31);
    }

    for (auto* caption : { &depthCaption, &rateCaption, &sensitivityCaption, &filterCaption, &noiseCaption,
                           &smoothCaption, &inCaption, &outCaption, &mixCaption })
        caption->setAlpha (alpha);

    // The knob look-and-feels are not in this list, so their frames stay as they were built.
    for (auto* lookAndFeel : { tealLookAndFeel.get(), purpleLookAndFeel.get(), whiteLookAndFeel.get() })
        lookAndFeel->frameColour = frame;

    // The visualiser stops drawing while bypassed.
    visualiser.drawingEnabled = ! bypassed;
    visualiser.frameColour = frame;

    for (auto* button : { &presetBar.getPreviousButton(), &presetBar.getNextButton(), &presetBar.getSaveButton() })
        button->setAlpha (alpha);

    // The preset name dims to an opaque dark colour rather than a lower alpha. This replaces the
    // lightText colour set in initializeToolbar.
    presetBar.getNameLabel().setColour (juce::Label::textColourId, pick (0xFFA09EA6, 0xFF2B2C34));

    // The slider bubble's value text uses the tooltip text colour. These two groups match the dark
    // and light valueTextColour given in initializeControls.
    for (auto* slider : { &depthSlider, &rateSlider, &filterSlider, &sensitivitySlider, &noiseSlider })
        slider->setColour (juce::TooltipWindow::textColourId, pick (0xFF2D2D31, 0x332D2D31));

    for (auto* slider : { &smoothSlider, &inSlider, &outSlider, &mixSlider })
        slider->setColour (juce::TooltipWindow::textColourId, pick (0xFFA09EA6, 0x33A09EA6));

    struct Track
    {
        OndrelLookAndFeel* lookAndFeel;
        juce::uint32 highlight, line, glow, dimmed;
    };

    // The normal colours repeat those in createLookAndFeels, so leaving bypass restores exactly
    // the built look. The white track dims to a lighter grey than the other two.
    const Track tracks[] = {
        { tealLookAndFeel.get(), 0xFFCEFFFF, 0xFF00FED5, 0x8201FEBE, 0xFF2B2C34 },
        { purpleLookAndFeel.get(), 0xFFFED2FE, 0xFF6F26FF, 0x826F26FF, 0xFF2B2C34 },
        { whiteLookAndFeel.get(), 0xFFFFFFFF, 0xFFFFFFFF, 0x82FFFFFF, 0xFF626371 },
    };

    for (const auto& track : tracks)
    {
        track.lookAndFeel->trackHighlightColour = pick (track.highlight, track.dimmed);
        track.lookAndFeel->trackColour = pick (track.line, track.dimmed);
        track.lookAndFeel->trackGlowColour = pick (track.glow, track.dimmed);
    }

    // The look-and-feel fields changed above are only seen on the next paint, so the whole panel
    // is repainted.
    repaint();
}

void OndrelComponent::createLookAndFeels()
{
    struct Track
    {
        juce::uint32 highlight, line, glow;
    };

    // The linear look-and-feels are built with an empty film-strip name and differ only in their
    // three track colours.
    const auto linear = [] (Track colours)
    {
        auto lookAndFeel = std::make_unique<OndrelLookAndFeel> (juce::String(), 60);
        lookAndFeel->trackHighlightColour = juce::Colour (colours.highlight);
        lookAndFeel->trackColour = juce::Colour (colours.line);
        lookAndFeel->trackGlowColour = juce::Colour (colours.glow);
        return lookAndFeel;
    };

    tealLookAndFeel = linear ({ 0xFFCEFFFF, 0xFF00FED5, 0x8201FEBE });
    purpleLookAndFeel = linear ({ 0xFFFED2FE, 0xFF6F26FF, 0x826F26FF });
    whiteLookAndFeel = linear ({ 0xFFFFFFFF, 0xFFFFFFFF, 0x82FFFFFF });
    // The white look-and-feel, used by the noise slider, draws no frame.
    whiteLookAndFeel->drawFrame = false;
    // The knobs fetch their strips by the names registered in the constructor.
    bigKnobLookAndFeel = std::make_unique<OndrelLookAndFeel> (bigKnobStripName, 101);
    smallKnobLookAndFeel = std::make_unique<OndrelLookAndFeel> (smallKnobStripName, 101);

    // Only the bubble's value text shows: its body and outline are transparent.
    for (auto* lookAndFeel : { tealLookAndFeel.get(), purpleLookAndFeel.get(), whiteLookAndFeel.get(),
                               bigKnobLookAndFeel.get(), smallKnobLookAndFeel.get() })
    {
        lookAndFeel->bubbleOutlineColour = juce::Colours::transparentWhite;
        lookAndFeel->bubbleFillColour = juce::Colours::transparentWhite;
        lookAndFeel->bubbleFillOpacity = 0.0f;
        lookAndFeel->bubbleOutlineThickness = 0.0f;
        lookAndFeel->bubbleCornerRadius = 10;
        lookAndFeel->popupFontHeight = 18.0f;
    }
}

void OndrelComponent::initializeControls()
{
    using Style = juce::Slider::SliderStyle;

    struct SliderRow
    {
        juce::QVRSlider& slider;
        OndrelLookAndFeel* lookAndFeel;
        Style style;
        const char* suffix;
        const char* hint;
        juce::Colour valueTextColour;
    };

    // There is one row per slider. Depth and filter use the big knob, rate and sensitivity the
    // small one, and the rest use a linear look-and-feel in their track colour.
    const SliderRow sliders[] = {
        { depthSlider, bigKnobLookAndFeel.get(), Style::RotaryVerticalDrag, "%",
          "Adjusts the intensity of the random pitch fluctuations.", darkText },
        { rateSlider, smallKnobLookAndFeel.get(), Style::RotaryVerticalDrag, "%",
          "Adjusts how quickly the random pitch fluctuations occur.", darkText },
        { filterSlider, bigKnobLookAndFeel.get(), Style::RotaryVerticalDrag, "%",
          "Adjusts how strongly the envelope filter reacts to incoming audio.", darkText },
        { sensitivitySlider, smallKnobLookAndFeel.get(), Style::RotaryVerticalDrag, " Hz",
          "Adjusts the lowest frequency of the envelope filter.", darkText },
        { noiseSlider, whiteLookAndFeel.get(), Style::LinearHorizontal, "%",
          "Adjusts the amount of modeled BBD noise in the signal.", darkText },
        { smoothSlider, purpleLookAndFeel.get(), Style::LinearHorizontal, "%",
          "Applies a smoothing effect to the random pitch modulation.", lightText },
        { inSlider, tealLookAndFeel.get(), Style::LinearVertical, " dB",
          "Adjusts the input gain to the plugin.", lightText },
        { outSlider, tealLookAndFeel.get(), Style::LinearVertical, " dB",
          "Adjusts the output gain of the plugin.", lightText },
        { mixSlider, tealLookAndFeel.get(), Style::LinearVertical, "%",
          "Adjusts the blend of dry and modulated signals for chorus sounds.", lightText },
    };

    for (const auto& row : sliders)
    {
        // controlSetup must not be null; it is dereferenced here for every slider and toggle.
        controlSetup->sliderSetup (row.slider, this, row.lookAndFeel, row.style);
        // Lets the panel's mouseEnter and mouseExit hear hovering over the slider, for its hint
        // and caption.
        row.slider.addMouseListener (this, false);
        row.slider.setTextValueSuffix (row.suffix);
        row.slider.setDescription (row.hint);
        // JUCE's own popup display is turned off; the slider's bubble, parented to this panel and
        // placed below it, shows the value instead.
        row.slider.setPopupDisplayEnabled (false, false, nullptr, 2000);
        row.slider.ownBubbleEnabled = true;
        row.slider.popupParent = this;
        row.slider.bubbleOffsetX = 0;
        row.slider.bubbleOffsetY = -3;
        row.slider.popupPlacement = juce::BubbleComponent::below;
        row.slider.setColour (juce::TooltipWindow::textColourId, row.valueTextColour);
        row.slider.normalDragPixels = 300.0f;
    }

    // Depth's bubble sits one unit higher, clear of its larger knob.
    depthSlider.bubbleOffsetY = -4;

    // The off picture serves as both the normal and hover picture, and the on picture as the
    // pressed one, so hovering a toggle changes nothing.
    auto toggleOff = decode (OndrelBinary::toggle_off_png, OndrelBinary::toggle_off_pngSize);
    auto toggleOn = decode (OndrelBinary::toggle_on_png, OndrelBinary::toggle_on_pngSize);

    struct ToggleRow
    {
        juce::QVRSimpleImageButtonWithText& toggle;
        const char* text;
        const char* hint;
    };

    const ToggleRow toggles[] = {
        { doubleToggle, "DOUBLE", "Engages two independent delay lines for a wide stereo sound." },
        { highPassToggle, "HIGHPASS", "Engages a fixed highpass filter to remove bass frequencies." },
    };

    for (const auto& row : toggles)
    {
        controlSetup->buttonSetup (row.toggle, this, toggleOff, toggleOff, toggleOn);
        row.toggle.setClickingTogglesState (true);
        row.toggle.buttonText = row.text;
        row.toggle.textOffColour = juce::Colour (0xFF83838C);
        row.toggle.textOnColour = darkText;
        row.toggle.textFont = juce::Font (12.0f);
        row.toggle.textOffsetX = 0;
        row.toggle.textOffsetY = 3;
        // The toggle flips on the press itself rather than on release.
        row.toggle.setTriggeredOnMouseDown (true);
        row.toggle.addMouseListener (this, false);
        row.toggle.setDescription (row.hint);
        // Only the cap of the toggle picture takes presses.
        row.toggle.useCustomHitArea = true;
        row.toggle.hitAreaLeft = 15;
        row.toggle.hitAreaTop = 45;
        row.toggle.hitAreaRight = -15;
        row.toggle.hitAreaBottom = -45;
    }

    // The visualiser starts empty on a black background, with a 128-sample buffer.
    visualiser.clear();
    visualiser.backgroundColour = juce::Colours::black;
    visualiser.repaint();
    visualiser.setBufferSize (128);
    visualiser.addMouseListener (this, false);
    visualiser.setDescription ("Visually represents the delay line modulation in real time.");
    addAndMakeVisible (visualiser);

    // Each caption takes the colour of its slider's value text, so captions and values read alike.
    addCaptionLabel (depthCaption, "DEPTH", darkText);
    addCaptionLabel (rateCaption, "RATE", darkText);
    addCaptionLabel (sensitivityCaption, "SENSITIVITY", darkText);
    addCaptionLabel (filterCaption, "FILTER", darkText);
    addCaptionLabel (noiseCaption, "NOISE", darkText);
    addCaptionLabel (smoothCaption, "SMOOTH", lightText);
    addCaptionLabel (inCaption, "IN", lightText);
    addCaptionLabel (outCaption, "OUT", lightText);
    addCaptionLabel (mixCaption, "MIX", lightText);
}

// Captions use panelFont at 18. A minimum horizontal scale of 1.0 means the label never squashes
// its text sideways to fit.
void OndrelComponent::addCaptionLabel (juce::QVRLabel& label, const juce::String& text, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (panelFont.withHeight (18.0f));
    label.setColour (juce::Label::textColourId, colour);
    label.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (label);
}

// The bar starts empty with a transparent background; only timerCallback puts text in it and only
// mouseExit clears it.
void OndrelComponent::initializeHintBar()
{
    hintBar.setFont (panelFont.withHeight (16.0f));
    hintBar.setJustificationType (juce::Justification::centred);
    hintBar.setColour (juce::Label::backgroundColourId, juce::Colours::transparentWhite);
    hintBar.setColour (juce::Label::textColourId, juce::Colour (0xFF2B2D34));
    addAndMakeVisible (hintBar);
}

void OndrelComponent::initializeToolbar()
{
    setPictures (makerLogoButton,
                 decode (OndrelBinary::maker_normal_png, OndrelBinary::maker_normal_pngSize),
                 decode (OndrelBinary::maker_over_png, OndrelBinary::maker_over_pngSize),
                 decode (OndrelBinary::maker_down_png, OndrelBinary::maker_down_pngSize));
    addAndMakeVisible (makerLogoButton);
    // A fixed address, opened through the launcher, so nothing typed or read can reach it.
    makerLogoButton.onClick = [] { QVRDocumentLauncher::getInstance().open (makerWebPage); };

    setPictures (resizeButton,
                 decode (OndrelBinary::resize_normal_png, OndrelBinary::resize_normal_pngSize),
                 decode (OndrelBinary::resize_over_png, OndrelBinary::resize_over_pngSize),
                 decode (OndrelBinary::resize_down_png, OndrelBinary::resize_down_pngSize));
    addAndMakeVisible (resizeButton);
    resizeButton.addMouseListener (this, false);
    resizeButton.setDescription ("Resizes the plugin's GUI window.");
    // resizeAction is optional; while it is empty, a click on the resize button does nothing.
    resizeButton.onClick = [this]
    {
        if (resizeAction)
            resizeAction();
    };

    setPictures (helpButton,
                 decode (OndrelBinary::help_normal_png, OndrelBinary::help_normal_pngSize),
                 decode (OndrelBinary::help_over_png, OndrelBinary::help_over_pngSize),
                 decode (OndrelBinary::help_down_png, OndrelBinary::help_down_pngSize));
    addAndMakeVisible (helpButton);
    helpButton.addMouseListener (this, false);
    helpButton.setDescription ("Access the plugin's manual.");
    // helpAction is optional and receives the help button itself.
    helpButton.onClick = [this]
    {
        if (helpAction)
            helpAction (&helpButton);
    };

    auto bypassNormal = decode (OndrelBinary::bypass_normal_png, OndrelBinary::bypass_normal_pngSize);
    auto bypassOver = decode (OndrelBinary::bypass_over_png, OndrelBinary::bypass_over_pngSize);
    auto bypassDown = decode (OndrelBinary::bypass_down_png, OndrelBinary::bypass_down_pngSize);
    // The bypass button goes through the control setup rather than setPictures, so its picture
    // size is whatever that setup records.
    controlSetup->buttonSetup (bypassButton, this, bypassNormal, bypassOver, bypassDown);
    bypassButton.setClickingTogglesState (true);
    bypassButton.setTriggeredOnMouseDown (true);
    bypassButton.addMouseListener (this, false);
    // The description is empty, so the bypass button shows no hint; leaving it still clears the
    // bar.
    bypassButton.setDescription ({});

    // The preset bar's buttons get their pictures here.
    setPictures (presetBar.getPreviousButton(),
                 decode (OndrelBinary::preset_prev_normal_png, OndrelBinary::preset_prev_normal_pngSize),
                 decode (OndrelBinary::preset_prev_over_png, OndrelBinary::preset_prev_over_pngSize),
                 decode (OndrelBinary::preset_prev_down_png, OndrelBinary::preset_prev_down_pngSize));
    setPictures (presetBar.getNextButton(),
                 decode (OndrelBinary::preset_next_normal_png, OndrelBinary::preset_next_normal_pngSize),
                 decode (OndrelBinary::preset_next_over_png, OndrelBinary::preset_next_over_pngSize),
                 decode (OndrelBinary::preset_next_down_png, OndrelBinary::preset_next_down_pngSize));
    setPictures (presetBar.getSaveButton(),
                 decode (OndrelBinary::preset_save_normal_png, OndrelBinary::preset_save_normal_pngSize),
                 decode (OndrelBinary::preset_save_over_png, OndrelBinary::preset_save_over_pngSize),
                 decode (OndrelBinary::preset_save_down_png, OndrelBinary::preset_save_down_pngSize));

    // These buttons become children of the preset bar, not of this panel, so their bounds are
    // relative to the bar. The load button is never added.
    for (auto* button : { &presetBar.getPreviousButton(), &presetBar.getNextButton(), &presetBar.getSaveButton() })
        presetBar.addAndMakeVisible (*button);

    presetBar.getNameLabel().setFont (panelFont.withHeight (20.0f));
    presetBar.resized();
    presetBar.getNameLabel().setColour (juce::Label::textColourId, lightText);
    addAndMakeVisible (presetBar);
}

// Paints nothing itself: the background image and the children draw the whole panel.
void OndrelComponent::paint (juce::Graphics&) {}

void OndrelComponent::paintOverChildren (juce::Graphics&) {}

// Gathers the panel size, scale and every measured picture size, then places each child at the
// rectangle the layout returns for it.
void OndrelComponent::resized()
{
    ondrel::OndrelPanelLayout::Sizes sizes;
    sizes.panel = { getWidth(), getHeight() };
    sizes.scale = scale;
    sizes.logo = { logo.getImage().getWidth(), logo.getImage().getHeight() };
    sizes.makerLogo = pictureSize (makerLogoButton);
    sizes.bypass = pictureSize (bypassButton);
    sizes.resize = pictureSize (resizeButton);
    sizes.help = pictureSize (helpButton);
    sizes.doubleToggle = pictureSize (doubleToggle);
    sizes.highPassToggle = pictureSize (highPassToggle);
    // Knob sizes come from their film-strip frames and are zero when a knob's look-and-feel is not
    // a QVRLookAndFeel.
    sizes.bigKnobFrame = frameSize (depthSlider);
    sizes.smallKnobFrame = frameSize (rateSlider);
    // The layout is told whether an anchor exists. The anchor's bounds are set only when it exists
    // and the layout returned a rectangle for it.
    sizes.hasPopupAnchor = popupAnchor != nullptr;

    const auto layout = ondrel::OndrelPanelLayout::compute (sizes);

    background.setBounds (layout.background);
    logo.setBounds (layout.logo);
    presetBar.setBounds (layout.presetBar);
    makerLogoButton.setBounds (layout.makerLogo);
    bypassButton.setBounds (layout.bypass);
    resizeButton.setBounds (layout.resize);
    helpButton.setBounds (layout.help);

    if (popupAnchor != nullptr && layout.popupAnchor)
        popupAnchor->setBounds (*layout.popupAnchor);

    visualiser.setBounds (layout.visualiser);
    depthSlider.setBounds (layout.depth);
    depthCaption.setBounds (layout.depthCaption);
    rateSlider.setBounds (layout.rate);
    rateCaption.setBounds (layout.rateCaption);
    filterSlider.setBounds (layout.filter);
    filterCaption.setBounds (layout.filterCaption);
    sensitivitySlider.setBounds (layout.sensitivity);
    sensitivityCaption.setBounds (layout.sensitivityCaption);
    noiseSlider.setBounds (layout.noise);
    noiseCaption.setBounds (layout.noiseCaption);
    smoothSlider.setBounds (layout.smooth);
    smoothCaption.setBounds (layout.smoothCaption);
    inSlider.setBounds (layout.in);
    inCaption.setBounds (layout.inCaption);
    outSlider.setBounds (layout.out);
    outCaption.setBounds (layout.outCaption);
    mixSlider.setBounds (layout.mix);
    mixCaption.setBounds (layout.mixCaption);
    doubleToggle.setBounds (layout.doubleToggle);
    highPassToggle.setBounds (layout.highPassToggle);
    hintBar.setBounds (layout.hintBar);
}

// Sensitivity, and any value that matches none of the cases, falls through to sensitivitySlider.
juce::QVRSlider& OndrelComponent::getSlider (Control control) noexcept
{
    switch (control)
    {
        case Control::depth:       return depthSlider;
        case Control::rate:        return rateSlider;
        case Control::filter:      return filterSlider;
        case Control::smooth:      return smoothSlider;
        case Control::noise:       return noiseSlider;
        case Control::in:          return inSlider;
        case Control::out:         return outSlider;
        case Control::mix:         return mixSlider;
        case Control::sensitivity: break;
    }

    return sensitivitySlider;
}

// Mirrors getSlider: sensitivity and any unmatched value give sensitivityCaption.
juce::QVRLabel& OndrelComponent::getCaption (Control control) noexcept
{
    switch (control)
    {
        case Control::depth:       return depthCaption;
        case Control::rate:        return rateCaption;
        case Control::filter:      return filterCaption;
        case Control::smooth:      return smoothCaption;
        case Control::noise:       return noiseCaption;
        case Control::in:          return inCaption;
        case Control::out:         return outCaption;
        case Control::mix:         return mixCaption;
        case Control::sensitivity: break;
    }

    return sensitivityCaption;
}
