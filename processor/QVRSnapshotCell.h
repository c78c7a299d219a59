#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

namespace juce
{

/** Holds an immutable value that one thread may replace while others read it without ever waiting.

    Readers take a ReadGuard: it counts them in and gives the snapshot that was current at that
    moment, which stays alive until the guard goes. Writers (never the audio thread) build a new
    snapshot, publish it, and keep the old one until a moment when no reader is inside; only then
    is it deleted, by whichever writer or reclaim() call sees that moment. Readers never allocate,
    free or lock.
*/
template <typename ValueType>
class QVRSnapshotCell
{
public:
    explicit QVRSnapshotCell (std::unique_ptr<const ValueType> initial)
        : current (initial.release())
    {
        jassert (current.load() != nullptr);
    }

    /** No reader may still be inside. */
    ~QVRSnapshotCell()
    {
        delete current.load();
    }

    class ReadGuard
    {
    public:
        explicit ReadGuard (const QVRSnapshotCell& cellToRead) noexcept
            : cell (&cellToRead)
        {
            // Counting in before the load is what keeps the snapshot from being reclaimed under us.
            cell->readers.fetch_add (1);
            snapshot = cell->current.load();
        }

        ~ReadGuard()
        {
            if (cell != nullptr)
                cell->readers.fetch_sub (1);
        }

        ReadGuard (ReadGuard&& other) noexcept
            : cell (std::exchange (other.cell, nullptr)), snapshot (other.snapshot) {}

        ReadGuard (const ReadGuard&) = delete;
        ReadGuard& operator= (const ReadGuard&) = delete;
        ReadGuard& operator= (ReadGuard&&) = delete;

        const ValueType& operator*() const noexcept  { return *snapshot; }
        const ValueType* operator->() const noexcept { return snapshot; }

    private:
        const QVRSnapshotCell* cell = nullptr;
        const ValueType* snapshot = nullptr;
    };

    /** Lock-free and allocation-free: safe on the audio thread. */
    ReadGuard read() const noexcept { return ReadGuard (*this); }

    /** Replaces the value with makeNext (current), where makeNext returns a std::unique_ptr<const ValueType>.
        Writers are serialised with each other; readers are never held up.
    */
    template <typename Function>
    void update (Function&& makeNext)
    {
        const ScopedLock sl (writeLock);
        std::unique_ptr<const ValueType> next = makeNext (*current.load());
        jassert (next != nullptr);
        retired.emplace_back (current.exchange (next.release()));
        reclaimLocked();
    }

    /** Deletes replaced snapshots that no reader can still hold; call now and then from a non-audio thread. */
    void reclaim()
    {
        const ScopedLock sl (writeLock);
        reclaimLocked();
    }

    /** Replaced snapshots not yet deleted, for checks that memory does not build up. */
    size_t getNumRetired() const
    {
        const ScopedLock sl (writeLock);
        return retired.size();
    }

private:
    void reclaimLocked()
    {
        // A reader that still holds a retired snapshot counted itself in before the exchange
        // that retired it, so a count of zero seen after that exchange proves none is left.
        if (! retired.empty() && readers.load() == 0)
            retired.clear();
    }

    mutable std::atomic<int> readers { 0 };
    std::atomic<const ValueType*> current { nullptr };
    CriticalSection writeLock;
    std::vector<std::unique_ptr<const ValueType>> retired;

    JUCE_DECLARE_NON_COPYABLE (QVRSnapshotCell)
};

} // namespace juce
