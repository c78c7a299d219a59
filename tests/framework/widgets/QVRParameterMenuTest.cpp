/*
 * Checks the right-click parameter menu. fill rebuilds a PopupMenu with a header naming the
 * parameter and a separator when the parameter has an ID, and adds a MIDI learn item with ID 100
 * when learn is offered. createResultHandler turns the chosen item ID into a mapping handed to
 * onMidiLearn. entriesOf flattens the menu through JUCE's item iterator so whole layouts can be
 * compared. The handler takes the parameter's ID when it is created and does nothing once the
 * owning component has been deleted.
 */
#include "framework/widgets/QVRParameterMenu.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

// A parameter without an ID, as a plain AudioProcessorParameter can be.
struct ParameterWithoutId : juce::AudioProcessorParameter
{
    // Only the pure virtual members are given. Their fixed values do not matter, because only the
    // missing ID is being tested.
    float getValue() const override { return 0.0f; }
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "Nameless"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }
};

struct MenuEntry
{
    juce::String text;
    int id;
    bool header, separator, enabled, ticked;
};

// Copies each item's text, ID and flags in menu order; a separator appears as an entry with empty
// text.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text, item.itemID, item.isSectionHeader, item.isSeparator, item.isEnabled, item.isTicked });
    }

    return entries;
}

class ParameterMenuTest : public ::testing::Test
{
protected:
    ParameterMenuTest()
    {
        // Every learn request is stored in `learned`, so a test can read the mapping or see that
        // none came.
        menu.onMidiLearn = [this] (juce::QVRMidiMapping m) { learned = m; };
        menu.offerMidiLearn = true;
    }

    juce::Component owner;
    QVRParameterMenu menu { &owner };
    std::optional<juce::QVRMidiMapping> learned;

    // A name of 40 characters: the header shows its first 28.
    juce::AudioParameterFloat longNamed { juce::ParameterID { "paramLong", 1 },
                                          "Modulation depth of the left-hand voice", 0.0f, 1.0f, 0.5f };
};

TEST_F (ParameterMenuTest, StartsEmptyWithItsOwnColours)
{
    QVRParameterMenu fresh (&owner);
    EXPECT_EQ (fresh.owner, &owner);
    EXPECT_FALSE (fresh.offerMidiLearn);
    EXPECT_EQ (fresh.onMidiLearn, nullptr);
    EXPECT_EQ (fresh.menu.getNumItems(), 0);
    EXPECT_EQ (fresh.menuLookAndFeel.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xFF2A2A2A));
    EXPECT_EQ (fresh.menuLookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xFF464646));
}

TEST_F (ParameterMenuTest, ListsTheParameterAndTheLearnItem)
{
    struct Case
    {
        const char* name;
        juce::AudioProcessorParameter* parameter;
        bool offer;
        std::vector<juce::String> texts;
    };

    ParameterWithoutId nameless;
    // The expected header is "Param: " followed by the first 28 characters of the name.
    const juce::String header = "Param: " + juce::String ("Modulation depth of the left-hand voice").substring (0, 28);

    const Case cases[] = {
        { "parameter with learn", &longNamed, true, { header, {}, "MIDI learn..." } },
        { "parameter without learn", &longNamed, false, { header, {} } },
        // JUCE drops a separator that would open a menu.
        { "parameter without an ID", &nameless, true, { "MIDI learn..." } },
        { "no parameter", nullptr, true, { "MIDI learn..." } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        menu.offerMidiLearn = c.offer;
        menu.fill (c.parameter);
        // Finding one set of entries after two fills shows that fill clears the menu before adding
        // items.
        menu.fill (c.parameter); // filling again starts over

        const auto entries = entriesOf (menu.menu);
        ASSERT_EQ (entries.size(), c.texts.size());

        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ (entries[i].text, c.texts[i]);

        const auto& first = entries.front();
        // Only the parameter with an ID gets a header, and a separator follows it directly.
        EXPECT_EQ (first.header, c.parameter == &longNamed);
        if (c.parameter == &longNamed)
        {
            EXPECT_TRUE (entries[1].separator);
        }

        if (c.offer)
        {
            const auto& learn = entries.back();
            // The learn item, when present, is the last entry, has ID 100 and is enabled and
            // unticked.
            EXPECT_EQ (learn.id, 100);
            EXPECT_TRUE (learn.enabled);
            EXPECT_FALSE (learn.ticked);
        }
    }
}

TEST_F (ParameterMenuTest, HeaderHoldsTwentyEightCharactersOfTheName)
{
    menu.fill (&longNamed);
    EXPECT_EQ (entriesOf (menu.menu).front().text.length(), juce::String ("Param: ").length() + 28);
}

TEST_F (ParameterMenuTest, LearnItemAsksForAMappingOfTheParameter)
{
    // Calls the handler directly with the learn item's ID, as if the user had chosen it.
    menu.createResultHandler (&longNamed) (100);

    ASSERT_TRUE (learned.has_value());
    // The mapping carries the parameter's ID in data1, with its numeric fields at -1.
    EXPECT_EQ (learned->type, 1);
    EXPECT_EQ (learned->signal, 0);
    EXPECT_EQ (learned->data1, juce::String ("paramLong"));
    EXPECT_EQ (learned->custom_value, -1);
    EXPECT_EQ (learned->number, -1);
    EXPECT_EQ (learned->lastValue, -1);
}

TEST_F (ParameterMenuTest, EverythingElseAsksForNothing)
{
    ParameterWithoutId nameless;

    struct Case
    {
        const char* name;
        juce::AudioProcessorParameter* parameter;
        int result;
        bool withCallback;
    };

    // A dismissed PopupMenu answers 0, and 1 stands for any item other than learn. The last three
    // cases do choose learn but have no callback, no ID or no parameter.
    const Case cases[] = {
        { "menu dismissed", &longNamed, 0, true },
        { "header or other item", &longNamed, 1, true },
        { "no callback", &longNamed, 100, false },
        { "parameter without an ID", &nameless, 100, true },
        { "no parameter", nullptr, 100, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        learned.reset();

        if (! c.withCallback)
            menu.onMidiLearn = nullptr;

        menu.createResultHandler (c.parameter) (c.result);
        EXPECT_FALSE (learned.has_value());
        // The callback is restored after every case, so only the case that clears it runs without
        // one.
        menu.onMidiLearn = [this] (juce::QVRMidiMapping m) { learned = m; };
    }
}

TEST (ParameterMenuOwner, AnswerAfterTheOwnerIsGoneDoesNothing)
{
    std::optional<juce::QVRMidiMapping> learned;
    juce::AudioParameterFloat parameter { juce::ParameterID { "paramX", 1 }, "X", 0.0f, 1.0f, 0.5f };

    auto owner = std::make_unique<juce::Component>();
    QVRParameterMenu menu (owner.get());
    menu.onMidiLearn = [&] (juce::QVRMidiMapping m) { learned = m; };
    menu.offerMidiLearn = true;

    const auto answer = menu.createResultHandler (&parameter);
    // The owner is deleted after the handler was created; its later answer is then ignored.
    owner.reset();
    answer (100);

    EXPECT_FALSE (learned.has_value());
}

TEST (ParameterMenuOwner, IdIsTakenWhenTheMenuOpens)
{
    std::optional<juce::QVRMidiMapping> learned;
    juce::AudioParameterFloat first { juce::ParameterID { "paramFirst", 1 }, "First", 0.0f, 1.0f, 0.5f };

    juce::Component owner;
    QVRParameterMenu menu (&owner);
    menu.onMidiLearn = [&] (juce::QVRMidiMapping m) { learned = m; };

    // The handler is created before the menu is refilled for no parameter. It still answers with
    // paramFirst, even though offerMidiLearn was never switched on.
    const auto answer = menu.createResultHandler (&first);
    menu.fill (nullptr);
    answer (100);

    ASSERT_TRUE (learned.has_value());
    EXPECT_EQ (learned->data1, juce::String ("paramFirst"));
}
} // namespace
