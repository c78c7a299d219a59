/*
 * Builds the about overlay from four parts. A manual button stays hidden until setHelpFile finds
 * an existing file, four centred text lines are painted from the stored strings, and a click
 * handler hides the overlay. Clicking the button routes through buttonClicked to openHelpFile,
 * which hands the path to the shared document launcher. Any failure there is reported in an
 * asynchronous warning box. Layout in paint and resized follows the height multiplied by scale.
 */
#include "framework/overlays/AboutComponent.h"

#include "framework/dialogs/QVRDocumentLauncher.h"

namespace juce
{

AboutComponent::AboutComponent (String maker, String product, String versionText, String build)
    : makerName (std::move (maker)),
      productName (std::move (product)),
      version (std::move (versionText)),
      buildId (std::move (build))
{
    manualButton.setButtonText ("Open Manual");
    manualButton.setColour (TextButton::buttonColourId, Colours::black);
    manualButton.setColour (TextButton::buttonOnColourId, Colours::silver);
    manualButton.addListener (this);
    addChildComponent (manualButton);
}

AboutComponent::~AboutComponent()
{
    manualButton.removeListener (this);
}

void AboutComponent::setHelpFile (const File& file)
{
    helpFile = file;
    // Visibility follows the file as it is at this call. A file created or deleted later changes
    // nothing until setHelpFile runs again.
    manualButton.setVisible (helpFile.existsAsFile());
}

void AboutComponent::openHelpFile()
{
    // existsAsFile() is false for a folder and for a path that names nothing.
    if (helpFile.getFullPathName().isNotEmpty() && helpFile.existsAsFile())
    {
        auto& launcher = QVRDocumentLauncher::getInstance();

        if (launcher.open (helpFile.getFullPathName()))
            return;

        // The user can still open the file by hand once they know where it is.
        const auto what = launcher.findProgram() == File() ? "No program to open the manual was found (\"" + launcher.getProgram() + "\")."
                                                           : String ("The manual could not be opened.");

        AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon, "Warning",
                                          what + "\n\nThe manual is the file\n" + helpFile.getFullPathName());
        return;
    }

    AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon, "Warning", "Help file does not exist!");
}

String AboutComponent::getFormatName (int wrapperType)
{
    static const char* const names[] = { "Undefined", "VST", "VST3", "Audio Unit", "Audio Unit v3",
                                         "AAX", "Standalone", "Unity" };

    // isPositiveAndBelow rejects negatives and values past the table: 2 gives "VST3", while 8 and
    // -1 give "Unknown".
    return isPositiveAndBelow (wrapperType, (int) std::size (names)) ? names[wrapperType] : "Unknown";
}

void AboutComponent::mouseDown (const MouseEvent&)
{
    // Clicks on the visible manual button go to the button itself, so only clicks elsewhere hide
    // the overlay.
    setVisible (false);
}

void AboutComponent::buttonClicked (Button* button)
{
    if (button == &manualButton)
        openHelpFile();
}

void AboutComponent::paint (Graphics& g)
{
    const auto w = (float) getWidth();
    // scale grows or shrinks only the vertical layout, and widths use the real width.
    const auto h = (double) getHeight() * scale;

    g.fillAll (Colours::black.withAlpha (0.8f));
    g.setColour (Colours::white);
    g.setFont (Font ((float) (0.05 * h)));

    const String lines[] = { productName,
                             "Ostravel Sound Labs",
                             version + " (" + buildId + ")",
                             formatName + " " + "64-bit" };

    // Line k's top is 0.13*h*k and its height 0.1*h. With h at 400 the tops are 52, 104, 156 and
    // 208, each 40 px tall.
    for (int k = 1; k <= 4; ++k)
        g.drawText (lines[k - 1],
                    Rectangle<float> (0.0f, (float) (int) (0.13 * h * k), w, (float) (int) (0.1 * h)),
                    Justification::centred, true);
}

void AboutComponent::resized()
{
    const auto w = getWidth();
    const auto h = (double) getHeight() * scale;
    // Setting either size makes both be used as given, so setting only one leaves the other at 0.
    const bool sizeGiven = buttonWidth != 0.0f || buttonHeight != 0.0f;

    manualButton.centreWithSize (sizeGiven ? (int) buttonWidth : (int) (0.1 * w),
                                 sizeGiven ? (int) buttonHeight : (int) (0.07 * h));
    // The top at 0.728*h sits below the last text line, which ends at 0.62*h.
    manualButton.setTopLeftPosition (manualButton.getX(), (int) (0.13 * 5.6 * h));
}

} // namespace juce
