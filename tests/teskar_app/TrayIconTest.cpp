// The tray icon's picture and menu, with the program's own resources.
#include "core/TrayIcon.h"

#include <gtest/gtest.h>

namespace
{
TEST(TrayIcon, DrawsTheStarAsOneColourSilhouetteInsideItsBorder)
{
    // Drawn without putting an icon on this display, which has no tray host.
    const auto white = qxt::TrayIcon::draw(juce::Colours::white);
    const auto black = qxt::TrayIcon::draw(juce::Colours::black);
    ASSERT_EQ(white.getWidth(), 36);
    ASSERT_EQ(white.getHeight(), 36);

    int opaque = 0, left = 0, right = 0, top = 0, bottom = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 36; ++x)
        {
            const auto w = white.getPixelAt(x, y);
            const auto b = black.getPixelAt(x, y);
            SCOPED_TRACE(juce::String(x) + "," + juce::String(y));
            EXPECT_EQ(w.getAlpha(), b.getAlpha());
            if (w.getAlpha() == 0)
                continue;
            EXPECT_TRUE(x >= 1 && x < 35 && y >= 1 && y < 35);
            EXPECT_EQ(w.withAlpha((juce::uint8)255), juce::Colours::white);
            EXPECT_EQ(b.withAlpha((juce::uint8)255), juce::Colours::black);
            if (w.getAlpha() >= 0x81)
            {
                ++opaque;
                (x < 18 ? left : right) += 1;
                (y < 18 ? top : bottom) += 1;
            }
        }

    // A star, centred: a fair share of the icon, balanced left and right, top and bottom.
    EXPECT_GT(opaque, 36 * 36 / 20);
    EXPECT_NEAR(left, right, opaque / 8);
    EXPECT_NEAR(top, bottom, opaque / 8);
}

TEST(TrayIcon, MenuOpensTheWindowOrQuits)
{
    int shown = 0;
    const auto menu = qxt::TrayIcon::menu([&shown] { ++shown; });

    juce::StringArray items;
    juce::PopupMenu::MenuItemIterator it(menu);
    while (it.next())
    {
        auto& item = it.getItem();
        items.add(item.isSeparator ? "-" : item.text);
        if (item.text == "Open QX Teskar" && item.action)
            item.action();
    }
    EXPECT_EQ(items, juce::StringArray({"Open QX Teskar", "-", "Quit QX Teskar"}));
    EXPECT_EQ(shown, 1);
}
} // namespace
