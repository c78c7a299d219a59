#pragma once

#include "fuzz/FuzzSupport.h"
#include "processor/NorvessaOndrelAudioProcessor.h"

namespace ondrel::fuzz
{
/** One product processor for the whole run, its models in the scratch folder, and a valid
    state (every parameter away from its default, every key present) that must restore exactly
    after any input.
*/
class ProcessorRig
{
public:
    ProcessorRig()
    {
        const juce::StringArray ids { "paramDepth", "paramRate", "paramSensitivity", "paramFilter", "paramNoise",
                                      "paramSmooth", "paramIn", "paramOut", "paramMix", "paramDouble", "paramHighPass" };
        juce::Random random (17);

        for (const auto& id : ids)
            processor.getParameterTree().getParameter (id)->setValueNotifyingHost (random.nextFloat());

        processor.getStateInformation (reference);
        processor.setStateInformation (reference.getData(), (int) reference.getSize());
        processor.getStateInformation (referenceSaved);
        drainMessages();
    }

    /** Every parameter in range, then the valid state restores exactly. */
    void checkAndRestore()
    {
        checkParameters (processor);
        processor.setStateInformation (reference.getData(), (int) reference.getSize());

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        check (saved == referenceSaved, "the valid state did not restore exactly");
        drainMessages();
    }

    juce::QVRModelFolders folders { scratchFolder().getChildFile ("Presets"),
                                    scratchFolder().getChildFile ("Application") };
    NorvessaOndrelAudioProcessor processor { folders };

private:
    juce::MemoryBlock reference, referenceSaved;
};
} // namespace ondrel::fuzz
