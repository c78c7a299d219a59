#pragma once

#include "framework/widgets/InvisibleSlider.h"
#include "framework/base/QVRComponentBase.h"
#include "framework/lookandfeel/QVRLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace juce
{

/** A small tempo field: the tempo as whole beats per minute, set by dragging over it or by
    typing after a double click, from 1 to 960.
*/
class QVRTempoBoxComponent : public QVRComponentBase,
                             public SettableTooltipClient
{
public:
    /** Told each new tempo. */
    class TempoListener
    {
    public:
        virtual ~TempoListener() = default;
        virtual void tempoChanged (float bpm) = 0;
    };

    QVRTempoBoxComponent();
    ~QVRTempoBoxComponent() override;

    void resized() override;
    void mouseDoubleClick (const MouseEvent& e) override;

    std::function<void (float)> onTempoChanged;
    std::unique_ptr<QVRLookAndFeel> sliderLookAndFeel;
    InvisibleSlider slider;
    Label tempoLabel;
    ImageComponent image;
    TempoListener* listener = nullptr;

private:
    void tempoSliderChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVRTempoBoxComponent)
};

} // namespace juce
