#include "framework/widgets/QVRSlider.h"

namespace juce
{

namespace
{
bool isTwoValueStyle (Slider::SliderStyle style) noexcept
{
    return style == Slider::TwoValueHorizontal || style == Slider::TwoValueVertical;
}

bool isThreeValueStyle (Slider::SliderStyle style) noexcept
{
    return style == Slider::ThreeValueHorizontal || style == Slider::ThreeValueVertical;
}

bool containsDigit (const String& text)
{
    return text.containsAnyOf ("0123456789");
}
} // namespace

//==============================================================================
/** The typed-value field: a text editor that remembers whether JUCE last told it that it gained
    the keyboard focus or that it lost it. */
class QVRSlider::ValueEntryField : public TextEditor
{
public:
    ValueEntryField() : TextEditor (String()) {}

    bool believesItHasFocus() const noexcept { return toldFocused; }

    void focusGained (FocusChangeType cause) override
    {
        toldFocused = true;
        TextEditor::focusGained (cause);
    }

    void focusLost (FocusChangeType cause) override
    {
        toldFocused = false;
        TextEditor::focusLost (cause);
    }

private:
    bool toldFocused = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueEntryField)
};

//==============================================================================
QVRSlider::QVRSlider()
    : Slider (RotaryVerticalDrag, NoTextBox)
{
    valueEntryEditor = std::make_unique<ValueEntryField>();
    valueEntryEditor->setSelectAllWhenFocused (true);
    valueEntryEditor->setInputRestrictions (0, "+-.0123456789");
    valueEntryEditor->setSize (40, 28);
    valueEntryEditor->addListener (this);
    addChildComponent (*valueEntryEditor);

    setWantsKeyboardFocus (true);

    // The modifier keys belong to fine drag and reset, so none may switch JUCE's velocity mode.
    setVelocityModeParameters (1.0, 1, 0.0, false,
                               (ModifierKeys::Flags) (ModifierKeys::ctrlModifier | ModifierKeys::altModifier | ModifierKeys::commandModifier));

    popupPlacement = BubbleComponent::above;
}

QVRSlider::~QVRSlider()
{
    // The bubble stamps its dismissal on this slider, so it goes while the slider is whole.
    ownBubble.reset();

    if (watchingOutsideClicks)
    {
        Desktop::getInstance().removeGlobalMouseListener (&outsideClickWatcher);
        Desktop::getInstance().removeFocusChangeListener (this);
    }

    valueEntryEditor->removeListener (this);
    valueEntryEditor.reset();
}

//==============================================================================
bool QVRSlider::dragIsRelative() const noexcept
{
    switch (getSliderStyle())
    {
        case RotaryHorizontalDrag:
        case RotaryVerticalDrag:
        case RotaryHorizontalVerticalDrag:
            return true;
        case LinearHorizontal:
        case LinearVertical:
        case LinearBar:
        case LinearBarVertical:
            return ! getSliderSnapsToMousePosition();
        default:
            return false;
    }
}

// The mouse travel that JUCE turns into value for this style, in pixels towards the maximum.
float QVRSlider::dragDistance (Point<float> from, Point<float> to) const noexcept
{
    switch (getSliderStyle())
    {
        case RotaryHorizontalDrag:
        case LinearHorizontal:
        case LinearBar:
            return to.x - from.x;
        case RotaryHorizontalVerticalDrag:
            return (to.x - from.x) + (from.y - to.y);
        default:
            return from.y - to.y;
    }
}

MouseEvent QVRSlider::shiftedForJuce (const MouseEvent& e) const
{
    if (! dragBase.active || ! dragBase.rebased)
        return e;

    const auto extent = (double) getMouseDragSensitivity();
    const auto wanted = dragBase.baseProportion + (double) dragDistance (dragBase.basePosition, e.position) / extent;
    const auto distance = (float) ((wanted - dragBase.pressProportion) * extent);
    const auto press = dragBase.pressPosition;

    switch (getSliderStyle())
    {
        case RotaryHorizontalDrag:
        case LinearHorizontal:
        case LinearBar:
            return e.withNewPosition (Point<float> (press.x + distance, e.position.y));
        case RotaryHorizontalVerticalDrag:
            return e.withNewPosition (Point<float> (press.x + distance, press.y));
        default:
            return e.withNewPosition (Point<float> (e.position.x, press.y - distance));
    }
}

void QVRSlider::setDragExtent (float pixels)
{
    setMouseDragSensitivity ((int) pixels);

    // Go on from where the value is now, at the new rate, within the same drag and gesture.
    if (dragBase.active)
    {
        dragBase.basePosition = dragBase.lastPosition;
        dragBase.baseProportion = valueToProportionOfLength (valueOfThumb (dragBase.thumb));
        dragBase.rebased = true;
    }
}

double QVRSlider::valueOfThumb (int thumbIndex) const
{
    if (thumbIndex == 1)
        return getMinValue();
    if (thumbIndex == 2)
        return getMaxValue();

    return isTwoValueStyle (getSliderStyle()) ? getMaxValue() : getValue();
}

double QVRSlider::shownValue() const
{
    if (isTwoValueStyle (getSliderStyle()))
        return thumbAtMouseDown == 1 ? getMinValue() : getMaxValue();

    return getValue();
}

int QVRSlider::getThumbIndexAt (Point<float> position)
{
    if (! isTwoValueStyle (getSliderStyle()))
        return 0;

    const auto vertical = isVertical();
    const auto mousePos = vertical ? position.y : position.x;
    const auto minDistance = std::abs (getPositionOfValue (getMinValue()) + (vertical ? 0.1f : -0.1f) - mousePos);
    const auto maxDistance = std::abs (getPositionOfValue (getMaxValue()) + (vertical ? -0.1f : 0.1f) - mousePos);
    return maxDistance <= minDistance ? 2 : 1;
}

// The thumb JUCE will drag from a press at position, including the three-value styles.
int QVRSlider::thumbIndexForEdit (Point<float> position)
{
    if (! isThreeValueStyle (getSliderStyle()))
        return getThumbIndexAt (position);

    const auto vertical = isVertical();
    const auto mousePos = vertical ? position.y : position.x;
    const auto normal = std::abs (getPositionOfValue (getValue()) - mousePos);
    const auto minDistance = std::abs (getPositionOfValue (getMinValue()) + (vertical ? 0.1f : -0.1f) - mousePos);
    const auto maxDistance = std::abs (getPositionOfValue (getMaxValue()) + (vertical ? -0.1f : 0.1f) - mousePos);

    if (normal >= minDistance && maxDistance >= minDistance)
        return 1;

    return normal >= maxDistance ? 2 : 0;
}

// A value set by the user outside a drag reaches the host as one gesture, synchronously,
// as JUCE's own reset and text box do.
void QVRSlider::setValueAsGesture (int thumbIndex, double newValue)
{
    ScopedDragNotification gesture (*this);

    if (thumbIndex == 1)
        setMinValue (newValue, sendNotificationSync, false);
    else if (thumbIndex == 2)
        setMaxValue (newValue, sendNotificationSync, false);
    else
        setValue (newValue, sendNotificationSync);
}

void QVRSlider::resetToDefault()
{
    setValueAsGesture (-1, getDoubleClickReturnValue());
}

//==============================================================================
// A press waits for JUCE until it becomes a drag, while a double click has something to do:
// otherwise the first press of a double click would already have moved the value.
bool QVRSlider::holdsBackPresses() const noexcept
{
    return valueEntryEnabled || doubleClickResets;
}

void QVRSlider::handPressToJuce (const MouseEvent& pressEvent)
{
    press = Press::juce;
    Slider::mouseDown (pressEvent);
}

void QVRSlider::mouseDown (const MouseEvent& e)
{
    shiftDown = e.mods.isShiftDown();
    dragBase = {};
    setDragExtent (shiftDown ? (float) fineDragPixels : normalDragPixels);

    if (ownBubbleEnabled)
    {
        dismissOwnBubble();
        showPopupDisplay();
    }

    // An earlier click waiting to jump is dropped when this press makes it a double click.
    if (heldClick.isHeld())
    {
        if (e.getNumberOfClicks() >= 2)
            heldClick.cancel();
        else
            heldClick.handOver();
    }

    heldPress.reset();

    const auto aaxReset = isAAX && e.mods.isAltDown() && ! e.mods.isCtrlDown();
    const auto plainReset = ! isAAX && e.mods.isCtrlDown();

    if (aaxReset || plainReset)
    {
        // A disabled control changes nothing.
        if (isEnabled())
            resetToDefault();

        setPopupMenuEnabled (false);
    }

    if (plainReset)
    {
        press = Press::handled;
    }
    else if (e.mods.isRightButtonDown() && ! aaxReset)
    {
        // A right click is for the parameter menu only; JUCE would drag with it.
        press = Press::handled;

        if (midiLearnEnabled)
            parameterMenu.show (getScreenBounds(), getParameter());
    }
    else
    {
        dragBase.active = dragIsRelative();
        dragBase.thumb = thumbIndexForEdit (e.position);
        dragBase.pressPosition = dragBase.lastPosition = e.position;
        dragBase.pressProportion = valueToProportionOfLength (valueOfThumb (dragBase.thumb));

        if (! aaxReset && holdsBackPresses())
        {
            press = Press::heldBack;
            heldPress.emplace (e);
        }
        else
        {
            handPressToJuce (e);
        }
    }

    thumbAtMouseDown = isTwoValueStyle (getSliderStyle()) ? getThumbIndexAt (e.position) : -1;
}

void QVRSlider::mouseDrag (const MouseEvent& e)
{
    if (e.mods.isShiftDown() != shiftDown)
    {
        shiftDown = ! shiftDown;
        setDragExtent (shiftDown ? (float) fineDragPixels : normalDragPixels);
    }

    // JUCE gets the press once the mouse has moved as far as ends a click (4 pixels, or JUCE's
    // own rule), and drags from it.
    if (press == Press::heldBack && heldPress.has_value()
        && (e.mouseWasDraggedSinceMouseDown() || e.position.getDistanceFrom (heldPress->position) >= 4.0f))
    {
        handPressToJuce (*heldPress);
        heldPress.reset();
    }

    if (press == Press::juce && isEnabled())
        Slider::mouseDrag (shiftedForJuce (e));

    dragBase.lastPosition = e.position;
}

void QVRSlider::mouseUp (const MouseEvent& e)
{
    if (press == Press::juce)
        Slider::mouseUp (e);
    else if (press == Press::heldBack && heldPress.has_value() && e.getNumberOfClicks() < 2 && ! dragIsRelative())
        heldClick.hold (*heldPress);

    press = Press::none;
    heldPress.reset();
    dragBase = {};

    if (ownBubbleEnabled)
        dismissOwnBubble();
}

void QVRSlider::mouseMove (const MouseEvent& e)
{
    Slider::mouseMove (e);

    // Whether the mouse is over the slider or a child is read from the move itself rather than
    // from the pointer's position now, which may already be elsewhere.
    if (ownBubbleEnabled
        && Time::getMillisecondCounterHiRes() - lastBubbleDismissalMs > 250.0
        && reallyContains (e.getEventRelativeTo (this).position, true))
    {
        if (ownBubble == nullptr)
            showPopupDisplay();

        if (ownBubble != nullptr && hoverTimeoutMs != -1)
            ownBubble->startTimer (hoverTimeoutMs);
    }

    if (hintListener != nullptr)
        hintListener->showHint (this, getHint());
}

void QVRSlider::mouseExit (const MouseEvent& e)
{
    Slider::mouseExit (e);

    if (ownBubbleEnabled)
        dismissOwnBubble();
}

void QVRSlider::mouseDoubleClick (const MouseEvent& e)
{
    if (! isEnabled())
        return;

    Slider::mouseDoubleClick (e);

    if (valueEntryEnabled)
    {
        auto& field = *valueEntryEditor;
        auto topLeft = Point<int> (getX() + getWidth() / 2 - field.getWidth() / 2,
                                   getY() + getHeight() / 2 - field.getHeight() / 2);

        // Until the control set-up moves the field into the slider's parent it lies inside the slider.
        if (field.getParentComponent() == this)
            topLeft -= getPosition();

        field.setTopLeftPosition (topLeft);

        double value = 0.0;

        if (isTwoValueStyle (getSliderStyle()))
        {
            thumbAtMouseDown = getThumbIndexAt (e.getEventRelativeTo (this).position);
            value = thumbAtMouseDown == 1 ? getMinValue() : getMaxValue();
        }
        else
        {
            thumbAtMouseDown = -1;
            value = getValue();
        }

        field.setText (Slider::getTextFromValue ((double) (float) value), true);
        showValueEntry();
    }
    else if (doubleClickResets)
    {
        resetToDefault();
    }
}

bool QVRSlider::hitTest (int x, int y)
{
    if (useCustomHitArea)
        return hitAreaLeft < x && x < getWidth() + hitAreaRight
            && hitAreaTop < y && y < getHeight() + hitAreaBottom;

    return Slider::hitTest (x, y);
}

void QVRSlider::modifierKeysChanged (const ModifierKeys& modifiers)
{
    Slider::modifierKeysChanged (modifiers);

    if (auto* parent = getParentComponent())
        parent->modifierKeysChanged (modifiers);
}

void QVRSlider::valueChanged()
{
    if (ownBubbleEnabled && ownBubble != nullptr)
        ownBubble->updatePosition (getTextFromValue (shownValue()));
}

double QVRSlider::getValueFromText (const String& text)
{
    if (specialText1.isNotEmpty() && specialText1 == text)
        return specialValue1;
    if (specialText2.isNotEmpty() && specialText2 == text)
        return specialValue2;

    return Slider::getValueFromText (text);
}

String QVRSlider::getTextFromValue (double value)
{
    if (specialText1.isNotEmpty() && (double) specialValue1 == value)
        return specialText1;
    if (specialText2.isNotEmpty() && (double) specialValue2 == value)
        return specialText2;

    return Slider::getTextFromValue (value);
}

// Some window managers move the X focus to the host's window and back on every click (openbox
// around Ardour's plug-in window does). When it comes back, JUCE hands the focus to whichever
// component held it before the click, without telling the field that took it meanwhile: this
// slider after its own double click, or another control. The field takes it back at once when
// it is this slider, and otherwise as soon as JUCE reports the change (globalFocusChanged).
void QVRSlider::focusGained (FocusChangeType cause)
{
    Slider::focusGained (cause);

    if (cause == focusChangedDirectly && valueEntryEditor->isShowing() && fieldBelievesItHasFocus())
        valueEntryEditor->grabKeyboardFocus();
}

//==============================================================================
void QVRSlider::showValueEntry()
{
    auto& field = *valueEntryEditor;
    field.setVisible (true);
    field.toFront (false);

    // Only a field on the screen can take the keyboard focus.
    if (field.isShowing())
        field.grabKeyboardFocus();

    // Under such a window manager a click elsewhere may leave the focus with the field, so the
    // click itself closes it; and focus taken from the field unseen is watched for.
    if (! watchingOutsideClicks)
    {
        Desktop::getInstance().addGlobalMouseListener (&outsideClickWatcher);
        Desktop::getInstance().addFocusChangeListener (this);
        watchingOutsideClicks = true;
    }
}

void QVRSlider::hideValueEntry()
{
    valueEntryEditor->setVisible (false);

    if (watchingOutsideClicks)
    {
        Desktop::getInstance().removeGlobalMouseListener (&outsideClickWatcher);
        Desktop::getInstance().removeFocusChangeListener (this);
        watchingOutsideClicks = false;
    }
}

bool QVRSlider::fieldBelievesItHasFocus() const noexcept
{
    const auto* field = dynamic_cast<const ValueEntryField*> (valueEntryEditor.get());
    return field != nullptr && field->believesItHasFocus();
}

void QVRSlider::OutsideClickWatcher::mouseDown (const MouseEvent& e)
{
    auto& field = *owner.valueEntryEditor;

    if (field.isVisible() && e.eventComponent != &field && ! field.isParentOf (e.eventComponent))
        owner.hideValueEntry();
}

void QVRSlider::globalFocusChanged (Component* focusedComponent)
{
    auto& field = *valueEntryEditor;

    if (! field.isVisible() || focusedComponent == &field || field.isParentOf (focusedComponent))
        return;

    // A field that was never told it lost the focus had it taken unseen (see focusGained).
    if (fieldBelievesItHasFocus() && field.isShowing())
        field.grabKeyboardFocus();
    else
        hideValueEntry();
}

void QVRSlider::textEditorTextChanged (TextEditor&) {}

void QVRSlider::textEditorReturnKeyPressed (TextEditor&)
{
    const auto text = valueEntryEditor->getText();
    const auto isSpecial = (specialText1.isNotEmpty() && text == specialText1)
                        || (specialText2.isNotEmpty() && text == specialText2);

    // Text without a number (empty, a lone sign or point) would read as 0 and move the
    // parameter to its minimum; it is refused and changes nothing.
    if (isSpecial || containsDigit (text))
    {
        auto value = getValueFromText (text);

        if (text.containsChar ('k'))
            value *= 1000.0;

        if (thumbAtMouseDown == -1 || thumbAtMouseDown == 1 || thumbAtMouseDown == 2)
            setValueAsGesture (thumbAtMouseDown, value);
    }

    hideValueEntry();
}

void QVRSlider::textEditorEscapeKeyPressed (TextEditor&)
{
    hideValueEntry();
}

void QVRSlider::textEditorFocusLost (TextEditor&)
{
    globalFocusChanged (Component::getCurrentlyFocusedComponent());
}

//==============================================================================
AudioProcessorParameter* QVRSlider::getParameter()
{
    return parameter;
}

void QVRSlider::setParameter (AudioProcessorParameter* newParameter)
{
    if (newParameter == parameter)
        return;

    parameter = newParameter;
    updateText();
    repaint();
}

//==============================================================================
void QVRSlider::showPopupDisplay()
{
    if (ownBubble != nullptr || ! isEnabled())
        return;

    ownBubble = std::make_unique<PopupDisplayComponent> (*this, popupParent == nullptr);

    if (popupParent != nullptr)
        popupParent->addChildComponent (*ownBubble);
    else
        ownBubble->addToDesktop (ComponentPeer::windowIsTemporary
                                 | ComponentPeer::windowIgnoresKeyPresses
                                 | ComponentPeer::windowIgnoresMouseClicks);

    ownBubble->updatePosition (getTextFromValue (shownValue()));
    ownBubble->setVisible (true);
}

void QVRSlider::dismissOwnBubble()
{
    ownBubble.reset();
}

//==============================================================================
void QVRSlider::HeldClick::hold (const MouseEvent& pressEvent)
{
    press.emplace (pressEvent);
    startTimer (MouseEvent::getDoubleClickTimeout());
}

void QVRSlider::HeldClick::cancel()
{
    stopTimer();
    press.reset();
}

// The click does now what JUCE does with a click: the value jumps to it, as one gesture.
void QVRSlider::HeldClick::handOver()
{
    stopTimer();

    if (! press.has_value())
        return;

    const auto pressEvent = *press;
    press.reset();
    owner.Slider::mouseDown (pressEvent);
    owner.Slider::mouseUp (pressEvent);
}

//==============================================================================
QVRSlider::PopupDisplayComponent::PopupDisplayComponent (QVRSlider& ownerToUse, bool isOnDesktop)
    : QVRValueBubble (ownerToUse, ownerToUse.getLookAndFeel().getSliderPopupFont (ownerToUse), isOnDesktop,
                      [&ownerToUse] { ownerToUse.dismissOwnBubble(); },
                      ownerToUse.lastBubbleDismissalMs),
      owner (ownerToUse)
{
    setAllowedPlacement (owner.getLookAndFeel().getSliderPopupPlacement (owner));
}

void QVRSlider::PopupDisplayComponent::updatePosition (const String& newText)
{
    showTextAt (newText, owner.getLocalBounds(), { owner.bubbleOffsetX, owner.bubbleOffsetY });
}

//==============================================================================
QVRSlider::SliderAttachment::SliderAttachment (AudioProcessorValueTreeState& state, const String& parameterID,
                                               QVRSlider& slider)
    : AudioProcessorValueTreeState::SliderAttachment (state, parameterID, slider)
{
    slider.setParameter (state.getParameter (parameterID));

    // The double click opens typed entry instead; Control-click still returns to this default.
    slider.setDoubleClickReturnValue (false, slider.getDoubleClickReturnValue(), ModifierKeys::altModifier);
}

} // namespace juce
