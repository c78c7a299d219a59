/*
 * Tests LiveModel, which holds ten groups of six scenes, each scene naming a preset file. The
 * model saves them as XML under a folder with a given extension. The fixture builds a model in a
 * temporary folder. The tests cover the default layout and its exact saved text, round trips,
 * partial and unusable files, scene selection with listener calls, stepping the browsed group,
 * saving to the default file and bounded look-ups. The active and browsed group and scene are
 * atomics that start at group 0 and scene -1, and an accepted selection sets both pairs.
 */
#include "processor/LiveModel.h"

#include "MessagePump.h"
#include "MidiTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using juce::LiveModel;

namespace
{
// Matches the files the tests write; a file with another extension is skipped by loadFromFile, as
// the "other extension" case shows.
const String extension { "qvrliveset" };

// Wraps group elements in the XML declaration and the live and groups elements the reader expects,
// ending with a newline.
String liveDocument (const String& groupElements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<live product=\"Norvessa Ondrel\"><groups>" + groupElements
         + "</groups></live>\n";
}

// Each call is logged as "name scene S group G" into a log shared by several listeners, so the
// order in which listeners are called can be compared.
struct RecordingListener : LiveModel::Listener
{
    explicit RecordingListener (std::vector<String>& logToUse, String nameToUse)
        : log (logToUse), name (std::move (nameToUse)) {}

    void liveSceneSelected (int scene, int group) override
    {
        // The scene index comes first in the callback's arguments, so the text puts it before the
        // group.
        log.push_back (name + " scene " + String (scene) + " group " + String (group));
    }

    std::vector<String>& log;
    String name;
};

class LiveModelTest : public ::testing::Test
{
protected:
    TempFolder temp;
    // Members initialise in declaration order, so temp exists before the model is given its
    // folder.
    LiveModel model { product, maker, extension, temp.get() };
};
} // namespace

TEST_F (LiveModelTest, FreshSetHasTenUntitledGroupsOfSixEmptyScenes)
{
    EXPECT_EQ (model.activeGroup.load(), 0);
    // -1 marks that no scene is selected.
    EXPECT_EQ (model.activeScene.load(), -1);
    EXPECT_EQ (model.browseGroup.load(), 0);
    EXPECT_EQ (model.browseScene.load(), -1);

    const auto file = temp / "fresh.qvrliveset";
    ASSERT_TRUE (model.saveToFile (file));

    const auto text = file.loadFileAsString();
    // The saved text uses CRLF line ends, a blank line after the declaration and two-space
    // indents. The checks pin the start, the last group's opening and the end.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<live product=\"Norvessa Ondrel\">\r\n  <groups>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n    <group id=\"9\" description=\"Untitled group\">\r\n      <scene id=\"0\" preset=\"\"/>\r\n"));
    EXPECT_TRUE (text.endsWith ("      <scene id=\"5\" preset=\"\"/>\r\n    </group>\r\n  </groups>\r\n</live>\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "live");
    EXPECT_EQ (xml->getStringAttribute ("product"), product);
    ASSERT_EQ (xml->getNumChildElements(), 1);

    const auto* groupsElement = xml->getChildElement (0);
    EXPECT_EQ (groupsElement->getTagName(), "groups");
    ASSERT_EQ (groupsElement->getNumChildElements(), 10);

    for (int g = 0; g < 10; ++g)
    {
        SCOPED_TRACE (g);
        const auto* group = groupsElement->getChildElement (g);
        EXPECT_EQ (group->getTagName(), "group");
        // Attribute order matters here: id comes before description.
        EXPECT_EQ (group->getAttributeName (0), "id");
        EXPECT_EQ (group->getAttributeName (1), "description");
        // The -100 fallback tells a missing id apart from a real id of 0.
        EXPECT_EQ (group->getIntAttribute ("id", -100), g);
        EXPECT_EQ (group->getStringAttribute ("description"), "Untitled group");
        ASSERT_EQ (group->getNumChildElements(), 6);

        for (int s = 0; s < 6; ++s)
        {
            const auto* scene = group->getChildElement (s);
            EXPECT_EQ (scene->getTagName(), "scene");
            EXPECT_EQ (scene->getIntAttribute ("id", -100), s);
            EXPECT_TRUE (scene->hasAttribute ("preset"));
            EXPECT_EQ (scene->getStringAttribute ("preset"), String());
        }
    }
}

TEST_F (LiveModelTest, RoundTripKeepsDescriptionsAndPresets)
{
    // The ampersand, quotes and angle brackets check escaping through the round trip, and the
    // empty description of group 9 must also survive.
    model.groups[0]->description = "Verse & \"Chorus\" <A>";
    model.groups[9]->description = {};
    model.groups[4]->scenes[5]->presetFile = temp / "Presets/Wide one.norvessa";
    model.groups[7]->scenes[0]->presetFile = temp / "Presets/Other.norvessa";

    const auto file = temp / "set.qvrliveset";
    ASSERT_TRUE (model.saveToFile (file));

    // A separate model reads the file, so only what was saved can reach the compared values.
    LiveModel reader { product, maker, extension, temp.get() };
    reader.loadFromFile (file);

    // Loading records the file it read as the current file.
    EXPECT_EQ (reader.currentFile, file);

    for (int g = 0; g < LiveModel::numGroups; ++g)
    {
        SCOPED_TRACE (g);
        EXPECT_EQ (reader.groups[g]->description, model.groups[g]->description);
        EXPECT_EQ (reader.groups[g]->id, g);

        for (int s = 0; s < LiveModel::numScenes; ++s)
        {
            EXPECT_EQ (reader.groups[g]->scenes[s]->presetFile, model.groups[g]->scenes[s]->presetFile);
            EXPECT_EQ (reader.groups[g]->scenes[s]->id, s);
        }
    }
}

TEST_F (LiveModelTest, ReadingFillsOnlyTheGroupsAndScenesNamed)
{
    const auto preset = temp / "Presets/A.norvessa";
    const auto keptPreset = temp / "Presets/Kept.norvessa";
    model.groups[3]->description = "kept";
    model.groups[3]->scenes[1]->presetFile = keptPreset;
    model.groups[5]->description = "to be emptied";

    // Group 3 names scene 2 with an absolute path, scenes 6 and -1 out of range, an element not
    // called scene with id 4 and a relative path, and scene 5 with a home-relative path. Group 5
    // has no description, and groups 12 and -2 are out of range.
    const auto file = writeText (temp / "partial.qvrliveset",
                                 liveDocument ("<group id=\"3\" description=\"Chorus\">"
                                               "<scene id=\"2\" preset=\"" + preset.getFullPathName() + "\"/>"
                                               "<scene id=\"6\" preset=\"" + preset.getFullPathName() + "\"/>"
                                               "<scene id=\"-1\" preset=\"" + preset.getFullPathName() + "\"/>"
                                               "<anything id=\"4\" preset=\"relative/path.norvessa\"/>"
                                               "<scene id=\"5\" preset=\"~/home.norvessa\"/>"
                                               "</group>"
                                               "<group id=\"5\"/>"
                                               "<group id=\"12\" description=\"out of range\">"
                                               "<scene id=\"0\" preset=\"" + preset.getFullPathName() + "\"/></group>"
                                               "<group id=\"-2\" description=\"negative\"/>"));
    // Loading into the same model shows which of the values set above are kept and which are
    // overwritten.
    model.loadFromFile (file);

    EXPECT_EQ (model.groups[3]->description, "Chorus");
    EXPECT_EQ (model.groups[3]->scenes[1]->presetFile, keptPreset) << "scenes not named keep their values";
    EXPECT_EQ (model.groups[3]->scenes[2]->presetFile, preset);
    // Either the element name or its relative path keeps this entry from setting scene 4; both
    // leave it empty.
    EXPECT_EQ (model.groups[3]->scenes[4]->presetFile, File()) << "a relative path names no preset";
    EXPECT_EQ (model.groups[3]->scenes[5]->presetFile, File()) << "a home-relative path names no preset";
    EXPECT_EQ (model.groups[5]->description, String()) << "a group without a description gets empty text";

    // These groups were not named in the file, so they keep the default description and empty
    // presets. This also shows that none of the content of ids 12 and -2 reached a real group.
    for (int g : { 0, 1, 2, 4, 6, 7, 8, 9 })
    {
        SCOPED_TRACE (g);
        EXPECT_EQ (model.groups[g]->description, "Untitled group");

        for (const auto* scene : model.groups[g]->scenes)
            EXPECT_EQ (scene->presetFile, File());
    }

    EXPECT_EQ (model.activeScene.load(), -1) << "loading selects nothing";
}

TEST_F (LiveModelTest, UnusableFilesAreSkipped)
{
    // A named pipe would block a reader with no writer, so the loader has to skip it instead of
    // opening it.
    const auto pipe = temp / "pipe.qvrliveset";
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = temp / "folder.qvrliveset";
    folder.createDirectory();

    const auto validGroup = String ("<group id=\"1\" description=\"Loaded\"/>");
    // 30000 padding groups push the text past 1 MiB, and the next line confirms the size before
    // the case relies on it.
    const auto huge = liveDocument (validGroup + String::repeatedString ("<group id=\"99\" description=\"padding\"/>", 30000));
    ASSERT_GT (huge.getNumBytesAsUTF8(), (size_t) 1024 * 1024);

    struct Case
    {
        const char* name;
        File file;
        bool becomesCurrent;
    };

    // The first four files are refused before reading and leave currentFile empty. The last three
    // are opened and become current yet load nothing, so group 1 keeps its default description in
    // every case.
    const Case cases[] {
        { "missing", temp / "missing.qvrliveset", false },
        { "folder", folder, false },
        { "other extension", writeText (temp / "set.xml", liveDocument (validGroup)), false },
        { "named pipe", pipe, false },
        { "not XML", writeText (temp / "junk.qvrliveset", "{ \"groups\": [] }"), true },
        { "larger than the cap", writeText (temp / "huge.qvrliveset", huge), true },
        { "declares a DTD", writeText (temp / "dtd.qvrliveset", "<?xml version=\"1.0\"?><!DOCTYPE live SYSTEM \"x.dtd\">"
                                                                + liveDocument (validGroup).fromFirstOccurrenceOf ("?>", false, false)), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LiveModel reader { product, maker, extension, temp.get() };
        reader.loadFromFile (c.file);

        EXPECT_EQ (reader.groups[1]->description, "Untitled group");
        EXPECT_EQ (reader.currentFile, c.becomesCurrent ? c.file : File());
    }
}

TEST_F (LiveModelTest, SelectScene)
{
    // Only the existence of these files is used, so a bare root element is enough content.
    const auto presetA = writeText (temp / "Presets/A.norvessa", "<norvessa_ondrel/>");
    const auto presetB = writeText (temp / "Presets/B.norvessa", "<norvessa_ondrel/>");
    const auto folderPreset = temp / "Presets/Folder.norvessa";
    folderPreset.createDirectory();

    struct Selection
    {
        int group, scene;
        bool notify, force;
    };

    struct Case
    {
        const char* name;
        std::vector<Selection> selections;
        int expectedGroup, expectedScene;
        std::vector<String> expectedCalls;
    };

    // A selection is accepted only when the group is 0 to 9, the scene is 0 to 5 and the scene's
    // preset is an existing file. Listeners are called in the reverse of the order they were
    // added, so L2 comes before L1. Selecting the already active scene again notifies only when
    // forced. A refused selection, including one with the most negative int, leaves the previous
    // state as it was.
    const Case cases[] {
        { "existing preset, notified", { { 1, 2, true, false } }, 1, 2, { "L2 scene 2 group 1", "L1 scene 2 group 1" } },
        { "existing preset, silent", { { 1, 2, false, false } }, 1, 2, {} },
        { "group 10", { { 10, 0, true, false } }, 0, -1, {} },
        { "group -1", { { -1, 0, true, true } }, 0, -1, {} },
        { "very negative group", { { std::numeric_limits<int>::min(), 0, true, true } }, 0, -1, {} },
        { "scene 6", { { 1, 6, true, false } }, 0, -1, {} },
        { "scene -1", { { 1, -1, true, true } }, 0, -1, {} },
        { "scene without a preset", { { 1, 0, true, true } }, 0, -1, {} },
        { "scene whose preset is missing", { { 1, 4, true, true } }, 0, -1, {} },
        { "scene whose preset is a folder", { { 1, 3, true, true } }, 0, -1, {} },
        { "same scene again, not forced", { { 1, 2, false, false }, { 1, 2, true, false } }, 1, 2, {} },
        { "same scene again, forced", { { 1, 2, true, false }, { 1, 2, true, true } }, 1, 2,
          { "L2 scene 2 group 1", "L1 scene 2 group 1", "L2 scene 2 group 1", "L1 scene 2 group 1" } },
        { "same scene index in another group", { { 1, 2, false, false }, { 7, 2, true, false } }, 7, 2,
          { "L2 scene 2 group 7", "L1 scene 2 group 7" } },
        { "a refused selection keeps the previous one", { { 1, 2, false, false }, { 1, 4, true, true } }, 1, 2, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LiveModel live { product, maker, extension, temp.get() };
        // In group 1, scene 2 has an existing preset, scene 3 a folder and scene 4 a missing file,
        // while scene 0 has none; scene 2 of group 7 has a second existing preset.
        live.groups[1]->scenes[2]->presetFile = presetA;
        live.groups[7]->scenes[2]->presetFile = presetB;
        live.groups[1]->scenes[3]->presetFile = folderPreset;
        live.groups[1]->scenes[4]->presetFile = temp / "Presets/Missing.norvessa";

        std::vector<String> calls;
        RecordingListener first { calls, "L1" }, second { calls, "L2" };
        live.addListener (&first);
        live.addListener (&second);

        // Selections run in order on one model, so later cases test how a selection interacts with
        // the one before it.
        for (const auto& s : c.selections)
            live.selectScene (s.group, s.scene, s.notify, s.force);

        EXPECT_EQ (live.activeGroup.load(), c.expectedGroup);
        EXPECT_EQ (live.activeScene.load(), c.expectedScene);
        EXPECT_EQ (live.browseGroup.load(), c.expectedGroup);
        EXPECT_EQ (live.browseScene.load(), c.expectedScene);
        EXPECT_EQ (calls, c.expectedCalls);

        // Listeners are removed before they go out of scope at the end of the iteration.
        live.removeListener (&second);
        live.removeListener (&first);
    }
}

TEST_F (LiveModelTest, SteppingTheBrowsedGroupStaysInRangeAndFollowsTheActiveScene)
{
    const auto preset = writeText (temp / "Presets/A.norvessa", "<norvessa_ondrel/>");
    model.groups[2]->scenes[4]->presetFile = preset;
    // A silent selection makes group 2 scene 4 active for every case below.
    model.selectScene (2, 4, false, false);

    struct Case
    {
        int start, delta, expectedGroup, expectedScene;
    };

    // Each case gives start, step, expected group and expected scene. For 0 by -1 and 9 by 1 the
    // group stays put, because stepping does not move past either end. For 1 by 1 the step lands
    // on active group 2, so the browsed scene becomes 4. For 2 by 1 the step leaves it, so the
    // scene becomes -1.
    const Case cases[] {
        { 0, -1, 0, -1 }, { 9, 1, 9, -1 }, { 1, 1, 2, 4 }, { 3, -1, 2, 4 }, { 2, 1, 3, -1 }, { 2, -1, 1, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (String (c.start) + " by " + String (c.delta));
        model.browseGroup = c.start;
        // Setting a stale scene of 5 shows that stepping always replaces the browsed scene.
        model.browseScene = 5;
        model.stepBrowseGroup (c.delta);
        EXPECT_EQ (model.browseGroup.load(), c.expectedGroup);
        EXPECT_EQ (model.browseScene.load(), c.expectedScene);
        EXPECT_EQ (model.activeGroup.load(), 2);
        EXPECT_EQ (model.activeScene.load(), 4);
    }
}

TEST_F (LiveModelTest, SaveWritesTheDefaultFileWhenThereIsNoCurrentFile)
{
    model.groups[6]->description = "Saved";
    // With no current file, save writes Live/Default under the model's folder and makes that file
    // current.
    model.save();

    const auto expectedFile = temp / "Live/Default.qvrliveset";
    EXPECT_EQ (model.currentFile, expectedFile);
    EXPECT_EQ (model.getDefaultFile(), expectedFile);

    LiveModel reader { product, maker, extension, temp.get() };
    reader.loadFromFile (expectedFile);
    EXPECT_EQ (reader.groups[6]->description, "Saved");

    // A current file with another extension is not written by save.
    model.currentFile = temp / "other.txt";
    model.save();
    EXPECT_FALSE (model.currentFile.exists());
}

TEST_F (LiveModelTest, ScenePresetLookUpIsBounded)
{
    const auto preset = temp / "Presets/A.norvessa";
    model.groups[9]->scenes[5]->presetFile = preset;

    // Indices outside 0 to 9 for groups or 0 to 5 for scenes return an empty File instead of
    // indexing the arrays.
    EXPECT_EQ (model.getScenePresetFile (9, 5), preset);
    EXPECT_EQ (model.getScenePresetFile (10, 0), File());
    EXPECT_EQ (model.getScenePresetFile (-1, 0), File());
    EXPECT_EQ (model.getScenePresetFile (9, 6), File());
    EXPECT_EQ (model.getScenePresetFile (0, -1), File());
}

TEST (LiveModelFolders, StandardPlaceIsUnderTheUsersApplicationData)
{
    // Without a folder argument, the model uses its standard folder: the user application data
    // directory, then the maker and product subfolders, then Live.
    const LiveModel live { product, maker, extension };
    const auto expected = File::getSpecialLocation (File::userApplicationDataDirectory)
                              .getChildFile ("Application Support/Norvessa/Norvessa Ondrel/Live");
    EXPECT_EQ (live.getFolder(), expected);
    EXPECT_EQ (live.getDefaultFile(), expected.getChildFile ("Default.qvrliveset"));
    // Building the model writes nothing at the current file's path.
    EXPECT_FALSE (live.currentFile.exists());
}
