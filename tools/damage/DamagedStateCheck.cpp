/*
 * Restores damaged state into a hosted plug-in and checks what it is left with. The constructor
 * records two states with random parameter values: an earlier one and a valid one, from whose host
 * block the component chunk is taken. run builds input n from the seed and n, and for each input
 * restores the earlier state, then the damaged one, then counts changes and checks parameters and
 * one processed block. Finally it restores the valid state and requires its values back exactly.
 * Every restore is followed by running the messages it posted.
 */
#include "tools/damage/DamagedStateCheck.h"

#include <cmath>

namespace juce
{
// JUCE's own Linux message-queue step: runs what a restore posted, as a host's loop would.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace ondrel
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** The seed of input n: mixed (splitmix64), because JUCE's generator gives near seeds near first values. */
juce::int64 seedOfInput (juce::int64 runSeed, int index)
{
    // The index is added before mixing, so neighbouring indices still give unrelated seeds.
    auto z = (juce::uint64) runSeed * 0x9e3779b97f4a7c15ull + (juce::uint64) index;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return (juce::int64) (z ^ (z >> 31));
}

void runPostedMessages()
{
    // Passing true makes the call return false once nothing is pending, which ends the loop.
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}
} // namespace

DamagedStateCheck::DamagedStateCheck (juce::AudioPluginInstance& pluginToCheck)
    : plugin (pluginToCheck)
{
    // Earlier must come first so that the plug-in ends the constructor in the valid state.
    earlier = stateWithRandomValues (29);
    valid = stateWithRandomValues (17);
    // Empty when no chunk is found; run then refuses to start.
    validComponentChunk = StateDamage::componentChunkOf (valid.hostBlock).value_or (juce::MemoryBlock());

    plugin.prepareToPlay (sampleRate, blockSize);
    // Always at least one channel, so the buffer is never empty.
    audio.setSize (std::max (1, std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels())), blockSize);
}

DamagedStateCheck::SavedState DamagedStateCheck::stateWithRandomValues (juce::int64 seed)
{
    juce::Random random (seed);

    // On/off parameters get 0 or 1, the values the plug-in reports back for them.
    for (auto* parameter : plugin.getParameters())
        if (parameter != plugin.getBypassParameter())
            parameter->setValueNotifyingHost (parameter->isDiscrete() ? (float) random.nextInt (2) : random.nextFloat());

    SavedState state;
    plugin.getStateInformation (state.hostBlock);
    // The values are read only after a real restore, so they are what a restore reports and can
    // later be compared exactly.
    restore (state.hostBlock);
    state.values = parameterValues();
    return state;
}

DamagedStateCheck::Result DamagedStateCheck::restoreDamagedComponentChunks (int count, juce::int64 seed)
{
    return run (count, seed, [this] (juce::Random& random)
    {
        auto damaged = StateDamage::componentChunk (validComponentChunk, random);
        damaged.data = StateDamage::hostBlockAround (damaged.data);
        return damaged;
    });
}

DamagedStateCheck::Result DamagedStateCheck::restoreDamagedHostBlocks (int count, juce::int64 seed)
{
    return run (count, seed, [this] (juce::Random& random) { return StateDamage::hostBlock (valid.hostBlock, random); });
}

DamagedStateCheck::Result DamagedStateCheck::run (int count, juce::int64 seed, const Damage& damage)
{
    Result result;

    if (validComponentChunk.isEmpty())
    {
        result.failures.add ("the plug-in's own state holds no component chunk");
        return result;
    }

    for (int index = 0; index < count; ++index)
    {
        juce::Random random (seedOfInput (seed, index));
        restore (index, damage (random), result);
    }

    return result;
}

void DamagedStateCheck::restore (int index, const StateDamage::Damaged& input, Result& result)
{
    if (beforeEachInput)
        beforeEachInput (index, input);

    // From another state, so that what the damaged input changed shows.
    restore (earlier.hostBlock);
    restore (input.data);

    // Creates an empty count the first time a kind appears.
    auto& kind = result.byKind[input.kind];
    ++result.all.inputs;
    ++kind.inputs;

    // Any difference from the earlier values means the damaged input was taken, at least in part.
    if (parameterValues() != earlier.values)
    {
        ++result.all.changedParameters;
        ++kind.changedParameters;
    }

    auto problem = problemAfterRestoring();
    // The valid state is restored even after a failure, so the next input starts from a known
    // state.
    restore (valid.hostBlock);

    if (problem.isEmpty() && parameterValues() != valid.values)
        problem = "the valid state did not restore exactly afterwards";

    if (problem.isNotEmpty())
        result.failures.add ("input " + juce::String (index) + " (" + input.kind + "): " + problem);
}

void DamagedStateCheck::restore (const juce::MemoryBlock& hostBlock)
{
    plugin.setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
    runPostedMessages();
}

juce::String DamagedStateCheck::problemAfterRestoring()
{
    for (auto* parameter : plugin.getParameters())
    {
        const auto value = parameter->getValue();

        // Parameter values are normalised and must lie from 0 to 1.
        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            return parameter->getName (100) + " is " + juce::String (value);
    }

    // A quiet sine, as a project's audio would arrive after the restore.
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (channel, i, 0.25f * std::sin (0.05f * (float) i));

    plugin.processBlock (audio, midi);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (channel, i)))
                return "the audio is not finite";

    return {};
}

std::vector<float> DamagedStateCheck::parameterValues() const
{
    std::vector<float> values;

    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

} // namespace ondrel
