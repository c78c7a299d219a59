#include "AllocationCounter.h"
#include "BusLayouts.h"
#include "tools/host/BundleHost.h"

#include <gtest/gtest.h>

#include <link.h>

// The counting allocation functions are exported from this executable (see CMakeLists.txt), so
// the bundle's own calls bind to them, as a strict host validator's do.
namespace
{
using ondrel::test::AllocationCounter;

// The bundle's mapped code, so an allocation can be told apart from the host's own.
AllocationCounter::CodeRange findBundleCode()
{
    AllocationCounter::CodeRange code;

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
                     {
                         if (info->dlpi_name == nullptr || ! juce::String (info->dlpi_name).endsWith ("/Norvessa Ondrel.so"))
                             return 0;

                         for (int i = 0; i < info->dlpi_phnum; ++i)
                         {
                             const auto& segment = info->dlpi_phdr[i];

                             if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
                             {
                                 auto& range = *static_cast<AllocationCounter::CodeRange*> (data);
                                 range.start = info->dlpi_addr + segment.p_vaddr;
                                 range.end = range.start + segment.p_memsz;
                             }
                         }

                         return 1;
                     },
                     &code);

    return code;
}
} // namespace

TEST (BundleRealTime, ProcessingWithAutomationAllocatesNothingInAnyLayoutAndBlockSize)
{
    ONDREL_SKIP_UNLESS_ALLOCATIONS_ARE_COUNTED();

    ondrel::BundleHost host;
    juce::String error;
    auto instance = host.load (ondrel::getBuiltBundle(), 48000.0, 4096, error);
    ASSERT_NE (instance, nullptr) << error;

    const auto bundleCode = findBundleCode();
    ASSERT_LT (bundleCode.start, bundleCode.end) << "the bundle's code was not found in this process";

    // Saving the state allocates inside the bundle: the counter must see that and tell it from
    // the host's own allocations.
    juce::MemoryBlock state;
    AllocationCounter saving (bundleCode);
    instance->getStateInformation (state);

    if (saving.stop().withWatchedCodeOnTheStack == 0)
        GTEST_SKIP() << "this build cannot tell the bundle's allocations from the host's";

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

                // Automation of every parameter but the host's bypass, delivered with this call;
                // the product's Bypass goes on and off at random, so blocks resume from it too.
                for (auto* parameter : parameters)
                    if (parameter != instance->getBypassParameter())
                        parameter->setValue (random.nextFloat());

                // The host's bypass passes the second round through, so the third resumes from it.
                instance->getBypassParameter()->setValue (round == 1 ? 1.0f : 0.0f);

                AllocationCounter counter (bundleCode);
                instance->processBlock (buffer, midi);
                const auto counts = counter.stop();

                EXPECT_EQ (counts.withWatchedCodeOnTheStack, 0) << "allocations while the bundle runs";

                // JUCE's hosting side sets itself up on its first call after preparing; after
                // that nothing in the call allocates, in the bundle's libraries neither.
                if (! firstCall)
                {
                    EXPECT_EQ (counts.all, 0) << "allocations anywhere in the call";
                }

                firstCall = false;
            }
        }
    }
}
