#include "TempFolder.h"
#include "tools/host/BundleHost.h"
#include "tools/screenshot/EditorScreenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
/** Points HOME at a temporary folder for the test, so the user's editor settings are never
    read or written, and puts the old value back afterwards.
*/
class TemporaryHome
{
public:
    TemporaryHome()
    {
        for (auto& [name, value] : saved)
            if (const auto* old = std::getenv (name))
                value = old;

        setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    ~TemporaryHome()
    {
        for (const auto& [name, value] : saved)
        {
            if (value)
                setenv (name, value->c_str(), 1);
            else
                unsetenv (name);
        }
    }

private:
    TempFolder home;
    std::pair<const char*, std::optional<std::string>> saved[2] { { "HOME", {} }, { "XDG_CONFIG_HOME", {} } };
};

struct SizeCase
{
    int id;
    int window;
};

// 700 base units at 0.8, 0.9 and 1.0.
const SizeCase sizeCases[] = { { 1, 560 }, { 2, 630 }, { 3, 700 } };

juce::String savedSize()
{
    const auto xml = juce::XmlDocument::parse (ondrel::EditorScreenshot::getSettingsFile());
    auto* gui = xml != nullptr ? xml->getChildByName ("gui") : nullptr;
    return gui != nullptr ? gui->getStringAttribute ("size") : juce::String();
}

/** The share of pixels outside `excluded` whose colour differs by more than a few steps. */
double differingShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> excluded)
{
    int differing = 0, compared = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (excluded.contains (x, y))
                continue;

            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto distance = juce::jmax (std::abs (p.getRed() - q.getRed()),
                                              std::abs (p.getGreen() - q.getGreen()),
                                              std::abs (p.getBlue() - q.getBlue()));
            differing += distance > 24 ? 1 : 0;
            ++compared;
        }
    }

    return compared == 0 ? 1.0 : (double) differing / (double) compared;
}
} // namespace

TEST (EditorBundle, OpensAtTheSavedSizeAndKeepsItWhenClosed)
{
    TemporaryHome home;

    for (const auto& c : sizeCases)
    {
        SCOPED_TRACE (c.id);
        const auto result = ondrel::EditorScreenshot::capture (ondrel::getBuiltBundle(), c.id);
        ASSERT_FALSE (result.image.isNull()) << result.error;

        EXPECT_EQ (result.windowSize, juce::Point<int> (c.window, c.window));
        EXPECT_EQ (result.image.getBounds(), juce::Rectangle<int> (0, 0, c.window, c.window));
        EXPECT_EQ (savedSize(), juce::String (c.id));
    }
}

TEST (EditorBundle, LooksLikeTheCommittedScreenshots)
{
    TemporaryHome home;
    const auto docs = juce::File (ONDREL_SOURCE_DIR).getChildFile ("docs");

    for (const auto& c : sizeCases)
    {
        SCOPED_TRACE (c.id);
        const auto committed = juce::ImageFileFormat::loadFrom (docs.getChildFile (ondrel::EditorScreenshot::getPictureName (c.id)));
        ASSERT_FALSE (committed.isNull());

        const auto fresh = ondrel::EditorScreenshot::capture (ondrel::getBuiltBundle(), c.id);
        ASSERT_FALSE (fresh.image.isNull()) << fresh.error;
        ASSERT_EQ (fresh.image.getBounds(), committed.getBounds());

        // The preset name shows whichever start-up preset is installed, so it is left out.
        const auto nameArea = ondrel::EditorScreenshot::getPresetNameArea (fresh.windowSize);
        EXPECT_LT (differingShare (fresh.image, committed, nameArea), 0.005);
    }
}
