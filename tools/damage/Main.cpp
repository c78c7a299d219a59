// ondrel-damage: restores damaged copies of the bundle's own saved state into the built bundle,
// through JUCE's VST3 hosting as a DAW restores a damaged project, and reports what it found.

#include "tools/damage/DamagedStateCheck.h"
#include "tools/host/BundleHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <limits>

namespace
{
constexpr const char* usage = "usage: ondrel-damage [--inputs N] [--seed S] [--bundle PATH]\n"
                              "  restores N damaged component chunks and N damaged host blocks (default 10000)";

constexpr juce::int64 maximumInputs = 100000000;

constexpr const char* crashFile = "ondrel-damage-crash.bin";

// What the crash handler reports: the input being restored when the process died.
int currentIndex = -1;
const ondrel::StateDamage::Damaged* currentInput = nullptr;

void reportCrash (void*)
{
    if (currentInput != nullptr)
    {
        if (const auto fd = ::open (crashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644); fd >= 0)
        {
            [[maybe_unused]] const auto written = ::write (fd, currentInput->data.getData(), currentInput->data.getSize());
            ::close (fd);
        }

        std::cerr << "\nondrel-damage: crashed on input " << currentIndex << " (" << currentInput->kind
                  << "), kept in " << crashFile << std::endl;
    }

    std::_Exit (3);
}

/** A whole number from `low` to `high` written as digits only (a leading minus for negatives). */
bool parseWholeNumber (const juce::String& text, juce::int64 low, juce::int64 high, juce::int64& result)
{
    const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;

    if (digits.isEmpty() || digits.length() > 18 || ! digits.containsOnly ("0123456789"))
        return false;

    result = text.getLargeIntValue();
    return result >= low && result <= high;
}

int refuse (const juce::String& message)
{
    std::cerr << "ondrel-damage: " << message << "\n" << usage << std::endl;
    return 2;
}

void print (const char* what, const ondrel::DamagedStateCheck::Result& result)
{
    std::cout << result.all.inputs << " damaged " << what << " restored, " << result.failures.size() << " failed, "
              << result.all.changedParameters << " changed parameters\n"
              << "    inputs\tchanged\tdamage\n";

    for (const auto& [kind, count] : result.byKind)
        std::cout << "    " << count.inputs << "\t" << count.changedParameters << "\t" << kind << "\n";

    for (const auto& failure : result.failures)
        std::cout << "  FAILED " << failure << "\n";
}

/** A home folder of the run's own, so that the plug-in's files in ~/.config are never the user's,
    deleted when the run ends. JUCE finds that folder through HOME alone, so HOME is what has to
    move, before the bundle loads.
*/
struct ScratchHome
{
    ScratchHome()
    {
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchHome() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("ondrel-damage-" + juce::Uuid().toString());
};
} // namespace

int main (int argc, char* argv[])
{
    int inputs = 10000;
    juce::int64 seed = 1;
    auto bundle = ondrel::getBuiltBundle();

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        const auto isOption = argument == "--inputs" || argument == "--seed" || argument == "--bundle";

        if (! isOption)
            return refuse ("unknown argument " + argument);

        if (i + 1 >= argc)
            return refuse (argument + " needs a value");

        const juce::String value (argv[++i]);

        if (argument == "--inputs")
        {
            juce::int64 count = 0;

            if (! parseWholeNumber (value, 1, maximumInputs, count))
                return refuse ("--inputs expects a whole number from 1 to " + juce::String (maximumInputs) + ", got \""
                               + value + "\"");

            inputs = (int) count;
        }
        else if (argument == "--seed")
        {
            if (! parseWholeNumber (value, std::numeric_limits<juce::int64>::min() + 1,
                                    std::numeric_limits<juce::int64>::max(), seed))
                return refuse ("--seed expects a whole number, got \"" + value + "\"");
        }
        else
        {
            bundle = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
    }

    const ScratchHome scratchHome;
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::SystemStats::setApplicationCrashHandler (reportCrash);

    ondrel::BundleHost host;
    juce::String error;
    auto plugin = host.load (bundle, 48000.0, 256, error);

    if (plugin == nullptr)
    {
        std::cerr << "ondrel-damage: " << error << std::endl;
        return 1;
    }

    ondrel::DamagedStateCheck check (*plugin);
    check.beforeEachInput = [] (int index, const ondrel::StateDamage::Damaged& input)
    {
        currentIndex = index;
        currentInput = &input;
    };

    const auto chunks = check.restoreDamagedComponentChunks (inputs, seed);
    print ("component chunks (inside intact host blocks)", chunks);
    const auto blocks = check.restoreDamagedHostBlocks (inputs, seed);
    print ("host blocks", blocks);

    plugin.reset();
    return chunks.failures.isEmpty() && blocks.failures.isEmpty() ? 0 : 1;
}
