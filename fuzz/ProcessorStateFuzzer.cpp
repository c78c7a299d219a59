#include "fuzz/ProcessorRig.h"

// A host's state block handed straight to the processor, as JUCE's client does with what is
// left of a chunk once its own trailer is taken off.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ondrel::fuzz::initialiseJuce();
    auto& rig = ondrel::fuzz::forTheWholeRun<ondrel::fuzz::ProcessorRig>();

    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    rig.processor.setStateInformation (data, (int) size);
    ondrel::fuzz::drainMessages();
    rig.checkAndRestore();
    return 0;
}
