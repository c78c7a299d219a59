/*
 * Tests the product editor on the ProductEditorTest fixture. Each test opens an editor on a
 * processor, pumps messages where an answer arrives asynchronously, and checks what a user or host
 * would see. They cover the saved window size and its scale transform, the framework layout and
 * value fields, and the process-wide colour scheme and which editor owns it. They also cover the
 * help menu with its manual and build line, and the help and resize popups, including menu actions
 * that fire after the editor has closed. The helpers find modal alerts and open popup menus
 * through the ModalComponentManager.
 */
#include "ProductEditorFixture.h"
#include "RecordingDocumentLauncher.h"
#include "TempFolder.h"

#include <optional>

namespace
{
using Editor = NorvessaOndrelAudioProcessorEditor;

/** The colour scheme the editor installs, as the design gives it. */
const std::pair<int, juce::uint32> schemeColours[] = {
    { juce::AlertWindow::backgroundColourId, 0xFF17191A },
    { juce::AlertWindow::outlineColourId, 0xFFDBDBDB },
    { juce::AlertWindow::textColourId, 0xFFAAAAAA },
    { juce::TextEditor::backgroundColourId, 0xFF17191A },
    // JUCE's light grey D3D3D3 darkened by the default 0.4: each channel divided by 1.4, 211 → 150.
    { juce::TextEditor::outlineColourId, 0xFF969696 },
    { juce::TextEditor::highlightColourId, 0xFF969696 },
    { juce::TextButton::buttonColourId, 0xFF17191A },
    { juce::TextButton::buttonOnColourId, 0xFF595A5B },
    { juce::TextButton::textColourOffId, 0xFFAAAAAA },
    { juce::TextButton::textColourOnId, 0xFFAAAAAA },
    { juce::ComboBox::backgroundColourId, 0xFF17191A },
    { juce::Label::textColourId, 0xFF747D81 },
    { juce::PopupMenu::backgroundColourId, 0xDC2A2A2A },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xFF464646 },
    { juce::TooltipWindow::backgroundColourId, 0x00FFFFFF },
    { juce::TooltipWindow::textColourId, 0xFF2B2D34 },
    { juce::TooltipWindow::outlineColourId, 0x00FFFFFF },
};

// Compares addresses, so this is true only when the default look-and-feel is this editor's own
// scheme object, not just one with equal colours.
bool defaultIsOurs (const Editor& editor)
{
    return &juce::LookAndFeel::getDefaultLookAndFeel() == &editor.getColourScheme();
}

// Copies the menu's items in order through JUCE's MenuItemIterator.
std::vector<juce::PopupMenu::Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<juce::PopupMenu::Item> items;

    for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next();)
        items.push_back (iterator.getItem());

    return items;
}

// Returns the first AlertWindow among the modal components, or null when none of them is one.
juce::AlertWindow* findAlertWindow()
{
    auto& modal = *juce::ModalComponentManager::getInstance();

    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
            return alert;

    return nullptr;
}

// Any modal component that is not an AlertWindow counts as an open popup; with nothing modal, the
// answer is false.
bool aPopupMenuIsOpen()
{
    auto& modal = *juce::ModalComponentManager::getInstance();

    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)) == nullptr)
            return true;

    return false;
}
} // namespace

TEST_F (ProductEditorTest, ProcessorOffersThisEditor)
{
    EXPECT_TRUE (processor->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    EXPECT_NE (dynamic_cast<Editor*> (editor.get()), nullptr);
}

TEST_F (ProductEditorTest, OpensAtTheSavedSizeAndSavesItWhenClosed)
{
    struct Case
    {
        const char* name;
        std::optional<juce::String> saved;   // nothing: no settings file
        int window, selectedId;
        const char* selectedText;
        int stored;
    };

    // 700 base units times 0.8, 0.9 and 1.0; anything that is not one of the three ids opens
    // at full size with no size selected and is stored as -1.
    const Case cases[] = {
        { "no settings file", std::nullopt, 630, 2, "Medium", 2 },
        { "Small", juce::String ("1"), 560, 1, "Small", 1 },
        { "Medium", juce::String ("2"), 630, 2, "Medium", 2 },
        { "Large", juce::String ("3"), 700, 3, "Large", 3 },
        { "unknown id", juce::String ("7"), 700, 0, "", -1 },
        { "negative id", juce::String ("-1"), 700, 0, "", -1 },
        { "not a number", juce::String ("abc"), 700, 0, "", -1 },
        { "beyond int", juce::String ("1e30"), 700, 0, "", -1 },
        { "not finite", juce::String ("nan"), 700, 0, "", -1 },
    };

    // The settings file is deleted for each case, so one case's written size cannot leak into the
    // next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settingsFile().deleteFile();

        if (c.saved)
            writeSettings (*c.saved);

        {
            const auto editor = openEditor();
            ASSERT_TRUE (pumpPostedMessages());   // the size box reports its selection asynchronously

            EXPECT_EQ (editor->getWidth(), c.window);
            EXPECT_EQ (editor->getHeight(), c.window);
            EXPECT_EQ (editor->guiSizeComboBox.getSelectedId(), c.selectedId);
            EXPECT_EQ (editor->guiSizeComboBox.getText(), c.selectedText);
            EXPECT_EQ (editor->editorSettings.getGuiSize (0), c.stored);

            // The panel keeps its base size and unit scale; the whole tree is drawn scaled.
            auto& panel = editor->getPanel();
            EXPECT_EQ (panel.scale, 1.0f);
            EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 700, 700));
            EXPECT_EQ (editor->mainContainer.getBounds(), juce::Rectangle<int> (0, 0, 700, 700));
            // The transform is the window width over the 700 base, for example 560 / 700 = 0.8 for
            // Small.
            EXPECT_EQ (editor->mainContainer.getTransform(),
                       juce::AffineTransform::scale ((float) c.window / 700.0f));
            // Mapping the panel's bounds through the transform gives the window width, for example
            // 700 × 0.9 = 630 for Medium.
            EXPECT_EQ (editor->getLocalArea (&panel, panel.getLocalBounds()).getWidth(), c.window);
        }

        // Leaving the editor's scope writes the stored value, so an unknown saved "7" comes back
        // as "-1".
        EXPECT_EQ (savedSize(), juce::String (c.stored));
    }
}

TEST_F (ProductEditorTest, BuildsTheFrameworkEditorForOnePanel)
{
    const auto editor = openEditor();
    auto& panel = editor->getPanel();

    EXPECT_FALSE (editor->repaintOnRefresh);
    EXPECT_TRUE (editor->scaleByTransform);
    EXPECT_FALSE (editor->controlsMidiLearnEnabled);
    EXPECT_EQ (editor->mainContainer.baseWidth, 700);
    EXPECT_EQ (editor->mainContainer.mainViewHeight, 700);
    EXPECT_EQ (editor->mainContainer.topBarHeight, 0);
    EXPECT_EQ (editor->mainContainer.bottomBarHeight, 0);
    EXPECT_FALSE (editor->mainContainer.topBar.isVisible());
    EXPECT_FALSE (editor->mainContainer.bottomBar.isVisible());
    EXPECT_EQ (panel.getParentComponent(), &editor->mainContainer.viewContainer);
    EXPECT_TRUE (panel.isVisible());

    const QVRGuiSizeOption sizes[] = { { 1, "Small", 0.8f }, { 2, "Medium", 0.9f }, { 3, "Large", 1.0f } };
    ASSERT_EQ (editor->guiSizeComboBox.getNumItems(), 3);

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (sizes[i].name);
        // guiSizes is indexed by id, not position: guiSizes[1] is Small, while combo box position
        // 0 holds the same entry.
        const auto& entry = editor->guiSizes[sizes[i].id];
        EXPECT_EQ (entry.id, sizes[i].id);
        EXPECT_EQ (entry.name, sizes[i].name);
        EXPECT_EQ (entry.scale, sizes[i].scale);
        EXPECT_EQ (editor->guiSizeComboBox.getItemId (i), sizes[i].id);
        EXPECT_EQ (editor->guiSizeComboBox.getItemText (i), sizes[i].name);
    }

    // The size box is the panel's invisible anchor, drawn in the process-wide colour scheme.
    EXPECT_EQ (panel.popupAnchor, &editor->guiSizeComboBox);
    EXPECT_EQ (editor->guiSizeComboBox.getParentComponent(), &panel);
    EXPECT_FALSE (editor->guiSizeComboBox.isVisible());
    EXPECT_EQ (editor->guiSizeComboBox.getBounds(), juce::Rectangle<int> (652, 21, 200, 24));
    EXPECT_EQ (&editor->guiSizeComboBox.getLookAndFeel(), &editor->getColourScheme());

    EXPECT_EQ (editor->aboutComponent.helpFile,
               juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                   .getChildFile ("Norvessa/Norvessa Ondrel/Norvessa Ondrel Manual.pdf"));
}

TEST_F (ProductEditorTest, GivesEveryValueFieldItsSizeAndFont)
{
    const auto editor = openEditor();
    auto& panel = editor->getPanel();

    // Each of the three sliders' value entry editors is checked the same way.
    for (auto control : { OndrelComponent::Control::depth, OndrelComponent::Control::noise, OndrelComponent::Control::mix })
    {
        auto& field = *panel.getSlider (control).valueEntryEditor;
        EXPECT_EQ (field.getParentComponent(), &panel);
        EXPECT_FALSE (field.isVisible());
        EXPECT_EQ (field.getWidth(), 70);
        EXPECT_EQ (field.getHeight(), 30);
        EXPECT_FLOAT_EQ (field.getFont().getHeight(), 16.0f);
        EXPECT_EQ (field.getJustificationType(), juce::Justification (juce::Justification::centred));
    }
}

TEST_F (ProductEditorTest, InstallsItsColourSchemeAsTheDefault)
{
    const auto editor = openEditor();
    ASSERT_TRUE (defaultIsOurs (*editor));

    const auto& scheme = juce::LookAndFeel::getDefaultLookAndFeel();

    // Whole ARGB values are compared, so alpha counts too, as in the popup background's 0xDC or
    // the tooltip's fully transparent white.
    for (const auto& [id, argb] : schemeColours)
    {
        SCOPED_TRACE (juce::String::toHexString (id).toStdString());
        EXPECT_EQ (scheme.findColour (id).getARGB(), argb);
    }

    // Everything else keeps the dark scheme of JUCE's V4 look.
    juce::LookAndFeel_V4 plain;
    // An id absent from the table falls back to what a plain LookAndFeel_V4 gives.
    EXPECT_EQ (scheme.findColour (juce::ResizableWindow::backgroundColourId),
               plain.findColour (juce::ResizableWindow::backgroundColourId));
}

TEST_F (ProductEditorTest, TheLaterEditorsSchemeHoldsUntilItCloses)
{
    auto secondProcessor = makeProcessor();
    auto first = openEditor();
    // Built directly, after the first editor, so the later editor's scheme becomes the default.
    auto second = std::make_unique<Editor> (*secondProcessor);

    EXPECT_TRUE (defaultIsOurs (*second));

    second.reset();
    // Closing the editor that owns the default replaces the default even though the first editor
    // is still open.
    EXPECT_EQ (dynamic_cast<DefaultLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    // The first editor still paints, now in JUCE's own scheme.
    first->setVisible (true);
    // Taking a snapshot makes the first editor paint under a default that is not its own scheme.
    const auto picture = first->createComponentSnapshot (first->getLocalBounds());
    EXPECT_EQ (picture.getWidth(), first->getWidth());

    // Closing an editor whose scheme is not the default leaves the default alone.
    auto third = std::make_unique<Editor> (*secondProcessor);
    // The first editor's scheme is no longer the default, so closing it leaves the third editor's
    // scheme installed.
    first.reset();
    EXPECT_TRUE (defaultIsOurs (*third));
}

TEST_F (ProductEditorTest, HelpMenuOpensTheManualAndNamesTheBuild)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        const char* buildLine;
    };

    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_VST3, "VST3 64-bit v1.0.0" },
        { juce::AudioProcessor::wrapperType_Undefined, "Undefined 64-bit v1.0.0" },
        { juce::AudioProcessor::wrapperType_Standalone, "Standalone 64-bit v1.0.0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.buildLine);
        // The wrapper type is set only for this processor's construction and then put back to
        // Undefined, so later processors are unaffected.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        auto hosted = makeProcessor();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        Editor editor (*hosted);
        const auto items = itemsOf (editor.getHelpMenu());
        // Three items: the manual action, a separator and the build line.
        ASSERT_EQ (items.size(), 3u);

        EXPECT_EQ (items[0].text, "Open manual");
        EXPECT_TRUE (items[0].isEnabled);
        EXPECT_TRUE (items[0].action != nullptr);

        EXPECT_TRUE (items[1].isSeparator);

        EXPECT_EQ (items[2].text, c.buildLine);
        // An id of -1 and a disabled state keep the build line a label that cannot be chosen.
        EXPECT_EQ (items[2].itemID, -1);
        EXPECT_FALSE (items[2].isEnabled);
        EXPECT_FALSE (items[2].isTicked);
        EXPECT_EQ (items[2].colour, juce::Colours::grey);
        EXPECT_EQ (items[2].image, nullptr);
    }
}

TEST_F (ProductEditorTest, NamesEveryWrapperTypeAndCallsTheRestUnknown)
{
    // The help menu names the format as the about box does.
    const char* const names[] = { "Undefined", "VST", "VST3", "Audio Unit", "Audio Unit v3", "AAX", "Standalone", "Unity" };

    // Ids 0 to 7 map to the names in order; anything outside that range, negatives included, is
    // "Unknown".
    for (int type = 0; type < 8; ++type)
        EXPECT_EQ (juce::AboutComponent::getFormatName (type), names[type]);

    for (int type : { 8, 9, 100, -1, -100 })
        EXPECT_EQ (juce::AboutComponent::getFormatName (type), "Unknown") << type;
}

TEST_F (ProductEditorTest, OpenManualOpensTheDocumentOrSaysItIsMissing)
{
    // The manual's place is the editor's own choice; pointing it into a temporary folder keeps
    // the test independent of whether the install command has put the real one in place.
    TempFolder folder;
    const auto manual = folder / "Manual.pdf";

    const auto editor = openEditor();
    const auto items = itemsOf (editor->getHelpMenu());
    ASSERT_FALSE (items.empty());

    {
        SCOPED_TRACE ("missing");
        editor->aboutComponent.setHelpFile (manual);
        items[0].action();
        // The warning shows through the message loop, so messages are pumped until an alert is
        // modal.
        ASSERT_TRUE (pumpMessagesUntil ([] { return findAlertWindow() != nullptr; }));

        auto* alert = findAlertWindow();
        EXPECT_EQ (alert->getName(), "Warning");
        EXPECT_TRUE (alert->getDescription().contains ("Help file does not exist!"));
        // Clears the alert so the next section starts with nothing modal.
        closeAllModalWindows();
    }

    {
        SCOPED_TRACE ("present");
        ASSERT_TRUE (manual.replaceWithText ("%PDF-1.4"));
        editor->aboutComponent.setHelpFile (manual);

        // The recording launcher collects the paths it is asked to open; it stays in scope while
        // the action runs.
        RecordingDocumentLauncher launcher;
        items[0].action();
        EXPECT_EQ (launcher.targets, juce::StringArray (manual.getFullPathName()));
        // A present manual is handed to the launcher and raises no warning.
        EXPECT_EQ (findAlertWindow(), nullptr);
    }
}

TEST_F (ProductEditorTest, OpenManualWithNoProgramToOpenItSaysSoAndWhereTheManualIs)
{
    TempFolder folder;
    const auto manual = folder / "Manual.pdf";
    ASSERT_TRUE (manual.replaceWithText ("%PDF-1.4"));
    const auto notExecutable = folder / "opener";
    ASSERT_TRUE (notExecutable.replaceWithText ("#!/bin/sh\n"));

    const auto editor = openEditor();
    editor->aboutComponent.setHelpFile (manual);
    const auto items = itemsOf (editor->getHelpMenu());
    ASSERT_FALSE (items.empty());

    // Launchers of the test's own whose program is not there, whatever this machine has installed.
    const juce::String programs[] = { "ondrel-test-no-such-opener",
                                      "/nonexistent/ondrel-test/xdg-open",
                                      notExecutable.getFullPathName(),
                                      folder.get().getFullPathName() };

    for (const auto& program : programs)
    {
        SCOPED_TRACE (program);
        // Each program path is installed as the launcher only for this iteration, through the
        // scoped override.
        QVRDocumentLauncher launcher (program);
        const QVRDocumentLauncher::ScopedOverride installed (launcher);

        items[0].action();
        ASSERT_TRUE (pumpMessagesUntil ([] { return findAlertWindow() != nullptr; }));

        auto* alert = findAlertWindow();
        EXPECT_EQ (alert->getName(), "Warning");
        EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        // The message quotes the program that failed and, after a blank line, gives the manual's
        // full path.
        EXPECT_EQ (alert->getDescription(), "Warning. No program to open the manual was found (\"" + program + "\").\n\n"
                                            "The manual is the file\n" + manual.getFullPathName());
        EXPECT_EQ (alert->getNumButtons(), 1);
        closeAllModalWindows();
    }
}

TEST_F (ProductEditorTest, HelpButtonShowsTheHelpMenu)
{
    const auto editor = openEditor();
    editor->setVisible (true);
    editor->addToDesktop (0);

    editor->getPanel().getHelpButton().triggerClick();
    // Waits, pumping messages, until some modal component that is not an alert appears.
    EXPECT_TRUE (pumpMessagesUntil (aPopupMenuIsOpen));

    closeAllModalWindows();
}

TEST_F (ProductEditorTest, ResizeButtonOpensTheSizeListAndClosesItAgain)
{
    const auto editor = openEditor();
    editor->setVisible (true);
    editor->addToDesktop (0);
    auto& resize = editor->getPanel().getResizeButton();

    resize.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil (aPopupMenuIsOpen));
    EXPECT_TRUE (editor->guiSizeComboBox.isPopupActive());

    // A second click on the resize button closes the size list, leaving no modal component at all.
    resize.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([] { return ! aPopupMenuIsOpen(); }));
    EXPECT_FALSE (editor->guiSizeComboBox.isPopupActive());
    EXPECT_EQ (numModalComponents(), 0);
}

TEST_F (ProductEditorTest, MenusAnsweringAfterTheEditorClosedDoNothing)
{
    auto editor = openEditor();
    editor->setVisible (true);
    editor->addToDesktop (0);

    // Keep the manual entry's action, open both menus, then close the editor under them.
    const auto openManual = itemsOf (editor->getHelpMenu())[0].action;
    editor->getPanel().getHelpButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil (aPopupMenuIsOpen));

    // The actions are copied before the editor is destroyed, so they can still be invoked after it
    // is gone.
    const auto help = editor->getPanel().helpAction;
    const auto resize = editor->getPanel().resizeAction;
    editor.reset();

    // Destroying the editor dismisses the menu it had opened.
    EXPECT_TRUE (pumpMessagesUntil ([] { return numModalComponents() == 0; }));

    // Calling all three leftover actions, then pumping further, must open neither a menu nor an
    // alert.
    openManual();
    help (nullptr);
    resize();
    pumpMessagesFor (50);
    EXPECT_EQ (numModalComponents(), 0);
    EXPECT_EQ (findAlertWindow(), nullptr);
}

TEST_F (ProductEditorTest, ClosingWritesTheChosenSize)
{
    {
        const auto editor = openEditor();
        // Choosing Small resizes the editor to 560, that is 700 × 0.8, through the message loop,
        // so the test pumps until the width changes.
        editor->guiSizeComboBox.setSelectedId (1, juce::sendNotification);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getWidth() == 560; }));
        EXPECT_EQ (savedSize(), "");   // nothing is written while the editor is open
    }

    // The chosen id is written only once the editor is closed.
    EXPECT_EQ (savedSize(), "1");
}

TEST_F (ProductEditorTest, ClosesQuietlyWhenTheSettingsCannotBeWritten)
{
    // A folder where the settings file would be: the write fails and nothing is reported.
    settingsFile().createDirectory();
    {
        const auto editor = openEditor();
        // The editor still opens at 630, the Medium size used when no settings are read, and the
        // folder survives the failed write.
        EXPECT_EQ (editor->getWidth(), 630);
    }
    EXPECT_TRUE (settingsFile().isDirectory());
}
