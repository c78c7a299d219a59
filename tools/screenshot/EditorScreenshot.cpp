/*
 * Produces one editor screenshot from start to finish. It writes a settings file choosing the
 * editor size, loads the bundle through BundleHost, and applies the start-up preset from the
 * source tree and the Bypass value. It then puts the editor on the desktop, feeds it a
 * deterministic signal, and grabs the window until two grabs in a row match. The settings file is
 * written before the bundle is loaded, because the editor size is taken from it.
 */
#include "tools/screenshot/EditorScreenshot.h"

#include "tools/host/BundleHost.h"
#include "processor/NorvessaOndrelAudioProcessor.h"
#include "tools/host/HostXErrors.h"
#include "tools/render/PresetState.h"
#include "tools/screenshot/WindowCapture.h"

#include <cmath>

namespace juce
{
// JUCE's own Linux message-queue step; the public dispatch loop is compiled out without modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace ondrel
{
namespace
{
// Runs the message queue for a wall-clock interval, so the editor's timers and repaints are
// delivered during the wait. It sleeps a millisecond whenever the queue is empty instead of
// spinning.
void pumpMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// A null image or a difference in size counts as different. Because of this, the first pass of the
// capture loop, which has no previous image yet, never ends the loop.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.isNull() || b.isNull() || a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (first.getPixelColour (x, y) != second.getPixelColour (x, y))
                return false;

    return true;
}

/** A fixed chord with a slow swell, the same on every run, so the display's line is too. */
void feedTestSignal (juce::AudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, EditorScreenshot::signalBlockSize);
    juce::MidiBuffer midi;
    const double rate = 44100.0;
    const double frequencies[] = { 220.0, 277.18, 329.63 };

    for (int block = 0; block < EditorScreenshot::numSignalBlocks; ++block)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Time runs on across blocks, so the sines stay continuous. The 0.7 Hz swell over 160
            // blocks of 512 samples (about 1.86 s at 44.1 kHz) covers about 1.3 cycles.
            const auto t = (double) (block * buffer.getNumSamples() + i) / rate;
            const auto swell = 0.5 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.7 * t);
            double sample = 0.0;

            for (const auto f : frequencies)
                sample += std::sin (2.0 * juce::MathConstants<double>::pi * f * t);

            buffer.setSample (0, i, (float) (0.2 * swell * sample));
            buffer.setSample (1, i, (float) (0.2 * swell * sample));
        }

        processor.processBlock (buffer, midi);
    }
}

/** The start-up preset's values, from this source tree's copy so the pictures never depend on
    what is installed; it is recorded under its installed path, where the preset bar finds its
    name once the install command has put it there.
*/
bool loadStartupPreset (juce::AudioPluginInstance& instance, juce::String& error)
{
    const auto name = juce::String (NorvessaOndrelAudioProcessor::startupPresetName);
    const auto preset = PresetState::read (EditorScreenshot::getStartupPresetSource(), error);

    return preset != nullptr
           && PresetState::apply (instance, *preset,
                                  PresetState::getInstalledPresetsFolder().getChildFile ("Factory").getChildFile (name), error);
}

bool writeSettings (int sizeId)
{
    const auto file = EditorScreenshot::getSettingsFile();

    // createDirectory also succeeds when the folder already exists, so a second capture in the
    // same home does not fail here.
    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement settings ("settings");
    settings.createNewChildElement ("gui")->setAttribute ("size", sizeId);
    return settings.writeTo (file);
}
} // namespace

juce::File EditorScreenshot::getSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support")
        .getChildFile ("Norvessa")
        .getChildFile ("Norvessa Ondrel")
        .getChildFile ("plugin.settings");
}

juce::File EditorScreenshot::getStartupPresetSource()
{
    return juce::File (ONDREL_SOURCE_DIR).getChildFile ("presets/Factory").getChildFile (
        NorvessaOndrelAudioProcessor::startupPresetName);
}

juce::Rectangle<int> EditorScreenshot::getPresetNameArea (juce::Point<int> windowSize)
{
    // The name label lies at (10, 3, 210, 34) in the 300 × 40 bar at (200, 15) of the 700-unit panel.
    const auto scale = (float) windowSize.x / 700.0f;
    // The bar's offset plus the label's offset gives (210, 18). Everything is scaled by window
    // width / 700, so a 1050-pixel window maps the label to (315, 27, 315, 51).
    return juce::Rectangle<float> (210.0f, 18.0f, 210.0f, 34.0f).transformedBy (juce::AffineTransform::scale (scale))
        .getSmallestIntegerContainer();
}

juce::String EditorScreenshot::getPictureName (int sizeId, bool bypassed)
{
    static const char* const names[] = { "small", "medium", "large" };
    // Size ids outside 1 to 3 are clamped, so 0 names the small picture and 5 the large one. For
    // example, (3, true) gives editor-large-bypassed.png.
    return juce::String ("editor-") + names[juce::jlimit (1, 3, sizeId) - 1] + (bypassed ? "-bypassed" : "") + ".png";
}

EditorScreenshot::Result EditorScreenshot::capture (const juce::File& bundle, int sizeId, bool bypassed)
{
    Result result;

    if (! writeSettings (sizeId))
    {
        result.error = "cannot write " + getSettingsFile().getFullPathName();
        return result;
    }

    ignoreXErrorsAsAHostDoes();

    BundleHost host;
    auto instance = host.load (bundle, 44100.0, 512, result.error);

    if (instance == nullptr)
        return result;

    if (! loadStartupPreset (*instance, result.error))
        return result;

    // Bypass is found by its name, not by index. If no parameter has that name, the bypassed flag
    // has no effect.
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (100) == "Bypass")
            parameter->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

    if (editor == nullptr)
    {
        result.error = "the plug-in has no editor";
        return result;
    }

    // The pointer is moved before the window appears, so no hover state ends up in the picture.
    WindowCapture::movePointerAway();
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    editor->addToDesktop (0);
    pumpMessagesFor (100);
    instance->prepareToPlay (44100.0, signalBlockSize);
    feedTestSignal (*instance);

    // The editor has painted fully once two captures in a row are the same.
    juce::Image previous;
    // The loop gives up after 15 seconds. Grabs are at least 250 ms apart, so at most about 60
    // rounds run.
    const auto deadline = juce::Time::getMillisecondCounter() + 15000;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        pumpMessagesFor (250);
        auto current = WindowCapture::grab (*editor);

        if (samePixels (previous, current))
            break;

        previous = std::move (current);
    }

    // After a match, previous is the latest grab. After a timeout, it is the last grab taken,
    // which may still have been changing, and it is null if that grab failed.
    result.image = previous;
    result.windowSize = WindowCapture::getWindowSize (*editor);

    if (result.image.isNull())
        result.error = "the editor's window could not be read";

    // The editor is deleted while the host and instance still exist. Messages are then pumped so
    // its window teardown runs before both are destroyed on return.
    editor.reset();
    pumpMessagesFor (100);
    return result;
}

} // namespace ondrel
