#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QVR
{

/** The contextual-help bubble: a text bubble that points at a control, hides itself a while
    after it was shown and fades out. Whoever shows it fills the fields directly.
*/
class BubbleMessageComponent : public juce::BubbleComponent,
                               private juce::Timer
{
public:
    explicit BubbleMessageComponent (int fadeOutLengthMs = 150);
    ~BubbleMessageComponent() override;

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

    /** Starts the 77 ms check for a click or the expiry. */
    void startExpiryTimer() { startTimer (77); }

    /** One expiry check with the given millisecond counter; the timer passes the current one. */
    void checkExpiry (juce::uint32 millisecondCounter);

    /** Whether the 32-bit millisecond counter has reached deadline, across its wrap-around. */
    static bool hasPassed (juce::int64 deadline, juce::uint32 millisecondCounter) noexcept;

    int fadeOutLength;
    int mouseClickCounter = 0;
    juce::TextLayout textLayout;
    juce::int64 expiryTime = 0;     // milliseconds of Time::getMillisecondCounter(); 0 means never
    bool deleteAfterUse = false;    // only for a bubble that nothing else owns

private:
    void timerCallback() override;
    void hide (bool fadeOut);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BubbleMessageComponent)
};

} // namespace QVR
