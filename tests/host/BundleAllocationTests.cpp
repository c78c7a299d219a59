#include "BusLayouts.h"
#include "tools/host/BundleHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <link.h>
#include <new>

// The counting operator new and delete are exported from this executable (see CMakeLists.txt),
// so the bundle's own calls bind to them, as a strict host validator's do.
namespace
{
thread_local bool counting = false;
thread_local int allocations = 0;
thread_local int bundleAllocations = 0;

// The bundle's mapped code, so an allocation can be told apart from the host's own.
std::uintptr_t bundleStart = 0, bundleEnd = 0;

void* countedAllocation (std::size_t size, std::uintptr_t caller)
{
    if (counting)
    {
        ++allocations;

        if (caller >= bundleStart && caller < bundleEnd)
            ++bundleAllocations;
    }

    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void findBundleCode()
{
    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void*)
                     {
                         if (info->dlpi_name == nullptr || ! juce::String (info->dlpi_name).endsWith ("/Norvessa Ondrel.so"))
                             return 0;

                         for (int i = 0; i < info->dlpi_phnum; ++i)
                         {
                             const auto& segment = info->dlpi_phdr[i];

                             if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
                             {
                                 bundleStart = info->dlpi_addr + segment.p_vaddr;
                                 bundleEnd = bundleStart + segment.p_memsz;
                             }
                         }

                         return 1;
                     },
                     nullptr);
}
} // namespace

#define ONDREL_CALLER reinterpret_cast<std::uintptr_t> (__builtin_return_address (0))
void* operator new (std::size_t size) { return countedAllocation (size, ONDREL_CALLER); }
void* operator new[] (std::size_t size) { return countedAllocation (size, ONDREL_CALLER); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocation (size, ONDREL_CALLER); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocation (size, ONDREL_CALLER); } catch (...) { return nullptr; }
}
#undef ONDREL_CALLER
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }

TEST (BundleRealTime, ProcessingWithAutomationAllocatesNothingInAnyLayoutAndBlockSize)
{
    ondrel::BundleHost host;
    juce::String error;
    auto instance = host.load (ondrel::getBuiltBundle(), 48000.0, 4096, error);
    ASSERT_NE (instance, nullptr) << error;
    findBundleCode();
    ASSERT_LT (bundleStart, bundleEnd) << "the bundle's code was not found in this process";

    // The counters must see the bundle's own allocations; a sanitizer's allocator may take
    // over operator new, and then this test has nothing to count with.
    juce::MemoryBlock state;
    counting = true;
    bundleAllocations = 0;
    instance->getStateInformation (state);
    counting = false;

    if (bundleAllocations == 0)
        GTEST_SKIP() << "this build's allocator bypasses the counting operator new";

    using Set = juce::AudioChannelSet;
    struct Layout { const char* name; Set in, out; };
    const Layout layouts[] = {
        { "mono", Set::mono(), Set::mono() },
        { "stereo", Set::stereo(), Set::stereo() },
        { "mono to stereo", Set::mono(), Set::stereo() },
    };

    auto& parameters = instance->getParameters();
    juce::MidiBuffer midi;
    juce::Random random (3);

    for (const auto& layout : layouts)
    {
        instance->releaseResources();
        ASSERT_TRUE (instance->setBusesLayout (makeLayout (layout.in, layout.out))) << layout.name;
        instance->prepareToPlay (48000.0, 4096);
        bool firstCall = true;

        for (const auto blockSize : { 1, 2, 3, 7, 8, 63, 64, 255, 256, 511, 512, 1000, 1024, 2048, 4095, 4096 })
        {
            SCOPED_TRACE (juce::String (layout.name) + ", block " + juce::String (blockSize));
            juce::AudioBuffer<float> buffer (2, blockSize);

            for (int round = 0; round < 4; ++round)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 0.5f * random.nextFloat() - 0.25f);

                // Automation of every parameter but the bypass, delivered with this call.
                for (auto* parameter : parameters)
                    if (parameter != instance->getBypassParameter())
                        parameter->setValue (random.nextFloat());

                counting = true;
                allocations = bundleAllocations = 0;
                instance->processBlock (buffer, midi);
                counting = false;

                EXPECT_EQ (bundleAllocations, 0) << "allocations inside the bundle";

                // JUCE's hosting side sets itself up on its first call after preparing; after
                // that nothing in the call allocates, in the bundle's libraries neither.
                if (! firstCall)
                {
                    EXPECT_EQ (allocations, 0) << "allocations anywhere in the call";
                }

                firstCall = false;
            }
        }
    }
}
