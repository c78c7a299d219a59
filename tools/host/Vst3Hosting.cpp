// JUCE's VST3 hosting, built from juce_audio_processors with JUCE_PLUGINHOST_VST3 for the hosting
// programs only. The switches below are the ones juce_audio_processors.cpp sets before it builds
// the same code, so it sees the native and X11 headers it expects.
#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/utsname.h>
#undef KeyPress

namespace juce
{

// The hosting code runs some calls on the message thread through this helper of
// juce_audio_processors.cpp, which is private to that file.
template <typename Callback>
void callOnMessageThread (Callback&& callback)
{
    if (MessageManager::getInstance()->existsAndIsLockedByCurrentThread())
    {
        callback();
        return;
    }

    WaitableEvent completionEvent;

    MessageManager::callAsync ([&callback, &completionEvent]
                               {
                                   callback();
                                   completionEvent.signal();
                               });

    completionEvent.wait();
}

} // namespace juce

#include <juce_audio_processors/utilities/juce_FlagCache.h>
#include <juce_audio_processors/format_types/juce_VST3PluginFormat.cpp>

#include "tools/host/Vst3Hosting.h"

namespace ondrel
{

std::unique_ptr<juce::AudioPluginFormat> createVst3PluginFormat()
{
    return std::make_unique<juce::VST3PluginFormat>();
}

} // namespace ondrel
