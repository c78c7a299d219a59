#include "fuzz/FuzzSupport.h"
#include "processor/QVRMidiMappingsModel.h"

// A MIDI-mapping file, loaded as the options menu does and reloaded as a state restore does.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ondrel::fuzz::initialiseJuce();
    struct Model : juce::QVRMidiMappingsModel
    {
        Model() : QVRMidiMappingsModel ("Norvessa Ondrel", "Norvessa", "qvrmidi",
                                        ondrel::fuzz::scratchFolder().getChildFile ("Application")) {}
    };
    auto& model = ondrel::fuzz::forTheWholeRun<Model>();

    const auto file = ondrel::fuzz::writeInput ("Input.qvrmidi", data, size);
    model.replaceFromValueTree ({});
    model.reloadFromFile (file);
    const auto numMappings = model.getNumMappings();
    model.loadFromFile (file);
    ondrel::fuzz::check (model.getNumMappings() == 2 * numMappings, "loading again did not append the same mappings");

    // What was read must write and read back the same.
    const auto copy = ondrel::fuzz::scratchFolder().getChildFile ("Copy.qvrmidi");
    ondrel::fuzz::check (model.saveToFile (copy), "the mappings could not be written");
    model.reloadFromFile (copy);
    ondrel::fuzz::check (model.getNumMappings() == 2 * numMappings, "the written mappings did not read back");

    ondrel::fuzz::drainMessages();
    model.reclaimReplacedLists();
    return 0;
}
