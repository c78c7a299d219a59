#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace juce
{
// JUCE's own Linux message-queue step (see tests/common/MessagePump.h).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace ondrel::fuzz
{
/** Stops the run with a message, so libFuzzer records the input that broke a promise. */
[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

/** An object made on first use and never destroyed: libFuzzer ends with exit(), and JUCE's
    shutdown inside static destruction would run after the statics it needs are gone.
*/
template <typename Type>
Type& forTheWholeRun()
{
    static auto* object = new Type();
    return *object;
}

/** JUCE's message thread, for the whole run, on the thread that runs the inputs. */
inline void initialiseJuce()
{
    forTheWholeRun<juce::ScopedJuceInitialiser_GUI>();
}

/** Runs whatever the last input posted, so nothing piles up between inputs. */
inline void drainMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

/** Every parameter's value is finite and inside its normalised range. */
inline void checkParameters (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        check (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "a parameter left its range");
    }
}

inline std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

/** A folder of its own under the temporary folder for the run, removed at exit, so a run
    never touches the user's real folders.
*/
inline const juce::File& scratchFolder()
{
    struct Folder
    {
        Folder() { check (file.createDirectory().wasOk(), "no scratch folder"); }
        ~Folder() { file.deleteRecursively(); }

        // In memory where there is such a folder: JUCE syncs every file it writes, and on a
        // disk that would make the writing models the slowest part of a run.
        const juce::File file = (juce::File ("/dev/shm").isDirectory() ? juce::File ("/dev/shm")
                                                                      : juce::File::getSpecialLocation (juce::File::tempDirectory))
                                    .getChildFile ("ondrel-fuzz-" + juce::Uuid().toString());
    };

    static const Folder folder;
    return folder.file;
}

/** Writes an input to a file of the scratch folder, byte for byte. */
inline juce::File writeInput (const juce::String& name, const uint8_t* data, size_t size)
{
    const auto file = scratchFolder().getChildFile (name);
    check (file.replaceWithData (data, size), "the input could not be written");
    return file;
}
} // namespace ondrel::fuzz
