/*
 * Loads the built bundle and checks its editor. It must open at each saved size and keep that size
 * in the settings, and captured pictures must match the committed screenshots except for the
 * preset name. It must also open and close twenty times while another thread processes audio.
 * Finally, the manual the help menu names must be the PDF the build makes and the one the install
 * script copies. differingShare does the pixel comparison, and savedSize reads the stored size
 * back.
 */
#include "MessagePump.h"
#include "TempFolder.h"
#include "TemporaryHome.h"
#include "editor/NorvessaOndrelAudioProcessorEditor.h"
#include "processor/SharedConstants.h"
#include "tools/host/BundleHost.h"
#include "tools/screenshot/EditorScreenshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace
{
// id is the size setting as stored in the settings and passed to capture; window is the expected
// edge in pixels of the square window.
struct SizeCase
{
    int id;
    int window;
};

// 700 base units at 0.8, 0.9 and 1.0.
const SizeCase sizeCases[] = { { 1, 560 }, { 2, 630 }, { 3, 700 } };

// Returns the size attribute of the settings file's gui element. If the file does not parse or has
// no gui element, it returns an empty string, which matches no id.
juce::String savedSize()
{
    const auto xml = juce::XmlDocument::parse (ondrel::EditorScreenshot::getSettingsFile());
    auto* gui = xml != nullptr ? xml->getChildByName ("gui") : nullptr;
    return gui != nullptr ? gui->getStringAttribute ("size") : juce::String();
}

/** The share of pixels outside `excluded` whose colour differs by more than a few steps. */
double differingShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> excluded)
{
    // A pixel's distance is the largest of its three colour differences, with alpha ignored, and
    // it counts as differing above 24. For example, (100,100,100) against (120,90,130) has a
    // distance of 30 and counts. Only a's size is walked.
    int differing = 0, compared = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (excluded.contains (x, y))
                continue;

            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto distance = juce::jmax (std::abs (p.getRed() - q.getRed()),
                                              std::abs (p.getGreen() - q.getGreen()),
                                              std::abs (p.getBlue() - q.getBlue()));
            differing += distance > 24 ? 1 : 0;
            ++compared;
        }
    }

    // If every pixel is excluded, the result is 1, the worst share, so comparing nothing cannot
    // pass.
    return compared == 0 ? 1.0 : (double) differing / (double) compared;
}
} // namespace

// For each size id, expects a square window and picture of the matching edge, and the settings to
// hold that id once capture returns.
TEST (EditorBundle, OpensAtTheSavedSizeAndKeepsItWhenClosed)
{
    TemporaryHome home;

    for (const auto& c : sizeCases)
    {
        SCOPED_TRACE (c.id);
        const auto result = ondrel::EditorScreenshot::capture (ondrel::getBuiltBundle(), c.id);
        ASSERT_FALSE (result.image.isNull()) << result.error;

        EXPECT_EQ (result.windowSize, juce::Point<int> (c.window, c.window));
        EXPECT_EQ (result.image.getBounds(), juce::Rectangle<int> (0, 0, c.window, c.window));
        EXPECT_EQ (savedSize(), juce::String (c.id));
    }
}

TEST (EditorBundle, LooksLikeTheCommittedScreenshots)
{
    // The screenshot tool captures in an X server of its own: on the display the other tests
    // share, any window opened meanwhile could cover the editor and end up in the picture.
    TempFolder fresh;
    juce::ChildProcess tool;
    // xvfb-run's -a picks a free display number, and -s gives it a 1280x1024 24-bit screen. The
    // tool writes its pictures into the fresh folder. readAllProcessOutput reads until the output
    // closes, before the exit code is read.
    ASSERT_TRUE (tool.start (juce::StringArray { "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
                                                 ONDREL_SCREENSHOT_TOOL, fresh.get().getFullPathName() }));
    const auto log = tool.readAllProcessOutput();
    ASSERT_EQ (tool.getExitCode(), 0u) << log;

    const auto docs = juce::File (ONDREL_SOURCE_DIR).getChildFile ("docs");

    struct Picture
    {
        int id;
        bool bypassed;
    };

    // Sizes 1 to 3, plus size 3 with the bypass on.
    for (const auto& c : { Picture { 1, false }, Picture { 2, false }, Picture { 3, false }, Picture { 3, true } })
    {
        SCOPED_TRACE (juce::String (c.id) + (c.bypassed ? " bypassed" : ""));
        const auto name = ondrel::EditorScreenshot::getPictureName (c.id, c.bypassed);
        const auto committed = juce::ImageFileFormat::loadFrom (docs.getChildFile (name));
        const auto captured = juce::ImageFileFormat::loadFrom (fresh / name);
        ASSERT_FALSE (committed.isNull());
        ASSERT_FALSE (captured.isNull()) << log;
        // Equal bounds are asserted first because differingShare walks only the captured picture's
        // size.
        ASSERT_EQ (captured.getBounds(), committed.getBounds());

        // The preset name shows whichever start-up preset is installed, so it is left out.
        const auto nameArea = ondrel::EditorScreenshot::getPresetNameArea (captured.getBounds().getBottomRight());
        // Fewer than 0.5 % of the compared pixels may differ.
        EXPECT_LT (differingShare (captured, committed, nameArea), 0.005);
    }
}

// Opens, shows and deletes the editor twenty times on the message thread while another thread
// keeps processing blocks.
TEST (EditorBundle, OpensAndClosesWhileAudioRuns)
{
    TemporaryHome home;
    ondrel::BundleHost host;
    juce::String error;
    auto instance = host.load (ondrel::getBuiltBundle(), 44100.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;
    instance->prepareToPlay (44100.0, 256);

    juce::AudioProcessorParameter* doubleMode = nullptr;
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (100) == "Double")
            doubleMode = parameter;
    ASSERT_NE (doubleMode, nullptr);

    // The host's audio thread, switching Double now and then as automation would.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<int> processed { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int block = 0; ! stop.load(); ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, 0.4f * std::sin (0.02f * (float) (block * 256 + i) + (float) c));

            // Every fifth block sets Double directly from the audio thread, alternating on and
            // off: blocks 0, 10 and 20 set 1, and blocks 5 and 15 set 0.
            if (block % 5 == 0)
                doubleMode->setValue ((block / 5) % 2 == 0 ? 1.0f : 0.0f);

            // processed counts the blocks in which channel 0's sample 100 changed; the test needs
            // only one.
            const auto input = buffer.getSample (0, 100);
            instance->processBlock (buffer, midi);
            processed += buffer.getSample (0, 100) != input ? 1 : 0;
            ++blocks;
        }
    });

    for (int opening = 0; opening < 20; ++opening)
    {
        SCOPED_TRACE (opening);
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // Clear of the screenshot tests' windows at the top left.
        editor->setTopLeftPosition (720, 400);
        editor->addToDesktop (0);
        editor->setVisible (true);

        // A few blocks reach the open editor, and its timers run, before it closes.
        const auto target = blocks.load() + 8;
        EXPECT_TRUE (pumpMessagesUntil ([&] { return blocks.load() >= target; }));
        pumpMessagesFor (40);
        // The editor is deleted while the audio thread is still processing.
        editor.reset();
    }

    stop = true;
    audio.join();
    instance->releaseResources();
    // Once all twenty editors are deleted, the instance must report none.
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
    EXPECT_GT (processed.load(), 0) << "the plug-in really processed the blocks";
}

TEST (EditorBundle, HelpMenuFindsTheManualThatTheBuildTypesetsWhereTheInstallCommandPutsIt)
{
    // The build's manual is a whole PDF of more than one page.
    const juce::File manual (ONDREL_MANUAL_PDF);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (manual.loadFileAsData (bytes)) << manual.getFullPathName();
    const std::string pdf (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // The file must start with %PDF-, which is what rfind from 0 checks, and must have %%EOF
    // within its last 32 bytes.
    EXPECT_EQ (pdf.rfind ("%PDF-", 0), 0u);
    EXPECT_NE (pdf.find ("%%EOF", pdf.size() - 32), std::string::npos);
    EXPECT_GT (pdf.size(), 10000u);

    // The number after the first "/Count " entry, 7 characters in, must be at least 2.
    const auto pageCount = pdf.find ("/Count ");
    ASSERT_NE (pageCount, std::string::npos);
    EXPECT_GE (std::atoi (pdf.c_str() + pageCount + 7), 2);

    // The help menu's document is named after the plug-in as a host sees it.
    ondrel::BundleHost host;
    juce::String error;
    const auto instance = host.load (ondrel::getBuiltBundle(), 44100.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;
    // The document path is built from the maker name and the instance's name, and its file name
    // must equal the built manual's.
    const auto helpDocument = NorvessaOndrelAudioProcessorEditor::getHelpDocument (ondrel::makerName, instance->getName());
    EXPECT_EQ (helpDocument.getFileName(), manual.getFileName());

    // The install command copies the build's manual to exactly that place.
    const auto script = juce::File (ONDREL_SOURCE_DIR).getChildFile ("tools/install-files.sh").loadFileAsString();
    juce::String installedAs;
    // Takes the script's manual_file="..." line and keeps what lies between its first and last
    // quotes. If several lines match, the last one wins; if none match, the result stays empty.
    for (const auto& line : juce::StringArray::fromLines (script))
        if (line.startsWith ("manual_file=\""))
            installedAs = line.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false);

    EXPECT_EQ (installedAs, helpDocument.getFullPathName());
    // The built manual must sit in a docs folder, matching the $build_dir/docs source that the
    // expected install line copies with mode 0644, owned by root.
    EXPECT_TRUE (manual.getFullPathName().endsWith ("/docs/" + manual.getFileName()));
    EXPECT_TRUE (script.contains ("install -m 0644 -o root -g root \"$build_dir/docs/" + manual.getFileName()
                                  + "\" \"$destdir$manual_file\""));
}
