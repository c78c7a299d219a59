/*
 * Shows one-button notices in an AlertWindow subclass that installs a private look-and-feel, which
 * repaints the box with the icon scaled to fit an 80-pixel column left of the text. showAsync
 * builds the window, gives it the message as its description and hands it to the modal manager,
 * which deletes it when dismissed.
 */
#include "framework/dialogs/QVRMessageBox.h"

namespace juce
{

namespace
{
    /** JUCE's own look, except that the icon is drawn whole in the column left of the text. JUCE
        draws it larger than that column and reaching past the box's top-left corner, so the box
        cuts off the tip and left corner of the warning triangle and the text overlaps it.
    */
    class MessageBoxLook : public LookAndFeel_V4
    {
    public:
        void drawAlertBox (Graphics& g, AlertWindow& alert, const Rectangle<int>& textArea, TextLayout& textLayout) override
        {
            constexpr auto cornerSize = 4.0f;
            constexpr auto iconColumnWidth = 80;
            constexpr auto textTop = 30;

            // The outline uses the full bounds; the clip and fill below stop one pixel inside, so
            // the fill leaves the outline visible.
            g.setColour (alert.findColour (AlertWindow::outlineColourId));
            g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

            const auto bounds = alert.getLocalBounds().reduced (1);
            g.reduceClipRegion (bounds);

            g.setColour (alert.findColour (AlertWindow::backgroundColourId));
            g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

            // The room for text is the box less the button row and a 20-pixel margin.
            const auto textHeight = bounds.getHeight() - getAlertWindowButtonHeight() - 20;
            auto iconSpaceUsed = 0;

            if (alert.getAlertType() != MessageBoxIconType::NoIcon)
            {
                // The icon's side is the smaller of the text area height and the room below
                // textTop, clamped to 16..56. For example, a text area 40 high and a textHeight of
                // 100 give jmin (40, 80) = 40, drawn at x = (80 - 40) / 2 = 20, y = 24.
                const auto iconSize = jlimit (16, iconColumnWidth - 24, jmin (textArea.getHeight(), textHeight - textTop + 10));
                drawIcon (g, alert.getAlertType(), Rectangle<int> ((iconColumnWidth - iconSize) / 2, textTop - 6, iconSize, iconSize).toFloat());
                iconSpaceUsed = iconColumnWidth;
            }

            g.setColour (alert.findColour (AlertWindow::textColourId));
            textLayout.draw (g, Rectangle<int> (bounds.getX() + iconSpaceUsed, textTop, bounds.getWidth(), textHeight).toFloat());
        }

    private:
        static void drawIcon (Graphics& g, MessageBoxIconType type, Rectangle<float> area)
        {
            Path icon;
            auto character = '?';
            auto colour = Colour (0xff00b0b9).withAlpha (0.4f);

            if (type == MessageBoxIconType::WarningIcon)
            {
                character = '!';
                colour = Colour (0x66ff2a00);
                icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
                icon = icon.createPathWithRoundedCorners (5.0f);
            }
            else
            {
                character = type == MessageBoxIconType::InfoIcon ? 'i' : '?';
                icon.addEllipse (area);
            }

            GlyphArrangement glyphs;
            glyphs.addFittedText ({ area.getHeight() * 0.9f, Font::bold }, String::charToString ((juce_wchar) (uint8) character),
                                  area.getX(), area.getY(), area.getWidth(), area.getHeight(), Justification::centred, false);
            // The letter's outline joins the shape's path; the even-odd winding set next turns it
            // into a hole through the shape.
            glyphs.createPath (icon);

            icon.setUsingNonZeroWinding (false);
            g.setColour (colour);
            g.fillPath (icon);
        }
    };

    /** A message box that carries its own look, and lets go of it before it goes. */
    class MessageBoxWindow : public AlertWindow
    {
    public:
        MessageBoxWindow (MessageBoxIconType icon, const String& title, const String& message)
            : AlertWindow (title, message, icon)
        {
            setLookAndFeel (&look);
        }

        // Members are destroyed before the AlertWindow base, so the look is detached here while it
        // still exists.
        ~MessageBoxWindow() override { setLookAndFeel (nullptr); }

    private:
        MessageBoxLook look;
    };
} // namespace

void QVRMessageBox::showAsync (MessageBoxIconType icon, const String& title, const String& message)
{
    auto box = std::make_unique<MessageBoxWindow> (icon, title, message);
    box->addButton (TRANS ("OK"), 0, KeyPress (KeyPress::returnKey), KeyPress (KeyPress::escapeKey));
    box->setDescription (message);
    // Ownership passes to the modal manager, because the last argument deletes the box when it is
    // dismissed; Return and Escape both press OK.
    box.release()->enterModalState (true, nullptr, true);
}

} // namespace juce
