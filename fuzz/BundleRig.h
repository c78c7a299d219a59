#pragma once

#include "fuzz/FuzzSupport.h"
#include "tools/host/BundleHost.h"

namespace ondrel::fuzz
{
/** The built bundle loaded once through JUCE's VST3 hosting, as a DAW loads it, with a valid
    host state block (every parameter away from its default) that must restore exactly after
    any input.
*/
class BundleRig
{
public:
    BundleRig()
    {
        juce::String error;
        instance = host.load (getBuiltBundle(), 48000.0, 512, error);

        if (instance == nullptr)
            fail (error.toRawUTF8());

        juce::Random random (17);

        // On/off parameters get 0 or 1, the values the plug-in reports back for them.
        for (auto* parameter : instance->getParameters())
            if (parameter != instance->getBypassParameter())
                parameter->setValueNotifyingHost (parameter->isDiscrete() ? (float) random.nextInt (2) : random.nextFloat());

        instance->getStateInformation (reference);
        instance->setStateInformation (reference.getData(), (int) reference.getSize());
        referenceValues = parameterValues (*instance);
    }

    /** Restores a host block as a DAW restores a project, then checks the parameters and that
        the valid block still restores exactly.
    */
    void restore (const void* data, size_t size)
    {
        if (size > (size_t) std::numeric_limits<int>::max())
            return;

        instance->setStateInformation (data, (int) size);
        drainMessages();
        checkParameters (*instance);

        instance->setStateInformation (reference.getData(), (int) reference.getSize());
        check (parameterValues (*instance) == referenceValues, "the valid state did not restore exactly");
    }

private:
    BundleHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MemoryBlock reference;
    std::vector<float> referenceValues;
};
} // namespace ondrel::fuzz
