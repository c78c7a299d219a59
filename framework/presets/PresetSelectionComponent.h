#pragma once

#include "framework/lookandfeel/PopupMenuLookAndFeel.h"
#include "framework/presets/QVRArrowButton.h"
#include "framework/base/QVRComponentBase.h"

#include <functional>

namespace juce
{

/** A previous arrow, the editable preset name and a next arrow in one row. It knows nothing of
    presets: it reports arrow clicks, mouse-downs on the name and edits confirmed with Return to
    its owner.
*/
class PresetSelectionComponent : public QVRComponentBase,
                                 public Button::Listener,
                                 public Label::Listener
{
public:
    PresetSelectionComponent();
    ~PresetSelectionComponent() override;

    /** Reports a mouse-down on the name only, not on the arrows or between them. */
    void mouseDown (const MouseEvent& e) override;
    void resized() override;
    void labelTextChanged (Label*) override {}
    void editorShown (Label*, TextEditor& editor) override;

    /** Reports the edited text only when Return closed the editor: Escape, a click elsewhere or a
        new text set from outside (another preset loaded meanwhile) leave the name as it was.
    */
    void editorHidden (Label*, TextEditor& editor) override;
    void buttonClicked (Button* button) override;

    std::function<void()> onPrevious;
    std::function<void()> onNext;
    std::function<void (const MouseEvent&)> onLabelMouseDown;
    std::function<void (String)> onTextEdited;

    QVR::PopupMenuLookAndFeel arrowLookAndFeel;
    Label nameLabel;
    std::unique_ptr<QVRArrowButton> previousButton;
    std::unique_ptr<QVRArrowButton> nextButton;

private:
    /** Notes Return in the name's editor; added after the label's own listener, so it hears the key first. */
    struct ReturnKeyWatcher : TextEditor::Listener
    {
        void textEditorReturnKeyPressed (TextEditor&) override { pressed = true; }

        bool pressed = false;
    };

    void addArrow (QVRArrowButton& arrow, int x, int connectedEdge);

    ReturnKeyWatcher returnKeyWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelectionComponent)
};

} // namespace juce
