/*
 * Measures how long the preset bar takes to rebuild its menu over a large library of preset files.
 * A function-local static PresetLibrary writes the folder tree, then builds the processor and the
 * bar, once on the first benchmark run. Each timed iteration calls rebuildMenu and keeps the entry
 * count alive, so the call is not optimised away. The final count of entries is reported as the
 * presets counter.
 */
#include "framework/presets/PresetMenuComponent.h"
#include "processor/NorvessaOndrelAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
/** 10,000 user presets (20 banks of 5 sub-banks of 100) and six factory presets in a temporary
    presets folder, with a processor and a preset bar on it; made once, removed at exit.
*/
struct PresetLibrary
{
    PresetLibrary()
    {
        root.createDirectory();
        const auto presets = root.getChildFile ("Presets");
        // Every file gets the same text, the processor's current state as preset XML, so the
        // 10,006 files differ only in their paths.
        const auto text = processor->createPresetXml()->toString();

        for (int factory = 0; factory < 6; ++factory)
            write (presets.getChildFile ("Factory").getChildFile ("Factory " + juce::String (factory) + ".norvessa"), text);

        for (int bank = 0; bank < 20; ++bank)
            for (int subBank = 0; subBank < 5; ++subBank)
                for (int i = 0; i < 100; ++i)
                    write (presets.getChildFile ("User")
                               .getChildFile ("Bank " + juce::String (bank + 1))
                               .getChildFile ("Sub " + juce::String (subBank + 1))
                               .getChildFile ("Preset " + juce::String (i + 1) + ".norvessa"),
                           text);

        // The bar is made only after every file exists, so it is created over the finished tree.
        bar = std::make_unique<juce::PresetMenuComponent> (processor->presetModel.get(), processor.get());
    }

    ~PresetLibrary()
    {
        // The bar goes first because it was built on the processor's preset model and the
        // processor itself. The processor follows, and only then is the folder they both point at
        // deleted.
        bar.reset();
        processor.reset();
        root.deleteRecursively();
    }

    static void write (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out (file);
        // FileOutputStream opens an existing file at its end, so setPosition and truncate drop any
        // earlier content before writing.
        out.setPosition (0);
        out.truncate();
        out.writeText (text, false, false, nullptr);
    }

    // This is the first member, so JUCE's GUI support is set up before the processor and bar are
    // built and shut down after everything else.
    juce::ScopedJuceInitialiser_GUI juce;
    // A fresh Uuid in the name keeps each run's folder separate from any other in the temporary
    // directory.
    juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("ondrel-bench-" + juce::Uuid().toString()) };
    std::unique_ptr<NorvessaOndrelAudioProcessor> processor
        { std::make_unique<NorvessaOndrelAudioProcessor> (juce::QVRModelFolders { root.getChildFile ("Presets"), root.getChildFile ("Application") }) };
    std::unique_ptr<juce::PresetMenuComponent> bar;
};

void rebuildMenu (benchmark::State& state)
{
    // It is static, so the library is built once for all iterations and is destroyed, removing its
    // folder, when the program exits.
    static PresetLibrary library;

    for (auto _ : state)
    {
        library.bar->rebuildMenu();
        benchmark::DoNotOptimize (library.bar->menuEntries.size());
    }

    state.counters["presets"] = (double) library.bar->menuEntries.size();
}
} // namespace

BENCHMARK (rebuildMenu)->Unit (benchmark::kMillisecond)->Iterations (5);
