// ondrel-bundle-teardown ORDER THREADS INSTANCES [bundle]: what a host does as a musician adds and
// removes instances while automation plays, with no editor open, so the plug-in runs its own
// message thread. THREADS host threads each create INSTANCES instances one after another from
// one loaded module, all at once, automate each through its edit controller for 0 to 120 ms
// and release it, terminating its parts in ORDER: "component-first" or "controller-first".
// With ORDER "component-only" each instance is its component alone, as a host that only scans or
// processes makes it: created, initialised, terminated and released, 0 to 2 ms before the next.
// Everything the bundle logs goes to this program's output; it prints "released N" and exits 0
// when it got through.

#include "tools/host/BundleHost.h"
#include "tools/host/Vst3ComponentHost.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

namespace
{
using Teardown = ondrel::Vst3ComponentHost::Teardown;

/** One host thread's life: instances made, automated and released one after another. */
void createAutomateAndRelease (const std::shared_ptr<ondrel::Vst3ComponentHost::Module>& module,
                               Teardown order, int instances, int seed, std::atomic<int>& released,
                               std::atomic<int>& failed)
{
    juce::Random random (seed);

    for (int n = 0; n < instances; ++n)
    {
        ondrel::Vst3ComponentHost host ("Teardown Host");
        juce::String error;

        if (! host.load (module, error))
        {
            std::cerr << error << std::endl;
            ++failed;
            return;
        }

        const auto numParameters = host.getNumParameters();
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) random.nextInt (121);

        while (numParameters > 0 && juce::Time::getMillisecondCounter() < end)
        {
            host.setParameter (random.nextInt (numParameters), random.nextDouble());
            juce::Thread::sleep (1);
        }

        host.release (order);
        ++released;
    }
}

/** One host thread's life when it makes components alone: each made, initialised, terminated and
    released, then a pause of 0 to 2 ms, so the threads' instances come and go at every offset. */
void createAndReleaseComponents (const std::shared_ptr<ondrel::Vst3ComponentHost::Module>& module,
                                 int instances, int seed, std::atomic<int>& released, std::atomic<int>& failed)
{
    juce::Random random (seed);

    for (int n = 0; n < instances; ++n)
    {
        {
            ondrel::Vst3ComponentHost host ("Teardown Host");
            juce::String error;

            if (! host.loadComponent (module, error))
            {
                std::cerr << error << std::endl;
                ++failed;
                return;
            }

            host.release (Teardown::componentFirst);
            ++released;
        }

        std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (2001)));
    }
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::String orderName (argc > 1 ? argv[1] : "");
    const auto numThreads = argc > 2 ? juce::String (argv[2]).getIntValue() : 0;
    const auto instances = argc > 3 ? juce::String (argv[3]).getIntValue() : 0;

    if ((orderName != "component-first" && orderName != "controller-first" && orderName != "component-only")
        || numThreads < 1 || instances < 1)
    {
        std::cerr << "usage: ondrel-bundle-teardown component-first|controller-first|component-only THREADS INSTANCES [bundle]"
                  << std::endl;
        return 2;
    }

    const auto componentsOnly = orderName == "component-only";
    const auto order = orderName == "component-first" ? Teardown::componentFirst : Teardown::controllerFirst;
    const auto bundle = argc > 4 ? juce::File (juce::String (argv[4])) : ondrel::getBuiltBundle();
    juce::String error;
    auto module = ondrel::Vst3ComponentHost::loadModule (bundle, error);

    if (module == nullptr)
    {
        std::cerr << error << std::endl;
        return 1;
    }

    std::atomic<int> released { 0 }, failed { 0 };
    std::vector<std::thread> threads;

    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back ([&, i]
                              {
                                  if (componentsOnly)
                                      createAndReleaseComponents (module, instances, 17 + i, released, failed);
                                  else
                                      createAutomateAndRelease (module, order, instances, 17 + i, released, failed);
                              });

    for (auto& thread : threads)
        thread.join();

    module.reset();
    std::cout << "released " << released.load() << std::endl;
    return failed == 0 ? 0 : 1;
}
