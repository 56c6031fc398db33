// The printed meter scales agree with the needle: each numbered tick of both plates sits at the
// angle the needle shows for that reading.
#include "ArtworkImages.h"
#include "Geometry.h"

#include <gtest/gtest.h>

namespace
{
using namespace qx::artgen;

TEST(MeterScale, AnglesFollowTheNeedleLaw)
{
    const std::pair<double, double> table[] = {{-20, -39.5}, {-10, -25.4}, {-7, -16.9}, {-5, -9.4},
                                               {-3, 0.1},    {-2, 5.7},    {-1, 12.1},  {0, 19.1},
                                               {1, 27.1},    {2, 36.0},    {3, 46.0}};
    for (auto [dB, angle] : table)
    {
        SCOPED_TRACE(dB);
        EXPECT_NEAR(meterAngleDeg(dB), angle, 0.06);
    }
    EXPECT_NEAR(korrinMeter.tipRadius, 137.6, 1e-9);
    EXPECT_NEAR(opalinMeter.tipRadius, 181.84, 1e-9);
}

// Finds the tick nearest `expectedDeg` as the darkness-weighted centre of the ring between the
// ends of the minor and the major ticks (only major ticks reach there).
double measureTick(const qx::test::Pixels& px, const MeterLayout& m, double expectedDeg)
{
    const auto radii = meterScaleRadii(m);
    const double r0 = radii.minorOuter + 1.5, r1 = radii.majorOuter - 1.5;
    std::vector<std::pair<double, double>> profile;
    double lowest = 1e9;
    for (double a = expectedDeg - 1.4; a <= expectedDeg + 1.4; a += 0.01)
    {
        double d = 0;
        int n = 0;
        for (double r = r0; r <= r1; r += 0.25, ++n)
        {
            auto p = polar(m.pivotX, m.pivotY, r, a);
            d += px.darkness(p.x, p.y);
        }
        d /= n;
        lowest = std::min(lowest, d);
        profile.push_back({a, d});
    }
    double sum = 0, weighted = 0;
    for (auto [a, d] : profile)
    {
        const double w = std::max(0.0, d - lowest - 0.05);
        sum += w;
        weighted += w * a;
    }
    return sum > 0 ? weighted / sum : 1e9;
}

TEST(MeterScale, PrintedTicksSitWhereTheNeedlePoints)
{
    const std::pair<const char*, MeterLayout> plates[] = {{"korrin", korrinMeter}, {"opalin", opalinMeter}};
    for (const auto& [product, meter] : plates)
    {
        SCOPED_TRACE(product);
        auto plate = qx::test::loadArtwork(product, juce::String(product) + "_plate.jpg");
        ASSERT_TRUE(plate.isValid());
        qx::test::Pixels px(plate);
        for (double dB : meterScaleDb)
        {
            SCOPED_TRACE(dB);
            EXPECT_NEAR(measureTick(px, meter, meterAngleDeg(dB)), meterAngleDeg(dB), 0.2);
        }
    }
}
} // namespace
