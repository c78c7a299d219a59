/*
 * Checks how the preset bar treats a reopened session whose current user preset file has since
 * been deleted or replaced by text that is not a preset. The fixture writes three presets at
 * depths 30, 40 and 80. Each case saves a session with "Gone Soon" current, loses its file and
 * loads another preset, then restores the session. The tests expect the restored parameters, the
 * gone name shown italic, a save menu without overwrite, no file written, and a rename refused by
 * a box. Loading another preset from the menu still works afterwards.
 */
#include "BrandPresetBarFixture.h"

namespace
{
namespace IDs = ondrel::ParameterIDs;

/** A session saved with the user preset "Gone Soon" (Slow Tide's values) current, whose file is
    then taken away, reopened on a processor that has another preset current.
*/
class MissingPresetTest : public BrandPresetBarTest
{
protected:
    // Each modifyState comes before a write, so Driftwater holds depth 30, Kept 40 and Slow Tide
    // 80; the later checks use 80 to tell Slow Tide's values from the previous preset's.
    void SetUp() override
    {
        modifyState (30.0f);
        driftwater = writePreset ("Factory/Driftwater.norvessa", true);
        modifyState (40.0f);
        kept = writePreset ("User/Bank 1/Kept.norvessa");
        modifyState (80.0f);
        slowTide = writePreset ("Factory/Slow Tide.norvessa", true);
    }

    // The two ways the saved preset's file is lost: removed, or left in place holding text that no
    // longer parses as a preset.
    enum class Fate { deleted, replacedByText };

    /** The session's state: "Gone Soon" saved from Slow Tide and current, changed afterwards or not;
        then the file meets its fate.
    */
    juce::MemoryBlock saveSessionThenLoseItsPreset (bool changed, Fate fate)
    {
        model.loadPreset (slowTide, true);
        // Gone Soon is written while Slow Tide is loaded, so it carries depth 80 and, as the test
        // expects, mix 100.
        goneSoon = writePreset ("User/Bank 1/Gone Soon.norvessa");
        model.loadPreset (goneSoon, true);

        // Setting mix to 60 after the load makes the saved state differ from the file; the test
        // later expects 60 back from the restore.
        if (changed)
            setParameter (*processor, IDs::mix, 60.0f);

        juce::MemoryBlock session;
        // The state is captured before the file is lost, so it still names Gone Soon as current.
        processor->getStateInformation (session);

        if (fate == Fate::deleted)
            EXPECT_TRUE (goneSoon.deleteFile());
        else
            EXPECT_TRUE (goneSoon.replaceWithText ("not a preset"));

        return session;
    }

    juce::File driftwater, kept, slowTide, goneSoon;
};
} // namespace

TEST_F (MissingPresetTest, AReopenedSessionShowsItsGonePresetAsChangedAndOffersNoOverwrite)
{
    struct Case
    {
        const char* name;
        bool previousIsUserPreset;
        bool barOpenDuringRestore;
        Fate fate;
        bool changed;
    };

    // Each fate, changed flag, previous preset kind and bar timing appears in exactly two of the
    // four cases.
    const Case cases[] = {
        { "start-up preset, editor opened afterwards, file deleted", false, false, Fate::deleted, false },
        { "user preset, editor open, file deleted, state changed", true, true, Fate::deleted, true },
        { "user preset, editor opened afterwards, file no longer a preset", true, false, Fate::replacedByText, false },
        { "start-up preset, editor open, file no longer a preset, state changed", false, true, Fate::replacedByText, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto session = saveSessionThenLoseItsPreset (c.changed, c.fate);
        const auto previous = c.previousIsUserPreset ? kept : driftwater;
        // Another preset is current before the restore, so the name shown afterwards can only come
        // from the session.
        model.loadPreset (previous, true);

        std::unique_ptr<NorvessaOndrelPresetMenuComponent> bar;

        // With the bar open it must follow the restore as it happens; otherwise it must show the
        // restored name when it is created.
        if (c.barOpenDuringRestore)
        {
            bar = makeBar();
            ASSERT_EQ (bar->getNameLabel().getText(), previous.getFileNameWithoutExtension());
        }

        // Snapshot of everything under root, to show that the restore and the save menu write
        // nothing.
        const auto filesBefore = filesBelow (root.get());
        processor->setStateInformation (session.getData(), (int) session.getSize());

        if (! c.barOpenDuringRestore)
            bar = makeBar();

        auto& label = bar->getNameLabel();
        // Depth 80 is Slow Tide's value, so the parameters came from the session, not from the
        // previous preset.
        EXPECT_FLOAT_EQ (parameterValue (*processor, IDs::depth), 80.0f);
        // Name and italic may arrive on a later message, so both are waited for rather than read
        // at once.
        EXPECT_TRUE (pumpMessagesUntil ([&label] { return label.getText() == "Gone Soon"; })) << label.getText();
        EXPECT_TRUE (pumpMessagesUntil ([&label] { return isItalic (label); }));

        bar->buttonClicked (&bar->getSaveButton());
        EXPECT_EQ (menuTexts (bar->getSaveMenu()).joinIntoString ("|"), "Save as new preset...");
        EXPECT_TRUE (pumpMessagesUntil ([] { return findOpenMenuItem ("Save as new preset...") != nullptr; }));
        closeAllModalWindows();

        EXPECT_EQ (filesBelow (root.get()), filesBefore) << "no file is written";
        EXPECT_FLOAT_EQ (parameterValue (*processor, IDs::depth), 80.0f);
        // Mix is 60 only when the session was saved after the change; otherwise Slow Tide's 100
        // comes back.
        EXPECT_FLOAT_EQ (parameterValue (*processor, IDs::mix), c.changed ? 60.0f : 100.0f);

        // Another preset loads from the menu as usual, and shows plain.
        pressName (*bar);
        ASSERT_TRUE (chooseMenuPath ({ "Factory Presets", "Driftwater" }));
        EXPECT_EQ (label.getText(), "Driftwater");
        EXPECT_FALSE (isItalic (label));
        EXPECT_FLOAT_EQ (parameterValue (*processor, IDs::depth), 30.0f);
    }
}

// A rename needs the file it would move; with it deleted, a box explains, nothing is written and
// the model still names the missing file.
TEST_F (MissingPresetTest, ARenameOfAGonePresetSaysItsFileIsGone)
{
    const auto session = saveSessionThenLoseItsPreset (false, Fate::deleted);
    model.loadPreset (kept, true);
    processor->setStateInformation (session.getData(), (int) session.getSize());
    const auto bar = makeBar();
    auto& label = bar->getNameLabel();
    ASSERT_TRUE (pumpMessagesUntil ([&label] { return label.getText() == "Gone Soon"; })) << label.getText();
    const auto filesBefore = filesBelow (root.get());

    // Return commits the typed name, which is what starts the rename.
    editName (*bar, "Renamed").keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    waitUntilEdited (label);

    auto* box = waitForAlert();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "RENAME PRESET");
    EXPECT_EQ (dialogMessage (*box), "This preset's file is gone.\n\nSave it as a new preset to keep its settings.");
    pressButton (*box, "OK");

    EXPECT_EQ (filesBelow (root.get()), filesBefore) << "no file is written";
    EXPECT_EQ (model.currentPresetFile, goneSoon);
    EXPECT_EQ (label.getText(), "Gone Soon");
}
