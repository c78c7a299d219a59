/*
 * Tests a process-wide registry of named pictures that is reached through
 * QVRImageLoader::getInstance. The tests cover case-insensitive names, first registration winning,
 * rejection of undecodable data, shared pixel data, rebuilding after deletion, one instance under
 * concurrent first calls, and folder look-ups that must stay inside their folder. Each test
 * registers PNG bytes from pngOfSize, then reads them back with getImage, where an empty folder
 * argument means only registered names count. The fixture deletes the singleton and releases
 * unused cached images around every test, so no names or decoded pictures carry over between
 * tests.
 */
#include "TempFolder.h"
#include "framework/lookandfeel/QVRImageLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace
{

// Encoded PNG files of given sizes. They live for the whole run: JUCE's image cache keys
// decoded pictures by the address of their bytes, so those addresses must never be reused.
const juce::MemoryBlock& pngOfSize (int width, int height)
{
    // std::map never moves its elements when others are inserted, so a reference returned here
    // stays valid for the rest of the run.
    static std::map<std::pair<int, int>, juce::MemoryBlock> blocks;
    // operator[] default-constructs an empty block the first time a size is asked for, and the
    // emptiness check below treats that as "not encoded yet".
    auto& block = blocks[{ width, height }];

    if (block.isEmpty())
    {
        // The final true clears the image to transparent before one pixel is set, so the encoded
        // picture is the same on every run.
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        image.setPixelAt (0, 0, juce::Colours::red);
        // The false argument makes the stream overwrite the block rather than append, so the block
        // holds exactly one PNG.
        juce::MemoryOutputStream stream (block, false);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    return block;
}

void registerPng (juce::QVRImageLoader& registry, const juce::String& name, int width, int height)
{
    const auto& block = pngOfSize (width, height);
    // The registry gets a pointer into the static block, not a copy of the bytes, and the size is
    // narrowed to int.
    registry.addImage (name, block.getData(), (int) block.getSize());
}

// Every test starts and ends with a fresh, empty registry.
class ImageLoaderTest : public ::testing::Test
{
protected:
    // Discarding in both SetUp and TearDown means a test that fails midway still leaves nothing
    // behind for the next one.
    void SetUp() override    { discardRegistry(); }
    void TearDown() override { discardRegistry(); }

    static void discardRegistry()
    {
        // getInstance builds a new empty registry on the next call, as
        // ADeletedRegistryIsReplacedByAFreshOne checks. releaseUnusedImages then drops cached
        // pictures that nothing references any more.
        delete juce::QVRImageLoader::getInstance();
        juce::ImageCache::releaseUnusedImages();
    }

    static juce::QVRImageLoader& registry() { return *juce::QVRImageLoader::getInstance(); }
};

TEST_F (ImageLoaderTest, NamesMatchRegardlessOfCase)
{
    registerPng (registry(), "BIG_KNOB_STRIP_RES", 3, 2);

    // Three spellings of the same name must all find the 3 x 2 picture.
    for (const auto* name : { "BIG_KNOB_STRIP_RES", "big_knob_strip_res", "Big_Knob_Strip_Res" })
    {
        SCOPED_TRACE (name);
        const auto image = registry().getImage (name, {});
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), 3);
        EXPECT_EQ (image.getHeight(), 2);
    }
}

TEST_F (ImageLoaderTest, FirstRegistrationWinsAndDoesNotGrowTheRegistry)
{
    registerPng (registry(), "SMALL_KNOB_STRIP_RES", 4, 4);

    // Every editor that opens registers its pictures again, under any spelling.
    for (int opening = 0; opening < 20; ++opening)
    {
        // After the loop there have been 41 registrations (1 + 20 x 2), yet the count must stay 1
        // and the width must stay 4.
        registerPng (registry(), "SMALL_KNOB_STRIP_RES", 6, 6);
        registerPng (registry(), "small_knob_strip_res", 8, 8);
    }

    EXPECT_EQ (registry().getNumImages(), 1);
    EXPECT_EQ (registry().getImage ("SMALL_KNOB_STRIP_RES", {}).getWidth(), 4);
}

TEST_F (ImageLoaderTest, DataThatCannotBeAnImageGivesANullImage)
{
    const auto& valid = pngOfSize (2, 2);
    // The array is 64 bytes and the text is shorter, so the rest is zero and sizeof passes all 64
    // bytes.
    static const char notAnImage[64] = "this is not an encoded picture at all";

    struct Case
    {
        const char* name;
        const void* data;
        int size;
    };

    // Each case registers under its own name, so a rejection in one case cannot shadow another.
    // Four bytes is shorter than the 8-byte PNG signature.
    const Case cases[] {
        { "no data",            nullptr,          (int) valid.getSize() },
        { "zero bytes",         valid.getData(),  0 },
        { "four bytes",         valid.getData(),  4 },
        { "negative size",      valid.getData(),  -12 },
        { "undecodable bytes",  notAnImage,       (int) sizeof (notAnImage) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        registry().addImage (c.name, c.data, c.size);
        EXPECT_TRUE (registry().getImage (c.name, {}).isNull());
    }
}

TEST_F (ImageLoaderTest, RejectedDataLeavesTheNameFreeForAValidRegistration)
{
    // Null data is rejected without claiming the name, so unlike repeated valid registrations, the
    // later 5 x 3 picture is the one stored.
    registry().addImage ("LATE", nullptr, 100);
    registerPng (registry(), "LATE", 5, 3);

    EXPECT_EQ (registry().getImage ("LATE", {}).getWidth(), 5);
}

TEST_F (ImageLoaderTest, UnregisteredNameWithoutFolderIsNull)
{
    registerPng (registry(), "KNOWN", 2, 2);
    EXPECT_TRUE (registry().getImage ("UNKNOWN", {}).isNull());
}

TEST_F (ImageLoaderTest, TwoLookUpsShareThePixelData)
{
    registerPng (registry(), "SHARED", 7, 5);

    const auto first = registry().getImage ("SHARED", {});
    const auto second = registry().getImage ("shared", {});

    ASSERT_TRUE (first.isValid());
    // Equal pixel-data pointers show that both look-ups hand out the same decoded picture rather
    // than two decodes.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
}

TEST_F (ImageLoaderTest, ADeletedRegistryIsReplacedByAFreshOne)
{
    registerPng (registry(), "BIG_KNOB_STRIP_RES", 3, 3);
    const auto handedOut = registry().getImage ("BIG_KNOB_STRIP_RES", {});

    delete juce::QVRImageLoader::getInstance();

    auto* fresh = juce::QVRImageLoader::getInstance();
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (fresh->getNumImages(), 0);
    EXPECT_TRUE (fresh->getImage ("BIG_KNOB_STRIP_RES", {}).isNull());

    // Images handed out earlier stay usable.
    EXPECT_EQ (handedOut.getWidth(), 3);

    registerPng (*fresh, "BIG_KNOB_STRIP_RES", 3, 3);
    EXPECT_TRUE (fresh->getImage ("BIG_KNOB_STRIP_RES", {}).isValid());
}

TEST_F (ImageLoaderTest, ConcurrentFirstCallsShareOneRegistry)
{
    // Deleting first makes all eight threads race on creating the instance, not just on reading an
    // existing one.
    delete juce::QVRImageLoader::getInstance();

    constexpr int threadCount = 8;
    // Each thread writes only its own slot, and every thread is joined before the slots are read,
    // so no lock is needed.
    std::vector<juce::QVRImageLoader*> seen (threadCount, nullptr);
    std::vector<std::thread> threads;

    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back ([&seen, i] { seen[(size_t) i] = juce::QVRImageLoader::getInstance(); });

    for (auto& thread : threads)
        thread.join();

    ASSERT_NE (seen.front(), nullptr);
    for (const auto* instance : seen)
        EXPECT_EQ (instance, seen.front());
}

// A folder of pictures inside a temporary tree, with a picture beside the folder that
// look-ups in the folder must never reach.
class ImageLoaderFolderTest : public ImageLoaderTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the registry is empty before any files are written.
        ImageLoaderTest::SetUp();
        folder = root.getChildFile ("pictures");
        // createDirectory also creates the missing "pictures" parent, so this one call builds both
        // levels.
        ASSERT_TRUE (folder.getChildFile ("nested").createDirectory().wasOk());

        writePng (folder.getChildFile ("knob.png"), 9, 4);
        writePng (folder.getChildFile ("nested").getChildFile ("deep.png"), 2, 2);
        // outside.png sits in root beside the folder, which gives the escape cases below a real
        // file to reach.
        writePng (root.getChildFile ("outside.png"), 3, 3);
    }

    static void writePng (const juce::File& file, int width, int height)
    {
        const auto& block = pngOfSize (width, height);
        ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
    }

    // temp must be declared before root: members are initialised in declaration order, and root
    // binds to temp.get().
    TempFolder temp;
    const juce::File& root = temp.get();
    juce::File folder;
};

TEST_F (ImageLoaderFolderTest, FindsAPictureInsideTheFolder)
{
    const auto image = registry().getImage ("knob.png", folder.getFullPathName());
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 9);
}

TEST_F (ImageLoaderFolderTest, ARegisteredNameComesBeforeAFileOfThatName)
{
    registerPng (registry(), "knob.png", 1, 1);
    // The registered 1 x 1 picture comes back instead of the 9 x 4 knob.png on disk.
    EXPECT_EQ (registry().getImage ("knob.png", folder.getFullPathName()).getWidth(), 1);
}

TEST_F (ImageLoaderFolderTest, LookUpsNeverLeaveTheFolder)
{
    struct Case
    {
        const char* why;
        juce::String name;
        juce::String folderPath;
    };

    const auto path = folder.getFullPathName();
    // Relative folders, names with any separator, parent references, absolute or home-relative
    // names and a folder that is really a file must all fail. This leaves only plain names of
    // files directly inside an existing absolute folder.
    const Case cases[] {
        { "missing folder",          "knob.png",                 root.getChildFile ("missing").getFullPathName() },
        { "missing file",            "none.png",                 path },
        { "relative folder",         "knob.png",                 "pictures" },
        { "relative folder with dot", "knob.png",                "./pictures" },
        { "parent reference",        "../outside.png",           path },
        { "bare parent",             "..",                       path },
        { "sub-folder",              "nested/deep.png",          path },
        { "back-slash separator",    "nested\\deep.png",         path },
        { "absolute name",           root.getChildFile ("outside.png").getFullPathName(), path },
        { "home-relative name",      "~/outside.png",            path },
        { "folder is a file",        "knob.png",                 root.getChildFile ("outside.png").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_TRUE (registry().getImage (c.name, c.folderPath).isNull());
    }
}

} // namespace
