/*
 * Tests the editor's overlays: the MIDI mapping list, the MIDI learn prompt and the help bubble,
 * all hidden children of the editor's main container. Editors and the processor come from
 * EditorFixture, and asynchronous steps are waited for with pumpMessagesUntil. The learn tests
 * follow one order of calls: arm learn on the processor's dispatcher, refresh the editor so the
 * prompt appears, then feed MIDI through the processor or cancel, and watch the prompt report and
 * hide. The hint tests call showHint with a control and check the bubble's timing, text style and
 * position against a reference bubble.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

class EditorOverlayTest : public ::testing::Test, protected EditorFixture
{
protected:
    // Every learn test arms this mapping, then checks that the dispatcher still holds it as
    // pending.
    static juce::QVRMidiMapping depthMapping() { return parameterMapping ("paramDepth"); }

    /** Where a bubble pointing at area would sit in the editor's main container. */
    static juce::Rectangle<int> bubbleBoundsFor (TestEditor& editor, juce::Rectangle<int> area)
    {
        // A throwaway bubble with the same text layout, placed in the same container, gives the
        // bounds the editor's bubble should get for the same target.
        QVR::BubbleMessageComponent reference;
        editor.mainContainer.addChildComponent (reference);
        reference.textLayout = editor.helpBubble.textLayout;
        reference.setPosition (area, 15, 10);
        const auto bounds = reference.getBounds();
        // Removing it leaves the container's children as they were before the call.
        editor.mainContainer.removeChildComponent (&reference);
        return bounds;
    }
};

TEST_F (EditorOverlayTest, OverlaysAreHiddenChildrenOfTheMainContainer)
{
    const auto editor = makeEditor();
    auto& container = editor->mainContainer;

    for (auto* overlay : std::initializer_list<juce::Component*> { &editor->midiMappingsComponent,
                                                                   &editor->midiLearnComponent,
                                                                   &editor->helpBubble })
    {
        EXPECT_EQ (overlay->getParentComponent(), &container);
        EXPECT_FALSE (overlay->isVisible());
    }

    // As the last child, the help bubble paints above the other overlays.
    EXPECT_EQ (container.getChildComponent (container.getNumChildComponents() - 1), &editor->helpBubble);
    EXPECT_EQ (editor->helpBubble.findColour (juce::BubbleComponent::backgroundColourId), juce::Colours::black);
    EXPECT_EQ (editor->helpBubble.findColour (juce::BubbleComponent::outlineColourId), juce::Colours::white);
    EXPECT_EQ (editor->helpBubble.fadeOutLength, 150);
    EXPECT_EQ (editor->midiMappingsComponent.grid.mappingsModel, processor->midiMappingsModel.get());
    EXPECT_FALSE (editor->controlsMidiLearnEnabled);
}

TEST_F (EditorOverlayTest, MappingListCoversTheEditor)
{
    const auto editor = makeEditor();
    editor->setScale (false, 0.9f);

    // At scale 0.9 the 700-pixel editor is 630 wide, and the list covers all of it.
    EXPECT_EQ (editor->midiMappingsComponent.getBounds(), juce::Rectangle<int> (0, 0, 630, 630));
}

TEST_F (EditorOverlayTest, ArmedLearnShowsThePromptOnTheNextRefresh)
{
    const auto editor = makeEditor();
    editor->setScale (false, 1.0f);
    auto& prompt = editor->midiLearnComponent;

    processor->midiDispatcher.armLearn (depthMapping());
    EXPECT_TRUE (processor->midiDispatcher.midiLearnActive);
    EXPECT_EQ (processor->midiDispatcher.getPendingMapping(), depthMapping());

    // Arming alone changes no component; the prompt appears only when the editor is refreshed.
    editor->refresh();

    EXPECT_TRUE (prompt.isVisible());
    EXPECT_EQ (prompt.getBounds(), juce::Rectangle<int> (0, 0, 700, 700));
    EXPECT_FALSE (prompt.detected);
    EXPECT_EQ (prompt.getPromptText(), "Listening...");
}

TEST_F (EditorOverlayTest, CancelEndsLearnAndHidesThePromptInTheSameClick)
{
    const auto editor = makeEditor();
    auto& prompt = editor->midiLearnComponent;
    processor->midiDispatcher.armLearn (depthMapping());
    editor->refresh();

    // onClick runs after the prompt's own handling of the same click.
    bool clicked = false, activeAfterClick = true, visibleAfterClick = true;
    prompt.cancelButton.onClick = [&]
    {
        clicked = true;
        activeAfterClick = processor->midiDispatcher.midiLearnActive;
        visibleAfterClick = prompt.isVisible();
    };
    prompt.cancelButton.triggerClick();
    // triggerClick delivers the click through the message loop, so messages are pumped until the
    // handler has run.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return clicked; }));

    EXPECT_FALSE (activeAfterClick);
    EXPECT_FALSE (visibleAfterClick);
    EXPECT_FALSE (processor->midiDispatcher.midiLearnActive);
    // Cancelling ends learn but keeps the pending mapping.
    EXPECT_EQ (processor->midiDispatcher.getPendingMapping(), depthMapping());

    editor->refresh();
    EXPECT_FALSE (prompt.isVisible());
    EXPECT_FALSE (prompt.detected);
}

TEST_F (EditorOverlayTest, LearnedMessageIsShownThenHidden)
{
    struct Case
    {
        const char* name;
        juce::MidiMessage message;
        const char* expected;
    };

    // The expected texts are compared exactly, including the double space after the controller
    // number.
    const Case cases[] = {
        { "controller 7", juce::MidiMessage::controllerEvent (1, 7, 100), "CC #7  detected" },
        { "note 61", juce::MidiMessage::noteOn (1, 61, (juce::uint8) 90), "Note #61 (C#3) detected" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto editor = makeEditor();
        auto& prompt = editor->midiLearnComponent;

        processor->midiDispatcher.armLearn (depthMapping());
        editor->refresh();

        juce::MidiBuffer midi;
        midi.addEvent (c.message, 0);
        // With learn armed, the message fed through the processor reaches the prompt later through
        // the message loop, hence the wait below.
        processor->handleMidiEvents (midi);

        ASSERT_TRUE (pumpMessagesUntil ([&] { return prompt.detected; }));
        EXPECT_TRUE (prompt.isVisible());
        EXPECT_EQ (prompt.getPromptText(), juce::String (c.expected));
        EXPECT_TRUE (prompt.isTimerRunning());
        // After the 1500 ms timer fires, the prompt hides and learn is no longer active, as the
        // following checks show.
        EXPECT_EQ (prompt.getTimerInterval(), 1500);

        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! prompt.isVisible(); }));
        EXPECT_FALSE (processor->midiDispatcher.midiLearnActive);
    }
}

// MIDI arrives on the audio thread while the editor arms learn and refreshes on the message thread.
TEST_F (EditorOverlayTest, LearnCompletesFromAnotherThread)
{
    const auto editor = makeEditor();
    auto& prompt = editor->midiLearnComponent;
    // The flag is atomic because the audio thread reads it while the main thread writes it.
    std::atomic<bool> stop { false };

    processor->midiDispatcher.armLearn (depthMapping());
    editor->refresh();

    std::thread audio ([&]
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 64), 0);

        // The same controller message is fed again and again until stopped, so detection has to
        // cope with many messages after the first.
        while (! stop)
        {
            processor->handleMidiEvents (midi);
            std::this_thread::yield();
        }
    });

    const bool shown = pumpMessagesUntil ([&] { return prompt.detected; });
    // The thread is stopped and joined before any ASSERT can return early, since destroying a
    // std::thread that is still joinable terminates the program.
    stop = true;
    audio.join();

    ASSERT_TRUE (shown);
    EXPECT_EQ (prompt.getPromptText(), "CC #21  detected");
    EXPECT_EQ (processor->midiDispatcher.getPendingMapping().data1, "paramDepth");
}

TEST_F (EditorOverlayTest, EmptyHintLeavesTheBubbleAsItIs)
{
    const auto editor = makeEditor();
    editor->setScale (false, 1.0f);
    juce::Component control;
    control.setBounds (100, 100, 50, 50);

    editor->showHint (&control, "Depth of the pitch sweep");
    const auto expiry = editor->helpBubble.expiryTime;
    const auto width = editor->helpBubble.textLayout.getWidth();
    const auto bounds = editor->helpBubble.getBounds();

    // An empty hint must change nothing: the bubble stays visible with the same expiry, layout
    // width and bounds.
    editor->showHint (&control, {});

    EXPECT_TRUE (editor->helpBubble.isVisible());
    EXPECT_EQ (editor->helpBubble.expiryTime, expiry);
    EXPECT_EQ (editor->helpBubble.textLayout.getWidth(), width);
    EXPECT_EQ (editor->helpBubble.getBounds(), bounds);
}

TEST_F (EditorOverlayTest, HintShowsThenHidesByItself)
{
    const auto editor = makeEditor();
    editor->setScale (false, 1.0f);
    juce::Component control;
    control.setBounds (100, 100, 50, 50);

    const auto before = juce::Time::getMillisecondCounter();
    editor->showHint (&control, "Depth of the pitch sweep");

    EXPECT_TRUE (editor->helpBubble.isVisible());
    // The bubble must stay up for at least 500 ms after showHint was called.
    EXPECT_GE (editor->helpBubble.expiryTime, (juce::int64) before + 500);
    // The stored click counter must sit more than 0xffff above the desktop's current counter.
    EXPECT_GT (editor->helpBubble.mouseClickCounter,
               juce::Desktop::getInstance().getMouseButtonClickCounter() + 0xffff);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! editor->helpBubble.isVisible(); }));
}

TEST_F (EditorOverlayTest, HintTextIsOneAndAHalfPercentOfTheContainerWidth)
{
    const auto editor = makeEditor();
    editor->setScale (false, 1.0f);
    juce::Component control;
    control.setBounds (100, 100, 50, 50);

    editor->showHint (&control, "Depth");

    ASSERT_GT (editor->helpBubble.textLayout.getNumLines(), 0);
    const auto& run = *editor->helpBubble.textLayout.getLine (0).runs.getFirst();
    // 10.5 is 1.5% of the 700-pixel container width at scale 1.0.
    EXPECT_FLOAT_EQ (run.font.getHeight(), 10.5f);
    EXPECT_EQ (run.colour, juce::Colours::white);
}

TEST_F (EditorOverlayTest, BubblePointsAtTheBoundsInTheControlsOwnParent)
{
    const auto editor = makeEditor();
    editor->setScale (false, 1.0f);
    juce::Component panel, control;
    editor->mainContainer.addAndMakeVisible (panel);
    panel.setBounds (200, 300, 300, 300);
    panel.addAndMakeVisible (control);
    control.setBounds (40, 60, 80, 80);

    editor->showHint (&control, "Rate of the sweep");

    // The bubble uses the control's bounds within the panel, (40, 60); the second check shows it
    // does not use the main-container position (240, 360).
    EXPECT_EQ (editor->helpBubble.getBounds(), bubbleBoundsFor (*editor, { 40, 60, 80, 80 }));
    EXPECT_NE (editor->helpBubble.getBounds(), bubbleBoundsFor (*editor, { 240, 360, 80, 80 }));
    editor->mainContainer.removeChildComponent (&panel);
}

} // namespace
