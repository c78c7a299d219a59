#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ondrel
{

/** Opens a built bundle's editor the way a host does, at one of its sizes, and reads the
    window's pixels from the X server. The size is chosen through the user's editor settings
    file, so the caller points HOME at a folder of its own first.
*/
class EditorScreenshot
{
public:
    struct Result
    {
        juce::Image image;               // null on failure
        juce::Point<int> windowSize;     // as the X server had it
        juce::String error;
    };

    /** Writes `sizeId` into the settings file, opens the editor as a user first sees it, with
        the start-up preset loaded (and Bypass on when `bypassed`), with the pointer away from
        the window, feeds it a fixed
        test signal for a fixed number of blocks so the display shows the same line on every run,
        waits until the picture stops changing and captures it; then closes the editor, which
        writes the settings again.
    */
    static Result capture (const juce::File& bundle, int sizeId, bool bypassed = false);

    /** The blocks of the fixed test signal: enough to fill the display's 128 entries. */
    static constexpr int numSignalBlocks = 160;
    static constexpr int signalBlockSize = 512;

    /** This source tree's copy of the start-up preset, whose values the pictures show. */
    static juce::File getStartupPresetSource();

    /** The editor settings file of the user whose HOME is in force. */
    static juce::File getSettingsFile();

    /** The window area of the preset name, which depends on the installed presets. */
    static juce::Rectangle<int> getPresetNameArea (juce::Point<int> windowSize);

    /** The file name of the picture of one size in docs/. */
    static juce::String getPictureName (int sizeId, bool bypassed = false);
};

} // namespace ondrel
