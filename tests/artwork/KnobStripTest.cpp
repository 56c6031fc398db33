// Knob strips: each frame centred in its square, corners clear, spinning knobs' skirts identical
// in every frame, cross-fading knobs' silhouettes identical in every frame.
#include "ArtworkImages.h"

#include <gtest/gtest.h>

namespace
{
// One strip and the way its frames may differ, which decides what the second test compares.
struct Knob
{
    const char* folder;
    const char* name;
    int frames;
    bool spins; // only the inner 65.5 % of the radius turns between frames
};

const Knob knobs[] = {
    {"korrin", "korrin_knob_input.png", 45, true},     {"korrin", "korrin_knob_output.png", 45, true},
    {"korrin", "korrin_knob_attack.png", 45, true},    {"korrin", "korrin_knob_release.png", 45, true},
    {"korrin", "korrin_knob_mix.png", 45, true},       {"opalin", "opalin_knob_gain.png", 45, false},
    {"opalin", "opalin_knob_peak.png", 45, false},     {"opalin", "opalin_knob_selector.png", 25, false},
    {"opalin", "opalin_knob_emphasis.png", 45, false}, {"opalin", "opalin_knob_mix.png", 45, false},
};

TEST(KnobStrips, EveryFrameIsCentredWithClearCorners)
{
    for (const auto& k : knobs)
    {
        SCOPED_TRACE(k.name);
        auto image = qx::test::loadArtwork(k.folder, k.name);
        ASSERT_TRUE(image.isValid());
        const int size = image.getWidth();
        ASSERT_EQ(image.getHeight(), size * k.frames);
        qx::test::Pixels px(image);
        for (int f = 0; f < k.frames; ++f)
        {
            SCOPED_TRACE(f);
            const int top = f * size;
            // Sums for the centre of gravity of the frame, weighted by alpha. Pixel centres lie at
            // +0.5, so a symmetrical knob in a 222-pixel frame averages 111.
            double sum = 0, sx = 0, sy = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const double a = px.at(x, top + y).getAlpha();
                    sum += a;
                    sx += a * (x + 0.5);
                    sy += a * (y + 0.5);
                }
            // Has to come before the divisions, as an empty frame would have a sum of 0.
            ASSERT_GT(sum, 0.0);
            EXPECT_NEAR(sx / sum, size / 2.0, 0.5);
            EXPECT_NEAR(sy / sum, size / 2.0, 0.5);
            for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
                EXPECT_EQ(px.at(x, top + y).getAlpha(), 0);
        }
    }
}

TEST(KnobStrips, SpinningSkirtsAndCrossFadedSilhouettesAreTheSameInEveryFrame)
{
    for (const auto& k : knobs)
    {
        SCOPED_TRACE(k.name);
        auto image = qx::test::loadArtwork(k.folder, k.name);
        ASSERT_TRUE(image.isValid());
        const int size = image.getWidth();
        // The clip radius in pixels: for a 222-pixel frame, 0.655 × 111 is about 72.7.
        const double clip = 0.655 * size / 2.0;
        qx::test::Pixels px(image);
        int mismatches = 0, turningPixelsDiffer = 0;
        // Frame 0 is the reference; if each later frame matches it, they also match one another.
        for (int f = 1; f < k.frames; ++f)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const auto a = px.at(x, y), b = px.at(x, f * size + y);
                    // Distance from the pixel's centre to the centre of the frame.
                    const double r = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
                    if (k.spins)
                    {
                        // Outside the clip radius nothing may change, or the skirt steps by a frame's angle.
                        if (r > clip)
                            mismatches += a.getNativeARGB() != b.getNativeARGB();
                        else
                            turningPixelsDiffer += a.getNativeARGB() != b.getNativeARGB();
                    }
                    else
                    {
                        // Only alpha has to agree here, since the colours change as the knob
                        // turns. If the outlines differed, the edge would waver while one frame
                        // fades over another.
                        mismatches += a.getAlpha() != b.getAlpha();
                        turningPixelsDiffer += a.getNativeARGB() != b.getNativeARGB();
                    }
                }
        // The counts cover the whole strip, so a failure names the knob but not the frame.
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(turningPixelsDiffer, 0); // the pointer does move
    }
}
} // namespace
