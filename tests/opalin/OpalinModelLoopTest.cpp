// The model's sample loop runs in spans (a detector pass, then an output pass over the span) and
// the shipped build takes its output stage several samples at a time: how the host cuts the audio
// into calls must not change a single float, in either float build.
#include "OpalinModelTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace qx::test;

namespace
{
template <typename T> bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything the model carries from one call to the next.
template <class Model> void expectSameState(const Model& a, const Model& b)
{
    const auto fa = {a.feedback, a.emphasisLow, a.bassLow, a.light,         a.cell,
                     a.fastMemory, a.slowMemory, a.grDb,   a.integrator,    a.saturationLow,
                     a.saturationDeficit};
    const auto fb = {b.feedback, b.emphasisLow, b.bassLow, b.light,         b.cell,
                     b.fastMemory, b.slowMemory, b.grDb,   b.integrator,    b.saturationLow,
                     b.saturationDeficit};
    for (size_t i = 0; i < fa.size(); ++i)
        EXPECT_TRUE(sameBits(fa.begin()[i], fb.begin()[i])) << "detector state " << i;
    EXPECT_EQ(0, std::memcmp(a.channels, b.channels, sizeof a.channels)) << "channel states";
    const auto sa = {&a.driveSmoother, &a.gainSmoother, &a.emphasisSmoother,
                     &a.exponentSmoother, &a.limitFeedSmoother, &a.colourSmoother};
    const auto sb = {&b.driveSmoother, &b.gainSmoother, &b.emphasisSmoother,
                     &b.exponentSmoother, &b.limitFeedSmoother, &b.colourSmoother};
    for (size_t i = 0; i < sa.size(); ++i)
        EXPECT_TRUE(sameBits(sa.begin()[i]->stage1, sb.begin()[i]->stage1) &&
                    sameBits(sa.begin()[i]->stage2, sb.begin()[i]->stage2))
            << "smoother " << i;
}

struct Case
{
    const char* name;
    OpalinModel::Parameters start, later; // settings before and after the change half way
    int channels;
    float level; // peak of the programme
    double rate; // the model's own rate
};

const Case cases[] = {
    {"idle", opalinParams(0.0f), opalinParams(0.0f), 2, 0.5f, 96000.0},
    {"levelling", opalinParams(50.0f), opalinParams(50.0f), 2, 0.5f, 96000.0},
    {"hard, integrator past its knee", opalinParams(100.0f, 60.0f), opalinParams(100.0f, 60.0f), 2, 4.0f, 96000.0},
    {"very loud, saturation and clip", opalinParams(80.0f, 100.0f), opalinParams(95.0f, 0.0f), 2, 300.0f, 88200.0},
    {"limit mode", opalinParams(60.0f, 30.0f, 1), opalinParams(30.0f, 45.0f, 1, 100.0f), 2, 0.8f, 96000.0},
    {"colour glides off", opalinParams(70.0f), opalinParams(70.0f, 30.0f, 0, 50.0f, false), 2, 0.6f, 96000.0},
    {"colour glides on", opalinParams(70.0f, 30.0f, 0, 0.0f, false), opalinParams(40.0f), 2, 0.6f, 192000.0},
    {"drive glides at a high rate", opalinParams(30.0f), opalinParams(100.0f), 2, 0.5f, 192000.0},
    {"drive glides, mono", opalinParams(20.0f), opalinParams(90.0f, 70.0f, 0, 0.0f), 1, 0.7f, 96000.0},
    {"eight channels", opalinParams(65.0f), opalinParams(35.0f, 20.0f, 1), 8, 0.5f, 384000.0},
    {"quiet", opalinParams(50.0f), opalinParams(50.0f), 2, 1.0e-4f, 96000.0},
};

// A programme with bursts, silence and noise, so the detector rises, holds and falls.
std::vector<std::vector<float>> burstProgramme(const Case& k, int total)
{
    std::vector<std::vector<float>> a((size_t)k.channels, std::vector<float>((size_t)total));
    std::mt19937 rng(11);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    for (int c = 0; c < k.channels; ++c)
        for (int i = 0; i < total; ++i)
        {
            const double tSec = i / k.rate;
            const float envelope = (i / 3000) % 3 == 2 ? 0.0f : ((i / 3000) % 3 == 1 ? 0.3f : 1.0f);
            const float tone = (float)std::sin(6.283185307179586 * (180.0 + 70.0 * c) * tSec);
            a[(size_t)c][(size_t)i] = k.level * envelope * (0.8f * tone + noise(rng));
        }
    return a;
}

template <class Model> void expectSameFloatsInAnyCalls()
{
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        Model inSteps, inChunks;
        inSteps.prepare(k.channels, k.rate);
        inSteps.setParameters(k.start);
        inChunks = inSteps;

        const int total = 24000;
        auto a = burstProgramme(k, total);
        auto b = a;

        // Calls of every length from 1 to 77, so the passes meet every span boundary, against
        // the processor's calls of 32.
        std::vector<float*> pa((size_t)k.channels);
        int len = 1;
        bool changed = false;
        for (int offset = 0; offset < total; offset += len, len = len % 77 + 1)
        {
            if (!changed && offset >= total / 2)
            {
                inSteps.setParameters(k.later);
                changed = true;
            }
            const int n = std::min(len, total - offset);
            for (int c = 0; c < k.channels; ++c)
                pa[(size_t)c] = a[(size_t)c].data() + offset;
            inSteps.process(pa.data(), k.channels, n);
        }
        // The change lands on the first call at or after half way in both runs.
        int changeAt = 0;
        for (int offset = 0, l = 1; offset < total; offset += l, l = l % 77 + 1)
            if (offset >= total / 2)
            {
                changeAt = offset;
                break;
            }
        // Chunks of 32 up to the change, so it lands on the same sample.
        std::vector<float*> pb((size_t)k.channels);
        for (int offset = 0; offset < total;)
        {
            if (offset == changeAt)
                inChunks.setParameters(k.later);
            const int n = std::min({32, total - offset, offset < changeAt ? changeAt - offset : 32});
            for (int c = 0; c < k.channels; ++c)
                pb[(size_t)c] = b[(size_t)c].data() + offset;
            inChunks.process(pb.data(), k.channels, n);
            offset += n;
        }

        for (int c = 0; c < k.channels; ++c)
            for (int i = 0; i < total; ++i)
                ASSERT_TRUE(sameBits(a[(size_t)c][(size_t)i], b[(size_t)c][(size_t)i]))
                    << "channel " << c << " sample " << i << ": " << a[(size_t)c][(size_t)i] << " vs "
                    << b[(size_t)c][(size_t)i];
        expectSameState(inSteps, inChunks);
    }
}
} // namespace

TEST(OpalinModelLoop, ShippedBuildGivesTheSameFloatsHoweverTheAudioIsCut)
{
    expectSameFloatsInAnyCalls<OpalinModel>();
}

TEST(OpalinModelLoop, PlainBuildGivesTheSameFloatsHoweverTheAudioIsCut)
{
    expectSameFloatsInAnyCalls<PlainOpalinModel>();
}
