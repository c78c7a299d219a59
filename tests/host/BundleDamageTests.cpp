#include "JuceAssertions.h"
#include "TemporaryHome.h"
#include "tools/damage/DamagedStateCheck.h"
#include "tools/host/BundleHost.h"

#include <gtest/gtest.h>

namespace
{
// Enough inputs that every kind of damage comes up many times; ondrel-damage runs more.
constexpr int inputsPerRun = 1000;

class BundleDamageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = host.load (ondrel::getBuiltBundle(), 48000.0, 256, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    static void expectSafe (const ondrel::DamagedStateCheck::Result& result, size_t kinds)
    {
        EXPECT_EQ (result.all.inputs, inputsPerRun);
        EXPECT_EQ (result.byKind.size(), kinds);
        EXPECT_TRUE (result.failures.isEmpty()) << result.failures.joinIntoString ("\n");
    }

    // Restores read the live set and mappings that a state names: those of this home, not the user's.
    TemporaryHome home;
    ondrel::BundleHost host;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

// Every parameter finite and in range, the audio finite, and the valid state still exact after each.
TEST_F (BundleDamageTest, DamagedComponentChunksRestoreSafely)
{
    ondrel::DamagedStateCheck check (*plugin);

    // Nine kinds of byte damage and four of the chunk's own fields.
    expectSafe (check.restoreDamagedComponentChunks (inputsPerRun, 1), 13);
}

TEST_F (BundleDamageTest, DamagedHostBlocksRestoreSafely)
{
    ondrel::DamagedStateCheck check (*plugin);
    const ScopedJuceAssertionsAllowed hostingComplainsAboutDamagedBlocks;

    // Nine kinds of byte damage and five of the block's own structure.
    expectSafe (check.restoreDamagedHostBlocks (inputsPerRun, 1), 14);
}
