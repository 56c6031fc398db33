// The two-stage 4 ms glides of the model's controls end exactly on their targets, in a bounded
// number of samples, whatever the rate: in float a glide's steps round away before both stages are
// within the snap window, and a step that moves neither stage must land it.
#include "ModelHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using korrin::test::Harness;

namespace
{
// 0.1 s: the 4 ms glide reaches the last steps of a float well within it at every rate.
long long settleBound(double rate)
{
    return (long long)(0.1 * rate);
}
} // namespace

// Monotonic, never overshooting, a glide rather than a jump, and on the target within the bound.
TEST(KorrinSmoother, EveryGlideLandsOnItsTarget)
{
    struct Case
    {
        float from, to;
    };
    const Case cases[] = {{0.0f, 1.0f},         {1.0f, 10.0f},  {0.5f, -3.0f},     {10.0f, 0.0f},
                          {1.0f, 1.0f},         {1.0f, 0.1f},   {0.0f, 0.109928f}, {13.3665f, 37.1358f},
                          {1.0f, 100.0f},       {100.0f, 0.01f}, {0.0636452f, 0.15994f}};
    for (const double rate : {8000.0, 88200.0, 96000.0, 192000.0, 384000.0})
        for (const auto& k : cases)
        {
            SCOPED_TRACE(testing::Message() << rate << ": " << k.from << " -> " << k.to);
            const float coefficient = (float)(1.0 - std::exp(-1.0 / (0.004 * rate)));
            KorrinModel::Smoother s{coefficient, k.from, k.from};
            float previous = k.from;
            long long landedAt = -1;
            for (long long n = 0; n < settleBound(rate) && landedAt < 0; ++n)
            {
                const float out = s.next(k.to);
                ASSERT_LE(std::abs(k.to - out), std::abs(k.to - previous));
                if (out == k.to)
                {
                    landedAt = n;
                }
                previous = out;
            }
            ASSERT_GE(landedAt, 0) << "rests at " << s.stage2;
            EXPECT_EQ(s.stage1, k.to);
            EXPECT_EQ(s.stage2, k.to);
            if (k.from != k.to)
            {
                EXPECT_GT(landedAt * 1000.0 / rate, 4.0); // a glide, not a jump
            }
            EXPECT_EQ(s.next(k.to), k.to);
        }
}

namespace
{
KorrinModel::Parameters make(float inputDb, float outputDb, int ratio, bool colour)
{
    KorrinModel::Parameters p;
    p.inputDb = inputDb;
    p.outputDb = outputDb;
    p.ratio = ratio;
    p.colour = colour;
    return p;
}

struct Change
{
    const char* name;
    KorrinModel::Parameters from, to;
};

// Between them the changes move every control both ways: input and output gain, the ratio's slope
// and threshold, the "All" amount and the colour amount.
const Change changes[] = {
    {"input up, ratio to All, colour off", make(0.0f, 0.0f, 0, true), make(20.0f, 0.0f, 4, false)},
    {"input down, ratio from All, colour on", make(20.0f, 0.0f, 4, false), make(0.0f, 0.0f, 0, true)},
    {"output down, 8:1 to 20:1", make(-20.0f, 20.0f, 1, true), make(40.0f, -40.0f, 3, true)},
    {"output up, 12:1 to 4:1", make(3.0f, -7.5f, 2, false), make(-20.0f, 6.0f, 0, false)},
};
} // namespace

// After a change, every control of the model is exactly on its target within the bound.
TEST(KorrinSmoother, EveryControlOfTheModelSettles)
{
    for (const double rate : {88200.0, 96000.0, 192000.0})
        for (const auto& k : changes)
        {
            SCOPED_TRACE(testing::Message() << k.name << " at " << rate << " Hz");
            Harness h(k.from, 2, rate);
            h.run(64, Harness::sine(0.3f, 1000.0, rate));
            h.model.setParameters(k.to);
            long long settledAt = -1;
            h.run(settleBound(rate), Harness::sine(0.3f, 1000.0, rate), {},
                  [&](long long n, float)
                  {
                      bool all = true;
                      for (int i = 0; i < KorrinModel::numControls; ++i)
                          all = all && h.model.controlValue(i) == h.model.controlTarget(i);
                      if (all && settledAt < 0)
                          settledAt = n;
                  });
            ASSERT_GE(settledAt, 0);
            for (int i = 0; i < KorrinModel::numControls; ++i)
                EXPECT_EQ(h.model.controlValue(i), h.model.controlTarget(i)) << "control " << i;
        }
}

// Once a glide has landed, the model runs exactly as one that was set to the same settings at once:
// over silence nothing else differs (given the "All" offset time to leave: 1.5 s), so every output
// sample afterwards is the same.
TEST(KorrinSmoother, GlidingAndSnappingAgreeOnceSettled)
{
    for (const double rate : {88200.0, 192000.0})
        for (const auto& k : changes)
        {
            if (k.to.ratio == 4)
                continue; // the "All" offset's own 20 ms glide keeps its history; not a control smoother
            SCOPED_TRACE(testing::Message() << k.name << " at " << rate << " Hz");
            Harness glided(k.from, 2, rate), snapped(k.to, 2, rate);
            glided.run(64, Harness::silence());
            glided.model.setParameters(k.to);
            const auto quiet = (long long)(1.5 * rate);
            glided.run(quiet - 64, Harness::silence());
            snapped.run(quiet, Harness::silence());

            std::vector<float> a, b;
            const auto music = [rate](int c, long long n)
            {
                const double t = (double)n / rate;
                return (float)(0.5 * std::sin(2.0 * 3.14159265358979 * (220.0 + 110.0 * c) * t) +
                               0.3 * std::sin(2.0 * 3.14159265358979 * 3100.0 * t));
            };
            glided.run(4096, music, [&](long long, const float* f) { a.insert(a.end(), f, f + 2); });
            snapped.run(4096, music, [&](long long, const float* f) { b.insert(b.end(), f, f + 2); });
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ(a[i], b[i]) << "sample " << i / 2 << " channel " << i % 2;
        }
}
