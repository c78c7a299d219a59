#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace ondrel
{

/** A bare VST3 host for the checks that need the plug-in's own interfaces rather than JUCE's
    view of them: it loads a bundle's module, creates its component and edit controller, connects
    them as a DAW does, gives the host name it was made with, and records every restartComponent
    the plug-in sends to the host's component handler. Until its editor is opened the plug-in runs
    its own message thread, as in a host that has not shown the editor (a headless one, say); an
    open editor gets the host's run loop, which this program's message loop drives.
*/
class Vst3ComponentHost
{
public:
    /** One restartComponent the host received. */
    struct Restart
    {
        int flags = 0;
        bool duringSetComponentState = false; // the host was still inside setComponentState
        std::thread::id thread;               // the thread it came on
    };

    explicit Vst3ComponentHost (const juce::String& hostName);
    ~Vst3ComponentHost();

    /** Loads the bundle and creates, initialises and connects one instance; false with a
        one-line reason in `error` otherwise. */
    bool load (const juce::File& bundle, juce::String& error);

    /** What a host does to load one of its own presets: hands the component state to the
        component, then the same bytes to the edit controller's setComponentState. True when
        the component accepted it (JUCE's controller answers "not implemented" even though it
        takes the values). */
    bool loadComponentState (const juce::MemoryBlock& state);

    /** Shows the plug-in's editor in a window of this program and hands it the host's run loop;
        false if the plug-in would not show it. */
    bool openEditor();

    /** The component's state, as a host saves it. */
    juce::MemoryBlock getComponentState() const;

    /** The edit controller's normalised value of the parameter with this title. */
    std::optional<double> getParameter (const juce::String& title) const;

    /** Every restartComponent received so far; safe to call while the plug-in sends more. */
    std::vector<Restart> getRestarts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    Vst3ComponentHost (const Vst3ComponentHost&) = delete;
    Vst3ComponentHost& operator= (const Vst3ComponentHost&) = delete;
};

} // namespace ondrel
