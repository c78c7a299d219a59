#pragma once

#include <cstdint>
#include <string>

namespace ondrel::test
{

/** Counts the heap allocations that the calling thread makes from its construction until
    stop(): every form of operator new and new[], and malloc, calloc, realloc, reallocarray,
    aligned_alloc, posix_memalign, memalign, valloc and pvalloc, whoever calls them (this
    program, a library or a plug-in it loaded). Other threads are not counted. One counter at a
    time per thread.

    A program that links it has its allocation functions replaced; under AddressSanitizer or
    ThreadSanitizer, whose runtimes own those functions, the count comes from the runtime's
    allocation hook instead. Call whyAllocationsCannotBeCounted() first: a build where some kind
    of allocation does not reach the counter must not pass a test that counted none.
*/
class AllocationCounter
{
public:
    /** A span of code addresses, such as a loaded library's code. */
    struct CodeRange
    {
        std::uintptr_t start = 0, end = 0;
    };

    struct Counts
    {
        int all = 0;
        int withWatchedCodeOnTheStack = 0;
    };

    /** Starts counting. */
    AllocationCounter();

    /** Starts counting. Allocations made while code inside `watched` is on the call stack are
        also counted apart (by unwinding the stack at each one), so a host can tell a plug-in's
        allocations from its own.
    */
    explicit AllocationCounter (CodeRange watched);
    ~AllocationCounter();

    /** Stops counting and returns the counts; later calls return the same. */
    Counts stop();

private:
    Counts result;
    bool stopped = false;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};

/** Empty when every kind of allocation can be counted in this build: a deliberate allocation of
    each kind is made and each must be counted. Otherwise names the kinds that were not, and why.
*/
std::string whyAllocationsCannotBeCounted();

} // namespace ondrel::test

/** Ends the running test as skipped, with the reason, when this build cannot count every kind
    of allocation, so it never passes without having been able to fail.
*/
#define ONDREL_SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED()                                              \
    if (const auto ondrelWhyNotCounted = ondrel::test::whyAllocationsCannotBeCounted();           \
        ! ondrelWhyNotCounted.empty())                                                            \
        GTEST_SKIP() << ondrelWhyNotCounted
