// Control changes glide and then settle exactly on their targets, at every rate the model runs
// at: a glide whose float steps round to nothing short of the target snaps to it.
#include "OpalinModelRunner.h"
#include "OpalinModelTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qx::test;

namespace
{
// One control change: `from` is applied first and jumps, `to` is applied second and glides.
struct Change
{
    const char* name;
    OpalinModel::Parameters from, to;
};

// Rows may move more than one control: "limit to compress" also lowers Peak Reduction from 60 to
// 20, and "colour on" raises gain from 30 to 70. Arguments left out take opalinParams' defaults,
// which is how that last row turns colour on.
const Change changes[] = {
    {"gain up", opalinParams(0.0f, 0.0f), opalinParams(0.0f, 100.0f)},
    {"gain down", opalinParams(0.0f, 100.0f), opalinParams(0.0f, 30.0f)},
    {"emphasis to 0", opalinParams(50.0f, 30.0f, 0, 100.0f), opalinParams(50.0f, 30.0f, 0, 0.0f)},
    {"emphasis up", opalinParams(50.0f, 30.0f, 0, 0.0f), opalinParams(50.0f, 30.0f, 0, 87.3f)},
    {"drive up", opalinParams(30.0f), opalinParams(100.0f)},
    {"drive from nothing", opalinParams(0.0f), opalinParams(90.0f)},
    {"drive to nothing", opalinParams(75.0f), opalinParams(0.0f)},
    {"compress to limit", opalinParams(60.0f, 30.0f, 0), opalinParams(60.0f, 30.0f, 1)},
    {"limit to compress", opalinParams(60.0f, 30.0f, 1), opalinParams(20.0f, 30.0f, 0)},
    {"colour off", opalinParams(40.0f), opalinParams(40.0f, 30.0f, 0, 50.0f, false)},
    {"colour on", opalinParams(40.0f, 30.0f, 0, 50.0f, false), opalinParams(40.0f, 70.0f)},
};

// Uses exact equality, since the rule tested is that a glide lands on its target and does not
// merely come close. Both stages count: the second follows the first, so it could still be pulled
// away while the first is off target. A smoother added to the model has to be added here to be
// tested.
template <class Model> bool allSettled(const Model& m)
{
    const auto at = [](const typename Model::Smoother& s, typename Model::Real target)
    { return s.stage1 == target && s.stage2 == target; };
    return at(m.driveSmoother, m.driveTarget) && at(m.gainSmoother, m.gainTarget) &&
           at(m.emphasisSmoother, m.emphasisTarget) && at(m.exponentSmoother, m.exponentTarget) &&
           at(m.limitFeedSmoother, m.limitFeedTarget) && at(m.colourSmoother, m.colourTarget);
}

// Samples of silence until every smoother sits on its target, or -1 past `limit`.
template <class Model> int samplesToSettle(Model& m, int limit)
{
    // One silent sample per channel, passed in blocks of length 1 so that the count is exact to
    // the sample.
    typename Model::Sample l = 0, r = 0;
    typename Model::Sample* ch[] = {&l, &r};
    for (int n = 0; n <= limit; ++n)
    {
        // Tested before processing, so a model that is already settled returns 0 and the result is
        // the number of samples it really took.
        if (allSettled(m))
            return n;
        m.process(ch, 2, 1);
    }
    return -1;
}

// Builds a fresh model for each pair of rate and change, 4 times 11 or 44 glides per model type,
// because only the first settings after prepare jump and a reused model would glide to `from` as
// well.
template <class Model> void expectEverySmootherSettles()
{
    for (const double rate : {88200.0, 96000.0, 192000.0, 384000.0})
        for (const auto& k : changes)
        {
            SCOPED_TRACE(testing::Message() << k.name << " at " << rate << " Hz");
            Model m;
            m.prepare(2, rate);
            m.setParameters(k.from);
            ASSERT_TRUE(allSettled(m)) << "the first settings jump";
            m.setParameters(k.to);

            // Two cascaded 6 ms one-poles come within 1e-6 in about 110 ms; 250 ms is the bound.
            const int n = samplesToSettle(m, (int)(0.25 * rate));
            // At 96 kHz the count must lie above 384 samples and within 24000. A jump would return
            // 0 and fail here; a glide that stalls returns -1 and fails both checks, the second of
            // which prints where four of the smoothers stood.
            EXPECT_GT(n, (int)(0.004 * rate)) << "a change glides";
            EXPECT_GE(n, 0) << "drive " << m.driveSmoother.stage2 << " of " << m.driveTarget << ", gain "
                            << m.gainSmoother.stage2 << " of " << m.gainTarget << ", emphasis "
                            << m.emphasisSmoother.stage2 << " of " << m.emphasisTarget << ", exponent "
                            << m.exponentSmoother.stage2 << " of " << m.exponentTarget;
        }
}
} // namespace

TEST(OpalinSmoothers, EveryGlideSettlesExactlyWithinABoundedTime)
{
    // The same bounds hold for all three model types; the templates take the sample and smoother
    // number types from each model, so targets are compared in its own precision.
    expectEverySmootherSettles<OpalinModel>();
    expectEverySmootherSettles<PlainOpalinModel>();
    expectEverySmootherSettles<ExactOpalinModel>();
}

TEST(OpalinSmoothers, GlidingAndJumpingToTheSameSettingsSoundTheSameOnceSettled)
{
    for (const double rate : {96000.0, 192000.0, 384000.0})
        for (const auto& k : changes)
        {
            SCOPED_TRACE(testing::Message() << k.name << " at " << rate << " Hz");
            // Over silence every signal state stays exactly 0, so only the smoothers differ.
            OpalinModel glided, jumped;
            // This model reaches the settings by jumping to `from` and gliding to `to`, which must
            // finish on silence before any sound is played.
            glided.prepare(2, rate);
            glided.setParameters(k.from);
            glided.setParameters(k.to);
            ASSERT_GE(samplesToSettle(glided, (int)(0.25 * rate)), 0);
            jumped.prepare(2, rate);
            // The first settings after prepare, so this model starts on the targets at once.
            jumped.setParameters(k.to);

            // The input is copied before either run because runModel overwrites the buffer with
            // the output.
            auto a = opalinProgramme(2, 48000, rate, 0.8f);
            auto b = a;
            runModel(glided, a, 32);
            runModel(jumped, b, 32);
            // Compares bits, not values within a tolerance: a smoother left one rounding step
            // short of its target could change the last bit of a sample and would be caught.
            ASSERT_EQ(0, std::memcmp(a[0].data(), b[0].data(), a[0].size() * sizeof(float)));
            ASSERT_EQ(0, std::memcmp(a[1].data(), b[1].data(), a[1].size() * sizeof(float)));
            EXPECT_EQ(glided.grDb, jumped.grDb);
        }
}
