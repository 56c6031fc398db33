// How fast the leveler's gain reduction rises and falls, at every rate it runs at.
#include "OpalinModelTestUtil.h"

#include <gtest/gtest.h>

using qx::test::makeOpalin;
using qx::test::opalinParams;
using qx::test::Planar;

namespace
{
/** Gain reduction at the given times (ms) of a 1 kHz tone that starts at 0 and
    stops at toneMs, with the model prepared at `rate`. */
std::vector<float> trajectory(OpalinModel& model, double rate, double toneMs, const std::vector<double>& atMs,
                              float amplitude = 0.5f)
{
    std::vector<float> result;
    long sample = 0;
    for (const double t : atMs)
    {
        const long until = (long)std::llround(t * rate / 1000.0);
        const long toneEnd = (long)std::llround(toneMs * rate / 1000.0);
        while (sample < until)
        {
            const int len = (int)std::min<long>(32, until - sample);
            Planar chunk(2, len);
            for (int i = 0; i < len; ++i)
            {
                const long n = sample + i;
                const float v =
                    n < toneEnd ? amplitude * (float)std::sin(6.283185307179586 * 1000.0 * (double)n / rate) : 0.0f;
                chunk.data[0][(size_t)i] = chunk.data[1][(size_t)i] = v;
            }
            model.process(chunk.get(), 2, len);
            sample += len;
        }
        result.push_back(model.grDb);
    }
    return result;
}
} // namespace

TEST(OpalinModelTiming, AttackIsMillisecondsAndReleaseHasAFastAndASlowPart)
{
    const std::vector<double> times = {0.5, 2, 10, 30, 100, 500, 1000, 1060, 1200, 1500, 3000, 6000};
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        auto m = makeOpalin(opalinParams(60.0f, 30.0f, mode));
        const auto gr = trajectory(m, 96000.0, 1000.0, times);
        const float settled = gr[6];
        ASSERT_GT(settled, 3.0f);

        // Attack: under way within a couple of milliseconds, mostly there by 30 ms.
        EXPECT_GT(gr[1], 0.0f);
        EXPECT_LT(gr[0], gr[1]);
        EXPECT_LT(gr[1], gr[2]);
        EXPECT_GT(gr[3], 0.5f * settled);
        EXPECT_NEAR(gr[5], settled, 0.25f * settled);

        // Release: a fast first part, then a slow tail lasting seconds.
        EXPECT_LT(gr[7], settled);
        EXPECT_LT(gr[8], 0.7f * settled);
        EXPECT_GT(gr[9], 0.0f);
        EXPECT_LT(gr[10], gr[9]);
        EXPECT_LT(gr[11], gr[10]);
        EXPECT_LT(gr[11], 0.5f);
        EXPECT_GE(gr[11], 0.0f);
    }
}

TEST(OpalinModelTiming, SameTimingAtEveryOversampledRate)
{
    const std::vector<double> times = {5, 20, 100, 500, 700, 1500};
    auto reference = makeOpalin(opalinParams(70.0f), 2, 96000.0);
    const auto expected = trajectory(reference, 96000.0, 500.0, times);

    for (const double rate : {88200.0, 192000.0, 384000.0})
    {
        SCOPED_TRACE(rate);
        auto m = makeOpalin(opalinParams(70.0f), 2, rate);
        EXPECT_EQ(m.sampleRate, rate);
        const auto gr = trajectory(m, rate, 500.0, times);
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(gr[i], expected[i], 0.1f + 0.05f * expected[i]) << times[i] << " ms";
    }
}

TEST(OpalinModelTiming, PrepareTakesChannelsThenRate)
{
    OpalinModel right;
    right.prepare(2, 96000.0);
    EXPECT_EQ(right.numChannels, 2);
    EXPECT_EQ(right.sampleRate, 96000.0);

    // The arguments the other way round: an 8-channel model at 2 Hz, whose
    // reduction after 100 ms of tone is nowhere near the right one.
    OpalinModel swapped;
    swapped.prepare(96000, 2.0);
    EXPECT_EQ(swapped.numChannels, 8);
    EXPECT_EQ(swapped.sampleRate, 2.0);

    right.setParameters(opalinParams(60.0f));
    swapped.setParameters(opalinParams(60.0f));
    const auto a = trajectory(right, 96000.0, 1000.0, {100.0});
    const auto b = trajectory(swapped, 96000.0, 1000.0, {100.0});
    EXPECT_GT(std::abs(a[0] - b[0]), 1.0f);

    // A rate of 0 or below falls back to 48 kHz.
    OpalinModel fallback;
    fallback.prepare(1, 0.0);
    EXPECT_EQ(fallback.sampleRate, 48000.0);
    EXPECT_EQ(fallback.numChannels, 1);
}

TEST(OpalinModelTiming, ReductionDecaysToZeroWithoutDriveAndNeverGoesNegative)
{
    auto m = makeOpalin(opalinParams(80.0f));
    const auto loud = trajectory(m, 96000.0, 500.0, {500.0}, 0.8f);
    ASSERT_GT(loud[0], 3.0f);

    // Peak Reduction to 0: the detector gets nothing and the cell lets go.
    m.setParameters(opalinParams(0.0f));
    // Past the 6 ms glide of the drive, the reduction only falls.
    float previous = 1000.0f;
    for (int block = 0; block < 200; ++block)
    {
        Planar buffer(2, 4800);
        qx::test::fillSine(buffer, 0.8f, 1000.0, 96000.0, block * 4800L);
        for (const float g : qx::test::runChunks(m, buffer))
        {
            ASSERT_GE(g, 0.0f);
            if (block > 0)
            {
                ASSERT_LE(g, previous + 1.0e-4f);
            }
            previous = g;
        }
    }
    EXPECT_LT(previous, 0.05f);
}
