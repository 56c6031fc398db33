/*
 * Checks the meter's arithmetic without creating a component: decibels become a target, ticks move
 * the needle towards it, and its position becomes an angle and an outline. The needle's state goes
 * in and comes back by value, so a loop has to feed the result of one tick into the next. Expected
 * values are fixed numbers, so a change to the motion constants shows up here.
 */
#include "analog/MeterMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using qx::analog::NeedleState;

TEST(MeterTarget, MapsDecibelsOntoTheScale)
{
    // The values follow 10^((dB - 3) / 20): 0 dB gives 10^-0.15 = 0.708 and +3 dB gives 1. The
    // last rows pin the ends: readings below -40 dB share the -40 dB value, and 10 dB gives no
    // more than 4 dB does.
    const std::pair<float, float> cases[] = {
        {3.0f, 1.0f},
        {0.0f, 0.70794578f},
        {-40.0f, std::pow(10.0f, -2.15f)},
        {-40.01f, 0.0070794565f},
        {-120.0f, 0.0070794565f},
        {4.0f, 1.1220185f},
        {10.0f, 1.1220185f},
    };
    for (const auto& [dB, target] : cases)
        EXPECT_NEAR(qx::analog::meterTarget(dB), target, 1e-6) << dB;
}

TEST(NeedleMotion, StepUpOvershootsSlightlyAndSettles)
{
    NeedleState s;
    float peak = 0.0f;
    for (int tick = 1; tick <= 60; ++tick)
    {
        s = qx::analog::stepNeedle(s, 1.0f);
        peak = std::max(peak, s.position);
        EXPECT_GE(s.position, -0.03f);
        EXPECT_LE(s.position, 1.04f);
        // By tick 18 the needle must be within 1 % of its target, whatever overshoot comes later.
        if (tick == 18)
        {
            EXPECT_NEAR(s.position, 1.0f, 0.01f);
        }
    }
    // The peak stays clear of the 1.04 stop, so the overshoot comes from the motion and not from
    // clamping.
    EXPECT_NEAR(peak, 1.016f, 0.003f);
}

TEST(NeedleMotion, SwitchedOffFromFullScaleUndershootsAndReturns)
{
    NeedleState s{1.0f, 0.0f};
    float low = 1.0f;
    for (int tick = 1; tick <= 60; ++tick)
    {
        s = qx::analog::stepNeedle(s, 0.0f);
        low = std::min(low, s.position);
        if (tick == 18)
        {
            EXPECT_NEAR(s.position, 0.0f, 0.01f);
        }
    }
    EXPECT_NEAR(low, -0.016f, 0.003f);
}

TEST(NeedleMotion, RestsAgainstTheStops)
{
    // A 10 dB reading gives a target of 1.122, beyond the upper stop, so the needle must end
    // exactly on 1.04.
    NeedleState s{0.5f, 0.0f};
    for (int tick = 0; tick < 200; ++tick)
        s = qx::analog::stepNeedle(s, qx::analog::meterTarget(10.0f));
    EXPECT_FLOAT_EQ(s.position, 1.04f);

    NeedleState fast{0.0f, -50.0f};
    EXPECT_FLOAT_EQ(qx::analog::stepNeedle(fast, 0.0f).position, -0.03f);
}

TEST(MeterLamp, FollowsItsTargetByTwelvePercentPerTick)
{
    // One tick covers 12 % of the remaining distance: 1 becomes 0.88, then 0.88 * 0.88 = 0.7744.
    EXPECT_NEAR(qx::analog::stepMeterLamp(1.0f, 0.0f), 0.88f, 1e-6);
    EXPECT_NEAR(qx::analog::stepMeterLamp(0.88f, 0.0f), 0.7744f, 1e-6);
    EXPECT_NEAR(qx::analog::stepMeterLamp(0.0f, 1.0f), 0.12f, 1e-6);
}

TEST(NeedleGeometry, AnglesLampsAndShape)
{
    EXPECT_FLOAT_EQ(qx::analog::needleAngle(0.5f, 46.0f), 0.0f);
    EXPECT_FLOAT_EQ(qx::analog::needleAngle(0.0f, 46.0f), -46.0f);
    EXPECT_FLOAT_EQ(qx::analog::needleAngle(1.04f, 46.0f), 1.03f * 92.0f - 46.0f); // drawn at most 1.03
    EXPECT_FLOAT_EQ(qx::analog::needleAngle(-0.03f, 46.0f), -0.03f * 92.0f - 46.0f);

    // A single lamp sits in the middle; several spread evenly from 0.14 to 0.86, so the second of
    // three is at 0.14 + 0.72 / 2 = 0.5.
    EXPECT_FLOAT_EQ(qx::analog::meterLampFraction(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(qx::analog::meterLampFraction(0, 2), 0.14f);
    EXPECT_FLOAT_EQ(qx::analog::meterLampFraction(1, 2), 0.86f);
    EXPECT_FLOAT_EQ(qx::analog::meterLampFraction(1, 3), 0.5f);

    // Angle 0 points up. The tip reaches 120 + 16 * 2 = 152 above the pivot: the last argument
    // scales the extra 16 units and the widths, but not the given length or tail.
    const auto up = qx::analog::needleShape({100.0f, 200.0f}, 0.0f, 120.0f, 10.0f, 2.0f);
    EXPECT_NEAR(up.tail.x, 100.0f, 1e-4);
    EXPECT_NEAR(up.tail.y, 190.0f, 1e-4);
    EXPECT_NEAR(up.tip.y, 200.0f - 152.0f, 1e-4);
    EXPECT_NEAR(up.body[0].getDistanceFrom(up.body[3]), 7.2f, 1e-4); // 3.6 units at the tail
    EXPECT_NEAR(up.body[1].getDistanceFrom(up.body[2]), 2.8f, 1e-4); // 1.4 units at the tip

    const auto right = qx::analog::needleShape({0.0f, 0.0f}, 90.0f, 100.0f, 0.0f, 1.0f);
    EXPECT_NEAR(right.tip.x, 116.0f, 1e-3);
    EXPECT_NEAR(right.tip.y, 0.0f, 1e-3);
}
