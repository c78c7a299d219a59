#pragma once

#include "tools/damage/StateDamage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <string>

namespace ondrel
{

/** Restores damaged copies of a plug-in's own saved state into it, as a DAW restores a damaged
    project, and checks after each one that every parameter is finite and inside its range, that
    a block of audio comes out finite, and that the valid state still restores exactly.

    Input n of a run is made from the seed and n alone, so any one input can be made again.
*/
class DamagedStateCheck
{
public:
    /** Gives every parameter a value away from its default and keeps that state as the valid one;
        before each input the plug-in is put in an earlier state, with other values.
    */
    explicit DamagedStateCheck (juce::AudioPluginInstance& plugin);

    struct Result
    {
        struct Count
        {
            int inputs = 0;
            int changedParameters = 0; // from the earlier state; the rest were refused
        };

        Count all;
        std::map<std::string, Count> byKind;
        juce::StringArray failures;
    };

    /** Called before each input is restored, so a crash can say which input it was. */
    std::function<void (int index, const StateDamage::Damaged&)> beforeEachInput;

    /** Damaged component chunks, each inside an intact host block. */
    Result restoreDamagedComponentChunks (int count, juce::int64 seed);

    /** Damaged whole host blocks. */
    Result restoreDamagedHostBlocks (int count, juce::int64 seed);

private:
    using Damage = std::function<StateDamage::Damaged (juce::Random&)>;

    Result run (int count, juce::int64 seed, const Damage& damage);
    struct SavedState
    {
        juce::MemoryBlock hostBlock;
        std::vector<float> values;
    };

    SavedState stateWithRandomValues (juce::int64 seed);
    void restore (int index, const StateDamage::Damaged& input, Result& result);
    void restore (const juce::MemoryBlock& hostBlock);
    juce::String problemAfterRestoring();
    std::vector<float> parameterValues() const;

    juce::AudioPluginInstance& plugin;
    SavedState earlier, valid;
    juce::MemoryBlock validComponentChunk;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};

} // namespace ondrel
