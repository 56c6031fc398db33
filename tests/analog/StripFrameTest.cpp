/*
 * Checks how a vertical strip of equal frames is cut up and drawn. Most drawing tests use a strip
 * that stores the row number in its colours, so reading a canvas pixel back shows which source row
 * landed there. Frame height is a whole number of rows, and an index out of range is held to the
 * first or last frame.
 */
#include "analog/PanelDrawing.h"

#include <gtest/gtest.h>

namespace
{
/** A strip whose row y has red = y % 256 and blue = y / 256, so a drawn pixel tells which source row it came from. */
juce::Image rowCodedStrip(int width, int height)
{
    juce::Image strip(juce::Image::ARGB, width, height, false);
    // Row 968 becomes red 200 and blue 3, since 3 * 256 + 200 = 968. The colours are opaque, so
    // alpha does not alter the stored values.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            strip.setPixelAt(x, y, juce::Colour(std::uint8_t(y % 256), 0, std::uint8_t(y / 256)));
    return strip;
}

// Undoes the row coding. A transparent pixel also reads as row 0, so this alone cannot show that
// something was drawn.
int rowAt(const juce::Image& canvas, int x, int y)
{
    const auto c = canvas.getPixelAt(x, y);
    return c.getRed() + 256 * c.getBlue();
}
} // namespace

TEST(StripFrame, FrameBoundsFollowTheStripLayout)
{
    // 1000 rows in 45 frames give 22 rows each, so frame 44 starts at 44 * 22 = 968 and the last
    // 10 rows go unused. With two frames, index 5 is held to 1 and index -1 to 0.
    const struct
    {
        int w, h, frames, index;
        juce::Rectangle<int> expected;
    } cases[] = {
        {10, 100, 2, 1, {0, 50, 10, 50}},     {10, 100, 2, 5, {0, 50, 10, 50}},  {10, 100, 2, -1, {0, 0, 10, 50}},
        {10, 1000, 45, 44, {0, 968, 10, 22}}, {10, 1000, 45, 0, {0, 0, 10, 22}}, {7, 9, 9, 8, {0, 8, 7, 1}},
        {10, 100, 1, 3, {0, 0, 10, 100}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.frames) + " frames, index " + juce::String(c.index));
        EXPECT_EQ(qx::analog::stripFrameBounds(c.w, c.h, c.frames, c.index), c.expected);
    }
    // 5 / 9 rounds down to zero rows, which must give an empty area.
    EXPECT_TRUE(qx::analog::stripFrameBounds(10, 5, 9, 3).isEmpty()); // fewer rows than frames
}

TEST(StripFrame, DrawsOneFrameStretchedToTheArea)
{
    const auto strip = rowCodedStrip(10, 100);
    const struct
    {
        int index, firstRow;
    } cases[] = {{1, 50}, {5, 50}, {-1, 0}, {0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        juce::Image canvas(juce::Image::ARGB, 40, 100, true);
        {
            juce::Graphics g(canvas);
            qx::analog::drawStripFrame(g, strip, 2, c.index, {0.0f, 0.0f, 40.0f, 100.0f}, 1.0f);
        }
        // 50 source rows stretched to 100 pixels, 10 columns to 40: row r of the frame lands near 2r.
        EXPECT_NEAR(rowAt(canvas, 20, 1), c.firstRow, 1);
        // Canvas row 50 is halfway down, so it shows row 25 of the frame; the tolerance of 1
        // allows for blending between neighbouring rows.
        EXPECT_NEAR(rowAt(canvas, 20, 50), c.firstRow + 25, 1);
        EXPECT_NEAR(rowAt(canvas, 20, 98), c.firstRow + 49, 1);
        EXPECT_EQ(canvas.getPixelAt(20, 50).getAlpha(), 255);
    }
}

TEST(StripFrame, LeftoverRowsNeverAppear)
{
    // Index 60 is held to 44. The 22-row canvas matches the frame height, so rows 968 to 989 must
    // appear exactly, without scaling.
    const auto strip = rowCodedStrip(4, 1000);
    juce::Image canvas(juce::Image::ARGB, 4, 22, true);
    {
        juce::Graphics g(canvas);
        qx::analog::drawStripFrame(g, strip, 45, 60, {0.0f, 0.0f, 4.0f, 22.0f}, 1.0f);
    }
    for (int y = 0; y < 22; ++y)
        EXPECT_EQ(rowAt(canvas, 2, y), 968 + y);
}

TEST(StripFrame, DrawsAtTheOpacityAndLeavesTheContextOpaque)
{
    juce::Image strip(juce::Image::ARGB, 10, 20, false);
    strip.clear(strip.getBounds(), juce::Colours::white);
    juce::Image canvas(juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g(canvas);
        qx::analog::drawStripFrame(g, strip, 2, 0, {0.0f, 0.0f, 10.0f, 10.0f}, 0.3f);
        // Opaque white at 0.3 gives 0.3 * 255 = 76.5, hence about 77.
        EXPECT_NEAR(canvas.getPixelAt(5, 5).getAlpha(), 77, 2);
        // Had the opacity stayed at 0.3, this second image would raise alpha only to about 130.
        g.drawImageAt(strip, 0, 0);
    }
    EXPECT_EQ(canvas.getPixelAt(5, 5).getAlpha(), 255); // an image drawn afterwards is fully opaque
}
