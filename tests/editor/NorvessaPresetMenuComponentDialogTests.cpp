#include "BrandPresetBarFixture.h"
#include "WindowFocus.h"
#include "XServerView.h"

namespace
{
/** The bar inside a window of the editor's size, placed away from the screen's centre so that a
    dialog centred on the screen is not taken for one centred over the editor.
*/
class DialogTest : public BrandPresetBarTest
{
protected:
    struct EditorWindow : juce::Component
    {
        EditorWindow() { setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    };

    void SetUp() override
    {
        editor.setBounds (editorArea);
        editor.addAndMakeVisible (*bar);
        bar->setBounds (200, 15, 300, 40);
        editor.addToDesktop (0);
        editor.setVisible (true);

        // The user works in the editor when they open the save menu.
        ASSERT_TRUE (giveWindowFocus (editor));
    }

    void TearDown() override
    {
        BrandPresetBarTest::TearDown();
        editor.removeFromDesktop();
    }

    /** Opens the new-preset dialog from the disk button, as a user does. */
    juce::AlertWindow* openNewPresetDialog()
    {
        bar->buttonClicked (&bar->getSaveButton());
        EXPECT_TRUE (chooseMenuPath ({ "Save as new preset..." }));

        auto* dialog = waitForAlert();
        EXPECT_NE (dialog, nullptr);

        if (dialog != nullptr)
        {
            EXPECT_EQ (dialog->getName(), "NEW PRESET");
        }

        return dialog;
    }

    /** Waits until keys pressed on the X server reach the dialog's name field. */
    static bool nameFieldHoldsTheKeyboard (juce::AlertWindow& dialog, int timeoutMs = 5000)
    {
        return pumpMessagesUntil ([&dialog]
        {
            auto* peer = dialog.getPeer();
            return peer != nullptr && peer->isFocused() && dialog.getTextEditor ("preset_name")->hasKeyboardFocus (false);
        }, timeoutMs);
    }

    const juce::Rectangle<int> editorArea { 40, 60, 700, 700 };

    std::unique_ptr<NorvessaOndrelPresetMenuComponent> bar = std::make_unique<NorvessaOndrelPresetMenuComponent> (&model);
    EditorWindow editor;
};
} // namespace

TEST_F (DialogTest, TheNameFieldTakesTheKeyboardWithItsTextSelected)
{
    struct Case
    {
        const char* name;
        const char* typed;
        bool pressReturn;
        const char* saved;   // the preset file written in "Bank 1", none when cancelled
    };

    const Case cases[] = {
        { "typing replaces the proposed name and return saves", "warm pad", true, "warm pad" },
        { "return at once saves the proposed name", "", true, "New Preset" },
        { "escape cancels", "chorus", false, nullptr },
    };

    XKeyboard keyboard;
    ASSERT_TRUE (keyboard.isOpen());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        preset ("User").deleteRecursively();
        const auto before = everythingUnderRoot();

        auto* dialog = openNewPresetDialog();
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (nameFieldHoldsTheKeyboard (*dialog));

        auto& name = *dialog->getTextEditor ("preset_name");
        EXPECT_EQ (name.getHighlightedRegion(), juce::Range<int> (0, juce::String ("New Preset").length()));

        keyboard.type (c.typed);
        const juce::String expectedText (juce::String (c.typed).isEmpty() ? "New Preset" : c.typed);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return name.getText() == expectedText; }));

        if (c.pressReturn)
            keyboard.pressReturn();
        else
            keyboard.pressEscape();

        EXPECT_TRUE (pumpMessagesUntil ([] { return numModalComponents() == 0; }));
        ASSERT_TRUE (pumpPostedMessages());

        if (c.saved == nullptr)
        {
            EXPECT_EQ (everythingUnderRoot(), before);
            continue;
        }

        // Exactly what SAVE does: the preset is written into the offered bank and becomes current.
        const auto file = preset ("User/Bank 1/" + juce::String (c.saved) + ".norvessa");
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (model.currentPresetFile, file);
        EXPECT_EQ (bar->getNameLabel().getText(), c.saved);
    }
}

TEST_F (DialogTest, OpensCentredOverTheEditorEveryTime)
{
    // The dialog's size is JUCE's to choose; centred, its middle is the editor's middle.
    const auto editorCentre = editorArea.getCentre();
    constexpr int openings = 80;

    for (int i = 0; i < openings; ++i)
    {
        SCOPED_TRACE ("opening " + juce::String (i + 1));
        auto* dialog = openNewPresetDialog();
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (nameFieldHoldsTheKeyboard (*dialog));

        // Where its window is and where it asked to be, as the X server has them.
        auto* peer = dialog->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto shown = XWindowPlacement::onScreen (*peer);
        EXPECT_LE (std::abs (shown.getCentreX() - editorCentre.x), 1) << shown.toString();
        EXPECT_LE (std::abs (shown.getCentreY() - editorCentre.y), 1) << shown.toString();
        EXPECT_TRUE (editorArea.contains (shown)) << shown.toString();
        EXPECT_EQ (XWindowPlacement::askedFor (*peer), std::optional<juce::Point<int>> (shown.getPosition()));

        pressButton (*dialog, "CANCEL");
    }
}
