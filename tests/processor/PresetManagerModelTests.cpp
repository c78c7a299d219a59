/*
 * Tests the preset manager model against a fake processor and a temporary presets root. It covers
 * which files count as valid or factory presets, how loading sets the current file and notifies
 * listeners, which names are accepted, and how renaming, overwriting and bank folders change the
 * disk. Library ties a model to its own root, and its snapshot of every file and folder lets a
 * test prove that a refused call changed nothing. One test forks a child that drops to an
 * unprivileged user to check what the installed folder modes allow. The last test checks every
 * shipped factory preset against the parameters' ranges.
 */
#include "processor/PresetManagerModel.h"
#include "processor/QVRXmlFile.h"

#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <utility>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <vector>

using juce::File;
using juce::String;

namespace juce
{
// Lets failed expectations show paths instead of bytes.
inline void PrintTo (const File& file, std::ostream* os) { *os << file.getFullPathName(); }
} // namespace juce

namespace
{
// The fake writes this root tag and valid presets must carry it; one validation case shows that it
// is matched with case.
const String presetTag { "norvessa_ondrel" };

/** Names refused for presets and banks alike: blank ones, and ones that would reach outside the
    folder they are meant for.
*/
struct RefusedName
{
    const char* name;
    const char* text;
};

// Shared by the preset-name, rename and bank-folder tests, so all three refuse exactly the same
// names.
const RefusedName refusedNames[] {
    { "empty", "" },
    { "one space", " " },
    { "dot", "." },
    { "dot dot", ".." },
    { "parent path", "../x" },
    { "absolute path", "/tmp/x" },
    { "home path", "~/x" },
    { "sub-folder", "a/b" },
};

// Builds a preset document with CRLF line endings and one PARAM child. The attributes are pasted
// right after the tag, so they must begin with a space: presetText (" order=\"1\"") opens the root
// as <tag order="1">.
String presetText (const String& rootAttributes, const String& tag = presetTag)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + tag + rootAttributes + ">\r\n"
         + "  <PARAM id=\"paramDepth\" value=\"42.0\"/>\r\n"
         + "</" + tag + ">\r\n";
}

/** Records what the model asks of a processor and hands out a fixed preset document. */
class FakeProcessor : public juce::PreseteableProcessor
{
public:
    struct Load
    {
        File file;
        int mode = -1;
    };

    // Records every load request and then answers with canReadAtLoad, so a test can make the
    // processor refuse a file that was valid when it was chosen.
    bool loadPresetFile (const File& file, int mode) override
    {
        loads.push_back ({ file, mode });
        return canReadAtLoad;
    }

    // Counts each request so tests can see whether the model got as far as asking for content. The
    // document it returns has "type" as its first attribute, which the overwrite test expects to
    // find in the written file.
    std::unique_ptr<juce::XmlElement> createPresetXml() override
    {
        ++presetXmlRequests;
        auto xml = std::make_unique<juce::XmlElement> (presetTag);
        xml->setAttribute ("type", "factory");
        auto* param = xml->createNewChildElement ("PARAM");
        param->setAttribute ("id", "paramRate");
        param->setAttribute ("value", "73.5");
        return xml;
    }

    String getPresetTag() override { return presetTag; }
    const juce::CriticalSection& getPresetLock() const noexcept override { return presetLock; }

    std::vector<Load> loads;
    juce::CriticalSection presetLock;
    int presetXmlRequests = 0;
    // True by default; only one load case sets it to false.
    bool canReadAtLoad = true;
};

/** A presets root of its own with a model on it; nothing touches the real presets folder. */
struct Library
{
    // The sixth argument makes the temporary root the presets folder, so the default preset file
    // becomes root/Default.norvessa. root and processor are declared before model, so both exist
    // when the model is handed &processor and root.get().
    Library()
        : model ("Norvessa Ondrel", "Norvessa", "Default", "norvessa", &processor, root.get())
    {
    }

    // Creates any missing folders first; results are not checked, and the tests that depend on the
    // file check its state themselves.
    File write (const String& relativePath, const String& content) const
    {
        const auto file = root / relativePath;
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content, false, false, nullptr);
        return file;
    }

    /** Every file and folder under the root, with file contents, to prove that nothing changed. */
    std::map<String, String> snapshot() const
    {
        // Keys are paths relative to the root and folders show as "<folder>", so comparing two
        // snapshots finds files added, removed, renamed or rewritten anywhere below the root.
        std::map<String, String> entries;

        for (const auto& entry : juce::RangedDirectoryIterator (root.get(), true, "*", File::findFilesAndDirectories))
        {
            const auto& f = entry.getFile();
            entries[f.getRelativePathFrom (root.get())] = f.isDirectory() ? String ("<folder>") : f.loadFileAsString();
        }

        return entries;
    }

    TempFolder root;
    FakeProcessor processor;
    juce::PresetManagerModel model;
};

/** Writes down every call with the path it heard and the file that was current at that moment. */
struct RecordingListener : public juce::PresetManagerModel::Listener
{
    struct Call
    {
        String listener;
        String path;
        String currentAtCall;
    };

    RecordingListener (String nameToUse, std::vector<Call>& callsToUse, const juce::PresetManagerModel& modelToUse)
        : name (std::move (nameToUse)), calls (callsToUse), model (modelToUse)
    {
    }

    // Records the model's current file at the moment of the call, which shows whether listeners
    // hear the new path before or after it becomes current. onCall lets a listener act on the
    // model in the middle of a notification.
    void presetChanged (String path) override
    {
        calls.push_back ({ name, path, model.currentPresetFile.getFullPathName() });

        if (onCall != nullptr)
            onCall();
    }

    String name;
    std::vector<Call>& calls;
    const juce::PresetManagerModel& model;
    std::function<void()> onCall;
};

//==============================================================================
TEST (PresetManagerModel, ValidationAndFactoryMark)
{
    enum class Kind { file, folder, missing, emptyPath };

    struct Case
    {
        const char* name;
        Kind kind;
        const char* fileName;
        String content;
        bool valid;
        bool factory;
    };

    // The comment alone holds maximumFileSize characters, so the whole file is larger than the
    // limit while it is otherwise a well-formed factory preset.
    const String oversized = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<norvessa_ondrel type=\"factory\"><!-- "
                           + String::repeatedString ("x", (int) juce::QVRXmlFile::maximumFileSize)
                           + " --></norvessa_ondrel>\r\n";

    // Read together, the cases show these rules. Validity needs the extension in any letter case,
    // the root tag exactly, XML without a DTD and a size within the limit. The factory mark is a
    // first attribute, of any name, whose value is exactly "factory". That mark is reported even
    // when the file is invalid because of its root tag.
    const std::vector<Case> cases {
        { "factory preset", Kind::file, "A.norvessa", presetText (" type=\"factory\" order=\"1\""), true, true },
        { "user preset", Kind::file, "B.norvessa", presetText (" order=\"3\""), true, false },
        { "root without attributes", Kind::file, "C.norvessa", presetText (""), true, false },
        { "factory mark not the first attribute", Kind::file, "D.norvessa", presetText (" order=\"2\" type=\"factory\""), true, false },
        { "any first attribute with the value factory", Kind::file, "E.norvessa", presetText (" origin=\"factory\""), true, true },
        { "factory value in another case", Kind::file, "F.norvessa", presetText (" type=\"Factory\""), true, false },
        { "extension in capitals", Kind::file, "G.NORVESSA", presetText (" type=\"factory\""), true, true },
        { "extension in mixed case", Kind::file, "H.NorVessa", presetText (""), true, false },
        { "other extension", Kind::file, "I.xml", presetText (" type=\"factory\""), false, false },
        { "another product's extension", Kind::file, "J.qvrpreset", presetText (" type=\"factory\""), false, false },
        { "no extension", Kind::file, "K", presetText (" type=\"factory\""), false, false },
        { "capitalised root tag", Kind::file, "L.norvessa", presetText (" type=\"factory\"", "Norvessa_Ondrel"), false, true },
        { "foreign root tag", Kind::file, "M.norvessa", presetText ("", "other_product"), false, false },
        { "foreign factory file", Kind::file, "N.norvessa", presetText (" type=\"factory\"", "other_product"), false, true },
        { "not XML", Kind::file, "O.norvessa", "type=factory\nDepth 50\n", false, false },
        { "empty file", Kind::file, "P.norvessa", "", false, false },
        { "document with a DTD", Kind::file, "Q.norvessa",
          "<?xml version=\"1.0\"?><!DOCTYPE norvessa_ondrel [<!ENTITY a \"b\">]><norvessa_ondrel type=\"factory\"/>", false, false },
        { "larger than any preset", Kind::file, "R.norvessa", oversized, false, false },
        { "folder with the preset extension", Kind::folder, "S.norvessa", {}, false, false },
        { "missing file", Kind::missing, "T.norvessa", {}, false, false },
        { "empty path", Kind::emptyPath, "", {}, false, false },
    };

    Library library;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        File file;

        switch (c.kind)
        {
            // Every file is written under Factory, so the folder alone does not make a preset a
            // factory one: the user preset case there is still not factory.
            case Kind::file:      file = library.write (String ("Factory/") + c.fileName, c.content); break;
            case Kind::folder:    file = library.root / c.fileName; file.createDirectory(); break;
            case Kind::missing:   file = library.root / c.fileName; break;
            case Kind::emptyPath: break;
        }

        EXPECT_EQ (library.model.isValidPresetFile (file), c.valid);
        EXPECT_EQ (library.model.isFactoryPreset (file), c.factory);
    }
}

TEST (PresetManagerModel, LoadPreset)
{
    enum class Target { otherValidFile, currentFile, invalidFile };

    struct Case
    {
        const char* name;
        Target target;
        bool force;
        bool processorCanRead;
        bool loadsIntoProcessor;
        bool recorded;
    };

    const std::vector<Case> cases {
        { "another preset", Target::otherValidFile, false, true, true, true },
        { "another preset, forced", Target::otherValidFile, true, true, true, true },
        { "the current preset again", Target::currentFile, false, true, false, false },
        { "the current preset again, forced", Target::currentFile, true, true, true, true },
        { "an invalid file", Target::invalidFile, false, true, false, false },
        { "an invalid file, forced", Target::invalidFile, true, true, false, false },
        { "a preset that stopped being readable before the load", Target::otherValidFile, false, false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        Library library;
        const auto current = library.write ("User/Bank/Current.norvessa", presetText (""));
        const auto other = library.write ("User/Bank/Other.norvessa", presetText (""));
        const auto invalid = library.write ("User/Bank/Broken.norvessa", "not a preset");

        std::vector<RecordingListener::Call> calls;
        RecordingListener listener ("listener", calls, library.model);
        library.model.listeners.add (&listener);

        library.model.currentPresetFile = current;
        library.model.presetModified = true;
        // Only the last case sets this to false, to show a load the processor refuses after the
        // model has accepted the file.
        library.processor.canReadAtLoad = c.processorCanRead;

        const auto target = c.target == Target::otherValidFile ? other
                          : c.target == Target::currentFile    ? current
                                                               : invalid;

        // The current file starts as Current and is marked modified. A successful load must switch
        // the current file and clear the mark, while every other case leaves both as they were.
        library.model.loadPreset (target, c.force);

        if (c.loadsIntoProcessor)
        {
            ASSERT_EQ (library.processor.loads.size(), 1u);
            EXPECT_EQ (library.processor.loads[0].file, target);
            // Mode 0 is the mode every load by this model passes to the processor.
            EXPECT_EQ (library.processor.loads[0].mode, 0);
        }
        else
        {
            EXPECT_TRUE (library.processor.loads.empty());
        }

        EXPECT_EQ (calls.size(), c.recorded ? 1u : 0u);
        // A load the processor refuses is not recorded: the current file stays as it was, no
        // listener hears of it and the modified mark stays set.
        EXPECT_EQ (library.model.currentPresetFile, c.recorded ? target : current);
        EXPECT_EQ (library.model.presetModified.load(), ! c.recorded);

        library.model.listeners.remove (&listener);
    }
}

TEST (PresetManagerModel, ListenersHearTheNewPathNewestFirstWhileTheOldFileIsCurrent)
{
    Library library;
    const auto oldFile = library.write ("Factory/Old.norvessa", presetText (""));
    const auto newFile = library.write ("Factory/New.norvessa", presetText (""));
    library.model.currentPresetFile = oldFile;

    std::vector<RecordingListener::Call> calls;
    RecordingListener first ("first", calls, library.model);
    RecordingListener second ("second", calls, library.model);
    RecordingListener third ("third", calls, library.model);

    for (auto* l : { &first, &second, &third })
        library.model.listeners.add (l);

    // Three listeners were added in order first, second, third, and are expected to be called in
    // reverse order, each with the new path while the old file is still current.
    library.model.loadPreset (newFile, false);

    const std::vector<String> expectedOrder { "third", "second", "first" };
    ASSERT_EQ (calls.size(), expectedOrder.size());

    for (size_t i = 0; i < calls.size(); ++i)
    {
        SCOPED_TRACE (expectedOrder[i]);
        EXPECT_EQ (calls[i].listener, expectedOrder[i]);
        EXPECT_EQ (calls[i].path, newFile.getFullPathName());
        EXPECT_EQ (calls[i].currentAtCall, oldFile.getFullPathName());
    }

    // The current file changes only after all listeners have been called.
    EXPECT_EQ (library.model.currentPresetFile, newFile);

    for (auto* l : { &first, &second, &third })
        library.model.listeners.remove (l);
}

TEST (PresetManagerModel, AListenerRemovedDuringTheCallIsSkipped)
{
    Library library;
    const auto file = library.write ("Factory/Any.norvessa", presetText (""));

    std::vector<RecordingListener::Call> calls;
    RecordingListener first ("first", calls, library.model);
    RecordingListener second ("second", calls, library.model);
    RecordingListener third ("third", calls, library.model);

    for (auto* l : { &first, &second, &third })
        library.model.listeners.add (l);

    // third is called first and removes second before second's turn, so second must not be called
    // after it has been removed.
    third.onCall = [&] { library.model.listeners.remove (&second); };

    library.model.loadPreset (file, false);

    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0].listener, "third");
    EXPECT_EQ (calls[1].listener, "first");

    library.model.listeners.remove (&first);
    library.model.listeners.remove (&third);
}

//==============================================================================
TEST (PresetManagerModel, PresetNameRules)
{
    struct Case
    {
        const char* name;
        String text;
        bool accepted;
    };

    // A leading space is accepted when a word follows, but all-whitespace names are refused. A
    // leading dot, a backslash and control characters are refused, while non-ASCII letters are
    // accepted.
    std::vector<Case> cases {
        { "plain word", "Driftwater", true },
        { "two words", "Slow Tide", true },
        { "inner dot", "Tide.2", true },
        { "leading space before a word", " Reef", true },
        { "non-ASCII letters", String (juce::CharPointer_UTF8 ("Gl\xc3\xa4sfl\xc3\xbcgel")), true },
        { "spaces and a tab", "  \t ", false },
        { "hidden name", ".quiet", false },
        { "backslash", "a\\b", false },
        { "line break", "two\nlines", false },
        { "bell", "ring\x07", false },
        { "delete character", "del\x7f", false },
    };

    // Appends every shared refused name, so preset names refuse at least what bank names and
    // renames refuse.
    for (const auto& refused : refusedNames)
        cases.push_back ({ refused.name, refused.text, false });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (juce::PresetManagerModel::isValidPresetName (c.text), c.accepted);
    }
}

TEST (PresetManagerModel, RenameCurrentPreset)
{
    enum class Current { existing, neverSaved, noName };

    struct Case
    {
        const char* name;
        String newName;
        Current current;
        bool succeeds;
        const char* expectedFileName; // the file that is current afterwards, null when unchanged
        bool reloads;
    };

    std::vector<Case> cases {
        { "new name", "Renamed", Current::existing, true, "Renamed.norvessa", true },
        { "same name", "Current", Current::existing, true, nullptr, false },
        { "case change of its own name", "current", Current::existing, true, "current.norvessa", true },
        { "name of another preset", "Other", Current::existing, false, nullptr, false },
        { "name of another preset in another case", "OTHER", Current::existing, false, nullptr, false },
        { "name that leaves the folder", "~x", Current::existing, false, nullptr, false },
        { "current preset never saved", "Renamed", Current::neverSaved, false, nullptr, false },
        { "no current preset", "Renamed", Current::noName, false, nullptr, false },
    };

    for (const auto& refused : refusedNames)
        cases.push_back ({ refused.name, refused.text, Current::existing, false, nullptr, false });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        Library library;
        const auto currentContent = presetText (" order=\"1\"");
        const auto otherContent = presetText (" order=\"2\"");
        const auto current = library.write ("User/Bank/Current.norvessa", currentContent);
        library.write ("User/Bank/Other.norvessa", otherContent);

        std::vector<RecordingListener::Call> calls;
        RecordingListener listener ("listener", calls, library.model);
        library.model.listeners.add (&listener);

        // neverSaved uses the default preset file, which the test never writes, so that case
        // starts from a current file that does not exist on disk.
        const auto startFile = c.current == Current::existing   ? current
                             : c.current == Current::neverSaved ? library.model.getDefaultPresetFile()
                                                                : File();
        library.model.currentPresetFile = startFile;
        // Taken after setup, so a refused rename must leave every file and folder exactly as this
        // snapshot shows.
        const auto before = library.snapshot();

        EXPECT_EQ (library.model.renameCurrentPreset (c.newName), c.succeeds);

        if (c.expectedFileName != nullptr)
        {
            const auto expected = current.getSiblingFile (c.expectedFileName);
            EXPECT_EQ (library.model.currentPresetFile, expected);
            EXPECT_EQ (expected.loadFileAsString(), currentContent);
            // The entry count stays the same, so the rename moved the file rather than copying it,
            // and its content came across unchanged.
            EXPECT_EQ (library.snapshot().size(), before.size());
        }
        else
        {
            EXPECT_EQ (library.model.currentPresetFile, startFile);
            EXPECT_EQ (library.snapshot(), before);
        }

        // A rename that succeeds with a new name triggers exactly one processor load and one
        // listener call. A rename to the same name triggers neither.
        EXPECT_EQ (library.processor.loads.size(), c.reloads ? 1u : 0u);
        EXPECT_EQ (calls.size(), c.reloads ? 1u : 0u);
        // The other preset in the bank is never touched, in any case.
        EXPECT_EQ ((library.root / "User/Bank/Other.norvessa").loadFileAsString(), otherContent);

        library.model.listeners.remove (&listener);
    }
}

TEST (PresetManagerModel, AFactoryPresetKeepsItsName)
{
    struct Case
    {
        const char* name;
        String newName;
        bool succeeds;
    };

    const Case cases[] {
        { "another name", "Mine", false },
        { "a case change", "driftwater", false },
        { "its own name", "Driftwater", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        Library library;
        const auto factory = library.write ("Factory/Driftwater.norvessa", presetText (" type=\"factory\""));
        library.model.currentPresetFile = factory;
        const auto before = library.snapshot();

        // Renaming a factory preset to its own exact name succeeds and changes nothing. Any other
        // name is refused, including a change of case alone.
        EXPECT_EQ (library.model.renameCurrentPreset (c.newName), c.succeeds);
        EXPECT_EQ (library.snapshot(), before);
        EXPECT_EQ (library.model.currentPresetFile, factory);
        EXPECT_TRUE (library.processor.loads.empty());
    }
}

//==============================================================================
TEST (PresetManagerModel, OverwriteWritesThePresetInTheXmlWriterFormat)
{
    Library library;
    const auto current = library.write ("User/Bank/Current.norvessa", presetText (" order=\"4\""));
    library.model.currentPresetFile = current;
    library.model.presetModified = true;

    // Overwriting writes the processor's document over the current file and clears the modified
    // mark, asking the processor for its XML exactly once.
    EXPECT_TRUE (library.model.overwriteCurrentPreset());
    EXPECT_FALSE (library.model.presetModified.load());
    EXPECT_EQ (library.processor.presetXmlRequests, 1);
    EXPECT_EQ (library.model.currentPresetFile, current);

    const auto text = current.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Once every CRLF is removed no LF may remain, so every line ends in CRLF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto xml = juce::QVRXmlFile::readFile (current);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), presetTag);
    EXPECT_EQ (xml->getStringAttribute ("type"), "factory");
    ASSERT_NE (xml->getChildByAttribute ("id", "paramRate"), nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", "paramRate")->getStringAttribute ("value"), "73.5");

    // Only the target was written: no temporary file stays behind.
    EXPECT_EQ (current.getParentDirectory().getNumberOfChildFiles (File::findFilesAndDirectories), 1);
}

TEST (PresetManagerModel, OverwriteThatCannotWriteReportsIt)
{
    // In the first four cases the model is expected to stop before asking the processor for XML.
    // Only the over-long name gets past its checks and fails at the write.
    enum class Setup { neverSaved, emptyPath, folder, folderReplacedByAFile, nameTooLongForTheTemporaryFile };

    struct Case
    {
        const char* name;
        Setup setup;
        bool asksForXml;
    };

    const std::vector<Case> cases {
        { "current preset never saved", Setup::neverSaved, false },
        { "no current preset", Setup::emptyPath, false },
        { "current preset is a folder", Setup::folder, false },
        { "its folder was replaced by a regular file", Setup::folderReplacedByAFile, false },
        { "its folder cannot take the temporary file", Setup::nameTooLongForTheTemporaryFile, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        Library library;
        File current;

        switch (c.setup)
        {
            case Setup::neverSaved:
                current = library.model.getDefaultPresetFile();
                break;

            case Setup::emptyPath:
                break;

            case Setup::folder:
                current = library.root / "User/Bank/Folder.norvessa";
                current.createDirectory();
                break;

            case Setup::folderReplacedByAFile:
                current = library.write ("User/Bank/Current.norvessa", presetText (""));
                // The bank folder is removed and a regular file takes its path, so the current
                // preset's parent is no longer a folder.
                current.getParentDirectory().deleteRecursively();
                library.write ("User/Bank", "a file where the bank was");
                break;

            case Setup::nameTooLongForTheTemporaryFile:
                // 245 + ".norvessa" fits the usual 255-byte name limit; the writer's temporary
                // sibling adds "_temp" and a hex number, which no longer fits, so the write fails
                // even for a user whom permissions cannot stop.
                current = library.root / ("User/Bank/" + String::repeatedString ("a", 245) + ".norvessa");
                ASSERT_TRUE (current.create().wasOk());
                ASSERT_TRUE (current.appendText (presetText ("")));
                break;
        }

        library.model.currentPresetFile = current;
        library.model.presetModified = true;
        const auto before = library.snapshot();

        EXPECT_FALSE (library.model.overwriteCurrentPreset());
        // A failed overwrite keeps the preset marked as modified, so the unsaved changes are still
        // flagged.
        EXPECT_TRUE (library.model.presetModified.load());
        EXPECT_EQ (library.processor.presetXmlRequests > 0, c.asksForXml);
        // Nothing on disk changed, so no temporary file was left behind either.
        EXPECT_EQ (library.snapshot(), before);
    }
}

//==============================================================================
TEST (PresetManagerModel, Folders)
{
    Library library;

    EXPECT_EQ (library.model.getPresetsFolder(), library.root.get());
    EXPECT_EQ (library.model.getDefaultPresetFile(), library.root / "Default.norvessa");

    FakeProcessor processor;
    // Without a root argument, the presets folder lies under the common application data folder in
    // Audio/Presets/<maker>/<product>, and the default file takes the extension given here.
    const juce::PresetManagerModel systemWide ("Norvessa Ondrel", "Norvessa", "Default", "qvrpreset", &processor);
    const auto expectedSystemFolder = File::getSpecialLocation (File::commonApplicationDataDirectory)
                                          .getChildFile ("Audio/Presets/Norvessa/Norvessa Ondrel");
    EXPECT_EQ (systemWide.getPresetsFolder(), expectedSystemFolder);
    EXPECT_EQ (systemWide.getDefaultPresetFile(), expectedSystemFolder.getChildFile ("Default.qvrpreset"));
    // A new model has no current preset and is not marked as modified.
    EXPECT_EQ (systemWide.currentPresetFile, File());
    EXPECT_FALSE (systemWide.presetModified.load());
}

TEST (PresetManagerModel, UserFolderNames)
{
    Library library;

    // Listing the banks does not create the User folder.
    EXPECT_TRUE (library.model.getUserFolderNames().isEmpty());
    EXPECT_FALSE ((library.root / "User").exists());

    (library.root / "User/Bank A").createDirectory();
    (library.root / "User/Bank B").createDirectory();
    (library.root / "User/Bank B/Nested").createDirectory();
    library.write ("User/Loose.norvessa", presetText (""));

    // Only direct sub-folders of User are banks: loose presets and nested folders are left out.
    // The names are sorted because the listing order is not checked.
    auto names = library.model.getUserFolderNames();
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Bank A", "Bank B" }));
}

TEST (PresetManagerModel, UserFolder)
{
    struct Case
    {
        const char* name;
        String bank;
        bool accepted;
    };

    std::vector<Case> cases {
        { "new bank", "Evening", true },
        { "existing bank", "Existing", true },
        { "name that leaves the folder", "~x", false },
    };

    for (const auto& refused : refusedNames)
        cases.push_back ({ refused.name, refused.text, false });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        Library library;
        (library.root / "User/Existing").createDirectory();
        const auto before = library.snapshot();

        // Accepted names return the bank folder and create it; an existing bank is returned as it
        // is. Refused names return the empty File and create nothing.
        const auto bank = library.model.getUserFolder (c.bank);

        if (c.accepted)
        {
            EXPECT_EQ (bank, (library.root / "User").getChildFile (c.bank));
            EXPECT_TRUE (bank.isDirectory());
        }
        else
        {
            EXPECT_EQ (bank, File());
            EXPECT_EQ (library.snapshot(), before);
        }
    }
}

//==============================================================================
/** The presets folder as the install command lays it out: "Factory" root's with mode 755 and its
    presets 644, "User" shared and sticky (1777); one preset of another user lies in "User".
*/
struct InstalledLibrary : Library
{
    InstalledLibrary()
    {
        factoryPreset = write ("Factory/Driftwater.norvessa", presetText (" type=\"factory\""));
        othersPreset = write ("User/Theirs.norvessa", presetText (""));

        // 01777 is read, write and execute for everyone plus the sticky bit, so in User anyone may
        // create files but only the owner may rename or delete them. Factory and its preset are
        // writable by their owner alone.
        const std::pair<File, int> modes[] { { root.get(), 0755 }, { factory(), 0755 }, { factoryPreset, 0644 },
                                             { user(), 01777 }, { othersPreset, 0644 } };

        // chmod results are not checked; a mode that failed to apply would show up as a wrong step
        // in the child.
        for (const auto& [file, mode] : modes)
            ::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode);
    }

    File factory() const { return root / "Factory"; }
    File user() const { return root / "User"; }

    File factoryPreset, othersPreset;
};

/** What the user does, in the order the steps run; the child's exit code is the number of the
    first step that went wrong.
*/
const char* const ordinaryUserSteps[] {
    "all steps passed",
    "dropping to nobody",
    "saving a new preset into a new bank",
    "renaming it",
    "overwriting it",
    "overwriting a factory preset was refused",
    "renaming a factory preset was refused",
    "writing a new file into Factory failed, and the error names Factory",
    "renaming another user's preset was refused",
};

/** Runs as nobody in a child process. The brand bar's save, overwrite and rename are these model
    calls and the write the bar makes; its window cannot be used from a forked child.
*/
int saveOverwriteAndRenameAsNobody (InstalledLibrary& library)
{
    // Each check returns the number of its step. That number is the child's exit code and an index
    // into ordinaryUserSteps, whose entry 0 means every step passed.
    int step = 1;

    // The supplementary groups are cleared first and the group id is set before the user id,
    // because once the user id is dropped the process can no longer change its groups. geteuid
    // confirms the drop took effect.
    if (::setgroups (0, nullptr) != 0 || ::setgid (65534) != 0 || ::setuid (65534) != 0 || ::geteuid() != 65534)
        return step;

    auto& model = library.model;

    ++step; // save as new
    const auto bank = model.getUserFolder ("Bank 1");
    const auto mine = bank.getChildFile ("Mine.norvessa");
    // The processor's document carries the factory mark; removing it makes this a user preset, as
    // a save would.
    auto xml = library.processor.createPresetXml();
    xml->removeAttribute ("type");

    if (! bank.isDirectory() || ! xml->writeTo (mine))
        return step;

    // Loading makes the new file current, so the rename and overwrite steps below act on it.
    model.loadPreset (mine, false);

    if (model.currentPresetFile != mine)
        return step;

    ++step; // rename
    const auto renamed = bank.getChildFile ("Renamed.norvessa");

    // The rename must move the file, so the old name is gone, the new name exists and the current
    // file follows it.
    if (! model.renameCurrentPreset ("Renamed") || mine.exists() || ! renamed.existsAsFile() || model.currentPresetFile != renamed)
        return step;

    ++step; // overwrite
    model.presetModified = true;

    if (! model.overwriteCurrentPreset() || model.presetModified.load())
        return step;

    const auto factoryText = library.factoryPreset.loadFileAsString();

    ++step; // factory overwrite
    model.currentPresetFile = library.factoryPreset;

    // Here the current file is the factory preset; overwrite must report failure and leave the
    // file's text unchanged.
    if (model.overwriteCurrentPreset() || library.factoryPreset.loadFileAsString() != factoryText)
        return step;

    ++step; // factory rename
    if (model.renameCurrentPreset ("Mine") || ! library.factoryPreset.existsAsFile()
        || library.factory().getChildFile ("Mine.norvessa").exists())
        return step;

    ++step; // new file in Factory
    const auto intoFactory = library.factory().getChildFile ("New.norvessa");
    const auto expectedMessage = "An error occured while saving your preset\n\nThe folder \""
                               + library.factory().getFullPathName() + "\" cannot be written.";

    // The write into Factory must fail, and the model's error message must name the Factory folder
    // exactly as shown.
    if (xml->writeTo (intoFactory) || juce::PresetManagerModel::getSaveErrorMessage (intoFactory) != expectedMessage)
        return step;

    ++step; // another user's preset
    model.currentPresetFile = library.othersPreset;

    // The sticky User folder stops nobody from renaming another user's preset, so the rename must
    // fail and the file stay where it was.
    if (model.renameCurrentPreset ("Taken") || ! library.othersPreset.existsAsFile())
        return step;

    return 0;
}

TEST (PresetManagerModel, AnOrdinaryUserSavesOverwritesAndRenamesUserPresetsButChangesNoFactoryPreset)
{
    // Setting folder modes for another owner and dropping to another user both need root, so the
    // test is skipped without it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "laying the folders out as the install command does needs root";

    InstalledLibrary library;
    const auto factoryBefore = library.factoryPreset.loadFileAsString();

    // The child works on the library the parent built; a fork copies the memory, and the files on
    // disk are the same ones.
    const auto child = ::fork();
    ASSERT_GE (child, 0);

    // The child leaves without running anything of the parent's, whatever happened.
    if (child == 0)
        ::_exit (saveOverwriteAndRenameAsNobody (library));

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    // The child must have exited on its own; a crash or a signal fails the test here, before any
    // exit code is read.
    ASSERT_TRUE (WIFEXITED (status));

    const auto failedStep = WEXITSTATUS (status);
    // An exit code past the end of the table is not a step number and would index past the array,
    // so the test stops first.
    ASSERT_LT (failedStep, (int) std::size (ordinaryUserSteps));
    EXPECT_EQ (failedStep, 0) << "failed at: " << ordinaryUserSteps[failedStep];

    // What nobody made is nobody's; the factory preset and the other user's preset are as they were.
    struct stat info {};
    const auto renamed = library.user().getChildFile ("Bank 1").getChildFile ("Renamed.norvessa");
    ASSERT_EQ (::stat (renamed.getFullPathName().toRawUTF8(), &info), 0);
    // The renamed preset belongs to the user the child dropped to.
    EXPECT_EQ (info.st_uid, 65534u);
    EXPECT_EQ (library.factoryPreset.loadFileAsString(), factoryBefore);
    EXPECT_TRUE (library.othersPreset.existsAsFile());
    // Factory still holds a single entry, its one preset: nothing was written or renamed into it.
    EXPECT_EQ (library.factory().findChildFiles (File::findFilesAndDirectories, false).size(), 1);
}

//==============================================================================
/** The factory presets we ship, checked against the parameters' own ranges. */
TEST (FactoryPresets, EveryShippedPresetIsAValidFactoryPresetWithEveryParameterInRange)
{
    struct Range
    {
        double minimum;
        double maximum;
        double interval;
    };

    // Each parameter's minimum, maximum and step. paramBypass ranges from 0 to 0, so every shipped
    // preset must have it at 0.
    const std::map<String, Range> parameters {
        { "paramDepth", { 0, 100, 1 } },     { "paramRate", { 0, 100, 0.1 } },   { "paramSensitivity", { 10, 4000, 1 } },
        { "paramFilter", { 0, 100, 0.1 } },  { "paramNoise", { 0, 100, 1 } },    { "paramSmooth", { 0, 100, 1 } },
        { "paramIn", { -36, 36, 1 } },       { "paramOut", { -36, 36, 1 } },     { "paramMix", { 0, 100, 1 } },
        { "paramDouble", { 0, 1, 1 } },      { "paramHighPass", { 0, 1, 1 } },   { "paramBypass", { 0, 0, 1 } },
    };

    // Keys kept for a running instance, such as the current preset path and the last view, which a
    // shipped preset must not carry.
    const juce::StringArray instanceKeys { "preset_path", "preset_changed", "gui_last_view", "input_mode",
                                           "paramSceneGroup", "paramScene", "last_live_set_file",
                                           "last_midi_mappings_file" };

    const auto factoryFolder = File (ONDREL_SOURCE_DIR).getChildFile ("presets/Factory");
    auto files = factoryFolder.findChildFiles (File::findFiles, false, "*");
    files.sort();

    ASSERT_GE (files.size(), 6);
    EXPECT_TRUE (factoryFolder.getChildFile ("Driftwater.norvessa").existsAsFile());

    FakeProcessor processor;
    // The model's root is the folder holding Factory, so factory checks run on the shipped files
    // in place.
    const juce::PresetManagerModel model ("Norvessa Ondrel", "Norvessa", "Init", "norvessa", &processor,
                                          factoryFolder.getParentDirectory());
    std::map<int, String> orders;

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());

        EXPECT_EQ (file.getFileExtension(), ".norvessa");
        EXPECT_TRUE (model.isValidPresetFile (file));
        EXPECT_TRUE (model.isFactoryPreset (file));

        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

        const auto xml = juce::QVRXmlFile::readFile (file);
        ASSERT_NE (xml, nullptr);
        // The factory mark must be the first attribute and "order" the second, since the model
        // reads the mark only from the first.
        ASSERT_GE (xml->getNumAttributes(), 2);
        EXPECT_EQ (xml->getAttributeName (0), "type");
        EXPECT_EQ (xml->getAttributeValue (0), "factory");
        EXPECT_EQ (xml->getAttributeName (1), "order");
        const auto order = xml->getAttributeValue (1);
        EXPECT_TRUE (order.containsOnly ("0123456789") && order.isNotEmpty());
        // emplace returns false when the order is already taken, which catches two presets sharing
        // one order number.
        EXPECT_TRUE (orders.emplace (order.getIntValue(), file.getFileName()).second) << "order used twice";

        std::map<String, int> seen;
        int additionalData = 0;

        for (auto* child : xml->getChildIterator())
        {
            EXPECT_EQ (child->getTagName(), "PARAM");
            const auto id = child->getStringAttribute ("id");

            if (id == "additional_data")
            {
                ++additionalData;
                EXPECT_EQ (child->getStringAttribute ("preset_version"), "1.0.0");

                for (const auto& key : instanceKeys)
                    EXPECT_FALSE (child->hasAttribute (key)) << key;

                continue;
            }

            SCOPED_TRACE (id);
            ++seen[id];
            const auto it = parameters.find (id);
            ASSERT_NE (it, parameters.end()) << "unknown parameter";

            const auto valueText = child->getStringAttribute ("value");
            ASSERT_TRUE (valueText.isNotEmpty());
            const auto value = valueText.getDoubleValue();
            const auto& range = it->second;
            EXPECT_TRUE (std::isfinite (value));
            EXPECT_GE (value, range.minimum);
            EXPECT_LE (value, range.maximum);

            // The value must land on a whole number of steps from the minimum. For paramRate (0 to
            // 100, step 0.1), 73.5 gives 735 steps and passes, while 73.55 gives 735.5 and fails.
            const auto steps = (value - range.minimum) / range.interval;
            EXPECT_NEAR (steps, std::round (steps), 1.0e-4) << "off the parameter's interval";
        }

        EXPECT_EQ (additionalData, 1);
        // Every known parameter appears, and the loop below shows each one appears exactly once.
        EXPECT_EQ (seen.size(), parameters.size());

        for (const auto& [id, count] : seen)
            EXPECT_EQ (count, 1) << id;
    }
}

} // namespace
