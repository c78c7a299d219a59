#pragma once

#include "framework/help/ContextualHelpManager.h"
#include "framework/help/HintClient.h"
#include "framework/widgets/QVRValueBubble.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace juce
{

/** The framework's image button: an optional custom hit area, a hint for the contextual help
    and an optional value bubble on hover that names the toggle state.
*/
class QVRImageButton : public ImageButton,
                       public QVR::SettableHintClient
{
public:
    class PopupDisplayComponent;

    explicit QVRImageButton (const String& name = {});
    ~QVRImageButton() override;

    void mouseMove (const MouseEvent&) override;
    void mouseExit (const MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void clicked() override;

    void setHint (const String& newHint) override;

    /** Hides the value bubble, if one is shown. */
    void dismissOwnBubble();

    int hitAreaLeft = 0, hitAreaTop = 0, hitAreaRight = 0, hitAreaBottom = 0;
    int imageWidth = 0, imageHeight = 0;
    bool hoverBubbleEnabled = false;
    std::unique_ptr<PopupDisplayComponent> ownBubble;
    Component* popupParent = nullptr;
    int hoverTimeoutMs = 2000;
    double lastBubbleDismissalMs = 0.0;
    int bubbleInsetX = 0, bubbleInsetY = 0;
    bool useCustomHitArea = false;
    String offText, onText;
    bool hintEnabled = true;
    String hintText;
    ContextualHelpManager* hintListener = nullptr;

private:
    using ImageButton::clicked;

    const String& textForState() const noexcept { return getToggleState() ? onText : offText; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRImageButton)
};

/** The image button's value bubble. */
class QVRImageButton::PopupDisplayComponent : public QVRValueBubble
{
public:
    PopupDisplayComponent (QVRImageButton& owner, bool isOnDesktop);

    /** Shows newText and points the bubble at the button, inside its insets. */
    void setText (const String& newText);

private:
    QVRImageButton& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupDisplayComponent)
};

} // namespace juce
