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

    Like a DAW, the host keeps its own view of the parameter values: what it shows and what its
    scripts read. How it keeps that view across a load of one of its presets is its model's.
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

    /** A bundle's loaded module, shared by the instances a host makes from it; the module is
        left when the last of them goes. */
    class Module;

    /** The order in which a host terminates and releases an instance's two parts; the VST3
        rules allow either. */
    enum class Teardown
    {
        controllerFirst,   // as JUCE's own hosting does
        componentFirst
    };

    /** How the host keeps its view of the values across a load of one of its presets. */
    enum class Model
    {
        /** Reads the values back whenever the plug-in says they changed. */
        plain,

        /** As Ardour 7.3: reads them back inside the load only when the controller's
            setComponentState reports success, and otherwise whenever the plug-in says they
            changed; and before any later such notification it hands the controller the values it
            set itself since it last did so, as Ardour's pending updates of its controls. */
        ardour73
    };

    explicit Vst3ComponentHost (const juce::String& hostName, Model model = Model::plain);

    /** Releases the instance controller first, unless release() already did. */
    ~Vst3ComponentHost();

    /** Loads a bundle's module once, as a host does, for several instances made on any threads;
        null with a one-line reason in `error` otherwise. */
    static std::shared_ptr<Module> loadModule (const juce::File& bundle, juce::String& error);

    /** Loads the bundle and creates, initialises and connects one instance; false with a
        one-line reason in `error` otherwise. */
    bool load (const juce::File& bundle, juce::String& error);

    /** Creates, initialises and connects one instance from a module already loaded. */
    bool load (std::shared_ptr<Module> module, juce::String& error);

    /** Creates and initialises only the instance's component, as a host that neither shows nor
        automates the plug-in may; release() then terminates and releases it alone. */
    bool loadComponent (std::shared_ptr<Module> module, juce::String& error);

    /** Disconnects the parts, then terminates and releases them in this order. */
    void release (Teardown order);

    /** What a host does to load one of its own presets: hands the component state to the
        component, then the same bytes to the edit controller's setComponentState, and keeps its
        view of the values as its model does. True when the component accepted the state. */
    bool loadComponentState (const juce::MemoryBlock& state);

    /** Where the host puts the editor. */
    enum class Embedding
    {
        /** A JUCE window of this program's own. */
        juceWindow,

        /** As Ardour 7.3 on X11: a child window of a top-level window of the host's own, which
            a window manager frames and focuses, and whose focus stays on a focus window of the
            host's (ArdourPluginWindow). */
        ardour73
    };

    /** Shows the plug-in's editor and hands it the host's run loop; false if the plug-in would
        not show it. */
    bool openEditor (Embedding embedding = Embedding::juceWindow);

    /** The X windows of the editor's top-level window and of the window that holds the editor
        (the same JUCE window without the Ardour embedding); empty while no editor is open. */
    std::optional<unsigned long> getEditorTopLevelWindow() const;
    std::optional<unsigned long> getEditorParentWindow() const;

    /** The component's state, as a host saves it. */
    juce::MemoryBlock getComponentState() const;

    /** The edit controller's normalised value of the parameter with this title. */
    std::optional<double> getParameter (const juce::String& title) const;

    /** How many parameters the edit controller lists. */
    int getNumParameters() const;

    /** Sets the parameter at `index` as the overload below does, as a host's automation does
        while the instance is not processing; nothing if there is no such parameter. */
    void setParameter (int index, double normalisedValue);

    /** Sets the parameter with this title as a host's control does: in the host's view and
        through the edit controller, which passes it on to JUCE's processor while the host is not
        processing. False if the plug-in has no parameter of that title. */
    bool setParameter (const juce::String& title, double normalised);

    /** The host's own view of the parameter with this title: what it shows, and what a script
        reads. Empty until the host has set or read back that parameter. */
    std::optional<double> getHostValue (const juce::String& title) const;

    /** Every restartComponent received so far; safe to call while the plug-in sends more. */
    std::vector<Restart> getRestarts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    Vst3ComponentHost (const Vst3ComponentHost&) = delete;
    Vst3ComponentHost& operator= (const Vst3ComponentHost&) = delete;
};

} // namespace ondrel
