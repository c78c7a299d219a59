#include "fuzz/BundleRig.h"

// A damaged project as a DAW restores it: the whole host state block, through JUCE's VST3
// hosting into the bundle.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ondrel::fuzz::initialiseJuce();
    auto& rig = ondrel::fuzz::forTheWholeRun<ondrel::fuzz::BundleRig>();
    rig.restore (data, size);
    return 0;
}
