#include "DialogTestSupport.h"
#include "framework/dialogs/QVRMessageBox.h"

#include <gtest/gtest.h>

namespace
{
/** The smallest rectangle holding every pixel of the icon's colour: reddish for the warning, teal
    for the others, both clearly apart from the grey box and the white text.
*/
juce::Rectangle<int> iconPixels (const juce::Image& image, juce::MessageBoxIconType type)
{
    juce::Rectangle<int> found;
    auto any = false;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const auto r = (int) c.getRed(), g = (int) c.getGreen(), b = (int) c.getBlue();
            const auto isIcon = type == juce::MessageBoxIconType::WarningIcon ? r > g + 30 && r > b + 30
                                                                             : g > r + 30 && b > r + 30;
            if (! isIcon)
                continue;

            const juce::Rectangle<int> pixel (x, y, 1, 1);
            found = any ? found.getUnion (pixel) : pixel;
            any = true;
        }
    }

    return found;
}
} // namespace

TEST (QVRMessageBox, DrawsItsIconWholeInsideTheBoxAndLeftOfTheText)
{
    struct Case { const char* name; juce::MessageBoxIconType type; };
    const Case cases[] = { { "warning", juce::MessageBoxIconType::WarningIcon },
                           { "info", juce::MessageBoxIconType::InfoIcon },
                           { "question", juce::MessageBoxIconType::QuestionIcon } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::QVRMessageBox::showAsync (c.type, "Save preset", "An error occured while saving your preset");
        auto* box = waitForAlert();
        ASSERT_NE (box, nullptr);

        const auto image = box->createComponentSnapshot (box->getLocalBounds());
        const auto icon = iconPixels (image, c.type);

        // Whole: clear of the outline on every side. Beside the text: within the 80-pixel column
        // that the box keeps free for it.
        ASSERT_FALSE (icon.isEmpty());
        EXPECT_GE (icon.getX(), 3);
        EXPECT_GE (icon.getY(), 3);
        EXPECT_LE (icon.getRight(), 80);
        EXPECT_LE (icon.getBottom(), image.getHeight() - 3);

        closeAllModalWindows();
    }
}
