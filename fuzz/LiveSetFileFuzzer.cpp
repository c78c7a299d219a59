#include "fuzz/FuzzSupport.h"
#include "processor/LiveModel.h"

// A live-set file, loaded as a state restore or the options menu does, then selected from.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ondrel::fuzz::initialiseJuce();
    const auto applicationFolder = ondrel::fuzz::scratchFolder().getChildFile ("Application");
    juce::LiveModel model ("Norvessa Ondrel", "Norvessa", "qvrliveset", applicationFolder);

    const auto file = ondrel::fuzz::writeInput ("Input.qvrliveset", data, size);
    model.loadFromFile (file);

    for (int group = -1; group <= 10; ++group)
        for (int scene = -1; scene <= 6; ++scene)
            model.selectScene (group, scene, false, false);

    // What was read must write and read back the same.
    const auto copy = ondrel::fuzz::scratchFolder().getChildFile ("Copy.qvrliveset");
    ondrel::fuzz::check (model.saveToFile (copy), "the live set could not be written");
    juce::LiveModel reader ("Norvessa Ondrel", "Norvessa", "qvrliveset", applicationFolder);
    reader.loadFromFile (copy);
    ondrel::fuzz::check (reader.toValueTree().isEquivalentTo (model.toValueTree()), "the written live set did not read back");
    return 0;
}
