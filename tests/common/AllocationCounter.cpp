/*
 * Counts the calling thread's heap allocations by sending every allocation function through
 * noteAllocation, which raises thread-local counters while an AllocationCounter is armed and, if a
 * code range is set, unwinds the stack to see whether that code is active. In plain builds the
 * file replaces the malloc family and every form of operator new and delete, forwarding to glibc's
 * __libc_ entry points. Under AddressSanitizer or ThreadSanitizer it installs the runtime's
 * allocation hook instead, plus wrappers for the aligned functions under ThreadSanitizer. The
 * constructor resets and arms the thread's counts and stop() disarms them and keeps a snapshot.
 * whyAllocationsCannotBeCounted makes one allocation of each kind under its own counter and names
 * those that went uncounted.
 */
#include "AllocationCounter.h"

#include <cassert>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <unwind.h>

#if defined(__SANITIZE_THREAD__)
 #define ONDREL_THREAD_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define ONDREL_THREAD_SANITIZER 1
 #endif
#endif

#ifndef ONDREL_THREAD_SANITIZER
 #define ONDREL_THREAD_SANITIZER 0
#endif

#if defined(__SANITIZE_ADDRESS__) || ONDREL_THREAD_SANITIZER
 // Both sanitizers bring their own allocator, so under either one the replacements below are left
 // out and counting goes through hooks.
 #define ONDREL_SANITIZER_OWNS_ALLOCATION 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define ONDREL_SANITIZER_OWNS_ALLOCATION 1
 #endif
#endif

#ifndef ONDREL_SANITIZER_OWNS_ALLOCATION
 #define ONDREL_SANITIZER_OWNS_ALLOCATION 0
#endif

namespace ondrel::test
{

namespace
{
// One per thread; noteAllocation reads and writes only the calling thread's copy, so no locking is
// needed.
struct ThreadCount
{
    bool counting = false;
    bool busy = false; // inside the bookkeeping below, whose own allocations are not the caller's
    int all = 0;
    int watched = 0;
    // With start not below end, which holds for the default {0, 0}, no stack walk is made and
    // watched stays 0.
    AllocationCounter::CodeRange range;
};

// Plain data, so the allocation functions can reach it before anything is constructed.
thread_local ThreadCount threadCount;

struct StackSearch
{
    AllocationCounter::CodeRange range;
    bool found = false;
    int frames = 0;
};

// Called once per frame, innermost first, until it returns something other than _URC_NO_REASON.
_Unwind_Reason_Code visitFrame (_Unwind_Context* context, void* data)
{
    constexpr int deepestFrame = 512;
    auto& search = *static_cast<StackSearch*> (data);
    const auto pc = static_cast<std::uintptr_t> (_Unwind_GetIP (context));

    // _Unwind_GetIP gives a return address, which lies just past the call, hence the test is open
    // at start and closed at end: for {0x1000, 0x2000}, pc 0x1000 misses and pc 0x2000 hits.
    if (pc > search.range.start && pc <= search.range.end)
    {
        search.found = true;
        return _URC_END_OF_STACK;
    }

    // The walk stops after 512 frames; an allocation below that depth is counted in all only.
    return ++search.frames < deepestFrame ? _URC_NO_REASON : _URC_END_OF_STACK;
}

void noteAllocation() noexcept
{
    auto& count = threadCount;

    // Returns before any work when no counter is armed or when the call comes from inside the
    // bookkeeping, such as an allocation made by the unwinder.
    if (! count.counting || count.busy)
        return;

    // Set before unwinding, so a nested call made by _Unwind_Backtrace neither recurses nor counts
    // itself.
    count.busy = true;
    ++count.all;

    // DWARF unwinding needs no frame pointers and steps through the sanitizer's runtime too.
    if (count.range.start < count.range.end)
    {
        StackSearch search { count.range };
        _Unwind_Backtrace (visitFrame, &search);

        if (search.found)
            ++count.watched;
    }

    count.busy = false;
}

// The test calls each allocation function through a pointer the compiler cannot see through, so
// it can neither drop the allocation nor assume that the call leaves the count alone.
template <typename Function>
Function* opaque (Function* function)
{
    // Reading the pointer back from a volatile variable makes the call indirect through a value
    // the compiler must load at run time.
    Function* volatile hidden = function;
    return hidden;
}

// Each result is stored here, a volatile global, so the allocation stays observable and is not
// removed.
void* volatile sink = nullptr;
} // namespace

// Delegates with an empty range, so only all is counted.
AllocationCounter::AllocationCounter() : AllocationCounter (CodeRange {}) {}

AllocationCounter::AllocationCounter (CodeRange watched)
{
    auto& count = threadCount;
    // At most one counter per thread: a second one would reset the first one's counts.
    assert (! count.counting);
    count.all = count.watched = 0;
    count.range = watched;
    count.counting = true;
}

AllocationCounter::~AllocationCounter()
{
    stop();
}

// Only the first call disarms the thread and copies the counts; later calls, including the
// destructor's, return the stored copy.
AllocationCounter::Counts AllocationCounter::stop()
{
    if (! stopped)
    {
        auto& count = threadCount;
        count.counting = false;
        result = { count.all, count.watched };
        stopped = true;
    }

    return result;
}

std::string whyAllocationsCannotBeCounted()
{
    using Plain = void* (std::size_t);
    using NoThrow = void* (std::size_t, const std::nothrow_t&) noexcept;
    using Aligned = void* (std::size_t, std::align_val_t);
    using Release = void (void*) noexcept;
    using AlignedRelease = void (void*, std::align_val_t) noexcept;
    constexpr std::align_val_t alignment { 64 };

    struct Kind
    {
        const char* name;
        void (*allocateAndRelease)();
    };

    // Each kind allocates a small block with one function and releases it with the matching one;
    // realloc and reallocarray get a null pointer and so act as fresh allocations.
    const Kind kinds[] = {
        { "new", [] { sink = opaque<Plain> (&::operator new) (24); opaque<Release> (&::operator delete) (sink); } },
        { "new[]", [] { sink = opaque<Plain> (&::operator new[]) (24); opaque<Release> (&::operator delete[]) (sink); } },
        { "nothrow new", [] { sink = opaque<NoThrow> (&::operator new) (24, std::nothrow); opaque<Release> (&::operator delete) (sink); } },
        { "nothrow new[]", [] { sink = opaque<NoThrow> (&::operator new[]) (24, std::nothrow); opaque<Release> (&::operator delete[]) (sink); } },
        { "aligned new", [] { sink = opaque<Aligned> (&::operator new) (24, alignment); opaque<AlignedRelease> (&::operator delete) (sink, alignment); } },
        { "aligned new[]", [] { sink = opaque<Aligned> (&::operator new[]) (24, alignment); opaque<AlignedRelease> (&::operator delete[]) (sink, alignment); } },
        { "malloc", [] { sink = opaque (&std::malloc) (24); std::free (sink); } },
        { "calloc", [] { sink = opaque (&std::calloc) (3, 8); std::free (sink); } },
        { "realloc", [] { sink = opaque (&std::realloc) (nullptr, 24); std::free (sink); } },
        { "reallocarray", [] { sink = opaque (&::reallocarray) (nullptr, 3, 8); std::free (sink); } },
        { "aligned_alloc", [] { sink = opaque (&std::aligned_alloc) (64, 64); std::free (sink); } },
        { "posix_memalign", [] { void* memory = nullptr; opaque (&::posix_memalign) (&memory, 64, 24); sink = memory; std::free (sink); } },
        { "memalign", [] { sink = opaque (&::memalign) (64, 24); std::free (sink); } },
        { "valloc", [] { sink = opaque (&::valloc) (24); std::free (sink); } },
        { "pvalloc", [] { sink = opaque (&::pvalloc) (24); std::free (sink); } },
    };

    std::string missed;

    for (const auto& kind : kinds)
    {
        // A fresh counter per kind, so each kind is judged alone; releases are never counted, so
        // the free inside the lambda does not affect the result.
        AllocationCounter counter;
        kind.allocateAndRelease();

        // If, say, only memalign and valloc go uncounted, missed ends as "memalign, valloc".
        if (counter.stop().all == 0)
            missed += (missed.empty() ? "" : ", ") + std::string (kind.name);
    }

    if (missed.empty())
        return {};

    return "this build cannot count every allocation (not counted: " + missed + ")"
         + (ONDREL_SANITIZER_OWNS_ALLOCATION ? ": the sanitizer's allocator did not report them" : "");
}

} // namespace ondrel::test

#if ONDREL_SANITIZER_OWNS_ALLOCATION

// The sanitizer's runtime defines every allocation function and reports each allocation it
// makes, whoever asked for it, to the hooks installed here.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*, std::size_t));

namespace
{
// The runtime calls this for each allocation it makes; releases are not counted, so onRelease does
// nothing.
void onAllocation (const volatile void*, std::size_t) { ondrel::test::noteAllocation(); }
void onRelease (const volatile void*, std::size_t) {}

// Runs during static initialisation, so the hooks are in place before any test builds a counter.
[[maybe_unused]] const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease) != 0;
} // namespace

 #if ONDREL_THREAD_SANITIZER

// ThreadSanitizer reports no aligned allocation to the hooks. Its own functions stay reachable
// under their interceptor names, so these replace them (its are weak), count and pass on.
extern "C"
{
void* __interceptor_aligned_alloc (std::size_t, std::size_t);
void* __interceptor_memalign (std::size_t, std::size_t);
int __interceptor_posix_memalign (void**, std::size_t, std::size_t);
void* __interceptor_valloc (std::size_t);
void* __interceptor_pvalloc (std::size_t);

// Each wrapper counts first and then forwards, so an allocation that fails is still counted.
void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    ondrel::test::noteAllocation();
    return __interceptor_aligned_alloc (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    ondrel::test::noteAllocation();
    return __interceptor_memalign (alignment, size);
}

int posix_memalign (void** memory, std::size_t alignment, std::size_t size) noexcept
{
    ondrel::test::noteAllocation();
    return __interceptor_posix_memalign (memory, alignment, size);
}

void* valloc (std::size_t size) noexcept
{
    ondrel::test::noteAllocation();
    return __interceptor_valloc (size);
}

void* pvalloc (std::size_t size) noexcept
{
    ondrel::test::noteAllocation();
    return __interceptor_pvalloc (size);
}
}

 #endif

#else

// glibc's allocator under the names it exports for programs that replace malloc.
extern "C"
{
void* __libc_malloc (std::size_t) noexcept;
void* __libc_calloc (std::size_t, std::size_t) noexcept;
void* __libc_realloc (void*, std::size_t) noexcept;
void* __libc_memalign (std::size_t, std::size_t) noexcept;
void* __libc_valloc (std::size_t) noexcept;
void* __libc_pvalloc (std::size_t) noexcept;
void __libc_free (void*) noexcept;
}

namespace
{
using ondrel::test::noteAllocation;

// Shared by every operator new. Size 0 becomes 1 so that each call still gets its own block, and
// alignment picks the call: 16 goes to __libc_malloc, 64 to __libc_memalign.
void* allocate (std::size_t size, std::size_t alignment) noexcept
{
    noteAllocation();

    if (size == 0)
        size = 1;

    return alignment <= alignof (std::max_align_t) ? __libc_malloc (size) : __libc_memalign (alignment, size);
}

// The throwing forms of operator new report failure with std::bad_alloc instead of returning null.
void* allocateOrThrow (std::size_t size, std::size_t alignment)
{
    if (auto* memory = allocate (size, alignment))
        return memory;

    throw std::bad_alloc();
}

constexpr std::size_t plain = alignof (std::max_align_t);
} // namespace

extern "C"
{
// The C replacements count and forward unchanged, so glibc's own results, errno included, reach
// the caller.
void* malloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* memory, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_realloc (memory, size);
}

// The product is checked before forwarding: for count 2^63 and size 4 the multiplication
// overflows, errno becomes ENOMEM, null is returned and memory is left as it was.
void* reallocarray (void* memory, std::size_t count, std::size_t size) noexcept
{
    noteAllocation();
    std::size_t total = 0;

    if (__builtin_mul_overflow (count, size, &total))
    {
        errno = ENOMEM;
        return nullptr;
    }

    return __libc_realloc (memory, total);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** memory, std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();

    // The alignment must be a power of two and a multiple of sizeof(void*): 24 fails the
    // power-of-two test and 64 passes. Zero passes both tests, since 0 & (0 - 1) is 0, so it needs
    // its own check.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;

    auto* result = __libc_memalign (alignment, size);

    // On any failure *memory is left untouched.
    if (result == nullptr)
        return ENOMEM;

    *memory = result;
    return 0;
}

void* valloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_pvalloc (size);
}

// Releases are not counted; free only forwards.
void free (void* memory) noexcept
{
    __libc_free (memory);
}
}

void* operator new (std::size_t size) { return allocateOrThrow (size, plain); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size, plain); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, plain); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, plain); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateOrThrow (size, (std::size_t) alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateOrThrow (size, (std::size_t) alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocate (size, (std::size_t) alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocate (size, (std::size_t) alignment); }

// Every block handed out above comes from __libc_malloc or __libc_memalign, so each delete form,
// aligned or sized or not, releases it with __libc_free.
void operator delete (void* memory) noexcept { __libc_free (memory); }
void operator delete[] (void* memory) noexcept { __libc_free (memory); }
void operator delete (void* memory, std::size_t) noexcept { __libc_free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { __libc_free (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { __libc_free (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { __libc_free (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { __libc_free (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { __libc_free (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { __libc_free (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { __libc_free (memory); }
void operator delete (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (memory); }
void operator delete[] (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (memory); }

#endif
