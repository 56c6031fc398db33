// Meter drawer ballistics, gain-reduction release, history ring and figures, tick by tick.
#include "ui/DrawerMeters.h"

#include <gtest/gtest.h>

namespace d = qx::ui::drawer;

TEST(DrawerMeters, DecibelsHaveAFloor)
{
    // Expected values are 20 * log10(x): 0.5 gives -6.0206 and 2.0 gives +6.0206, so levels above
    // full scale are not cut. 1e-9 would be -180 dB and ends on the -100 floor, where zero and
    // negative input land as well.
    const std::pair<float, float> cases[] = {{1.0f, 0.0f},     {0.5f, -6.0206f}, {0.0f, -100.0f},
                                             {-1.0f, -100.0f}, {1e-9f, -100.0f}, {2.0f, 6.0206f}};
    for (auto [x, db] : cases)
        EXPECT_NEAR(d::toDb(x), db, 1e-3f) << x;
    // NaN compares false with everything, so it needs its own check that it ends on the floor and
    // not in the meter's state.
    EXPECT_EQ(d::toDb(std::numeric_limits<float>::quiet_NaN()), -100.0f);
}

TEST(DrawerMeters, TickLengthIsClamped)
{
    // Each row is now, last and the expected length. A normal 16 ms gap passes through, a clock
    // that stood still or ran backwards gives 1 ms, and a 2 s stall is cut to 0.25 s.
    const std::tuple<double, double, double> cases[] = {
        {10.016, 10.0, 0.016}, {10.0, 10.0, 0.001}, {9.0, 10.0, 0.001}, {12.0, 10.0, 0.25}};
    for (auto [now, last, dt] : cases)
        EXPECT_NEAR(d::tickLength(now, last), dt, 1e-12);
}

TEST(DrawerMeters, PeakFallsAt18DbPerSecondAndHoldWaits)
{
    d::ChannelMeter m;
    const double dt = 0.016;
    double now = 100.0;
    // The first update lifts peak and hold from the floor to the level in one tick, and the hold
    // deadline becomes now + 1.5 s.
    d::updateChannel(m, 0.5f, 0.0f, dt, now); // -6 dB
    EXPECT_NEAR(m.peakDb, -6.0206f, 1e-3f);
    EXPECT_NEAR(m.holdDb, -6.0206f, 1e-3f);
    EXPECT_DOUBLE_EQ(m.holdUntil, 101.5);

    // Silence afterwards: the peak falls 18 dB/s at once; the hold stays until 1.5 s passed.
    struct Step
    {
        double at;
        float peak, hold;
    };
    // The times count from the loud tick at 100.0. By 102.0 the peak has fallen for 2 s (36 dB),
    // the hold only for the 0.5 s since its deadline at 101.5 (9 dB).
    const Step steps[] = {
        {100.5, -6.0206f - 18.0f * 0.5f, -6.0206f},
        {101.5, -6.0206f - 18.0f * 1.5f, -6.0206f},
        // The hold then falls at the same rate but never below the displayed peak.
        {102.0, -6.0206f - 18.0f * 2.0f, -6.0206f - 18.0f * 0.5f},
    };
    for (const auto& s : steps)
    {
        // The clock runs on from row to row. The small margin absorbs rounding in the summed time,
        // so a tick due exactly at s.at still counts.
        while (now + dt <= s.at + 1e-9)
        {
            now += dt;
            d::updateChannel(m, 0.0f, 0.0f, dt, now);
        }
        SCOPED_TRACE(s.at);
        // Ticks may end almost 16 ms short of s.at, which is up to 18 * 0.016 = 0.288 dB; the 0.3
        // tolerance covers that.
        EXPECT_NEAR(m.peakDb, s.peak, 0.3f);
        EXPECT_NEAR(m.holdDb, s.hold, 0.3f);
        EXPECT_GE(m.holdDb, m.peakDb);
    }
}

TEST(DrawerMeters, ClipLatchesUntilReset)
{
    // The threshold is inclusive at 0.9995, a hair below full scale.
    const std::pair<float, bool> cases[] = {{1.0f, true}, {0.9995f, true}, {0.9994f, false}, {3.0f, true}};
    for (auto [p, clips] : cases)
    {
        d::StereoMeter m;
        d::Reading r;
        r.peak[0] = r.peak[1] = p;
        d::updateMeter(m, r, 0.016, 1.0);
        // A second update with a default reading shows that the clip flag is kept from tick to
        // tick, not worked out afresh from the latest peak.
        d::updateMeter(m, d::Reading(), 0.016, 1.016);
        EXPECT_EQ(m.left.clipped, clips) << p;
        if (p == 1.0f)
        {
            EXPECT_GT(m.left.holdDb, -0.5f) << "hold mark in the clip colour";
            EXPECT_EQ(d::meterReadout(juce::jmax(m.left.holdDb, m.right.holdDb)), "0.0") << "no plus sign at 0 dB";
        }
        d::resetHolds(m);
        EXPECT_FALSE(m.left.clipped);
        EXPECT_FALSE(m.right.clipped);
        // The hold drops to the peak shown at that moment, not to the floor.
        EXPECT_EQ(m.left.holdDb, m.left.peakDb);
    }
}

TEST(DrawerMeters, MeanSquareSmoothsWithA300MsTimeConstant)
{
    d::ChannelMeter m;
    // With dt equal to the time constant, one step covers 1 - 1/e of the way from 0 to 0.5
    // squared, about 0.158.
    d::updateChannel(m, 0.5f, 0.5f, 0.3, 1.0);
    EXPECT_NEAR(m.meanSquare, 0.25f * (1.0f - std::exp(-1.0f)), 1e-6f);
    // 200 ticks are 3.2 s, more than ten time constants, so what remains of the gap is far below
    // the tolerance.
    for (int i = 0; i < 200; ++i)
        d::updateChannel(m, 0.5f, 0.5f, 0.016, 1.0 + 0.016 * i);
    EXPECT_NEAR(m.meanSquare, 0.25f, 1e-4f);
}

TEST(DrawerMeters, MeterReturnsTheLouderSide)
{
    d::StereoMeter m;
    d::Reading r;
    r.peak[0] = 0.1f;
    r.peak[1] = 0.5f;
    EXPECT_NEAR(d::updateMeter(m, r, 0.016, 1.0), -6.0206f, 1e-3f);
    EXPECT_NEAR(m.left.peakDb, -20.0f, 1e-3f);
}

TEST(DrawerMeters, GainReductionRisesAtOnceAndReleases)
{
    struct Case
    {
        float shown, taken;
        double dt;
        float expected;
    };
    // The fourth row leaves 4 * exp(-1.667) = 0.756 above the target, so 2.756. The last row heads
    // for -1 unclamped: 3 - 4 * 0.101 = 2.595.
    const Case cases[] = {
        {0.0f, 6.0f, 0.016, 6.0f},                                  // rises at once
        {6.0f, 6.0f, 0.016, 6.0f},                                  // holds
        {6.0f, 0.0f, 0.15, 6.0f * std::exp(-1.0f)},                 // one time constant
        {6.0f, 2.0f, 0.25, 2.0f + 4.0f * std::exp(-0.25f / 0.15f)}, // towards the new value
        {3.0f, -1.0f, 0.016, 3.0f - 4.0f * (1.0f - std::exp(-0.016f / 0.15f))},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(d::releaseGainReduction(c.shown, c.taken, c.dt), c.expected, 1e-5f);
}

TEST(DrawerMeters, HistoryRingKeepsTheLast480OldestFirst)
{
    d::History h;
    EXPECT_EQ(h.reductionAt(0), 0.0f);
    EXPECT_EQ(h.levelAt(479), -100.0f);
    // 500 pushes into 480 slots overwrite entries 0 to 19. The write position ends at 20, which is
    // also the oldest slot, so index 0 reads 20 and index 479 wraps round to slot 19, holding 499.
    for (int i = 0; i < 500; ++i)
        h.push((float)i, (float)-i);
    EXPECT_EQ(h.pos, 500 % 480);
    EXPECT_EQ(h.reductionAt(0), 20.0f) << "the oldest kept entry";
    EXPECT_EQ(h.reductionAt(479), 499.0f) << "the newest";
    EXPECT_EQ(h.levelAt(479), -499.0f);
}

TEST(DrawerMeters, AxisFractions)
{
    // The values fit (1 + dB / 60) to the power 1.5, clamped to 0..1: -6 dB gives 0.9^1.5 =
    // 0.8538.
    const std::pair<float, float> levels[] = {{-100.0f, 0.0f}, {-60.0f, 0.0f}, {-6.0f, 0.853815f},
                                              {0.0f, 1.0f},    {6.0f, 1.0f},   {-30.0f, 0.353553f}};
    for (auto [db, f] : levels)
        EXPECT_NEAR(d::levelFraction(db), f, 1e-5f) << db;

    // Here the curve is the square root of dB / 24, clamped at both ends: 6 dB gives sqrt(0.25) =
    // 0.5, so small reductions get more room.
    const std::pair<float, float> reductions[] = {
        {0.0f, 0.0f}, {-3.0f, 0.0f}, {6.0f, 0.5f}, {24.0f, 1.0f}, {40.0f, 1.0f}};
    for (auto [g, f] : reductions)
        EXPECT_NEAR(d::reductionFraction(g), f, 1e-6f) << g;
}

TEST(DrawerMeters, Figures)
{
    const juce::String dash = juce::String::fromUTF8("\xe2\x80\x94");
    // A null text stands for the dash. The change from dash to figure lies between -59.95 and
    // -59.9, and -0.04 must lose its minus sign once it rounds to zero.
    const std::pair<float, const char*> readouts[] = {{-100.0f, nullptr}, {-59.95f, nullptr}, {-59.9f, "-59.9"},
                                                      {-12.34f, "-12.3"}, {0.0f, "0.0"},      {1.2f, "+1.2"},
                                                      {-0.04f, "0.0"}};
    for (auto [v, text] : readouts)
        EXPECT_EQ(d::meterReadout(v), text ? juce::String(text) : dash) << v;

    EXPECT_EQ(d::reductionText(0.0f), "0.0");
    EXPECT_EQ(d::reductionText(0.05f), "0.0");
    // Reduction is stored as a positive amount and shown with a minus sign; a negative amount
    // reads as zero.
    EXPECT_EQ(d::reductionText(3.44f), "-3.4");
    EXPECT_EQ(d::reductionText(-2.0f), "0.0");
    EXPECT_EQ(d::reductionPeakText(0.0f), "0.0 dB");
    EXPECT_EQ(d::reductionPeakText(12.06f), "-12.1 dB");
}
