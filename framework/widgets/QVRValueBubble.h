#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{

/** A widget's value bubble: one line of text in the tooltip colour, pointed at its anchor
    widget. On the desktop it carries the anchor's scale; its timer asks the anchor to dismiss
    it, and its destruction stamps the anchor's dismissal time so a hover right after does not
    bring it straight back.
*/
class QVRValueBubble : public BubbleComponent,
                       public Timer
{
public:
    QVRValueBubble (Component& anchor, const Font& font, bool isOnDesktop,
                    std::function<void()> dismissAnchorBubble, double& dismissalStampMs);
    ~QVRValueBubble() override;

    void getContentSize (int& width, int& height) override;
    void paintContent (Graphics&, int width, int height) override;
    void timerCallback() override;

    const String& getText() const noexcept { return text; }

protected:
    /** Shows newText and points the bubble at area, given in the anchor's coordinates, moved
        by offset in the bubble's own coordinates. */
    void showTextAt (const String& newText, Rectangle<int> area, Point<int> offset = {});

private:
    Component& anchor;
    Font font;
    String text;
    std::function<void()> dismissAnchorBubble;
    double& dismissalStampMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRValueBubble)
};

} // namespace juce
