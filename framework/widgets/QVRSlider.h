#pragma once

#include "framework/help/ContextualHelpManager.h"
#include "framework/help/HintClient.h"
#include "framework/widgets/QVRParameterMenu.h"
#include "framework/widgets/QVRParametrizable.h"
#include "framework/widgets/QVRValueBubble.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace juce
{

/** The framework's knob and slider, bound to one plug-in parameter: fine drag with Shift, reset
    to the default with Control (Alt in AAX), a typed value after a double click, its own value
    bubble, special value texts, an optional custom hit area, a hint and a right-click menu.
*/
class QVRSlider : public Slider,
                  public TextEditor::Listener,
                  public FocusChangeListener,
                  public QVRParametrizable,
                  public QVR::SettableHintClient
{
public:
    class PopupDisplayComponent;
    class SliderAttachment;

    QVRSlider();
    ~QVRSlider() override;

    void mouseMove (const MouseEvent&) override;
    void mouseExit (const MouseEvent&) override;
    void mouseDown (const MouseEvent&) override;
    void mouseDrag (const MouseEvent&) override;
    void mouseUp (const MouseEvent&) override;
    void mouseDoubleClick (const MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void modifierKeysChanged (const ModifierKeys&) override;
    void valueChanged() override;
    void focusGained (FocusChangeType) override;
    double getValueFromText (const String&) override;
    String getTextFromValue (double) override;

    void globalFocusChanged (Component* focusedComponent) override;
    void textEditorTextChanged (TextEditor&) override;
    void textEditorReturnKeyPressed (TextEditor&) override;
    void textEditorEscapeKeyPressed (TextEditor&) override;
    void textEditorFocusLost (TextEditor&) override;

    AudioProcessorParameter* getParameter() override;
    void setParameter (AudioProcessorParameter*) override;

    /** Shows the slider's own value bubble, unless one is shown or the slider is disabled. */
    void showPopupDisplay();

    /** The thumb nearest to a point for the two-value styles: 2 the maximum, 1 the minimum;
        0 for every other style. */
    int getThumbIndexAt (Point<float> position);

    AudioProcessorParameter* parameter = nullptr;
    bool isAAX = false;
    bool useCustomHitArea = false;
    int hitAreaLeft = 0, hitAreaRight = 0, hitAreaTop = 0, hitAreaBottom = 0;
    int fineDragPixels = 1000;
    float normalDragPixels = 100.0f;
    std::unique_ptr<TextEditor> valueEntryEditor;
    bool valueEntryEnabled = true;
    ContextualHelpManager* hintListener = nullptr;
    int popupPlacement = BubbleComponent::above;
    int thumbWidthOverride = -1, thumbHeightOverride = -1;
    bool midiLearnEnabled = false;
    QVRParameterMenu parameterMenu { this };
    int bubbleOffsetX = 0, bubbleOffsetY = 0;
    bool doubleClickResets = false;
    bool ownBubbleEnabled = false;
    std::unique_ptr<PopupDisplayComponent> ownBubble;
    Component* popupParent = nullptr;
    int hoverTimeoutMs = 2000;
    double lastBubbleDismissalMs = 0.0;
    float specialValue1 = 0.0f;
    String specialText1;
    float specialValue2 = 0.0f;
    String specialText2;
    int thumbAtMouseDown = -1;
    bool shiftDown = false;
    bool drawDesaturated = false;

private:
    // JUCE keeps a drag's start point and start value private, so a change of drag extent in
    // the middle of a drag is made by handing JUCE events shifted by the distance it needs.
    struct DragBase
    {
        bool active = false;
        Point<float> pressPosition;
        double pressProportion = 0.0;
        Point<float> basePosition;
        double baseProportion = 0.0;
        Point<float> lastPosition;
        int thumb = 0;
        bool rebased = false;
    };

    /** What became of the last press. */
    enum class Press
    {
        none,
        heldBack,   // not yet handed to JUCE: it may be the first half of a double click
        juce,       // handed to JUCE, which drags
        handled     // a reset or a popup-menu click, which JUCE never sees
    };

    /** A plain click that JUCE would turn into a jump to the pointer, held until it is clear
        that no second click makes it a double click. */
    class HeldClick : private Timer
    {
    public:
        explicit HeldClick (QVRSlider& ownerToUse) : owner (ownerToUse) {}

        void hold (const MouseEvent& pressEvent);
        void cancel();
        void handOver();
        bool isHeld() const noexcept { return press.has_value(); }

    private:
        void timerCallback() override { handOver(); }

        QVRSlider& owner;
        std::optional<MouseEvent> press;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeldClick)
    };

    class ValueEntryField;

    /** Closes the typed-value field, without a change, on a press anywhere outside it in any of
        the plug-in's windows. */
    class OutsideClickWatcher : public MouseListener
    {
    public:
        explicit OutsideClickWatcher (QVRSlider& ownerToUse) : owner (ownerToUse) {}

        void mouseDown (const MouseEvent&) override;

    private:
        QVRSlider& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutsideClickWatcher)
    };

    bool holdsBackPresses() const noexcept;
    void handPressToJuce (const MouseEvent& pressEvent);
    void setDragExtent (float pixels);
    bool dragIsRelative() const noexcept;
    float dragDistance (Point<float> from, Point<float> to) const noexcept;
    MouseEvent shiftedForJuce (const MouseEvent&) const;
    double valueOfThumb (int thumbIndex) const;
    double shownValue() const;
    int thumbIndexForEdit (Point<float> position);
    void resetToDefault();
    void setValueAsGesture (int thumbIndex, double newValue);
    void showValueEntry();
    void hideValueEntry();
    bool fieldBelievesItHasFocus() const noexcept;
    void dismissOwnBubble();

    DragBase dragBase;
    Press press = Press::none;
    std::optional<MouseEvent> heldPress;
    HeldClick heldClick { *this };
    OutsideClickWatcher outsideClickWatcher { *this };
    bool watchingOutsideClicks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRSlider)
};

/** The slider's own value bubble: shows the value text beside the slider. */
class QVRSlider::PopupDisplayComponent : public QVRValueBubble
{
public:
    PopupDisplayComponent (QVRSlider& owner, bool isOnDesktop);

    /** Shows text and points the bubble at the slider again. */
    void updatePosition (const String& newText);

private:
    QVRSlider& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupDisplayComponent)
};

/** Binds a QVRSlider to a parameter of the tree, leaving the double click to typed entry. */
class QVRSlider::SliderAttachment : public AudioProcessorValueTreeState::SliderAttachment
{
public:
    SliderAttachment (AudioProcessorValueTreeState& state, const String& parameterID, QVRSlider& slider);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderAttachment)
};

} // namespace juce
