#pragma once

#include "framework/widgets/QVRTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The about box: covers the editor with the product's name, maker, version and format, and
    offers the manual when there is one. A click beside the button hides it.
*/
class AboutComponent : public Component,
                       public Button::Listener
{
public:
    AboutComponent (String makerName, String productName, String version, String buildId);
    ~AboutComponent() override;

    /** Shows the "Open Manual" button exactly when file is an existing file, not a folder. */
    void setHelpFile (const File& file);

    /** Opens the help document with its default application, or warns that it is missing, or
        that it could not be opened and where it is. */
    void openHelpFile();

    /** The name of a plug-in format (an AudioProcessor::WrapperType) as the about box shows
        it, e.g. "VST3"; "Unknown" for a value JUCE does not define. */
    static String getFormatName (int wrapperType);

    void mouseDown (const MouseEvent&) override;
    void buttonClicked (Button* button) override;
    void paint (Graphics& g) override;
    void resized() override;

    String makerName;
    String productName;
    String version;
    String buildId;
    String formatName;
    File helpFile;
    QVRTextButton manualButton { "Open Manual" };
    float buttonWidth = 0.0f;
    float buttonHeight = 0.0f;
    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

} // namespace juce
