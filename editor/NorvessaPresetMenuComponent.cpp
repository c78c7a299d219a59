#include "editor/NorvessaPresetMenuComponent.h"

namespace juce
{

NorvessaPresetMenuComponent::NorvessaPresetMenuComponent (PresetManagerModel* presetModel)
    : model (presetModel)
{
    if (model != nullptr)
        model->listeners.add (this);

    for (auto* button : { &loadButton, &saveButton, &previousButton, &nextButton })
    {
        *button = std::make_unique<QVRImageButton>();
        (*button)->setEnabled (true);
    }

    nameLabel.setText ("Default", dontSendNotification);
    nameLabel.setEditable (false, true, true);
    nameLabel.setJustificationType (Justification::left);
    nameLabel.setColour (Label::backgroundColourId, Colours::transparentBlack);
    nameLabel.setColour (Label::outlineColourId, Colours::transparentBlack);
    addAndMakeVisible (nameLabel);

    if (model != nullptr)
        nameLabel.setText (model->currentPresetFile.getFileNameWithoutExtension(), dontSendNotification);
}

NorvessaPresetMenuComponent::~NorvessaPresetMenuComponent()
{
    if (model != nullptr)
        model->listeners.remove (this);
}

void NorvessaPresetMenuComponent::presetChanged (String path)
{
    nameLabel.setText (File::createFileWithoutCheckingPath (path).getFileNameWithoutExtension(), dontSendNotification);
    nameLabel.setFont (nameLabel.getFont().withStyle (Font::plain));
}

} // namespace juce
