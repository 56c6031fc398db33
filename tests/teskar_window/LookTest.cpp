// The window's button appearances, fonts and the look's control colours.
#include <gtest/gtest.h>

#include "Renders.h"
#include "window/ButtonStyle.h"
#include "window/Palette.h"
#include "window/Mark.h"
#include "window/TeskarLook.h"

using namespace qxt;

// Style names go through parseButtonStyle first, so each row checks the parsing and the fill
// together. An unknown name such as "something" gets the plain card colour instead of failing.
TEST(ButtonStyleTest, FillFollowsStyleMouseAndEnabledState)
{
    struct Case
    {
        const char* style;
        bool highlighted, down, enabled;
        juce::uint32 argb;
    };
    // At rest a ghost button has alpha 0, so its parent shows through. The last ghost row sets
    // both mouse flags and expects the darker fill, so being pressed wins over being highlighted.
    // The "" row is pressed without being highlighted, and that alone must darken it.
    const Case cases[] = {
        {"ghost", false, false, true, 0x00ffffff},
        {"ghost", true, false, true, sideSelected.getARGB()},
        {"ghost", true, true, true, sideSelected.darker(0.12f).getARGB()},
        {"pill", false, false, true, dark.getARGB()},
        {"pill", true, false, true, 0xff4f4f52},     // 255 - 0.8 * (255 - c), truncated
        {"accent", false, false, false, 0x73e3a344}, // alpha 255 * 0.45 rounded = 115
        {"outline", true, false, true, 0xfff5f5f5},  // 255 / 1.04 truncated
        {"", false, true, true, 0xffe3e3e3},         // 255 / 1.12 truncated
        {"something", false, false, true, card.getARGB()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.style) + " h" + juce::String((int)c.highlighted) + " d" +
                     juce::String((int)c.down) + " e" + juce::String((int)c.enabled));
        EXPECT_EQ(buttonFill(parseButtonStyle(c.style), c.highlighted, c.down, c.enabled).getARGB(), c.argb);
    }
}

TEST(ButtonStyleTest, OnlyOutlineAndEmptyStylesHaveAnOutline)
{
    // The empty name and "outline" parse to the same value, so the single positive check at the
    // end covers both.
    EXPECT_EQ(parseButtonStyle(""), parseButtonStyle("outline"));
    for (auto* s : {"pill", "accent", "ghost", "link", "other"})
        EXPECT_FALSE(buttonHasOutline(parseButtonStyle(s))) << s;
    EXPECT_TRUE(buttonHasOutline(parseButtonStyle("")));
}

TEST(ButtonStyleTest, DisabledAccentCaptionIsHalfAlpha)
{
    // Half of 255 is 127.5, and the expected 128 pins the rounding upwards.
    EXPECT_EQ(buttonTextColour(ButtonStyle::accent, false).getAlpha(), 128);
    EXPECT_EQ(buttonTextColour(ButtonStyle::accent, true).getARGB(), 0xff1d1a14u);
    EXPECT_EQ(buttonTextColour(ButtonStyle::pill, true), juce::Colours::white);
}

TEST(ButtonStyleTest, CaptionFontGrowsUpToFifteenPixels)
{
    // The height grows by 0.46 per pixel: 20 gives 9.2, while 33 would give 15.18 and is held at
    // 15.
    EXPECT_FLOAT_EQ(buttonFontHeight(20), 9.2f);
    EXPECT_FLOAT_EQ(buttonFontHeight(33), 15.0f);
    EXPECT_FLOAT_EQ(buttonFontHeight(34), 15.0f);
}

TEST(ButtonStyleTest, RightAlignedLinkSitsAtTheRightEdge)
{
    // The start is width minus text, 200 - 80 = 120. For text wider than the button, 50 - 80 = -30
    // is held at 0 and the length is cut to the button's 50.
    const auto right = linkTextSpan(200.0f, 80.0f, true);
    EXPECT_FLOAT_EQ(right.getStart(), 120.0f);
    EXPECT_FLOAT_EQ(right.getEnd(), 200.0f);
    const auto left = linkTextSpan(200.0f, 80.0f, false);
    EXPECT_FLOAT_EQ(left.getStart(), 0.0f);
    const auto tooWide = linkTextSpan(50.0f, 80.0f, true);
    EXPECT_FLOAT_EQ(tooWide.getStart(), 0.0f);
    EXPECT_FLOAT_EQ(tooWide.getLength(), 50.0f);
}

TEST(TeskarLookTest, SansIsThePinnedFace)
{
    const auto f = sans(14.0f, true);
    EXPECT_EQ(f.getTypefaceName(), "DejaVu Sans");
    EXPECT_TRUE(f.isBold());
    EXPECT_FLOAT_EQ(f.getHeight(), 14.0f);
}

TEST(TeskarLookTest, ControlColoursComeFromThePalette)
{
    // The first byte of each number is the alpha: 0x59 is 89 of 255, about 35 percent, and 0x99 is
    // 153, or 60 percent.
    TeskarLook look;
    EXPECT_EQ(look.findColour(juce::ResizableWindow::backgroundColourId), pageBg);
    EXPECT_EQ(look.findColour(juce::TextEditor::highlightColourId).getARGB(), 0x59e3a344u);
    EXPECT_EQ(look.findColour(juce::ScrollBar::thumbColourId).getARGB(), 0x99a8a9adu);
    EXPECT_EQ(look.findColour(juce::TooltipWindow::backgroundColourId), dark);
}

namespace
{
// Every button appearance on one card, for a look at the result.
struct Gallery : juce::Component
{
    Gallery()
    {
        setLookAndFeel(&look);
        const char* styles[] = {"pill", "accent", "ghost", "outline", "", "link", "other"};
        int y = 10;
        for (auto* s : styles)
        {
            // Enabled buttons go in the left column at x = 10, their disabled twins in the right
            // one at x = 170.
            for (int enabled = 1; enabled >= 0; --enabled)
            {
                auto* b = buttons.add(new juce::TextButton(juce::String(*s ? s : "(none)") + (enabled ? "" : " off")));
                setStyle(*b, s);
                b->setEnabled(enabled == 1);
                b->setBounds(enabled ? 10 : 170, y, 150, 34);
                addAndMakeVisible(b);
            }
            // Each row is 34 high with a gap of 10, so after seven styles y is 318.
            y += 44;
        }
        auto* refresh = buttons.add(new juce::TextButton("Checking..."));
        setStyle(*refresh, "ghost");
        refresh->setComponentID("refresh");
        refresh->setEnabled(false);
        refresh->setBounds(10, y, 120, 34);
        addAndMakeVisible(refresh);
        auto* right = buttons.add(new juce::TextButton("Forgot password?"));
        setStyle(*right, "link");
        right->getProperties().set("align", "right");
        // An 18-pixel link placed 8 lower shares its centre line with the 34-pixel button beside
        // it.
        right->setBounds(170, y + 8, 150, 18);
        addAndMakeVisible(right);
        setSize(330, y + 50);
    }
    ~Gallery() override
    {
        // The base class outlives the `look` member, so it must let go of it here, before the
        // members are destroyed.
        buttons.clear();
        setLookAndFeel(nullptr);
    }
    void paint(juce::Graphics& g) override { g.fillAll(pageBg); }

    TeskarLook look;
    juce::OwnedArray<juce::TextButton> buttons;
};
} // namespace

TEST(TeskarLookTest, RendersEveryButtonStyle)
{
    Gallery gallery;
    // The ghost style is the third row, so its middle is at y = 10 + 88 + 17 = 115; the pill's is
    // at y = 27.
    const auto image = qxt::test::saveRender(gallery, "look-buttons");
    // A ghost button at rest shows the page behind it.
    EXPECT_EQ(image.getPixelAt(20, 10 + 2 * 44 + 17).getARGB(), pageBg.getARGB());
    // The pill is dark in its middle, clear of the caption.
    EXPECT_EQ(image.getPixelAt(25, 10 + 17).getARGB(), dark.getARGB());
}

TEST(MarkTest, MarksFitTheirAreaAndStayCentred)
{
    // The smaller of the two scales wins: 150 / 300 = 0.5 against 37.65 / 75 = 0.502. The height
    // becomes 37.5, and the spare 0.15 is split evenly above and below. A mark without width gives
    // an empty area.
    const auto place = qx::analog::markPlacement(300.0f, 75.0f, {0.0f, 0.0f, 150.0f, 37.65f});
    EXPECT_FLOAT_EQ(place.getWidth(), 150.0f);
    EXPECT_FLOAT_EQ(place.getHeight(), 37.5f);
    EXPECT_NEAR(place.getY(), 0.075f, 1e-5f);
    // The sidebar's logo in a 214-pixel column spans x = 32 to 182.
    const auto logo = qx::analog::markPlacement(300.0f, 75.0f, {214.0f / 2.0f - 75.0f, 20.0f, 150.0f, 37.65f});
    EXPECT_FLOAT_EQ(logo.getX(), 32.0f);
    EXPECT_FLOAT_EQ(logo.getRight(), 182.0f);
    EXPECT_TRUE(qx::analog::markPlacement(0.0f, 10.0f, {0.0f, 0.0f, 10.0f, 10.0f}).isEmpty());
}
