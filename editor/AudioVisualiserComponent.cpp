/*
 * Implements the delay-line display. On the audio thread, each block is folded into one
 * minimum/maximum range per channel, which is packed into a 64-bit atomic and stored in a ring. A
 * 33 ms timer repaints only when something shown has changed, and paint copies each ring and draws
 * it as a blurred glow under two strokes. The set of channel records is swapped by publish, which
 * hands the audio thread a new pointer and frees the old set only once no push is inside it.
 * setBufferSize and clear change the records in place and rely on no push running.
 */
#include "editor/AudioVisualiserComponent.h"

#include <cstring>
#include <thread>

namespace ondrel
{

namespace
{
    // The two floats are copied bit for bit into one word, with the end in the high half and the
    // start in the low half, so one atomic store writes both. memcpy avoids reading a float
    // through an integer pointer.
    std::uint64_t packRange (juce::Range<float> range) noexcept
    {
        std::uint32_t low = 0, high = 0;
        const auto start = range.getStart(), end = range.getEnd();
        std::memcpy (&low, &start, sizeof (low));
        std::memcpy (&high, &end, sizeof (high));
        return (static_cast<std::uint64_t> (high) << 32) | low;
    }

    juce::Range<float> unpackRange (std::uint64_t packed) noexcept
    {
        const auto low = static_cast<std::uint32_t> (packed);
        const auto high = static_cast<std::uint32_t> (packed >> 32);
        float start = 0.0f, end = 0.0f;
        std::memcpy (&start, &low, sizeof (start));
        std::memcpy (&end, &high, sizeof (end));
        return { start, end };
    }

    std::unique_ptr<std::atomic<std::uint64_t>[]> makeZeroRing (int size)
    {
        // Value-initialised atomics start at zero, the packing of the range (0, 0).
        return std::unique_ptr<std::atomic<std::uint64_t>[]> (new std::atomic<std::uint64_t>[(size_t) size]());
    }

    // The same three-tap blur, repeated, that juce::DropShadow uses: edges count as empty.
    void blurLine (juce::uint8* d, int num, int delta) noexcept
    {
        // Each pass replaces a sample by the rounded mean of itself and its two neighbours,
        // counting outside samples as zero. last keeps the left neighbour's value from before it
        // was overwritten. For example, 0, 255, 0 becomes 85, 85, 85 after one pass. The loop
        // needs at least two samples per line.
        juce::uint32 last = d[0];
        d[0] = (juce::uint8) ((d[0] + d[delta] + 1) / 3);
        d += delta;

        for (num -= 2; num > 0; --num)
        {
            const juce::uint32 current = d[0];
            d[0] = (juce::uint8) ((last + d[0] + d[delta] + 1) / 3);
            d += delta;
            last = current;
        }

        d[0] = (juce::uint8) ((last + d[0] + 1) / 3);
    }

    // All rows are blurred first, then all columns; the column pass steps by lineStride to walk
    // down one column.
    void blurMask (const juce::Image::BitmapData& mask, int repetitions) noexcept
    {
        for (int y = 0; y < mask.height; ++y)
            for (int i = 0; i < repetitions; ++i)
                blurLine (mask.getLinePointer (y), mask.width, 1);

        for (int x = 0; x < mask.width; ++x)
            for (int i = 0; i < repetitions; ++i)
                blurLine (mask.data + x, mask.height, mask.lineStride);
    }

    /** Draws what juce::DropShadow (colour, radius, { 0, 0 }).drawForPath draws, but tints the
        blurred mask into a picture instead of clipping to it: JUCE's clip to a soft mask makes
        an edge of every pixel and costs several milliseconds per frame.
    */
    void drawShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius)
    {
        // Growing the path's bounds by radius + 1 leaves room for the blur's spread. The area is
        // intersected with the clip, grown by the same amount so blur from just outside still
        // reaches in, which keeps the mask only as large as the visible part needs.
        const auto area = path.getBounds().getSmallestIntegerContainer()
                              .expanded (radius + 1)
                              .getIntersection (g.getClipBounds().expanded (radius + 1));

        // A side of two pixels or less draws nothing, which also gives every line at least three
        // samples for blurLine.
        if (area.getWidth() <= 2 || area.getHeight() <= 2)
            return;

        juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);

        {
            juce::Graphics maskGraphics (mask);
            maskGraphics.setColour (juce::Colours::white);
            // The translation moves the area's corner to the mask's origin, so mask pixels line up
            // with the area.
            maskGraphics.fillPath (path, juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
        }

        juce::Image tinted (juce::Image::ARGB, area.getWidth(), area.getHeight(), false);

        {
            const juce::Image::BitmapData maskData (mask, juce::Image::BitmapData::readWrite);
            // There are 2 * radius passes along each axis; for the glow's radius of 4, that is
            // eight passes.
            blurMask (maskData, 2 * radius);

            const juce::Image::BitmapData tintedData (tinted, juce::Image::BitmapData::writeOnly);
            const auto shade = colour.getPixelARGB();

            for (int y = 0; y < area.getHeight(); ++y)
            {
                const auto* levels = maskData.getLinePointer (y);
                auto* pixels = reinterpret_cast<juce::PixelARGB*> (tintedData.getLinePointer (y));

                for (int x = 0; x < area.getWidth(); ++x)
                {
                    // Each pixel is the colour scaled by the blurred coverage at that point, so
                    // uncovered pixels end up fully transparent and the plain image draw blends
                    // the rest.
                    pixels[x] = shade;
                    pixels[x].multiplyAlpha (levels[x]);
                }
            }
        }

        g.drawImageAt (tinted, area.getX(), area.getY());
    }

    const juce::Colour glowColour { 0x826f26ff };
    const juce::Colour lineColour { 0xff6f26ff };
    const juce::Colour coreColour { 0xfffed2fe };
} // namespace

//==============================================================================
AudioVisualiserComponent::ChannelInfo::ChannelInfo (AudioVisualiserComponent& ownerToUse, int numLevelsToUse)
    : owner (ownerToUse),
      levels (makeZeroRing (juce::jmax (0, numLevelsToUse))),
      numLevels (juce::jmax (0, numLevelsToUse))
{
}

void AudioVisualiserComponent::ChannelInfo::pushSample (float sample) noexcept
{
    pushSamples (&sample, 1);
}

void AudioVisualiserComponent::ChannelInfo::pushSamples (const float* samples, int numSamplesToPush) noexcept
{
    // Sample by sample the rule is: count subSample down; while it was 2 or more the sample only
    // widens the range, otherwise the range is stored and a new one starts from the sample with
    // subSample set to the block length. The stretches that only widen are folded in one go.
    const auto perBlock = owner.samplesPerBlock.load (std::memory_order_relaxed);
    auto remaining = numSamplesToPush;
    auto countdown = subSample.load (std::memory_order_relaxed);

    while (remaining > 0)
    {
        // widening is how many samples can join the open range before a store is due. With
        // perBlock 256, the sample that starts a range sets countdown to 256, and the next 255
        // samples widen the range, bringing countdown to 1. The sample after that stores the range
        // and starts a new one, so each entry covers 256 samples. A countdown of 0 or 1, as after
        // clear, makes the first sample store at once.
        const auto widening = juce::jmin (remaining, juce::jmax (0, countdown - 1));

        if (widening > 0)
        {
            // findMinAndMax takes the stretch's range in one pass, and the union extends the
            // running range with it.
            value = value.getUnionWith (juce::FloatVectorOperations::findMinAndMax (samples, widening));
            samples += widening;
            remaining -= widening;
            countdown -= widening;

            // The range stays open here, and the next push keeps widening it from the saved
            // countdown.
            if (remaining == 0)
                break;
        }

        storeValue();
        value = juce::Range<float> (*samples, *samples);
        // perBlock was read once at the start of this call, so a new block length first applies to
        // the range started after it was written.
        countdown = perBlock;
        ++samples;
        --remaining;
    }

    subSample.store (countdown, std::memory_order_relaxed);
}

void AudioVisualiserComponent::ChannelInfo::storeValue() noexcept
{
    // The index advances before the write, so nextSample always names the entry written last.
    auto next = nextSample.load (std::memory_order_relaxed) + 1;

    if (next >= numLevels)
        next = 0;

    // With an empty ring there is nowhere to store: the index stays 0, but the count still grows.
    if (numLevels > 0)
        levels[(size_t) next].store (packRange (value), std::memory_order_relaxed);

    // Release, so a painter that sees the new index also sees the entry behind it.
    nextSample.store (next, std::memory_order_release);
    // Only storeValue writes numStored, so a relaxed load and store is enough. The count may wrap,
    // since getShown only compares it for change.
    numStored.store (numStored.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Any out-of-range index, including every index on an empty ring, gives the empty range (0, 0).
juce::Range<float> AudioVisualiserComponent::ChannelInfo::getLevel (int index) const noexcept
{
    if (! juce::isPositiveAndBelow (index, numLevels))
        return {};

    return unpackRange (levels[(size_t) index].load (std::memory_order_relaxed));
}

// Entries keep their indices up to the smaller size, and added entries are zero. Assigning levels
// frees the old array at once, so no push may be running.
void AudioVisualiserComponent::ChannelInfo::resize (int newNumLevels)
{
    newNumLevels = juce::jmax (0, newNumLevels);
    auto resized = makeZeroRing (newNumLevels);

    for (int i = 0; i < juce::jmin (numLevels, newNumLevels); ++i)
        resized[(size_t) i].store (levels[(size_t) i].load (std::memory_order_relaxed), std::memory_order_relaxed);

    levels = std::move (resized);
    numLevels = newNumLevels;

    // A write index past the new end restarts at 0.
    if (nextSample.load (std::memory_order_relaxed) >= newNumLevels)
        nextSample.store (0, std::memory_order_relaxed);
}

// subSample 0 makes the next sample store at once. nextSample and numStored are left as they are.
void AudioVisualiserComponent::ChannelInfo::clear() noexcept
{
    for (int i = 0; i < numLevels; ++i)
        levels[(size_t) i].store (0, std::memory_order_relaxed);

    value = {};
    subSample.store (0, std::memory_order_relaxed);
}

//==============================================================================
AudioVisualiserComponent::AudioVisualiserComponent (int initialChannels)
    : channels (std::make_unique<ChannelSet>())
{
    // Not opaque, because paint draws only lines and a frame inside an inset clip, so the parent
    // shows through around them.
    setOpaque (false);
    setNumChannels (initialChannels);
    // The timer only checks getShown about 30 times a second; a repaint happens only when that
    // changed.
    startTimer (33);
}

AudioVisualiserComponent::~AudioVisualiserComponent()
{
    // publish(nullptr) takes the set away from the audio thread and waits for any push in progress
    // before the records are freed.
    stopTimer();
    publish (nullptr);
}

void AudioVisualiserComponent::setNumChannels (int n)
{
    // Each new record gets the current ring size numSamples; the old records and their entries are
    // dropped.
    auto newChannels = std::make_unique<ChannelSet>();

    for (int i = 0; i < n; ++i)
        newChannels->add (new ChannelInfo (*this, numSamples));

    publish (std::move (newChannels));
    // Bumping generation makes the next timer tick repaint even if no entry was stored.
    ++generation;
}

void AudioVisualiserComponent::publish (std::unique_ptr<ChannelSet> newChannels)
{
    publishedChannels.store (newChannels.get());

    // Sequentially consistent order: a push that counted itself in before the store above may
    // still use the old set, and one that counts in later sees the new one. The audio thread
    // never waits; only this thread does, for at most one block's push.
    while (pushesInside.load() != 0)
        std::this_thread::yield();

    // Assigning here destroys the old set, after the wait above.
    channels = std::move (newChannels);
}

void AudioVisualiserComponent::setBufferSize (int n)
{
    // A negative size is clamped to an empty ring.
    numSamples = juce::jmax (0, n);

    for (auto* channel : *channels)
        channel->resize (numSamples);

    ++generation;
}

void AudioVisualiserComponent::clear()
{
    for (auto* channel : *channels)
        channel->clear();

    ++generation;
}

void AudioVisualiserComponent::pushBuffer (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto length = buffer.getNumSamples();
    // Every record reads this length for the next range it starts, so the latest buffer's length
    // applies to all channels.
    samplesPerBlock.store (length, std::memory_order_relaxed);

    // The count goes up before the pointer is loaded; publish waits on it.
    pushesInside.fetch_add (1);

    if (auto* set = publishedChannels.load())
    {
        // Extra buffer channels are ignored and extra records get nothing, so a mono buffer feeds
        // only the first ring.
        const auto numToFeed = juce::jmin (buffer.getNumChannels(), set->size());

        for (int c = 0; c < numToFeed; ++c)
            set->getUnchecked (c)->pushSamples (buffer.getReadPointer (c), length);
    }

    pushesInside.fetch_sub (1);
}

AudioVisualiserComponent::Shown AudioVisualiserComponent::getShown() const noexcept
{
    Shown shown;
    // numStored is summed over all records, so a new entry on any channel changes the total.
    shown.generation = generation;
    shown.drawing = drawingEnabled;
    shown.frame = frameColour;

    for (auto* channel : *channels)
        shown.numStored += channel->getNumStored();

    return shown;
}

void AudioVisualiserComponent::timerCallback()
{
    // Without new entries (no audio, or the product bypassed) the picture stays as it is, and
    // the editor costs next to nothing while it waits.
    if (lastPainted != getShown())
        repaint();
}

//==============================================================================
void AudioVisualiserComponent::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // A paint of part of the display leaves the rest as it was, so only a whole one counts.
    if (g.getClipBounds().contains (getLocalBounds()))
        lastPainted = getShown();
    else
        lastPainted.reset();

    // The clip leaves a 20-pixel margin on each side, and saveState and restoreState undo it for
    // the caller.
    g.saveState();
    g.reduceClipRegion (20, 0, (int) (width - 40.0f), (int) height);

    const auto numChannels = channels->size();

    if (drawingEnabled && numChannels > 0)
    {
        // Channels share the height in equal bands from the top. With two channels on a 150-pixel
        // display, each band is 75 pixels high and shifted down 19 pixels.
        juce::Rectangle<float> remaining (0.0f, 0.0f, width, height);
        const auto bandHeight = height / (float) numChannels;
        const auto shift = 38.0f / (float) numChannels;

        for (auto* channel : *channels)
        {
            const auto band = remaining.removeFromTop (bandHeight);
            const auto numLevels = channel->getNumLevels();
            // Acquire pairs with the release in storeValue, so the entries up to this index are
            // visible to the copy below.
            const auto next = channel->nextSample.load (std::memory_order_acquire);

            // paintedLevels is reused across paints, so resize allocates only when a ring is
            // larger than any copied before.
            paintedLevels.resize ((size_t) numLevels);

            for (int i = 0; i < numLevels; ++i)
                paintedLevels[(size_t) i] = channel->getLevel (i);

            paintChannel (g, band.translated (0.0f, shift), paintedLevels.data(), numLevels, next);
        }
    }

    if (! frameColour.isTransparent())
    {
        g.setColour (frameColour);
        g.drawRoundedRectangle (21.0f, 1.0f, width - 42.0f, height - 2.0f, 4.0f, 2.0f);
    }

    g.restoreState();
}

void AudioVisualiserComponent::paintChannel (juce::Graphics& g, juce::Rectangle<float> area,
                                             const juce::Range<float>* levelsToDraw, int numLevels, int nextSample)
{
    // An empty ring draws nothing.
    if (numLevels <= 0)
        return;

    juce::Path path;
    path.preallocateSpace (4 * numLevels + 8);

    for (int i = 0; i < numLevels; ++i)
    {
        // Only the maximum of each entry is drawn. It is negated so that larger values sit higher
        // once the transform below maps -1 to the top.
        const auto maximum = levelsToDraw[(nextSample + i) % numLevels].getEnd();

        if (i == 0)
            path.startNewSubPath (0.0f, -maximum);
        else
            path.lineTo ((float) i, -maximum);
    }

    // Maps path units onto the band: x from 0 to numLevels spans left to right, y of -1 is the top
    // and +1 the bottom. With 128 entries across 290 pixels, each step is about 2.27 pixels.
    path.applyTransform (juce::AffineTransform::fromTargetPoints (0.0f, -1.0f, area.getX(), area.getY(),
                                                                 0.0f, 1.0f, area.getX(), area.getBottom(),
                                                                 (float) numLevels, -1.0f, area.getRight(), area.getY()));

    // The glow is the outline of a 3.6-pixel stroke, blurred with radius 4. Over it go the line
    // colour at 2 pixels, then the pale core at 1.6 pixels.
    const juce::PathStrokeType glowStroke (3.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    juce::Path glow;
    glowStroke.createStrokedPath (glow, path);
    drawShadow (g, glow, glowColour, 4);

    g.setColour (lineColour);
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (coreColour);
    g.strokePath (path, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace ondrel
