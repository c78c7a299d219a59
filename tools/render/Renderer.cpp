/*
 * Gives a hosted plug-in its buses, rate and block size, then pushes an input buffer through it
 * block by block. Each block's result is copied into one output buffer as long as the input.
 * render reads the channel counts from the layout that prepare set.
 */
#include "tools/render/Renderer.h"

namespace ondrel
{

bool Renderer::prepare (juce::AudioPluginInstance& instance, int numInputChannels, double sampleRate, int blockSize,
                        juce::String& error)
{
    juce::AudioProcessor::BusesLayout layout;
    // One channel gives a mono set and two give stereo.
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputChannels));
    layout.outputBuses.add (juce::AudioChannelSet::stereo());

    if (! instance.setBusesLayout (layout))
    {
        error = "the plug-in does not accept " + juce::String (numInputChannels) + " input channel(s) with a stereo output";
        return false;
    }

    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.setNonRealtime (true);
    instance.prepareToPlay (sampleRate, blockSize);
    return true;
}

juce::AudioBuffer<float> Renderer::render (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                           int blockSize, const std::function<void (int)>& onProgress)
{
    const auto numInputs = instance.getTotalNumInputChannels();
    const auto numOutputs = instance.getTotalNumOutputChannels();
    const auto length = input.getNumSamples();

    juce::AudioBuffer<float> output (numOutputs, length);
    // The plug-in processes in place: it reads its inputs from this buffer and writes its outputs
    // back into it. So the buffer needs the larger of the two channel counts.
    juce::AudioBuffer<float> block (juce::jmax (numInputs, numOutputs), blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, length - start);
        // Keeps the allocation when the last block is shorter. For example, 1000 frames at 512
        // runs as blocks of 512 and 488.
        block.setSize (block.getNumChannels(), n, false, false, true);
        block.clear();

        for (int channel = 0; channel < numInputs; ++channel)
            block.copyFrom (channel, 0, input, juce::jmin (channel, input.getNumChannels() - 1), start, n);

        instance.processBlock (block, midi);
        // No MIDI is sent. Clearing drops any events the plug-in wrote, so they are not fed back
        // into the next block.
        midi.clear();

        for (int channel = 0; channel < numOutputs; ++channel)
            output.copyFrom (channel, start, block, channel, 0, n);

        onProgress (start + n);
    }

    return output;
}

} // namespace ondrel
