/*
 * Tests the MIDI mappings model: writing mapping files in a fixed XML layout, reading them back
 * leniently, appending versus replacing on load, keeping replaced lists alive for readers,
 * refusing unusable files, resolving folders, saving, and coalescing listener notifications. Each
 * test builds a model rooted at a fresh temporary folder, drives it through its public calls, and
 * checks the file text, the mapping list or the current file. Notification tests pump the message
 * queue so that posted calls are delivered on the message thread.
 */
#include "processor/QVRMidiMappingsModel.h"
#include "processor/QVRXmlFile.h"

#include "MessagePump.h"
#include "MidiTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using juce::QVRMidiMappingsModel;

namespace
{
// Given without a dot. The model accepts only files ending in this extension, which the "other
// extension" case and the save-under-another-extension test rely on.
const String extension { "qvrmidi" };

// Wraps raw mapping elements in a minimal document. An empty argument gives an empty mappings
// element, which reload tests use to clear the model.
String documentWithMappings (const String& mappingElements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<midi product=\"Norvessa Ondrel\"><mappings>"
         + mappingElements + "</mappings></midi>\n";
}

// Counts deliveries and fails the test if any arrives off the message thread.
struct CountingListener : QVRMidiMappingsModel::Listener
{
    void mappingsChanged() override
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        ++calls;
    }

    int calls = 0;
};

// Returns the helper's result, which callers expect to be true once the condition holds.
template <typename Condition>
bool pumpUntil (Condition&& condition)
{
    return pumpMessagesUntil (std::forward<Condition> (condition));
}

/** Delivers every notification posted so far, and what those post in turn. */
void pumpBriefly()
{
    // EXPECT rather than ASSERT, so a failed pump is reported but the calling test goes on to its
    // own checks.
    EXPECT_TRUE (pumpPostedMessages());
}

// A fresh temp folder and model per test. temp is declared first, so it exists before the model is
// built from it and outlives the model on destruction.
class MidiMappingsModelTest : public ::testing::Test
{
protected:
    TempFolder temp;
    QVRMidiMappingsModel model { product, maker, extension, temp.get() };
};
} // namespace

// The golden text fixes CRLF line endings, a blank line after the declaration, two-space
// indentation, and a self-closing empty mappings element.
TEST_F (MidiMappingsModelTest, EmptyModelWritesTheGoldenDocument)
{
    const auto file = temp / "empty.qvrmidi";
    ASSERT_TRUE (model.saveToFile (file));

    const String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "\r\n"
                            "<midi product=\"Norvessa Ondrel\">\r\n"
                            "  <mappings/>\r\n"
                            "</midi>\r\n";
    EXPECT_EQ (file.loadFileAsString(), expected);
    // Unlike save(), saveToFile only writes.
    EXPECT_EQ (model.currentFile, File()) << "saveToFile leaves the current file alone";
}

// The continuation indent is 13 spaces, the width of "    <mapping ". The 99 passed as the last
// argument appears nowhere in the output.
TEST_F (MidiMappingsModelTest, LongAttributesWrapAfterSixtyColumns)
{
    // The attribute text passes 60 columns inside data1, so "number" starts a new line aligned under "type".
    model.addMapping (makeMapping (3, 3, "/presets/User/A very long preset name.norvessa", -1, 60, 99));
    const auto file = temp / "wrapped.qvrmidi";
    ASSERT_TRUE (model.saveToFile (file));

    const String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "\r\n"
                            "<midi product=\"Norvessa Ondrel\">\r\n"
                            "  <mappings>\r\n"
                            "    <mapping type=\"3\" signal=\"3\" data1=\"/presets/User/A very long preset name.norvessa\"\r\n"
                            "             number=\"60\" custom_value=\"-1\"/>\r\n"
                            "  </mappings>\r\n"
                            "</midi>\r\n";
    EXPECT_EQ (file.loadFileAsString(), expected);
}

// Covers XML-special characters in data1, an empty data1, and type and number values outside the
// usual MIDI ranges, all of which must survive escaping and parsing.
TEST_F (MidiMappingsModelTest, RoundTripKeepsEveryStoredField)
{
    const std::vector<QVRMidiMapping> written {
        makeMapping (1, 1, "paramMix", -1, 7, 42),
        makeMapping (2, 2, "liveScene", 5, 0),
        makeMapping (3, 3, "/Presets/Tom & \"Jerry\" <1>.norvessa", -1, 127),
        makeMapping (0, 0, {}, -1, -1),
        makeMapping (-3, 9, "odd", -200, 300),
    };

    for (const auto& mapping : written)
        model.addMapping (mapping);

    const auto file = temp / "all.qvrmidi";
    ASSERT_TRUE (model.saveToFile (file));

    // A separate model, so the appending load starts from an empty list and the result holds only
    // what the file stored.
    QVRMidiMappingsModel reader { product, maker, extension, temp.get() };
    reader.loadFromFile (file);
    const auto read = reader.getMappings();

    ASSERT_EQ (read.size(), written.size());

    for (size_t i = 0; i < written.size(); ++i)
    {
        SCOPED_TRACE (i);
        auto expected = written[i];
        // The reader gives -1 for the unstored field, so the expectation copies each written
        // mapping with that value.
        expected.lastValue = -1; // never stored
        EXPECT_EQ (read[i], expected);
    }

    // A successful load makes the loaded file current, unlike saveToFile.
    EXPECT_EQ (reader.currentFile, file);
}

// The ValueTree path drops lastValue just as the file path does: the expectations are built
// without the 100 and 3 given to addMapping.
TEST_F (MidiMappingsModelTest, ValueTreeRoundTripKeepsEveryFieldButLastValue)
{
    model.addMapping (makeMapping (1, 3, "paramDepth", 1, 64, 100));
    model.addMapping (makeMapping (2, 1, "liveNextGroup", -1, 21, 3));

    QVRMidiMappingsModel reader { product, maker, extension, temp.get() };
    reader.loadFromValueTree (model.toValueTree());

    EXPECT_EQ (reader.getMappings(),
               (QVRMidiMappingsModel::MappingList { makeMapping (1, 3, "paramDepth", 1, 64),
                                                     makeMapping (2, 1, "liveNextGroup", -1, 21) }));
}

// Each attribute is parsed from its leading digits. "2x" gives 2, " 3" gives 3, "12abc" gives 12,
// "-5q" gives -5, and text with no digits gives 0. A missing number attribute reads as 0, a
// missing data1 reads as empty, and the element's tag name is ignored.
TEST_F (MidiMappingsModelTest, AttributesAreReadLeniently)
{
    struct Case
    {
        const char* name;
        String element;
        QVRMidiMapping expected;
    };

    const Case cases[] {
        { "missing custom_value reads as 0", R"(<mapping type="1" signal="1" data1="paramMix" number="7"/>)",
          makeMapping (1, 1, "paramMix", 0, 7) },
        { "missing data1 reads as empty", R"(<mapping type="2" signal="2" number="3" custom_value="4"/>)",
          makeMapping (2, 2, {}, 4, 3) },
        { "no attributes at all", "<mapping/>", makeMapping (0, 0, {}, 0, 0) },
        { "leading digits count", R"(<mapping type="2x" signal=" 3" data1="a" number="12abc" custom_value="-5q"/>)",
          makeMapping (2, 3, "a", -5, 12) },
        { "text without digits gives 0", R"(<mapping type="abc" signal="" data1="a" number="x" custom_value="-"/>)",
          makeMapping (0, 0, "a", 0, 0) },
        { "any tag is a mapping", R"(<whatever type="1" signal="3" data1="b" number="9" custom_value="-1"/>)",
          makeMapping (1, 3, "b", -1, 9) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new reader per case, because loadFromFile appends. Every case overwrites the same
        // file.
        QVRMidiMappingsModel reader { product, maker, extension, temp.get() };
        reader.loadFromFile (writeText (temp / "case.qvrmidi", documentWithMappings (c.element)));
        EXPECT_EQ (reader.getMappings(), QVRMidiMappingsModel::MappingList { c.expected });
    }
}

// Neither the root name nor its product attribute is checked. A mapping outside any mappings
// element is ignored, and only the first mappings child is read, so "second" never appears.
TEST_F (MidiMappingsModelTest, OnlyTheFirstMappingsElementIsRead)
{
    const auto file = writeText (temp / "two.qvrmidi",
                                 R"(<other product="Someone else"><ignored><mapping type="1" number="1"/></ignored>)"
                                 R"(<mappings><mapping type="1" signal="1" data1="first" number="2" custom_value="-1"/></mappings>)"
                                 R"(<mappings><mapping type="1" signal="1" data1="second" number="3" custom_value="-1"/></mappings>)"
                                 "</other>");
    model.loadFromFile (file);

    EXPECT_EQ (model.getMappings(), QVRMidiMappingsModel::MappingList { makeMapping (1, 1, "first", -1, 2) });
}

// loadFromFile appends, so two loads of a two-mapping file give 2 + 2 = 4.
TEST_F (MidiMappingsModelTest, AppendingLoadDoublesAFileLoadedTwice)
{
    const auto file = writeText (temp / "pair.qvrmidi",
                                 documentWithMappings (R"(<mapping type="1" signal="1" data1="a" number="1" custom_value="-1"/>)"
                                                       R"(<mapping type="1" signal="1" data1="b" number="2" custom_value="-1"/>)"));
    model.loadFromFile (file);
    model.loadFromFile (file);

    EXPECT_EQ (model.getNumMappings(), 4);
}

// reloadFromFile replaces the list instead of appending. Fifty reloads of first leave its two
// mappings and discard the learned one. A missing file changes nothing, and an empty mappings file
// clears the list and becomes current.
TEST_F (MidiMappingsModelTest, RepeatedReloadsLeaveOneCopyAndReclaimTheOldLists)
{
    const auto first = writeText (temp / "first.qvrmidi",
                                  documentWithMappings (R"(<mapping type="1" signal="1" data1="a" number="1" custom_value="-1"/>)"
                                                        R"(<mapping type="1" signal="1" data1="b" number="2" custom_value="-1"/>)"));
    const auto second = writeText (temp / "second.qvrmidi",
                                   documentWithMappings (R"(<mapping type="2" signal="2" data1="liveScene" number="5" custom_value="1"/>)"));
    const auto empty = writeText (temp / "empty.qvrmidi", documentWithMappings ({}));

    model.addMapping (makeMapping (1, 3, "learned", -1, 60));

    for (int i = 0; i < 50; ++i)
        model.reloadFromFile (first);

    EXPECT_EQ (model.getMappings(),
               (QVRMidiMappingsModel::MappingList { makeMapping (1, 1, "a", -1, 1), makeMapping (1, 1, "b", -1, 2) }));

    model.reloadFromFile (second);
    EXPECT_EQ (model.getMappings(), QVRMidiMappingsModel::MappingList { makeMapping (2, 2, "liveScene", 1, 5) });

    model.reloadFromFile (temp / "missing.qvrmidi");
    EXPECT_EQ (model.getNumMappings(), 1) << "a missing file keeps what is held";

    model.reloadFromFile (empty);
    EXPECT_EQ (model.getNumMappings(), 0);
    EXPECT_EQ (model.currentFile, empty);

    // With no reader inside, every replaced list is freed at once.
    EXPECT_EQ (model.getNumReplacedListsPending(), 0u);
}

// readMappings hands out the list current at that moment. Each later addMapping publishes a new
// list and parks the old one while a reader still holds it, so two additions leave 2 pending.
TEST_F (MidiMappingsModelTest, ReplacedListsWaitForTheirReaders)
{
    model.addMapping (makeMapping (1, 1, "a", -1, 1));

    {
        const auto held = model.readMappings();
        model.addMapping (makeMapping (1, 1, "b", -1, 2));
        model.addMapping (makeMapping (1, 1, "c", -1, 3));

        EXPECT_EQ (held->size(), 1u) << "a reader keeps the list it started with";
        EXPECT_EQ (model.getNumReplacedListsPending(), 2u);
    }

    // After the handle leaves scope, nothing holds the parked lists and this call frees both. The
    // model now holds a, b and c.
    model.reclaimReplacedLists();
    EXPECT_EQ (model.getNumReplacedListsPending(), 0u);
    EXPECT_EQ (model.getNumMappings(), 3);
}

// The first six cases are refused before their content is read, so currentFile keeps the sentinel.
// The last four are opened and become current, but their content is rejected and nothing is
// loaded. Each case calls both loadFromFile and reloadFromFile.
TEST_F (MidiMappingsModelTest, UnusableFilesAreSkipped)
{
    const auto valid = documentWithMappings (R"(<mapping type="1" signal="1" data1="a" number="1" custom_value="-1"/>)");

    const auto pipe = temp / "pipe.qvrmidi";
    // On POSIX, opening a FIFO for reading blocks until a writer appears, so the test would hang
    // if the model opened it.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto linkToPipe = temp / "link.qvrmidi";
    ASSERT_TRUE (pipe.createSymbolicLink (linkToPipe, true));

    const auto folder = temp / "folder.qvrmidi";
    folder.createDirectory();

    // Each element is 51 bytes, so 25,000 of them make 1,275,000 bytes. The assert confirms this
    // passes the cap.
    String huge = documentWithMappings (String::repeatedString (R"(<mapping type="1" signal="1" data1="a" number="1"/>)",
                                                                25000));
    ASSERT_GT (huge.getNumBytesAsUTF8(), (size_t) juce::QVRXmlFile::maximumFileSize);

    // Entity b expands to only 100 characters. The case therefore shows that declaring entities is
    // refused on its own, not because of the expanded size.
    const String entityBomb = "<?xml version=\"1.0\"?><!DOCTYPE midi [<!ENTITY a \"aaaaaaaaaa\">"
                              "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                              "<midi><mappings><mapping type=\"1\" signal=\"1\" data1=\"&b;\" number=\"1\"/></mappings></midi>";

    struct Case
    {
        const char* name;
        File file;
        bool becomesCurrent;
    };

    const Case cases[] {
        { "empty path", File(), false },
        { "missing file", temp / "missing.qvrmidi", false },
        { "folder", folder, false },
        { "other extension", writeText (temp / "mappings.xml", valid), false },
        { "named pipe", pipe, false },
        { "link to a named pipe", linkToPipe, false },
        { "not XML", writeText (temp / "garbage.qvrmidi", "this is \x01 not < xml"), true },
        { "truncated XML", writeText (temp / "cut.qvrmidi", valid.substring (0, valid.length() / 2)), true },
        { "larger than the cap", writeText (temp / "huge.qvrmidi", huge), true },
        { "declares entities", writeText (temp / "bomb.qvrmidi", entityBomb), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = temp / "before.qvrmidi";
        QVRMidiMappingsModel reader { product, maker, extension, temp.get() };
        // A path that never exists, so a changed currentFile shows the load took the file as
        // current.
        reader.currentFile = before;

        reader.loadFromFile (c.file);
        reader.reloadFromFile (c.file);

        EXPECT_EQ (reader.getNumMappings(), 0);
        EXPECT_EQ (reader.currentFile, c.becomesCurrent ? c.file : before);
    }
}

// A model given a folder uses its MIDI child. Without one, the folder is built under the user
// application data directory from the maker and product names.
TEST_F (MidiMappingsModelTest, FoldersFollowTheApplicationFolder)
{
    EXPECT_EQ (model.getFolder(), temp / "MIDI");
    EXPECT_EQ (model.getDefaultFile(), temp / "MIDI/Default.qvrmidi");

    const QVRMidiMappingsModel standard { product, maker, extension };
    const auto expected = File::getSpecialLocation (File::userApplicationDataDirectory)
                              .getChildFile ("Application Support/Norvessa/Norvessa Ondrel/MIDI");
    EXPECT_EQ (standard.getFolder(), expected);
    EXPECT_EQ (standard.getDefaultFile(), expected.getChildFile ("Default.qvrmidi"));
}

// save() with no current file targets the default file, creates the missing MIDI folder, and makes
// that file current.
TEST_F (MidiMappingsModelTest, SaveWritesTheDefaultFileWhenThereIsNoCurrentFile)
{
    model.addMapping (makeMapping (1, 1, "paramMix", -1, 7));
    ASSERT_FALSE (model.getFolder().exists());

    model.save();

    const auto expectedFile = temp / "MIDI/Default.qvrmidi";
    EXPECT_EQ (model.currentFile, expectedFile);
    ASSERT_TRUE (expectedFile.existsAsFile());

    QVRMidiMappingsModel reader { product, maker, extension, temp.get() };
    reader.loadFromFile (expectedFile);
    EXPECT_EQ (reader.getMappings(), model.getMappings());
}

// A current file with the wrong extension makes save() write nothing at all, not even the default
// file.
TEST_F (MidiMappingsModelTest, SaveWritesNothingUnderAnotherExtension)
{
    model.currentFile = temp / "mappings.txt";
    model.save();
    EXPECT_FALSE (model.currentFile.exists());
    EXPECT_FALSE (model.getDefaultFile().exists());
}

// Changes only post a call, and changes made while a call is pending are folded into it. The
// addition plus a three-mapping load therefore give exactly one delivery, which clears the pending
// flag. A later change posts again.
TEST_F (MidiMappingsModelTest, ListenersHearOfAdditionsLaterOnTheMessageThreadOncePerPendingCall)
{
    CountingListener listener;
    model.addListener (&listener);

    model.addMapping (makeMapping (1, 1, "a", -1, 1));
    EXPECT_EQ (listener.calls, 0) << "notifications are posted, not called";
    EXPECT_TRUE (model.isNotificationPending());

    model.loadFromFile (writeText (temp / "three.qvrmidi",
                                   documentWithMappings (R"(<mapping number="1"/><mapping number="2"/><mapping number="3"/>)")));

    EXPECT_TRUE (pumpUntil ([&] { return listener.calls == 1; }));
    pumpBriefly();
    EXPECT_EQ (listener.calls, 1) << "one pending call tells of the addition and the load together";
    EXPECT_FALSE (model.isNotificationPending());

    model.addMapping (makeMapping (1, 1, "b", -1, 2));
    EXPECT_TRUE (pumpUntil ([&] { return listener.calls == 2; })) << "a change after the call posts again";
    pumpBriefly();
    EXPECT_EQ (listener.calls, 2);

    model.removeListener (&listener);
}

TEST_F (MidiMappingsModelTest, AHugeMappingFilePostsOneNotification)
{
    // 250,000 empty mappings fill the 1 MiB a mapping file may have.
    constexpr int numMappings = 250000;
    // Each "<m/>" is 4 bytes, so the file is 1,000,000 bytes plus the wrapper, under the cap
    // checked below.
    const auto file = writeText (temp / "huge.qvrmidi",
                                 "<midi><mappings>" + juce::String::repeatedString ("<m/>", numMappings) + "</mappings></midi>");
    ASSERT_LE (file.getSize(), juce::QVRXmlFile::maximumFileSize);

    CountingListener listener;
    model.addListener (&listener);
    model.loadFromFile (file);
    ASSERT_EQ (model.getNumMappings(), numMappings);
    EXPECT_TRUE (model.isNotificationPending());

    // Each post is one message on the queue; one post per mapping tied the message thread up
    // for seconds.
    int messagesDispatched = 0;
    // With true, the dispatch call returns false once the queue is empty, so the loop counts every
    // message the load posted.
    while (juce::dispatchNextMessageOnSystemQueue (true))
        ++messagesDispatched;

    EXPECT_LE (messagesDispatched, 2);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_FALSE (model.isNotificationPending());

    model.removeListener (&listener);
}

// The model is destroyed with notifications still posted. Pumping afterwards must not reach the
// listener, which would otherwise be called for a model that no longer exists.
TEST_F (MidiMappingsModelTest, NotificationsPendingForADeletedModelDoNothing)
{
    CountingListener listener;

    {
        QVRMidiMappingsModel shortLived { product, maker, extension, temp.get() };
        shortLived.addListener (&listener);
        shortLived.addMapping (makeMapping (1, 1, "a", -1, 1));
        shortLived.addMapping (makeMapping (1, 1, "b", -1, 2));
    }

    pumpBriefly();
    EXPECT_EQ (listener.calls, 0);
}
