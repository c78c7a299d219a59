#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ondrel
{

/** The delay-line display: folds each pushed block into one minimum/maximum entry per channel
    in a ring, and repaints itself every 33 ms as one glowing line per channel.

    pushBuffer runs on the audio thread and never allocates, locks or waits; everything else runs
    on the message thread. setBufferSize and clear are for set-up, before any audio is pushed.
*/
class AudioVisualiserComponent : public juce::Component,
                                 private juce::Timer
{
public:
    /** One displayed channel: its ring of block ranges and the range being accumulated. */
    class ChannelInfo
    {
    public:
        ChannelInfo (AudioVisualiserComponent& owner, int numLevels);

        /** Audio thread. Folds one sample: the first sample of each block stores the range of the
            block before it and starts a new range.
        */
        void pushSample (float sample) noexcept;

        /** Audio thread. Folds a run of samples exactly as pushSample would one by one, taking the
            minimum and maximum of each stretch at once.
        */
        void pushSamples (const float* samples, int numSamplesToPush) noexcept;

        /** Any thread: one ring entry (start = minimum, end = maximum). */
        juce::Range<float> getLevel (int index) const noexcept;
        int getNumLevels() const noexcept { return numLevels; }
        int getNextSample() const noexcept { return nextSample.load (std::memory_order_relaxed); }
        int getSubSample() const noexcept { return subSample.load (std::memory_order_relaxed); }
        /** How many entries the ring has taken since the record was made. */
        std::uint32_t getNumStored() const noexcept { return numStored.load (std::memory_order_relaxed); }

    private:
        friend class AudioVisualiserComponent;

        void storeValue() noexcept;
        void resize (int newNumLevels);
        void clear() noexcept;

        AudioVisualiserComponent& owner;
        // Minimum and maximum packed into one word, so the painter never sees half an entry.
        std::unique_ptr<std::atomic<std::uint64_t>[]> levels;
        int numLevels = 0;
        juce::Range<float> value;           // audio thread
        std::atomic<int> nextSample { 0 };  // written by the audio thread
        std::atomic<int> subSample { 0 };   // written by the audio thread
        std::atomic<std::uint32_t> numStored { 0 }; // written by the audio thread

        JUCE_DECLARE_NON_COPYABLE (ChannelInfo)
    };

    explicit AudioVisualiserComponent (int initialChannels);
    ~AudioVisualiserComponent() override;

    /** Replaces every record by n new empty ones. A push in progress finishes on the old set,
        which is freed only once no push is inside it.
    */
    void setNumChannels (int n);

    /** Set-up only: the number of entries in each ring. */
    void setBufferSize (int n);

    /** Set-up only: empties every ring and the range being accumulated. */
    void clear();

    /** Audio thread: one entry per channel for each block. */
    void pushBuffer (const juce::AudioBuffer<float>& buffer) noexcept;

    int getNumChannels() const noexcept { return channels->size(); }
    const ChannelInfo* getChannel (int index) const noexcept { return (*channels)[index]; }
    int getNumSamples() const noexcept { return numSamples; }
    /** Audio thread (or once the pushes have finished). */
    int getSamplesPerBlock() const noexcept { return samplesPerBlock.load (std::memory_order_relaxed); }

    void paint (juce::Graphics&) override;

    /** Draws one channel's ring, oldest entry at the left. */
    virtual void paintChannel (juce::Graphics&, juce::Rectangle<float> area,
                               const juce::Range<float>* levels, int numLevels, int nextSample);

    juce::Colour backgroundColour { juce::Colours::black };  // kept, never drawn
    juce::Colour frameColour { 0x00000000 };
    bool drawingEnabled = true;

private:
    using ChannelSet = juce::OwnedArray<ChannelInfo>;

    /** What a paint depends on besides the size: when none of it changed, a repaint would
        draw the same pixels again.
    */
    struct Shown
    {
        std::uint32_t generation = 0, numStored = 0;
        bool drawing = true;
        juce::Colour frame;

        bool operator== (const Shown& other) const noexcept
        {
            return generation == other.generation && numStored == other.numStored
                && drawing == other.drawing && frame == other.frame;
        }

        bool operator!= (const Shown& other) const noexcept { return ! operator== (other); }
    };

    Shown getShown() const noexcept;
    void timerCallback() override;
    void publish (std::unique_ptr<ChannelSet> newChannels);

    std::unique_ptr<ChannelSet> channels;            // message thread
    std::atomic<ChannelSet*> publishedChannels { nullptr };
    std::atomic<int> pushesInside { 0 };
    int numSamples = 1024;
    std::atomic<int> samplesPerBlock { 256 };        // written by the audio thread
    std::vector<juce::Range<float>> paintedLevels;   // message thread: a copy of one ring per paint
    std::uint32_t generation = 0;                    // message thread: counts changes of the records
    std::optional<Shown> lastPainted;                // message thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioVisualiserComponent)
};

} // namespace ondrel
