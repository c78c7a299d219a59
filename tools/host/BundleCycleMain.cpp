// ondrel-bundle-cycle [bundle]: what a host does when a musician opens the plug-in's window,
// closes it and removes the plug-in. Loads the bundle (the built one by default), shows the
// editor, closes it and releases the instance, which, being the last, shuts the bundle's JUCE
// down on this thread. Everything the bundle logs on the way goes to this program's output;
// it prints "released" and exits 0 when it got through.

#include "tests/common/MessagePump.h"
#include "tools/host/BundleHost.h"
#include "tools/host/HostXErrors.h"

#include <iostream>

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ondrel::ignoreXErrorsAsAHostDoes();

    const auto bundle = argc > 1 ? juce::File (juce::String (argv[1])) : ondrel::getBuiltBundle();
    ondrel::BundleHost host;
    juce::String error;
    auto instance = host.load (bundle, 44100.0, 512, error);

    if (instance == nullptr)
    {
        std::cerr << error << std::endl;
        return 1;
    }

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

        if (editor == nullptr)
        {
            std::cerr << "the plug-in made no editor" << std::endl;
            return 1;
        }

        editor->addToDesktop (0);
        editor->setVisible (true);

        if (! pumpMessagesUntil ([&editor] { return editor->isShowing(); }) || ! pumpPostedMessages (1))
        {
            std::cerr << "the editor did not come on screen" << std::endl;
            return 1;
        }
    }

    if (! pumpPostedMessages (1))
        return 1;

    instance.reset();
    std::cout << "released" << std::endl;
    return 0;
}
