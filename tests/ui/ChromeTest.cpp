// The toolbar buttons' faces and the chrome look-and-feel.
#include "ui/Chrome.h"
#include "ui/ChromeLookAndFeel.h"
#include "ui/ToolButton.h"
#include "ui/ToolButtonFace.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

using qx::ui::ToolButton;
using Kind = qx::ui::ToolButton::Kind;
namespace face = qx::ui::face;

namespace
{
const juce::Colour korrinAccent{0xFFE8913F};
const juce::Colour opalinAccent{0xFFE9B25C};

// Packs a colour into one integer, so a comparison covers alpha as well as the three colour
// channels, exactly and without a tolerance.
juce::uint32 argb(juce::Colour c)
{
    return c.getARGB();
}
} // namespace

TEST(ToolButtonFace, BodyColoursFollowKindAndState)
{
    struct Case
    {
        const char* what;
        Kind kind;
        juce::Colour accent;
        bool lit, over, down, enabled;
        juce::uint32 top, bottom;
    };
    const auto red = juce::Colour(0xFFD8553F);
    // Expected colours are built in the order the face applies its effects: hover brightens first,
    // then a press darkens the top only, so the bottom of a pressed button equals that of a
    // hovered one. The disabled row keeps the plain colours with alpha 0x59, which is 89, or 0.35
    // * 255 rounded, and shows that hover is ignored there.
    const Case cases[] = {
        {"unlit undo", Kind::undo, korrinAccent, false, false, false, true, 0xFF2C2F35, 0xFF222428},
        {"lit B takes the accent", Kind::slotB, korrinAccent, true, false, false, true,
         argb(korrinAccent.brighter(0.15f)), argb(korrinAccent.darker(0.25f))},
        {"lit bypass is red for Korrin", Kind::bypass, korrinAccent, true, false, false, true,
         argb(red.brighter(0.15f)), argb(red.darker(0.25f))},
        {"lit bypass is red for Opalin", Kind::bypass, opalinAccent, true, false, false, true,
         argb(red.brighter(0.15f)), argb(red.darker(0.25f))},
        {"hover brightens", Kind::savePreset, korrinAccent, false, true, false, true,
         argb(juce::Colour(0xFF2C2F35).brighter(0.1f)), argb(juce::Colour(0xFF222428).brighter(0.06f))},
        {"no hover look when disabled", Kind::redo, korrinAccent, false, true, false, false, 0x592C2F35, 0x59222428},
        {"press darkens the top", Kind::savePreset, korrinAccent, false, true, true, true,
         argb(juce::Colour(0xFF2C2F35).brighter(0.1f).darker(0.25f)), argb(juce::Colour(0xFF222428).brighter(0.06f))},
        {"preset well", Kind::presetMenu, korrinAccent, false, false, false, true,
         argb(juce::Colour(0xFF0B0C0E).brighter(0.06f)), 0xFF0B0C0E},
        {"preset well under the mouse", Kind::presetMenu, korrinAccent, false, true, true, true,
         argb(juce::Colour(0xFF0B0C0E).brighter(0.12f)), 0xFF0B0C0E},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The caller supplies the fade as the last argument; 0.35 for a disabled button is what
        // leads to the 0x59 alpha in the table.
        const auto body =
            face::bodyColours(c.kind, c.accent, c.lit, c.over, c.down, c.enabled, c.enabled ? 1.0f : 0.35f);
        EXPECT_EQ(argb(body.top), c.top);
        EXPECT_EQ(argb(body.bottom), c.bottom);
    }
}

TEST(ToolButtonFace, OnlyStateButtonsUseTheLitLook)
{
    // Counts through the enumerators as integers, so options has to stay the last kind and the
    // values must run from 0 without gaps. A kind added after it would go untested.
    for (int k = 0; k <= (int)Kind::options; ++k)
    {
        const auto kind = (Kind)k;
        const bool expected =
            kind == Kind::slotA || kind == Kind::slotB || kind == Kind::meters || kind == Kind::bypass;
        EXPECT_EQ(face::usesLitLook(kind), expected) << k;
    }
}

TEST(ToolButtonFace, GeometryAtTheBaseToolbarHeight)
{
    // A 26-pixel button (hh = 25): radius 4, step triangles 6.5 x 8.5, centred.
    const float ww = 24.0f, hh = 25.0f;
    EXPECT_FLOAT_EQ(face::cornerRadius(hh), 4.0f);
    for (bool next : {false, true})
    {
        // The half pixel added to each position is the offset of the face's drawing area. Here the
        // box starts at x = (24 - 6.5) / 2 + 0.5 = 9.25 and y = (25 - 8.5) / 2 + 0.5 = 8.75, for
        // both directions.
        const auto box = face::stepTriangle(next, ww, hh).getBounds();
        EXPECT_NEAR(box.getWidth(), 6.5f, 1e-4f);
        EXPECT_NEAR(box.getHeight(), 8.5f, 1e-4f);
        EXPECT_NEAR(box.getX(), (ww - 6.5f) / 2.0f + 0.5f, 1e-4f);
        EXPECT_NEAR(box.getY(), (hh - 8.5f) / 2.0f + 0.5f, 1e-4f);
    }

    // Padding of 10 on both sides leaves 245 - 20 = 225 for the name and arrow. The arrow ends
    // where that space ends, so it starts at 10.5 + 225 - 9 = 226.5.
    const auto preset = face::presetFace(245.0f, hh);
    EXPECT_FLOAT_EQ(preset.pad, 10.0f);
    EXPECT_FLOAT_EQ(preset.avail, 225.0f);
    EXPECT_FLOAT_EQ(preset.arrowWidth, 9.0f);
    EXPECT_FLOAT_EQ(preset.arrowX, 10.5f + 225.0f - 9.0f);
    // A button narrower than its padding keeps a zero-sized name box and no negative sizes.
    const auto tiny = face::presetFace(10.0f, hh);
    EXPECT_FLOAT_EQ(tiny.avail, 0.0f);
    EXPECT_FLOAT_EQ(tiny.arrowWidth, 0.0f);

    // The first two arguments are the arrow's centre x and its y position; at hh = 25 the box is 5
    // wide and 6.5 high.
    const auto arrow = face::dropArrow(100.0f, 13.0f, hh).getBounds();
    EXPECT_NEAR(arrow.getWidth(), 0.2f * hh, 1e-3f) << "points down: narrow and tall";
    EXPECT_NEAR(arrow.getHeight(), 0.26f * hh, 1e-3f);
    EXPECT_NEAR(arrow.getCentreX(), 100.0f, 1e-3f);

    const auto undo = face::undoGlyph(false, 31.0f, hh);
    const auto redo = face::undoGlyph(true, 31.0f, hh);
    // The middle of the face is 31 / 2 + 0.5 = 16, so the two arrowheads must fall on opposite
    // sides of it.
    EXPECT_LT(undo.head.getBounds().getCentreX(), 15.5f + 0.5f) << "undo's arrowhead is on the left";
    EXPECT_GT(redo.head.getBounds().getCentreX(), 15.5f + 0.5f) << "redo's arrowhead is on the right";
    EXPECT_FLOAT_EQ(undo.thickness, 1.875f);
    // The stroke has a minimum: 1.875 is 0.075 of a height of 25, but the same share of 10 would
    // be 0.75, and 1.2 is expected instead.
    EXPECT_FLOAT_EQ(face::undoGlyph(false, 10.0f, 10.0f).thickness, 1.2f);

    const auto dots = face::optionDots(34.0f, hh);
    // The middle dot sits on the face's centre, 34 / 2 + 0.5 = 17.5, and its neighbour is 2 * 0.13
    // * 25 = 6.5 further right.
    EXPECT_NEAR(dots[1].getCentreX(), 17.5f, 1e-4f);
    EXPECT_NEAR(dots[2].getCentreX() - dots[1].getCentreX(), 2.0f * 0.13f * hh, 1e-4f);
}

TEST(ToolButtonFace, MetersIconShiftsLeftInANarrowButton)
{
    const float hh = 25.0f;
    // With plenty of width nothing shifts: the first bar starts at 0.3 * 25 + 0.5 = 8 and the word
    // at 0.95 * 25 + 0.5 = 24.25.
    const auto wide = face::metersGlyph(84.0f, hh);
    EXPECT_FLOAT_EQ(wide.bars[0].getX(), 0.3f * hh + 0.5f);
    EXPECT_FLOAT_EQ(wide.bars[1].getHeight(), 0.44f * hh);
    EXPECT_FLOAT_EQ(wide.bars[0].getBottom(), 0.72f * hh + 0.5f);
    EXPECT_FLOAT_EQ(wide.word.getX(), 0.95f * hh + 0.5f);

    const float ww = 15.0f; // room after the icon's x: 15.5 - 8 = 7.5, short of 12.5 by 5
    const auto narrow = face::metersGlyph(ww, hh);
    // The icon moves left by half of the missing 5 pixels, from 8 to 5.5. The word has no room
    // left and must get width zero, not a negative one.
    EXPECT_FLOAT_EQ(narrow.bars[0].getX(), 0.3f * hh + 0.5f - 2.5f);
    EXPECT_FLOAT_EQ(narrow.word.getWidth(), 0.0f);

    const auto power = face::powerGlyph(89.0f, hh);
    // The power icon starts at the same 8 as the meter bars, and its stem stands 0.24 * 25 = 6
    // further in, at 14.
    EXPECT_FLOAT_EQ(power.stem.getStartX(), 0.3f * hh + 0.5f + 0.24f * hh);
    EXPECT_FLOAT_EQ(power.word.getX(), 0.9f * hh + 0.5f);
}

TEST(ChromeLookAndFeel, FontsAndColours)
{
    qx::ui::ChromeLookAndFeel laf(korrinAccent);
    // The font is 0.6 of the button height up to a limit of 17: a height of 20 gives 12, while 40
    // would give 24 and is cut to 17.
    EXPECT_FLOAT_EQ(qx::ui::ChromeLookAndFeel::textButtonFontHeight(20), 12.0f);
    EXPECT_FLOAT_EQ(qx::ui::ChromeLookAndFeel::textButtonFontHeight(40), 17.0f);
    juce::TextButton b;
    EXPECT_FLOAT_EQ(laf.getTextButtonFont(b, 20).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ(laf.getPopupMenuFont().getHeight(), 16.0f);
    EXPECT_FLOAT_EQ(laf.getAlertWindowTitleFont().getHeight(), 18.0f);
    EXPECT_FLOAT_EQ(laf.getAlertWindowMessageFont().getHeight(), 15.0f);
    EXPECT_EQ(laf.getAlertWindowButtonHeight(), 30);

    // This is the accent passed to the constructor with its alpha lowered to 0xD9, about 85 %, so
    // the expected value changes with korrinAccent.
    EXPECT_EQ(argb(laf.findColour(juce::PopupMenu::highlightedBackgroundColourId)), 0xD9E8913Fu);
    EXPECT_EQ(argb(laf.findColour(juce::PopupMenu::highlightedTextColourId)), 0xFF141517u);
    EXPECT_EQ(argb(laf.findColour(juce::TooltipWindow::backgroundColourId)), 0xF01D1F23u);
    EXPECT_EQ(argb(laf.findColour(juce::TextButton::textColourOffId)), argb(qx::ui::chrome::text));

    // The scale comes from the smaller side, 0.16 * 16 = 2.56. Dots are measured back from the
    // bottom right corner, so the x values are 16 - 4.096 = 11.904 and 16 - 15.36 = 0.64.
    const auto dots = qx::ui::ChromeLookAndFeel::resizerDots(16, 20); // s = 2.56
    EXPECT_NEAR(dots[0].x, 16.0f - 1.6f * 2.56f, 1e-4f);
    EXPECT_NEAR(dots[2].x, 16.0f - 6.0f * 2.56f, 1e-4f);
    EXPECT_NEAR(dots[5].y, 20.0f - 6.0f * 2.56f, 1e-4f);
}

TEST(ToolButton, DisabledButtonFadesBodyButNotOutline)
{
    ToolButton undo(Kind::undo, korrinAccent);
    juce::Component parent;
    parent.addAndMakeVisible(undo);
    undo.setBounds(0, 0, 32, 26);
    parent.setEnabled(false); // a disabled parent dims the button too

    // The image starts fully transparent, so the alpha read back below comes from the button's
    // painting alone.
    juce::Image image(juce::Image::ARGB, 32, 26, true);
    {
        // The inner scope ends the Graphics object before any pixel is read, so all drawing has
        // reached the image.
        juce::Graphics g(image);
        undo.paintEntireComponent(g, false);
    }
    // Body well inside, away from the arrow: 35 % of full alpha.
    EXPECT_NEAR(image.getPixelAt(3, 22).getAlpha(), juce::roundToInt(255 * 0.35f), 2);
    // The left outline column is drawn over the body at 0xE6.
    EXPECT_GE(image.getPixelAt(0, 13).getAlpha(), 0xE6 - 2);
}

TEST(ToolButton, PresetButtonNeverLitAndClickDoesNotToggle)
{
    ToolButton preset(Kind::presetMenu, korrinAccent);
    preset.setBounds(0, 0, 246, 26);
    int clicks = 0;
    preset.onClick = [&] { ++clicks; };
    preset.triggerClick();
    // triggerClick only posts a message, so the count stays at zero until the loop has run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(preset.getToggleState());

    // Forces the toggle on without sending a click, to show that the painted body ignores the
    // state even if something sets it.
    preset.setToggleState(true, juce::dontSendNotification);
    juce::Image image(juce::Image::ARGB, 246, 26, true);
    juce::Graphics g(image);
    preset.paintEntireComponent(g, false);
    // The body stays the dark well.
    EXPECT_LT(image.getPixelAt(200, 20).getBrightness(), 0.15f);
}

TEST(ToolButton, RendersTheToolbarKinds)
{
    // Every kind at the base toolbar size, unlit and lit, for a look by eye.
    qx::test::Backdrop strip(qx::ui::chrome::bandBottom);
    strip.setSize(1100, 70);
    // Declared after the strip, so the buttons are destroyed first, while their parent still
    // exists.
    juce::OwnedArray<ToolButton> buttons;
    // Indexed by the integer value of Kind, so a new or moved kind needs its width at the same
    // position; a missing entry would be read past the end of the array.
    const int widths[] = {25, 25, 246, 53, 28, 28, 53, 32, 32, 85, 90, 35};
    for (int row = 0; row < 2; ++row)
    {
        int x = 6;
        for (int k = 0; k <= (int)Kind::options; ++k)
        {
            auto* b = buttons.add(new ToolButton((Kind)k, korrinAccent));
            if (k == (int)Kind::presetMenu)
                b->text = "Vocal Leveler Smooth";
            // The label's literal is split before the B because a hex escape takes in every hex
            // digit that follows, and B is one. Written as one piece, the last byte would be read
            // as the three-digit value bab.
            if (k == (int)Kind::copySlot)
                b->text = juce::String::fromUTF8("A\xe2\x80\xba"
                                                 "B");
            b->modified = row == 1;
            b->setToggleState(row == 1, juce::dontSendNotification);
            b->setBounds(x, 6 + row * 34, widths[k], 26);
            // Only the second row's undo is disabled, so the picture also shows a faded button
            // beside lit ones.
            if (row == 1 && k == (int)Kind::undo)
                b->setEnabled(false);
            strip.addAndMakeVisible(b);
            x += widths[k] + 6;
        }
    }
    auto image = qx::test::renderToPng(strip, "toolbuttons.png");
    EXPECT_TRUE(image.isValid());
}
