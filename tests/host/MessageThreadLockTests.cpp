#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

#include <pthread.h>
#include <sched.h>

namespace juce
{
// JUCE's own Linux message-queue step (see MessagePump.h); false here waits for a message.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
/** Keeps the calling thread on one CPU while it lives, then lets it run where it could before. */
class ScopedCpuPin
{
public:
    explicit ScopedCpuPin (int cpu)
    {
        pinned = pthread_getaffinity_np (pthread_self(), sizeof (before), &before) == 0;

        cpu_set_t one;
        CPU_ZERO (&one);
        CPU_SET (cpu, &one);
        pinned = pinned && pthread_setaffinity_np (pthread_self(), sizeof (one), &one) == 0;
    }

    ~ScopedCpuPin()
    {
        if (pinned)
            pthread_setaffinity_np (pthread_self(), sizeof (before), &before);
    }

private:
    cpu_set_t before {};
    bool pinned = false;
};
} // namespace

// A host thread that destroys an instance takes the message-manager lock and releases it, the
// lock living on its stack, so it is destroyed right after. Here another thread does that over
// and over while this thread, the message thread, sleeps until a message comes. Both share one
// CPU, so the message thread, woken by a request, often answers it before the requesting thread
// has started to wait for the answer. The lock must be handed over so that the message thread
// has finished with it before the thread that asked may destroy it, which ThreadSanitizer checks.
TEST (MessageThreadLock, TakenAndDestroyedOnAnotherThreadOverAndOverWhileTheMessageThreadAnswersAtOnce)
{
    constexpr int times = 20000;
    const auto cpu = juce::jmax (0, sched_getcpu());
    std::atomic<int> gained { 0 };
    std::atomic<bool> finished { false };
    const ScopedCpuPin pinHere (cpu);

    std::thread locker ([&]
                        {
                            const ScopedCpuPin pinThere (cpu);

                            for (int i = 0; i < times; ++i)
                            {
                                const juce::MessageManagerLock lock;

                                if (lock.lockWasGained())
                                    ++gained;
                            }

                            finished = true;
                            juce::MessageManager::callAsync ([] {}); // wakes this thread for the last time
                        });

    // Each step waits for a message; the other thread never leaves this one waiting for nothing,
    // since while it is not done it is asking for the lock.
    const auto deadline = juce::Time::getMillisecondCounter() + 120000u;

    while (! finished && juce::Time::getMillisecondCounter() < deadline)
        juce::dispatchNextMessageOnSystemQueue (false);

    EXPECT_TRUE (finished.load());

    // Past the deadline the other thread may still be waiting for an answer: answer until it is
    // done, so it can be joined.
    while (! finished)
        juce::dispatchNextMessageOnSystemQueue (true);

    locker.join();
    EXPECT_EQ (gained.load(), times);
}
