#include "fuzz/BundleRig.h"
#include "tools/damage/StateDamage.h"

// A damaged component chunk, the bytes the bundle's VST3 client reads in setState, inside an
// intact host block.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ondrel::fuzz::initialiseJuce();
    auto& rig = ondrel::fuzz::forTheWholeRun<ondrel::fuzz::BundleRig>();
    const auto block = ondrel::StateDamage::hostBlockAround (juce::MemoryBlock (data, size));
    rig.restore (block.getData(), block.getSize());
    return 0;
}
