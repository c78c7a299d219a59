/*
 * Tests the preset selection strip, which has a previous arrow, a name label and a next arrow. The
 * tests cover its default and proportional layout, the callbacks it fires for arrows, label mouse
 * downs and edits, and which ways of closing the label editor report an edit. They also cover the
 * chevron geometry of the arrow buttons and the square corners each arrow draws where it meets the
 * label. Tests that open the label editor put the strip on screen and then pump messages until
 * editing has ended before checking what was reported.
 */
#include "MessagePump.h"
#include "OnScreen.h"
#include "framework/presets/PresetSelectionComponent.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Builds a left-button press at (2, 2) with the given event component and originator and a click
// count of 1. This lets mouseDown be called directly without a real mouse.
juce::MouseEvent mouseDownOn (juce::Component& component, juce::Component& originator)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> where (2.0f, 2.0f);
    return { source, where, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &originator, juce::Time::getCurrentTime(), where, juce::Time::getCurrentTime(), 1, false };
}
} // namespace

TEST (PresetSelection, StartsAsOneStripWithTheDefaultName)
{
    juce::PresetSelectionComponent selector;

    // Before any setBounds, the parts lie edge to edge at x 0, 40 and 430, 470 wide and 56 high in
    // all.
    EXPECT_EQ (selector.nameLabel.getText(), "Default");
    EXPECT_EQ (selector.previousButton->getName(), "previous");
    EXPECT_EQ (selector.nextButton->getName(), "next");
    EXPECT_EQ (selector.previousButton->getBounds(), juce::Rectangle<int> (0, 0, 40, 56));
    EXPECT_EQ (selector.nameLabel.getBounds(), juce::Rectangle<int> (40, 0, 390, 56));
    EXPECT_EQ (selector.nextButton->getBounds(), juce::Rectangle<int> (430, 0, 40, 56));
    EXPECT_TRUE (selector.nameLabel.isEditableOnDoubleClick());
    EXPECT_FALSE (selector.nameLabel.isEditableOnSingleClick());
    EXPECT_EQ (selector.nameLabel.findColour (juce::Label::outlineColourId), juce::Colour (0xff969696));
    // Both arrows draw through the strip's own arrowLookAndFeel, and their connected edges face
    // the label.
    EXPECT_EQ (&selector.previousButton->getLookAndFeel(), &selector.arrowLookAndFeel);
    EXPECT_TRUE (selector.previousButton->isConnectedOnRight());
    EXPECT_TRUE (selector.nextButton->isConnectedOnLeft());
}

TEST (PresetSelection, LaysOutArrowsOfATenthAndTheNameBetween)
{
    juce::PresetSelectionComponent selector;
    selector.setBounds (0, 0, 470, 56);

    // 470 / 10 = 47 for each arrow; the label takes the rest less two gaps of 1.
    EXPECT_EQ (selector.previousButton->getBounds(), juce::Rectangle<int> (0, 0, 47, 56));
    EXPECT_EQ (selector.nameLabel.getBounds(), juce::Rectangle<int> (48, 0, 470 - 2 * 47 - 2, 56));
    // The next arrow starts at 470 - 47 = 423, so the label spans 48 to 421, 374 wide.
    EXPECT_EQ (selector.nextButton->getBounds(), juce::Rectangle<int> (423, 0, 47, 56));
    // The font height scales with the width at 20 per 300: 470 × 20 / 300 ≈ 31.33.
    EXPECT_NEAR (selector.nameLabel.getFont().getHeight(), 470.0f * 20.0f / 300.0f, 0.01f);
}

TEST (PresetSelection, ReportsArrowsEditsAndMouseDownsOnTheNameOnly)
{
    juce::PresetSelectionComponent selector;
    selector.setBounds (0, 0, 470, 56);

    int previous = 0, next = 0, labelDowns = 0;
    juce::StringArray edits;

    // Nothing is set yet: nothing happens.
    selector.buttonClicked (selector.nextButton.get());
    selector.mouseDown (mouseDownOn (selector.nameLabel, selector.nameLabel));

    selector.onPrevious = [&] { ++previous; };
    selector.onNext = [&] { ++next; };
    selector.onLabelMouseDown = [&] (const juce::MouseEvent&) { ++labelDowns; };
    selector.onTextEdited = [&] (juce::String text) { edits.add (text); };

    selector.buttonClicked (selector.previousButton.get());
    selector.buttonClicked (selector.nextButton.get());
    selector.buttonClicked (selector.nextButton.get());
    selector.mouseDown (mouseDownOn (selector.nameLabel, selector.nameLabel));
    // Presses on the strip itself or on an arrow are not reported; only the press on the label
    // counts, giving labelDowns 1.
    selector.mouseDown (mouseDownOn (selector, selector));
    selector.mouseDown (mouseDownOn (*selector.nextButton, *selector.nextButton));

    // Putting the strip on screen lets the label's editor open and take the return key.
    putOnScreen (selector);
    selector.nameLabel.showEditor();
    ASSERT_NE (selector.nameLabel.getCurrentTextEditor(), nullptr);
    selector.nameLabel.getCurrentTextEditor()->setText ("Warm Pad", false);
    selector.nameLabel.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Editing ends asynchronously, so messages are pumped for up to 2000 ms until the label is no
    // longer being edited.
    EXPECT_TRUE (pumpMessagesUntil ([&selector] { return ! selector.nameLabel.isBeingEdited(); }, 2000));

    EXPECT_EQ (previous, 1);
    EXPECT_EQ (next, 2);
    EXPECT_EQ (labelDowns, 1);
    EXPECT_EQ (edits, juce::StringArray ({ "Warm Pad" }));
}

TEST (PresetSelection, OnlyReturnReportsAnEdit)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::Label&, juce::TextEditor&)> close;
        bool reported;
    };

    // Only return reports the typed text. Escape, a click outside while the editor is modal, and a
    // name set by code while editing all close the editor without a report.
    const Case cases[] = {
        { "return", [] (juce::Label&, juce::TextEditor& e) { e.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, true },
        { "escape", [] (juce::Label&, juce::TextEditor& e) { e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, false },
        { "a click elsewhere", [] (juce::Label& l, juce::TextEditor&) { static_cast<juce::Component&> (l).inputAttemptWhenModal(); }, false },
        { "a new name set from outside", [] (juce::Label& l, juce::TextEditor&) { l.setText ("Loaded", juce::dontSendNotification); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        juce::PresetSelectionComponent selector;
        selector.setBounds (0, 0, 470, 56);
        juce::StringArray edits;
        selector.onTextEdited = [&] (juce::String text) { edits.add (text); };

        putOnScreen (selector);
        auto& label = selector.nameLabel;
        // The starting text is set without notification, so it produces no report of its own.
        label.setText ("Old", juce::dontSendNotification);
        label.showEditor();
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);
        label.getCurrentTextEditor()->setText ("Typed", false);
        c.close (label, *label.getCurrentTextEditor());
        EXPECT_TRUE (pumpMessagesUntil ([&label] { return ! label.isBeingEdited(); }, 2000));

        EXPECT_EQ (edits, c.reported ? juce::StringArray ({ "Typed" }) : juce::StringArray());
    }
}

TEST (QVRArrowButton, PlacesTheChevronInTheMiddleBoxPointingItsWay)
{
    struct Case { const char* name; float rotation; bool pointsLeft; };
    // With rotation 0 the chevron points left, for previous. A half turn of pi makes it point
    // right, for next.
    const Case cases[] = { { "previous", 0.0f, true }, { "next", juce::MathConstants<float>::pi, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::QVRArrowButton arrow (c.name, c.rotation, juce::Colours::white);
        // For this 48 × 56 button, the box runs x 16 to 28 and y 14 to 42.
        const float w = 48.0f, h = 56.0f;
        const auto placed = arrow.getPlacedArrow (w, h);
        const auto bounds = placed.getBounds();

        // x from w / 3 to 7w / 12, y from h / 4 to 3h / 4.
        EXPECT_NEAR (bounds.getX(), w / 3.0f, 0.01f);
        EXPECT_NEAR (bounds.getRight(), 7.0f * w / 12.0f, 0.01f);
        EXPECT_NEAR (bounds.getY(), h / 4.0f, 0.01f);
        EXPECT_NEAR (bounds.getBottom(), 3.0f * h / 4.0f, 0.01f);

        // The point is the vertex at half height.
        const auto point = placed.getPointAlongPath (placed.getLength() / 2.0f);
        EXPECT_NEAR (point.y, h / 2.0f, 0.01f);
        EXPECT_NEAR (point.x, c.pointsLeft ? bounds.getX() : bounds.getRight(), 0.01f);
    }
}

TEST (QVRArrowButton, DrawsSquareCornersOnItsConnectedSide)
{
    juce::PresetSelectionComponent selector;
    selector.setBounds (0, 0, 470, 56);
    // Both colours are opaque black, so any pixel the body covers reads above the 0x80 alpha
    // threshold.
    selector.arrowLookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colours::black);
    selector.arrowLookAndFeel.setColour (juce::ComboBox::outlineColourId, juce::Colours::black);

    struct Case { const char* name; juce::QVRArrowButton* arrow; bool squareOnRight; };
    const Case cases[] = { { "previous", selector.previousButton.get(), true }, { "next", selector.nextButton.get(), false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A transparent chevron leaves only the button body in the image.
        c.arrow->arrowColour = juce::Colours::transparentBlack;
        juce::Image image (juce::Image::ARGB, c.arrow->getWidth(), c.arrow->getHeight(), true);
        {
            juce::Graphics g (image);
            c.arrow->paintButton (g, false, false);
        }

        const auto right = image.getWidth() - 1, bottom = image.getHeight() - 1;
        // A corner pixel is covered only where the corner is square.
        EXPECT_EQ (image.getPixelAt (right, 0).getAlpha() > 0x80, c.squareOnRight);
        EXPECT_EQ (image.getPixelAt (right, bottom).getAlpha() > 0x80, c.squareOnRight);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() > 0x80, ! c.squareOnRight);
        EXPECT_EQ (image.getPixelAt (0, bottom).getAlpha() > 0x80, ! c.squareOnRight);
    }
}
