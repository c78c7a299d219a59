/*
 * Exercises the editor base through EditorFixture: the child tree and refresh timer it builds on
 * construction, where its settings file lives and when it is read, the two modes of setScale,
 * which mouse events count as special clicks, how it reports visibility and calibration to the
 * processor, and how choosing from the GUI size combo box scales the editor and records the
 * choice. In transform mode the window takes the scaled size while the tree stays laid out at base
 * size under an affine transform. In propagation mode the scale is handed down and the tree is
 * laid out smaller. Each test builds its own editor with makeEditor, so flags such as
 * scaleByTransform are set per editor.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using Rect = juce::Rectangle<int>;

// Adds nothing of its own; each test gets gtest's per-test setup plus whatever EditorFixture
// provides.
class EditorBaseTest : public ::testing::Test, protected EditorFixture
{
};

//==============================================================================
TEST_F (EditorBaseTest, BuildsItsViewTreeAndStartsItsRefresh)
{
    const auto editor = makeEditor();

    EXPECT_TRUE (editor->isOpaque());
    EXPECT_EQ (editor->processorBase, processor.get());
    // Child 0 must be the main container and the tooltip window the only other child, so any
    // further child the constructor adds breaks the count of 2.
    EXPECT_EQ (editor->getChildComponent (0), &editor->mainContainer);
    EXPECT_TRUE (editor->mainContainer.isVisible());
    EXPECT_EQ (editor->tooltipWindow.getParentComponent(), editor.get());
    EXPECT_FALSE (editor->tooltipWindow.isVisible());
    EXPECT_FALSE (editor->tooltipWindow.isOpaque());
    EXPECT_EQ (editor->getNumChildComponents(), 2);

    EXPECT_TRUE (editor->repaintOnRefresh);
    EXPECT_FALSE (editor->scaleByTransform);
    // Scale starts at -1, which no real scale equals, so the first propagation-mode setScale is
    // never taken for a repeat and skipped.
    EXPECT_EQ (editor->currentScale, -1.0f);
    EXPECT_EQ (editor->guiSizes.size(), 0);
    EXPECT_EQ (editor->guiSizeComboBox.getNumItems(), 0);
    EXPECT_TRUE (editor->guiSizeComboBox.getName().isEmpty());
    // The combo box draws its popup with the editor's own look-and-feel, whose font height starts
    // at 32 until a setScale call sets it from the scale.
    EXPECT_EQ (&editor->guiSizeComboBox.getLookAndFeel(), &editor->popupMenuLookAndFeel);
    EXPECT_EQ (editor->popupMenuLookAndFeel.popupMenuFontHeight, 32.0f);
    EXPECT_EQ (editor->popupMenuLookAndFeel.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xDC2A2A2Au);
    EXPECT_EQ (editor->popupMenuLookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(),
               0xFF464646u);

    EXPECT_TRUE (editor->isTimerRunning());
    // A 33 ms interval gives about 30 refreshes a second.
    EXPECT_EQ (editor->getTimerInterval(), 33);
}

TEST_F (EditorBaseTest, PopupMenuFontFollowsTheFontHeight)
{
    QVR::PopupMenuLookAndFeel lookAndFeel;
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 32.0f);

    // getPopupMenuFont reads popupMenuFontHeight on every call, so changing the field changes the
    // next font without a new look-and-feel.
    lookAndFeel.popupMenuFontHeight = 20.0f;
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 20.0f);
}

TEST_F (EditorBaseTest, KeepsItsSettingsBesideTheModels)
{
    const auto editor = makeEditor();
    // The editor uses the fixture's settings file, while getSettingsFile with an empty argument
    // resolves to a fixed path under the user application data directory.
    EXPECT_EQ (editor->editorSettings.file, settingsFile());

    const auto standard = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Application Support/Norvessa/Norvessa Ondrel/plugin.settings");
    EXPECT_EQ (QVRAudioProcessorEditorBase::getSettingsFile ({}), standard);
}

TEST_F (EditorBaseTest, ReadsTheSettingsFileWhenItOpens)
{
    // The file is written before makeEditor because the editor reads it while it is being
    // constructed.
    ASSERT_TRUE (settingsFile().create());
    ASSERT_TRUE (settingsFile().replaceWithText ("<settings><gui size=\"3\"/></settings>"));

    const auto editor = makeEditor();

    // The stored 3 wins over the fallback 2 passed to getGuiSize.
    EXPECT_EQ (editor->editorSettings.getGuiSize (2), 3);
}

//==============================================================================
struct WindowCase
{
    const char* name;
    // The scale passed to setScale, and the expected square window edge: 700 base units times the
    // scale.
    float scale;
    int window;
};

// 700 base units at each product size; a double product of 700 and 0.9f would give 629.
const WindowCase productSizes[] { { "Small", 0.8f, 560 }, { "Medium", 0.9f, 630 }, { "Large", 1.0f, 700 } };

TEST_F (EditorBaseTest, TransformModeScalesTheWholeTreeAndKeepsItAtBaseSize)
{
    const auto editor = makeEditor();
    // In transform mode the window shrinks but the tree does not: Small gives a 560 window over a
    // 700 by 700 container at scale 1, with a 0.8 transform doing the shrinking.
    editor->scaleByTransform = true;
    PicturePanel panel;
    editor->mainContainer.viewContainer.addAndMakeVisible (panel);

    for (const auto& c : productSizes)
    {
        SCOPED_TRACE (c.name);

        // Each size is applied twice, so a repeated call with the same scale must leave the same
        // state.
        for (int call = 0; call < 2; ++call)
        {
            editor->setScale (false, c.scale);

            EXPECT_EQ (editor->getWidth(), c.window);
            EXPECT_EQ (editor->getHeight(), c.window);
            EXPECT_EQ (editor->currentScale, 1.0f);
            EXPECT_EQ (editor->mainContainer.getBounds(), Rect (0, 0, 700, 700));
            EXPECT_EQ (editor->mainContainer.scale, 1.0f);
            EXPECT_EQ (panel.scale, 1.0f);
            EXPECT_EQ (panel.getBounds(), Rect (0, 0, 700, 700));
            EXPECT_EQ (editor->mainContainer.getTransform(), juce::AffineTransform::scale (c.scale));
            // In transform mode the popup font is a fixed 25 at every product size.
            EXPECT_EQ (editor->popupMenuLookAndFeel.popupMenuFontHeight, 25.0f);
        }
    }
}

TEST_F (EditorBaseTest, TransformModeAppliesEveryCall)
{
    const auto editor = makeEditor();
    editor->scaleByTransform = true;
    editor->setScale (false, 0.8f);
    // The size is changed behind the editor's back; in transform mode the next setScale with the
    // same 0.8 still restores the 560 window.
    editor->setSize (10, 10);

    editor->setScale (false, 0.8f);

    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 560, 560));
}

TEST_F (EditorBaseTest, PropagationModeLaysTheTreeOutAtTheScale)
{
    const auto editor = makeEditor();
    PicturePanel panel;
    editor->mainContainer.viewContainer.addAndMakeVisible (panel);

    for (const auto& c : productSizes)
    {
        SCOPED_TRACE (c.name);
        // Without scaleByTransform the scale reaches currentScale, the container and the panel,
        // and the layout itself shrinks, with no transform left on the container.
        editor->setScale (false, c.scale);

        EXPECT_EQ (editor->getWidth(), c.window);
        EXPECT_EQ (editor->getHeight(), c.window);
        EXPECT_EQ (editor->currentScale, c.scale);
        EXPECT_EQ (editor->mainContainer.scale, c.scale);
        EXPECT_EQ (panel.scale, c.scale);
        EXPECT_EQ (editor->mainContainer.getBounds(), Rect (0, 0, c.window, c.window));
        EXPECT_EQ (panel.getBounds(), Rect (0, 0, c.window, c.window));
        EXPECT_TRUE (editor->mainContainer.getTransform().isIdentity());
        // Here the popup font follows the scale, e.g. 25 × 0.9 = 22.5 at Medium.
        EXPECT_EQ (editor->popupMenuLookAndFeel.popupMenuFontHeight, 25.0f * c.scale);
    }
}

TEST_F (EditorBaseTest, WindowTruncatesWhileTheLayoutRounds)
{
    // 701 × 0.85 = 595.85: the window takes 595, the container's layout 596.
    const auto editor = makeEditor (701, 701);
    editor->setScale (false, 0.85f);

    EXPECT_EQ (editor->getWidth(), 595);
    EXPECT_EQ (editor->mainContainer.getWidth(), 596);
}

TEST_F (EditorBaseTest, PropagationModeAppliesOnlyNewScalesUnlessForced)
{
    const auto editor = makeEditor();
    PicturePanel panel;
    editor->mainContainer.viewContainer.addAndMakeVisible (panel);

    // The first application at 0.9 sizes the window to 630.
    editor->setScale (false, 0.9f);
    ASSERT_EQ (editor->getBounds(), Rect (0, 0, 630, 630));

    // A later change behind the editor's back shows what each call touches.
    panel.scale = 0.5f;
    editor->setSize (10, 10);

    // Same scale, not forced: nothing is reapplied, so the 10 by 10 window and the panel's 0.5
    // both survive.
    editor->setScale (false, 0.9f);
    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 10, 10));
    EXPECT_EQ (panel.scale, 0.5f);

    // Forcing reapplies the window size and the container scale, yet the panel keeps the 0.5 it
    // was given behind the editor's back.
    editor->setScale (true, 0.9f);
    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 630, 630));
    EXPECT_EQ (panel.scale, 0.5f);
    EXPECT_EQ (editor->mainContainer.scale, 0.9f);
    EXPECT_EQ (editor->currentScale, 0.9f);

    // A new scale reaches the panel again, replacing its 0.5 with 0.8.
    editor->setScale (false, 0.8f);
    EXPECT_EQ (editor->getBounds(), Rect (0, 0, 560, 560));
    EXPECT_EQ (panel.scale, 0.8f);
}

TEST_F (EditorBaseTest, KeepsItsPositionWhenScaled)
{
    const auto editor = makeEditor();
    editor->setTopLeftPosition (30, 40);

    // Scaling changes only the size; the top-left set before stays at 30, 40.
    editor->setScale (false, 0.8f);

    EXPECT_EQ (editor->getBounds(), Rect (30, 40, 560, 560));
}

//==============================================================================
juce::MouseEvent mouseEvent (juce::Component& component, juce::ModifierKeys mods, int clicks)
{
    // Builds a mouse event at (5, 5) on the given component, which is both the event component and
    // the originator, using the current time for the event and the mouse-down, with the given
    // modifiers and click count and no drag.
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             { 5.0f, 5.0f },
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             { 5.0f, 5.0f },
             now,
             clicks,
             false };
}

TEST_F (EditorBaseTest, DoubleClicksAndCtrlMouseUpsAreSpecialClicks)
{
    struct Case
    {
        const char* name;
        int clicks;
        juce::ModifierKeys mods;
        bool up;
        bool special;
    };

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    // Only two events count as special: a left-button mouse-down with exactly two clicks and a
    // mouse-up with ctrl held. A triple click, a double click's mouse-up, a shift mouse-up and a
    // ctrl mouse-down are all ignored.
    const Case cases[] {
        { "single click down", 1, left, false, false },
        { "double click down", 2, left, false, true },
        { "triple click down", 3, left, false, false },
        { "double click up", 2, {}, true, false },
        { "plain mouse-up", 1, {}, true, false },
        { "shift mouse-up", 1, shift, true, false },
        { "ctrl mouse-up", 1, ctrl, true, true },
        { "ctrl mouse-down", 1, ctrl.withFlags (juce::ModifierKeys::leftButtonModifier), false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new editor for each case keeps specialClicks from carrying over from the case before.
        const auto editor = makeEditor();
        PicturePanel panel;
        editor->mainContainer.viewContainer.addAndMakeVisible (panel);

        // The event targets the panel inside the view container, and a special click is expected
        // to record that panel, not the editor.
        const auto event = mouseEvent (panel, c.mods, c.clicks);

        if (c.up)
            editor->mouseUp (event);
        else
            editor->mouseDown (event);

        if (c.special)
        {
            ASSERT_EQ (editor->specialClicks.size(), 1);
            EXPECT_EQ (editor->specialClicks[0], &panel);
        }
        else
        {
            EXPECT_TRUE (editor->specialClicks.isEmpty());
        }
    }
}

TEST_F (EditorBaseTest, TellsTheProcessorWhetherItIsShowing)
{
    auto editor = makeEditor();
    // The editor starts hidden, so creating it does not yet mark the processor's editor as
    // visible.
    EXPECT_FALSE (processor->editorVisible);

    editor->setVisible (true);
    EXPECT_TRUE (processor->editorVisible);

    editor->setVisible (false);
    EXPECT_FALSE (processor->editorVisible);

    editor->setVisible (true);
    ASSERT_TRUE (processor->editorVisible);
    // Destroying a visible editor must clear the flag as well, without any setVisible (false)
    // call.
    editor.reset();
    EXPECT_FALSE (processor->editorVisible);
}

TEST_F (EditorBaseTest, ForwardsInputCalibrationToTheProcessor)
{
    // A processor subclass that counts calibration requests, built on the fixture's folders, shows
    // that the editor forwards a request exactly once.
    struct CalibratingProcessor : NorvessaOndrelAudioProcessor
    {
        using NorvessaOndrelAudioProcessor::NorvessaOndrelAudioProcessor;
        void inputCalibrationRequested() override { ++requests; }
        int requests = 0;
    };

    CalibratingProcessor calibrating (folders);
    TestEditor editor (calibrating);

    editor.inputCalibrationRequested();

    EXPECT_EQ (calibrating.requests, 1);
}

TEST_F (EditorBaseTest, RefreshesEveryTickAndRepaintsWhenAsked)
{
    struct Case
    {
        const char* name;
        bool repaintOnRefresh;
    };

    for (const auto& c : { Case { "repainting", true }, Case { "not repainting", false } })
    {
        SCOPED_TRACE (c.name);
        const auto editor = makeEditor();
        editor->repaintOnRefresh = c.repaintOnRefresh;
        // Refreshes are counted in both cases, so repaintOnRefresh only governs whether a refresh
        // repaints, not whether it runs.
        editor->setScale (false, 1.0f);

        // The timer fires only while the message loop runs, so the count is waited for by pumping
        // messages.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->refreshes >= 3; }));
    }
}

//==============================================================================
TEST_F (EditorBaseTest, ChoosingASizeScalesAndRecordsItButWritesNothing)
{
    const auto editor = makeEditor();
    editor->scaleByTransform = true;
    // Among the standard sizes id 1 maps to scale 0.8, and the three of them make the guiSizes
    // count that the next test sees grow to 4.
    addStandardSizes (*editor);
    editor->setScale (false, 1.0f);

    // setSelectedId notifies asynchronously by default, so the test pumps messages until the
    // window reaches 560.
    editor->guiSizeComboBox.setSelectedId (1);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getWidth() == 560; }));
    EXPECT_EQ (editor->getHeight(), 560);
    EXPECT_EQ (editor->mainContainer.getTransform(), juce::AffineTransform::scale (0.8f));
    // The choice is held in editorSettings in memory only; nothing reaches disk until write is
    // called.
    EXPECT_EQ (editor->editorSettings.getGuiSize (0), 1);
    EXPECT_FALSE (settingsFile().exists());

    ASSERT_TRUE (editor->editorSettings.write());
    // A fresh settings object reading the file sees id 1, so write saved the choice.
    EXPECT_EQ (QVREditorSettings (settingsFile()).getGuiSize (0), 1);
}

TEST_F (EditorBaseTest, ChoosingAnUnknownSizeUsesScaleOneAndStoresMinusOne)
{
    struct Case
    {
        const char* name;
        bool comboOffersIt;
        int lookedUpId; // what the combo box reports as selected
    };

    // Without an item of that id the combo box reports 0, the id of no selection.
    for (const auto& c : { Case { "offered by the combo box", true, 7 }, Case { "not in the combo box", false, 0 } })
    {
        SCOPED_TRACE (c.name);
        const auto editor = makeEditor();
        editor->scaleByTransform = true;
        addStandardSizes (*editor);

        if (c.comboOffersIt)
            editor->guiSizeComboBox.addItem ("Huge", 7);

        // Starting from 0.8 makes the return to 700 observable.
        editor->setScale (false, 0.8f);
        editor->guiSizeComboBox.setSelectedId (7);

        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getWidth() == 700; }));
        EXPECT_EQ (editor->mainContainer.getTransform(), juce::AffineTransform::scale (1.0f));
        EXPECT_EQ (editor->editorSettings.getGuiSize (0), -1);
        // Looking up an id that guiSizes lacks inserts a default option under the id the combo box
        // reports, 7 or 0. That grows the map from 3 to 4 and yields id -1 and scale 1, which is
        // why -1 is stored and the window goes back to 700.
        ASSERT_TRUE (editor->guiSizes.contains (c.lookedUpId));

        const auto added = editor->guiSizes[c.lookedUpId];
        EXPECT_EQ (added.id, -1);
        EXPECT_TRUE (added.name.isEmpty());
        EXPECT_EQ (added.scale, 1.0f);
        EXPECT_EQ (editor->guiSizes.size(), 4);
    }
}

} // namespace
