#pragma once

#include "framework/QVRComponentBase.h"
#include "framework/QVRImageButton.h"
#include "processor/PresetManagerModel.h"

namespace juce
{

/** The brand preset bar: the current preset's name and the buttons around it. It follows the
    preset model, showing the name of each preset the model loads.
*/
class NorvessaPresetMenuComponent : public QVRComponentBase,
                                    public PresetManagerModel::Listener
{
public:
    explicit NorvessaPresetMenuComponent (PresetManagerModel* presetModel);
    ~NorvessaPresetMenuComponent() override;

    void presetChanged (String path) override;

    Label& getNameLabel() noexcept { return nameLabel; }
    QVRImageButton& getSaveButton() noexcept { return *saveButton; }
    QVRImageButton& getPreviousButton() noexcept { return *previousButton; }
    QVRImageButton& getNextButton() noexcept { return *nextButton; }

protected:
    Label nameLabel;
    // The load button exists for products that show it; this one never adds it to the bar.
    std::unique_ptr<QVRImageButton> loadButton, saveButton, previousButton, nextButton;
    PresetManagerModel* model = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NorvessaPresetMenuComponent)
};

} // namespace juce
