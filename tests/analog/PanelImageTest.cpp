/*
 * Asks for images and fonts by name, then tells from size, colour and shared data which source was
 * used and whether the result was kept. The pack is tried first and the resource table second, one
 * name at a time. The lookup counts last for the whole process, so the exact semi-bold count
 * relies on no other test here using that weight.
 */
#include "PanelTestResources.h"
#include "analog/PanelDrawing.h"
#include "pack/PackKey.h"

#include <gtest/gtest.h>

namespace
{
// The integer halves stay inside any non-empty image: a width of 5 samples column 2.
juce::Colour centre(const juce::Image& image)
{
    return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
}
} // namespace

TEST(PanelImage, TakesImagesFromThePackAndFallsBackToResourcesPerName)
{
    const struct
    {
        const char* name;
        int width;
        juce::Colour colour;
    } cases[] = {
        {"in_pack.png", 4, juce::Colours::red},
        {"both.png", 4, juce::Colours::blue},     // the pack wins over the resource
        {"broken.png", 3, juce::Colours::yellow}, // undecodable payload: that name alone falls back
        {"only_resource.png", 2, juce::Colours::white},
        {"button-a.png", 5, juce::Colours::cyan}, // looked up as button_a_png
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto image = qx::analog::panelImage(c.name);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(centre(image), c.colour);
    }
    EXPECT_FALSE(qx::analog::panelImage("missing.png").isValid());
}

TEST(PanelImage, DecodesMaskedEntriesAndCachesUnderTheNameKey)
{
    // The mask bytes 255, 128, 64, 0 run row by row, so (1, 0) takes the second and (1, 1) the
    // last.
    const auto image = qx::analog::panelImage("masked.png");
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(1, 0).getAlpha(), 128);
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);

    // Comparing the pixel data objects, not the colours, proves that the cache and a repeated call
    // share one decoded image. A second decode would look the same but fail here.
    const auto cached = juce::ImageCache::getFromHashCode(juce::int64(qx::pack::nameKey("masked.png")));
    EXPECT_EQ(cached.getPixelData(), image.getPixelData());
    EXPECT_EQ(qx::analog::panelImage("masked.png").getPixelData(), image.getPixelData());
}

TEST(PanelImage, ResourceNamesReplaceDotsAndHyphens)
{
    EXPECT_EQ(qx::analog::resourceName("korrin_plate.jpg"), "korrin_plate_jpg");
    EXPECT_EQ(qx::analog::resourceName("button-a.png"), "button_a_png");
    EXPECT_EQ(qx::analog::resourceName("a.b-c.d"), "a_b_c_d");
    EXPECT_EQ(qx::analog::resourceName(""), "");
}

TEST(PanelFont, BuildsEachEmbeddedWeightOnce)
{
    const auto medium = qx::analog::panelFont(20.0f, 0);
    const auto semi = qx::analog::panelFont(15.0f, 1);
    EXPECT_TRUE(medium.getTypefaceName().startsWith("Barlow Condensed"));
    EXPECT_TRUE(semi.getTypefaceName().startsWith("Barlow Condensed"));
    EXPECT_FLOAT_EQ(semi.getHeight(), 15.0f);
    // Different typefaces show that the two weights do not share one cache slot.
    EXPECT_NE(medium.getTypefacePtr(), semi.getTypefacePtr());

    const auto again = qx::analog::panelFont(15.0f, 1);
    EXPECT_EQ(again.getTypefacePtr(), semi.getTypefacePtr());
    // Two semi-bold calls made one lookup. The second spelling stays at zero because the first
    // name already found the font.
    EXPECT_EQ(resourceLookups()["BarlowCondensedSemiBold_ttf"], 1);
    EXPECT_EQ(resourceLookups()["BarlowCondensed_SemiBold_ttf"], 0);
}
