/*
 * Drives UserPresetWriter through a processor built by ProcessorFixture, whose preset model the
 * writer shares, so each save is checked through the model's current file and modified flag. The
 * tests cover naming and placing new presets under the User folder, saving, overwriting and
 * importing, refusals with their reason and advice texts, and, when run as root, which banks a
 * second user may save into. That last test forks a child that drops to the ids the test calls
 * nobody and sends its faults back as text through a pipe, while the parent, as root, lays out the
 * folders and owners.
 */
#include "processor/UserPresetWriter.h"

#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Each test gets a fresh processor; model and writer refer into it, so they are declared after it,
// and member order guarantees it is built first.
struct UserPresetWriterTest : ::testing::Test, ProcessorFixture
{
    std::unique_ptr<NorvessaOndrelAudioProcessor> processor = makeProcessor();
    juce::PresetManagerModel& model = *processor->presetModel;
    juce::UserPresetWriter writer { model, *processor };

    // Maps a path relative to the presets folder to a file, the form in which the tables give
    // their expected paths.
    juce::File preset (const juce::String& relativePath) const { return folders.presetsFolder.getChildFile (relativePath); }
};
} // namespace

TEST_F (UserPresetWriterTest, PlacesANewPresetInItsBankOrRefusesIt)
{
    struct Case { const char* name; juce::String bank, preset, expected; };
    // An expected path of {} means getNewPresetFile refuses and returns juce::File(): empty names,
    // separators, parent steps and leading dots in the name are refused, as are an empty bank and
    // "..".
    const Case cases[] = {
        { "plain", "Pads", "Warm", "User/Pads/Warm.norvessa" },
        { "empty name", "Pads", "", {} },
        { "parent step", "Pads", "../x", {} },
        { "separator", "Pads", "a/b", {} },
        { "hidden name", "Pads", ".h", {} },
        { "parent bank", "..", "x", {} },
        { "empty bank", "", "x", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writer.getNewPresetFile (c.bank, c.preset);
        EXPECT_EQ (file, c.expected.isEmpty() ? juce::File() : preset (c.expected));
    }

    // Only the accepted bank was made.
    EXPECT_TRUE (preset ("User/Pads").isDirectory());
    // A count of one shows that banks refused by name, such as ".." and the empty one, left no
    // folder behind under User either.
    EXPECT_EQ (preset ("User").findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
}

TEST_F (UserPresetWriterTest, SavesTheStateAsAUserPresetAndMakesItCurrent)
{
    // A factory preset is loaded first, so the save is seen to move the current preset from it to
    // the new user file.
    const auto factory = factoryFolder().getChildFile ("F.norvessa");
    factory.getParentDirectory().createDirectory();
    ASSERT_TRUE (writeStateAsPreset (*processor, factory, true));
    model.loadPreset (factory, true);

    const auto file = writer.getNewPresetFile ("Pads", "Warm");
    // The callback edits the XML before it is written; the attribute it sets is looked for in the
    // file below.
    ASSERT_TRUE (writer.saveAsUserPreset (file, [] (juce::XmlElement& xml) { xml.setAttribute ("brand", "x"); }));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // A user preset is saved with no type attribute.
    EXPECT_FALSE (xml->hasAttribute ("type"));
    EXPECT_EQ (xml->getStringAttribute ("brand"), "x");
    EXPECT_EQ (model.currentPresetFile, file);

    // Saved again onto the current preset: nothing to load, the state counts as saved.
    model.presetModified = true;
    // Saved with no callback this time; a save onto the current file must clear the flag that was
    // set just before.
    ASSERT_TRUE (writer.saveAsUserPreset (file));
    EXPECT_FALSE (model.presetModified.load());

    // A bank folder that does not exist makes the save fail.
    EXPECT_FALSE (writer.saveAsUserPreset (preset ("User/Missing Bank/x.norvessa")));
}

TEST_F (UserPresetWriterTest, OverwritesOnlyAnExistingFileAndKeepsItsType)
{
    const auto file = factoryFolder().getChildFile ("F.norvessa");
    // The file does not exist yet, so overwritePreset refuses it.
    EXPECT_FALSE (writer.overwritePreset (file, [] (juce::XmlElement& xml) { xml.setAttribute ("type", "factory"); }));

    file.getParentDirectory().createDirectory();
    // Any existing content will do, even text that is not XML; after the overwrite the callback's
    // type attribute makes the model see a factory preset.
    ASSERT_TRUE (file.replaceWithText ("old"));
    model.presetModified = true;
    ASSERT_TRUE (writer.overwritePreset (file, [] (juce::XmlElement& xml) { xml.setAttribute ("type", "factory"); }));
    EXPECT_TRUE (model.isFactoryPreset (file));
    // A successful overwrite also clears the modified flag.
    EXPECT_FALSE (model.presetModified.load());
}

TEST_F (UserPresetWriterTest, ImportsRegularFilesIntoTheBankAndCountsThem)
{
    const auto outside = root.get().getChildFile ("outside");
    outside.createDirectory();
    const auto a = outside.getChildFile ("a.norvessa"), b = outside.getChildFile ("b.norvessa");
    ASSERT_TRUE (a.replaceWithText ("A"));
    ASSERT_TRUE (b.replaceWithText ("B"));

    // Of the four entries the folder and the missing file are skipped, so only the two regular
    // files are copied and counted.
    EXPECT_EQ (writer.importIntoBank ({ a, b, outside, outside.getChildFile ("missing.norvessa") }, "Imported"), 2);
    EXPECT_EQ (preset ("User/Imported/a.norvessa").loadFileAsString(), "A");
    EXPECT_EQ (preset ("User/Imported/b.norvessa").loadFileAsString(), "B");

    // A file already in the bank counts without being copied onto itself; a refused bank takes nothing.
    EXPECT_EQ (writer.importIntoBank ({ preset ("User/Imported/a.norvessa") }, "Imported"), 1);
    // ".." is refused as a bank, so nothing is imported and the count is 0.
    EXPECT_EQ (writer.importIntoBank ({ a }, ".."), 0);
}

TEST_F (UserPresetWriterTest, FindsWhereANewPresetGoesOrWhyItCannot)
{
    // A folder whose name looks like a preset file, so a preset name matching it counts as taken.
    ASSERT_TRUE (preset ("User/Pads/Folder.norvessa").createDirectory().wasOk());

    // Amber and Loud are found in any letters; Twin and TWIN differ only in case, so only an exact
    // spelling picks one of them.
    for (const auto* name : { "Amber.norvessa", "Loud.NORVESSA", "Twin.norvessa", "TWIN.norvessa" })
        ASSERT_TRUE (writeStateAsPreset (*processor, preset ("User/Pads").getChildFile (name)));

    struct Case
    {
        const char* name;
        juce::String bank, preset;
        juce::String file;     // relative to the presets folder; empty when refused
        bool replaces;
        juce::String reason, advice;
    };

    const juce::String anotherName ("Save it again and type another name.");
    const juce::String anotherBank ("Save it again and type another bank name.");
    const juce::String taken ("\" is already in this bank.");

    // Names match without regard to case unless two files differ only in case; then only an exact
    // spelling replaces one and any other spelling is refused as taken. A bank of only a space
    // counts as empty.
    const Case cases[] = {
        { "a new name", "Pads", "Warm", "User/Pads/Warm.norvessa", false, {}, {} },
        { "the name of a preset", "Pads", "Amber", "User/Pads/Amber.norvessa", true, {}, {} },
        { "that name in other letters", "Pads", "aMBER", "User/Pads/Amber.norvessa", true, {}, {} },
        { "a preset whose extension is in capitals", "Pads", "loud", "User/Pads/Loud.NORVESSA", true, {}, {} },
        { "exactly one of two presets differing in case", "Pads", "TWIN", "User/Pads/TWIN.norvessa", true, {}, {} },
        { "neither of two presets differing in case", "Pads", "twin", {}, false, "\"twin" + taken, anotherName },
        { "the name of a folder", "Pads", "folder", {}, false, "\"folder" + taken, anotherName },
        { "an empty name", "Pads", "", {}, false, "A preset needs a name.", "Save it again and type a name." },
        { "a name with a slash", "Pads", "a/b", {}, false, "A name cannot hold \"/\" or \"\\\".", anotherName },
        { "a name for the home folder", "Pads", "~x", {}, false, "A name cannot start with \"~\".", anotherName },
        { "an empty bank", " ", "Warm", {}, false, "A preset needs a bank to go into.", "Save it again and type a name for a new bank." },
        { "a hidden bank", ".x", "Warm", {}, false, "A name cannot start with a dot.", anotherBank },
        { "a bank for the home folder", "~x", "Warm", {}, false, "A name cannot start with \"~\".", anotherBank },
        // Last, since it makes the bank.
        { "a new bank", "Keys", "Warm", "User/Keys/Warm.norvessa", false, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A snapshot of every path below the root, compared after the call to show findNewPreset
        // writes nothing.
        const auto before = filesBelow (root.get());
        const auto found = writer.findNewPreset (c.bank, c.preset);

        EXPECT_EQ (found.file, c.file.isEmpty() ? juce::File() : preset (c.file));
        EXPECT_EQ (found.replacesPreset, c.replaces);
        EXPECT_EQ (found.reason, c.reason);
        EXPECT_EQ (found.advice, c.advice);
        // isRefused must hold exactly when a reason is given.
        EXPECT_EQ (found.isRefused(), c.reason.isNotEmpty());

        // Nothing is written; only the new bank that is to take the preset is made.
        if (c.bank != "Keys")
        {
            EXPECT_EQ (filesBelow (root.get()), before);
        }
    }

    EXPECT_TRUE (preset ("User/Keys").isDirectory());
    // findNewPreset made the Keys bank but wrote no preset into it.
    EXPECT_FALSE (preset ("User/Keys/Warm.norvessa").exists());
}

TEST_F (UserPresetWriterTest, ProposesBank1OnlyWhenNoBankHasThatName)
{
    // "Bank 1" is proposed only while no bank has that name; once it exists the proposal is empty
    // rather than another number.
    EXPECT_EQ (writer.getFirstBankName(), "Bank 1");
    ASSERT_TRUE (preset ("User/Bank 1").createDirectory().wasOk());
    EXPECT_EQ (writer.getFirstBankName(), juce::String());
}

namespace
{
/** Runs `check` as nobody in a child process and returns what it reports; a line per fault. */
juce::String reportAsNobody (const std::function<juce::String()>& check)
{
    // The parent keeps the read end toParent[0] and the child keeps the write end toParent[1].
    int toParent[2] {};

    if (::pipe (toParent) != 0)
        return "no pipe\n";

    const auto child = ::fork();

    if (child < 0)
        return "no fork\n";

    // The child leaves without running anything of the parent's, whatever happened.
    if (child == 0)
    {
        ::close (toParent[0]);
        // setgroups and setgid must run while the process is still root, before setuid gives up
        // the right to change ids; 65534 is the id this test takes as nobody.
        const auto dropped = ::setgroups (0, nullptr) == 0 && ::setgid (65534) == 0 && ::setuid (65534) == 0;
        const auto report = dropped ? check() : juce::String ("could not become nobody\n");
        // One write of the whole report; a short write gives exit status 1, which the parent reads
        // as a child that did not finish.
        const auto written = ::write (toParent[1], report.toRawUTF8(), report.getNumBytesAsUTF8());
        ::_exit (written == (ssize_t) report.getNumBytesAsUTF8() ? 0 : 1);
    }

    ::close (toParent[1]);
    juce::MemoryBlock received;
    char buffer[512];

    // Reads until end of file, which comes only once the child exits, because the parent closed
    // its own copy of the write end above.
    for (ssize_t n; (n = ::read (toParent[0], buffer, sizeof (buffer))) > 0;)
        received.append (buffer, (size_t) n);

    ::close (toParent[0]);

    int status = 0;

    // A wait that fails, a signal or a non-zero exit is added to whatever the child reported, so
    // the report cannot come back empty.
    if (::waitpid (child, &status, 0) != child || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return received.toString() + "the child did not finish\n";

    return received.toString();
}
} // namespace

TEST_F (UserPresetWriterTest, AnOrdinaryUserIsOfferedAndGivenOnlyBanksTheyCanSaveInto)
{
    // Giving folders to other owners with chown needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "laying out the banks of two users needs root";

    constexpr uid_t nobody = 65534;

    // The shared "User" folder as the install command makes it, with banks of another user's
    // (root stands in for them) and of this user's (nobody).
    const struct { const char* path; uid_t owner; int mode; } banks[] {
        { "User", 0, 01777 },
        { "User/Their Bank", 0, 0755 },
        { "User/Open Bank", 0, 01777 },
        { "User/Mine", nobody, 0755 },
        { "User/Kept", nobody, 0555 },
    };

    // The root and presets folders get 0755, so nobody can pass through them but not write in
    // them.
    for (const auto& folder : { root.get(), folders.presetsFolder })
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    }

    // User and Open Bank, sticky and writable by all, let nobody add files; Their Bank is root's
    // at 0755, so nobody cannot write there; Kept is nobody's own but 0555.
    for (const auto& bank : banks)
    {
        const auto folder = preset (bank.path);
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), bank.owner, bank.owner), 0);
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), (mode_t) bank.mode), 0);
    }

    // A preset of this user's that they made read-only.
    const auto kept = preset ("User/Mine/Kept.norvessa");
    // Written as root, then given to nobody with mode 0444, so even its owner finds it read-only.
    ASSERT_TRUE (writeStateAsPreset (*processor, kept));
    ASSERT_EQ (::chown (kept.getFullPathName().toRawUTF8(), nobody, nobody), 0);
    ASSERT_EQ (::chmod (kept.getFullPathName().toRawUTF8(), 0444), 0);

    const auto before = filesBelow (root.get());

    // The lambda runs in the forked child under nobody's ids and works on the child's copy of the
    // fixture and writer.
    const auto report = reportAsNobody ([this]
    {
        juce::String faults;
        auto offered = writer.getBanksToSaveInto();
        // Sorted so the comparison does not depend on the order the writer lists banks in.
        offered.sort (false);

        // Only Mine and Open Bank are writable by nobody; Their Bank and Kept must not be offered.
        if (offered != juce::StringArray ({ "Mine", "Open Bank" }))
            faults << "offered: " << offered.joinIntoString (", ") << "\n";

        const juce::String chooseAnother ("Save it again and choose a bank of yours, or type a name for a new bank.");
        const struct { const char* bank; juce::String reason; } refused[] {
            { "Their Bank", "Only its owner can save into the bank \"Their Bank\"." },
            { "Kept", "The bank \"Kept\" cannot be written." },
        };

        for (const auto& r : refused)
        {
            // Each refused bank has its own reason but the same advice.
            const auto found = writer.findNewPreset (r.bank, "New");

            if (found.file != juce::File() || found.reason != r.reason || found.advice != chooseAnother)
                faults << r.bank << ": " << found.file.getFullPathName() << " / " << found.reason << " / " << found.advice << "\n";
        }

        // A bank that nobody owns and can write takes a new preset.
        if (writer.findNewPreset ("Mine", "New").file != preset ("User/Mine/New.norvessa"))
            faults << "Mine is refused\n";

        // Named in other letters, the read-only preset is still the one meant, and it stays.
        if (const auto found = writer.findNewPreset ("Mine", "kept");
            found.file != juce::File() || found.reason != "\"Kept\" is already in this bank and cannot be overwritten."
                || found.advice != "Save it again and type another name.")
            faults << "kept: " << found.file.getFullPathName() << " / " << found.reason << "\n";

        // An empty string means every check held; each fault adds one line.
        return faults;
    });

    EXPECT_EQ (report, juce::String());
    // The checks run as nobody must leave every file and folder below the root as it was.
    EXPECT_EQ (filesBelow (root.get()), before);
}
