/*
 * Checks the arithmetic behind the film-strip widgets as plain numbers, without painting anything.
 * The frame functions turn a position into a base frame plus an overlay with an opacity or, for
 * knobs, a spin angle; tables of positions cover the ends, the ties and the blend threshold. The
 * step functions take the present level and a target and return the next level, so the motion
 * tests pass each result back in.
 */
#include "analog/StripMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using qx::analog::knobFrames;

TEST(KnobFrames, CrossFadeDrawsTheFloorFrameAndBlendsTheNext)
{
    const struct
    {
        const char* what;
        double pos; // in frames of a 45-frame strip
        int base, overlay;
        float opacity;
    } cases[] = {
        {"just past a frame", 10.01, 10, 0, 0.0f}, {"half way", 10.5, 10, 11, 0.5f},
        {"the last frame", 44.0, 44, 0, 0.0f},     {"below the range", -3.0, 0, 0, 0.0f},
        {"above the range", 50.0, 44, 0, 0.0f},    {"just over the blend threshold", 3.03, 3, 4, 0.03f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // 45 frames leave 44 intervals, so pos / 44 is the proportion of travel. The rows -3 and
        // 50 fall outside 0 to 1 and must clamp to the end frames. A clip of 0.0 selects the
        // cross-fade.
        const auto f = knobFrames(c.pos / 44.0, 45, 0.0, 270.0);
        EXPECT_EQ(f.base, c.base);
        EXPECT_NEAR(f.overlayOpacity, c.opacity, 1e-4);
        // At zero opacity the overlay does not show, so its index is left unchecked.
        if (c.opacity > 0.0f)
        {
            EXPECT_EQ(f.overlay, c.overlay);
        }
        EXPECT_EQ(f.spinAngle, 0.0f);
    }
}

TEST(KnobFrames, OneFrameOrFewerAlwaysDrawsFrameZero)
{
    // With one frame or fewer there is no interval between frames, so neither the position nor the
    // spin clip of 0.6 may have an effect.
    for (int frames : {1, 0, -4})
        for (double p : {0.0, 0.4, 1.0})
        {
            SCOPED_TRACE(juce::String(frames) + " frames at " + juce::String(p));
            const auto f = knobFrames(p, frames, 0.6, 270.0);
            EXPECT_EQ(f.base, 0);
            EXPECT_EQ(f.overlayOpacity, 0.0f);
            EXPECT_EQ(f.spinAngle, 0.0f);
        }
}

TEST(KnobFrames, SpinModeTurnsTheCapBetweenNearestFrames)
{
    const auto frameAngle = 270.0 * 0.017453292 / 44.0;
    // The angle is the signed distance from the nearest frame: at 10.6, frame 11 is turned back by
    // 0.4 of a frame's angle.
    const struct
    {
        double pos;
        int base;
        double angle;
    } cases[] = {
        {10.4, 10, 0.4 * frameAngle},
        {10.6, 11, -0.4 * frameAngle},
        {10.5, 10, 0.5 * frameAngle}, // halves to even
        {11.5, 12, -0.5 * frameAngle},
        {0.0, 0, 0.0},
        {44.0, 44, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pos);
        const auto f = knobFrames(c.pos / 44.0, 45, 0.655, 270.0);
        EXPECT_EQ(f.base, c.base);
        EXPECT_NEAR(f.spinAngle, c.angle, 1e-5);
        EXPECT_EQ(f.overlayOpacity, 0.0f);
    }
    // The sweep scales the angle: a 25-frame selector over 120 degrees.
    EXPECT_NEAR(knobFrames(6.25 / 24.0, 25, 0.5, 120.0).spinAngle, 0.25 * 120.0 * 0.017453292 / 24.0, 1e-5);
}

TEST(ToggleFrames, LeverFramesFollowThePosition)
{
    // Nine frames leave 8 intervals: 0.3 × 8 = 2.4 draws frame 2 with frame 3 over it at 0.4,
    // while 0.001 × 8 = 0.008 is too little to blend.
    const struct
    {
        float position;
        int base, overlay;
        float opacity;
    } cases[] = {
        {0.0f, 0, 0, 0.0f},   {1.0f, 8, 0, 0.0f},  {0.5f, 4, 0, 0.0f}, {0.3f, 2, 3, 0.4f},
        {0.001f, 0, 0, 0.0f}, {-1.0f, 0, 0, 0.0f}, {2.0f, 8, 0, 0.0f}, {0.99f, 7, 8, 0.92f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        const auto f = qx::analog::toggleFrames(c.position);
        EXPECT_EQ(f.base, c.base);
        EXPECT_NEAR(f.overlayOpacity, c.opacity, 1e-4);
        if (c.opacity > 0.0f)
        {
            EXPECT_EQ(f.overlay, c.overlay);
        }
    }
}

TEST(ToggleMotion, GlidesEndToEndInFourSteps)
{
    // Each step covers a fixed 0.28; the last one would overshoot from 0.16 to -0.12 and must stop
    // at the target instead.
    const float expected[] = {0.72f, 0.44f, 0.16f, 0.0f};
    float p = 1.0f;
    for (auto e : expected)
    {
        p = qx::analog::stepToggle(p, 0.0f);
        EXPECT_NEAR(p, e, 1e-5);
    }
    EXPECT_EQ(p, 0.0f);
    EXPECT_EQ(qx::analog::stepToggle(0.9995f, 1.0f), 1.0f); // snaps within 0.001
}

TEST(ToggleDrag, DecidesOnlyPastEightPercentAlongTheLongerAxis)
{
    // The threshold scales with the height: 3 pixels decide at height 30, where 8 % is 2.4, but
    // not at 100. Up and right mean on, and y grows downwards. In a tie the vertical wins, so
    // up-left is on.
    const struct
    {
        const char* what;
        juce::Point<int> offset;
        int height;
        std::optional<bool> state;
    } cases[] = {
        {"5 % up", {0, -5}, 100, std::nullopt}, {"exactly 8 %", {0, -8}, 100, std::nullopt},
        {"9 % up", {0, -9}, 100, true},         {"9 % down", {0, 9}, 100, false},
        {"right", {12, 3}, 100, true},          {"left", {-12, -3}, 100, false},
        {"tie up-right", {10, -10}, 100, true}, {"tie down-right", {10, 10}, 100, false},
        {"tie up-left", {-10, -10}, 100, true}, {"small toggle", {0, -3}, 30, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qx::analog::toggleDragState(c.offset, c.height), c.state);
    }
}

TEST(ButtonMotion, FadesInByThirtyFivePercentAndSnaps)
{
    float level = 0.0f;
    level = qx::analog::stepButton(level, 1.0f);
    EXPECT_NEAR(level, 0.35f, 1e-6);
    level = qx::analog::stepButton(level, 1.0f);
    EXPECT_NEAR(level, 0.5775f, 1e-6);
    // Two steps were taken above; the limit of 100 ends the loop if the level never snaps.
    int steps = 2;
    while (level != 1.0f && steps < 100)
    {
        level = qx::analog::stepButton(level, 1.0f);
        ++steps;
    }
    EXPECT_EQ(level, 1.0f);
    EXPECT_EQ(steps, 11); // 0.65^11 < 0.01 <= 0.65^10
}

TEST(LampMotion, DimsByEighteenPercentAndStopsNearTheTarget)
{
    float level = 1.0f;
    level = qx::analog::stepLamp(level, 0.0f);
    EXPECT_NEAR(level, 0.82f, 1e-6);
    level = qx::analog::stepLamp(level, 0.0f);
    EXPECT_NEAR(level, 0.6724f, 1e-6);
    for (int i = 0; i < 200; ++i)
        level = qx::analog::stepLamp(level, 0.0f);
    EXPECT_LT(level, 0.002f);
    EXPECT_GT(level, 0.0f); // never snaps
    // Once close enough the level comes back unchanged, so the comparison is exact.
    EXPECT_EQ(qx::analog::stepLamp(level, 0.0f), level);
}

TEST(Alpha, FractionsBecomeRoundedBytes)
{
    // Halves round up: 0.5 × 255 = 127.5 gives 128. Fractions outside 0 to 1 clamp.
    const std::pair<float, int> cases[] = {{-0.1f, 0}, {0.0f, 0}, {0.5f, 128}, {0.3f, 77}, {1.0f, 255}, {1.7f, 255}};
    for (const auto& [fraction, alpha] : cases)
        EXPECT_EQ(qx::analog::alphaFromFraction(fraction), alpha) << fraction;
}
