#include "fuzz/ProcessorRig.h"

// A preset file as the preset bar meets it: validated, asked whether it is a factory preset,
// then loaded.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ondrel::fuzz::initialiseJuce();
    auto& rig = ondrel::fuzz::forTheWholeRun<ondrel::fuzz::ProcessorRig>();

    const auto file = ondrel::fuzz::writeInput ("Input.norvessa", data, size);
    auto& model = *rig.processor.presetModel;
    const auto valid = model.isValidPresetFile (file);
    const auto factory = model.isFactoryPreset (file);
    model.loadPreset (file, true);

    ondrel::fuzz::check (! factory || model.isValidPresetFile (file) == valid, "validation changed between calls");
    ondrel::fuzz::check (! valid || model.currentPresetFile == file, "a valid preset did not become current");
    ondrel::fuzz::drainMessages();
    rig.checkAndRestore();
    return 0;
}
