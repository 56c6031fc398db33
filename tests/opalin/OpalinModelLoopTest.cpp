// The model's sample loop is arranged for speed (detector and output passes, state in locals);
// it must give the very floats of the loop written plainly, one step after the other.
#include "OpalinModelTestUtil.h"
#include "PlainOpalinModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace qx::test;

namespace
{
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything the model carries from one call to the next.
void expectSameState(const OpalinModel& a, const OpalinModel& b)
{
    const float fa[] = {a.feedback, a.emphasisLow, a.bassLow,       a.light,           a.cell,
                        a.fastMemory, a.slowMemory, a.grDb,        a.integrator,      a.saturationLow,
                        a.saturationDeficit};
    const float fb[] = {b.feedback, b.emphasisLow, b.bassLow,       b.light,           b.cell,
                        b.fastMemory, b.slowMemory, b.grDb,        b.integrator,      b.saturationLow,
                        b.saturationDeficit};
    for (size_t i = 0; i < std::size(fa); ++i)
        EXPECT_TRUE(sameBits(fa[i], fb[i])) << "detector state " << i << ": " << fa[i] << " vs " << fb[i];
    EXPECT_EQ(0, std::memcmp(a.channels, b.channels, sizeof a.channels)) << "channel states";
    const OpalinModel::Smoother* sa[] = {&a.driveSmoother,    &a.gainSmoother,      &a.emphasisSmoother,
                                         &a.exponentSmoother, &a.limitFeedSmoother, &a.colourSmoother};
    const OpalinModel::Smoother* sb[] = {&b.driveSmoother,    &b.gainSmoother,      &b.emphasisSmoother,
                                         &b.exponentSmoother, &b.limitFeedSmoother, &b.colourSmoother};
    for (size_t i = 0; i < std::size(sa); ++i)
        EXPECT_TRUE(sameBits(sa[i]->stage1, sb[i]->stage1) && sameBits(sa[i]->stage2, sb[i]->stage2)) << "smoother " << i;
}
} // namespace

TEST(OpalinModelLoop, SameFloatsAsThePlainLoop)
{
    struct Case
    {
        const char* name;
        OpalinModel::Parameters start, later; // settings before and after the change half way
        int channels;
        float level;  // peak of the programme
        double rate;  // the model's own rate
    };
    const Case cases[] = {
        {"idle", opalinParams(0.0f), opalinParams(0.0f), 2, 0.5f, 96000.0},
        {"levelling", opalinParams(50.0f), opalinParams(50.0f), 2, 0.5f, 96000.0},
        {"hard, integrator past its knee", opalinParams(100.0f, 60.0f), opalinParams(100.0f, 60.0f), 2, 4.0f, 96000.0},
        {"very loud, saturation and clip", opalinParams(80.0f, 100.0f), opalinParams(95.0f, 0.0f), 2, 300.0f, 88200.0},
        {"limit mode", opalinParams(60.0f, 30.0f, 1), opalinParams(30.0f, 45.0f, 1, 100.0f), 2, 0.8f, 96000.0},
        {"colour glides off", opalinParams(70.0f), opalinParams(70.0f, 30.0f, 0, 50.0f, false), 2, 0.6f, 96000.0},
        {"colour glides on", opalinParams(70.0f, 30.0f, 0, 0.0f, false), opalinParams(40.0f), 2, 0.6f, 192000.0},
        {"drive stops short of its target", opalinParams(30.0f), opalinParams(100.0f), 2, 0.5f, 192000.0},
        {"drive glides, mono", opalinParams(20.0f), opalinParams(90.0f, 70.0f, 0, 0.0f), 1, 0.7f, 96000.0},
        {"eight channels", opalinParams(65.0f), opalinParams(35.0f, 20.0f, 1), 8, 0.5f, 384000.0},
        {"quiet", opalinParams(50.0f), opalinParams(50.0f), 2, 1.0e-4f, 96000.0},
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        OpalinModel fast = makeOpalin(k.start, k.channels, k.rate);
        PlainOpalinModel plain(fast);

        // A programme with bursts, silence and noise, so the detector rises, holds and falls.
        const int total = 24000;
        Planar a(k.channels, total);
        std::mt19937 rng(11);
        std::normal_distribution<float> noise(0.0f, 0.2f);
        for (int c = 0; c < k.channels; ++c)
            for (int i = 0; i < total; ++i)
            {
                const double tSec = i / k.rate;
                const float envelope = (i / 3000) % 3 == 2 ? 0.0f : ((i / 3000) % 3 == 1 ? 0.3f : 1.0f);
                const float tone = (float)std::sin(6.283185307179586 * (180.0 + 70.0 * c) * tSec);
                a.data[(size_t)c][(size_t)i] = k.level * envelope * (0.8f * tone + noise(rng));
            }
        Planar b = a;
        b.ptrs.clear();
        for (auto& ch : b.data)
            b.ptrs.push_back(ch.data());

        // Chunks of every length from 1 to 77, so the passes meet every span boundary.
        std::vector<float*> pa((size_t)k.channels), pb((size_t)k.channels);
        int len = 1;
        bool changed = false;
        for (int offset = 0; offset < total; offset += len, len = len % 77 + 1)
        {
            if (!changed && offset >= total / 2)
            {
                fast.setParameters(k.later);
                plain.setParameters(k.later);
                changed = true;
            }
            const int n = std::min(len, total - offset);
            for (int c = 0; c < k.channels; ++c)
            {
                pa[(size_t)c] = a.ptrs[(size_t)c] + offset;
                pb[(size_t)c] = b.ptrs[(size_t)c] + offset;
            }
            const float grFast = fast.process(pa.data(), k.channels, n);
            const float grPlain = plain.process(pb.data(), k.channels, n);
            ASSERT_TRUE(sameBits(grFast, grPlain)) << "gain reduction at " << offset;
        }

        for (int c = 0; c < k.channels; ++c)
            for (int i = 0; i < total; ++i)
                ASSERT_TRUE(sameBits(a.data[(size_t)c][(size_t)i], b.data[(size_t)c][(size_t)i]))
                    << "channel " << c << " sample " << i << ": " << a.data[(size_t)c][(size_t)i] << " vs "
                    << b.data[(size_t)c][(size_t)i];
        expectSameState(fast, plain);
    }
}

// The case above where a drive glide ends a few float steps short of its target, so the model
// keeps using the glide's last drive (and its power) instead of the settled one.
TEST(OpalinModelLoop, DriveGlideCanStopShortOfItsTarget)
{
    OpalinModel m = makeOpalin(opalinParams(30.0f), 2, 192000.0);
    m.setParameters(opalinParams(100.0f));
    Planar buffer(2, 192000);
    fillSine(buffer, 0.5f, 440.0, 192000.0);
    runChunks(m, buffer);
    EXPECT_NE(m.driveSmoother.stage2, m.driveTarget);
    EXPECT_NEAR(m.driveSmoother.stage2, m.driveTarget, 1.0e-4f * m.driveTarget);
}
