/*
 * Looks up images and fonts against a resource table whose embedded pack does not open, and tells
 * from image sizes and lookup counts which source answered. The counts run for the whole process,
 * so the exact font counts below hold only while no other test here asks for those names.
 */
#include "PanelTestResources.h"
#include "analog/PanelDrawing.h"

#include <gtest/gtest.h>

TEST(PanelImageFallback, ABrokenPackSendsEveryNameToTheResources)
{
    const auto image = qx::analog::panelImage("in_pack.png");
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 2); // the resource's image, not the pack's
    EXPECT_FALSE(qx::analog::panelImage("korrin_plate.jpg").isValid());
    EXPECT_EQ(resourceLookups()["ui_qxpak"], 1); // the pack is opened once per process
    qx::analog::panelImage("in_pack.png");
    EXPECT_EQ(resourceLookups()["ui_qxpak"], 1);
}

TEST(PanelImageFallback, AMissingImageDrawsNothing)
{
    // The canvas starts fully transparent, so a single drawn pixel would show up as a non-zero
    // value.
    juce::Image canvas(juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g(canvas);
        qx::analog::drawStripFrame(g, qx::analog::panelImage("nothing.png"), 2, 0, {0, 0, 20, 20}, 1.0f);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.getPixelAt(x, y).getARGB(), 0u);
}

TEST(PanelFontFallback, WithoutFontResourcesUsesANarrowedBoldSystemFace)
{
    for (int weight : {0, 1})
    {
        // Weight 0 and weight 1 must give the same substitute, since neither has a font resource
        // here.
        SCOPED_TRACE(weight);
        const auto font = qx::analog::panelFont(18.0f, weight);
        EXPECT_TRUE(font.isBold());
        EXPECT_FLOAT_EQ(font.getHorizontalScale(), 0.82f);
        EXPECT_FLOAT_EQ(font.getHeight(), 18.0f);
    }
    // Both names were tried, and an empty slot is tried again on the next call.
    EXPECT_EQ(resourceLookups()["BarlowCondensedMedium_ttf"], 1);
    EXPECT_EQ(resourceLookups()["BarlowCondensed_Medium_ttf"], 1);
    qx::analog::panelFont(18.0f, 0);
    EXPECT_EQ(resourceLookups()["BarlowCondensedMedium_ttf"], 2);
}
