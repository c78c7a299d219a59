#include "tools/screenshot/EditorScreenshot.h"

#include "tools/host/BundleHost.h"
#include "tools/screenshot/WindowCapture.h"

namespace juce
{
// JUCE's own Linux message-queue step; the public dispatch loop is compiled out without modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace ondrel
{
namespace
{
void pumpMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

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

bool writeSettings (int sizeId)
{
    const auto file = EditorScreenshot::getSettingsFile();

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

juce::Rectangle<int> EditorScreenshot::getPresetNameArea (juce::Point<int> windowSize)
{
    // The name label lies at (10, 0, 220, 40) in the 300 × 40 bar at (200, 15) of the 700-unit panel.
    const auto scale = (float) windowSize.x / 700.0f;
    return juce::Rectangle<float> (210.0f, 15.0f, 220.0f, 40.0f).transformedBy (juce::AffineTransform::scale (scale))
        .getSmallestIntegerContainer();
}

juce::String EditorScreenshot::getPictureName (int sizeId)
{
    static const char* const names[] = { "small", "medium", "large" };
    return juce::String ("editor-") + names[juce::jlimit (1, 3, sizeId) - 1] + ".png";
}

EditorScreenshot::Result EditorScreenshot::capture (const juce::File& bundle, int sizeId)
{
    Result result;

    if (! writeSettings (sizeId))
    {
        result.error = "cannot write " + getSettingsFile().getFullPathName();
        return result;
    }

    WindowCapture::tolerateXErrors();

    BundleHost host;
    auto instance = host.load (bundle, 44100.0, 512, result.error);

    if (instance == nullptr)
        return result;

    for (auto* parameter : instance->getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

    if (editor == nullptr)
    {
        result.error = "the plug-in has no editor";
        return result;
    }

    WindowCapture::movePointerAway();
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    editor->addToDesktop (0);

    // The editor has painted fully once two captures in a row are the same.
    juce::Image previous;
    const auto deadline = juce::Time::getMillisecondCounter() + 15000;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        pumpMessagesFor (250);
        auto current = WindowCapture::grab (*editor);

        if (samePixels (previous, current))
            break;

        previous = std::move (current);
    }

    result.image = previous;
    result.windowSize = WindowCapture::getWindowSize (*editor);

    if (result.image.isNull())
        result.error = "the editor's window could not be read";

    editor.reset();
    pumpMessagesFor (100);
    return result;
}

} // namespace ondrel
