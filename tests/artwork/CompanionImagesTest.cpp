// The companion window's images: logo masks in their proportions with the star where the tray
// icon looks for it, a banner whose text side is plain, thumbnails at 1.6 : 1.
#include "ArtworkImages.h"

#include <gtest/gtest.h>

namespace
{
TEST(CompanionImages, LogoStarIsAboutFourToOneWithTheStarAxisClearOfTheEnds)
{
    auto image = qx::test::loadArtwork("teskar", "logo_star.png");
    ASSERT_TRUE(image.isValid());
    const int w = image.getWidth(), h = image.getHeight();
    EXPECT_NEAR((double)w / h, 4.0, 0.1);
    qx::test::Pixels px(image);
    int best = -1, bestCount = -1;
    for (int x = 0; x < w; ++x)
    {
        int count = 0;
        for (int y = 0; y < h; ++y)
            count += px.at(x, y).getAlpha() >= 128;
        if (count > bestCount)
            best = x, bestCount = count;
    }
    // The tray icon crops a square of the full height around the most opaque column.
    EXPECT_GE(best, h / 2);
    EXPECT_LE(best, w - h / 2);
    EXPECT_GE(bestCount, h * 9 / 10);
}

TEST(CompanionImages, LogoWordIsAboutThirteenToOne)
{
    auto image = qx::test::loadArtwork("teskar", "logo_word.png");
    ASSERT_TRUE(image.isValid());
    EXPECT_NEAR((double)image.getWidth() / image.getHeight(), 13.4, 0.2);
    EXPECT_TRUE(image.hasAlphaChannel());
}

TEST(CompanionImages, BannerTextSideIsPlainAndDark)
{
    EXPECT_FALSE(juce::ImageFileFormat::loadFrom(qx::test::artworkFile("teskar", "banner.jpg")).hasAlphaChannel());
    auto image = qx::test::loadArtwork("teskar", "banner.jpg");
    ASSERT_TRUE(image.isValid());
    const int h = image.getHeight();
    // Drawn 120 to 168 high (154 by default): the picture carries at least that detail.
    EXPECT_GE(h, 154);
    qx::test::Pixels px(image);
    const auto edge = px.at(2, h / 2);
    // The title and tagline column: about 300 pixels wide at the default height of 154.
    const int plainWidth = (int)std::ceil(h / 154.0 * 300.0);
    int off = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < plainWidth; ++x)
        {
            const auto p = px.at(x, y);
            off += std::abs(p.getRed() - edge.getRed()) > 2 || std::abs(p.getGreen() - edge.getGreen()) > 2 ||
                   std::abs(p.getBlue() - edge.getBlue()) > 2;
        }
    EXPECT_EQ(off, 0);
    EXPECT_LT(px.luminance(2, h / 2), 0.2f);
}

TEST(CompanionImages, ThumbnailsAreOpaqueAtOnePointSixToOne)
{
    for (const char* name : {"thumb_korrin.png", "thumb_opalin.png"})
    {
        SCOPED_TRACE(name);
        auto image = juce::ImageFileFormat::loadFrom(qx::test::artworkFile("teskar", name));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth() * 10, image.getHeight() * 16);
        EXPECT_FALSE(image.hasAlphaChannel());
    }
}
} // namespace
