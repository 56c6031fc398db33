// The shipped leveler against the same steps in double: it must stray no further than the plain
// float build does (3 dB of slack for another rounding of the same size), or stay within -100 dBFS.
#include "OpalinModelRunner.h"
#include "OpalinModelTestUtil.h"
#include "support/Yardstick.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace qx::test;

namespace
{
// Holds how far the float builds stray from the double build on the same input. Both are taken
// against the same exact run, so they can be compared with each other.
struct Measured
{
    Deviation shipped, plain;
};

// The worse of each measure over the channels.
Deviation worst(Deviation a, Deviation b)
{
    // The two measures are picked independently, so a result may join two channels: (-90, -120)
    // and (-100, -110) give (-90, -110).
    return {std::max(a.fullBandDb, b.fullBandDb), std::max(a.audibleDb, b.audibleDb)};
}

// Runs the three builds over the same programme; `mix` blends the dry input back in as the
// processor does (in each build's own number type).
Measured measure(const OpalinModel::Parameters& start, const OpalinModel::Parameters* later, double modelRate,
                 float peak, float mix, double seconds)
{
    const int channels = 2;
    // The product is cut to whole samples: 3 s at 88200 Hz gives 264600 per channel, and a change
    // of settings falls at half of that.
    const int total = (int)(seconds * modelRate);
    const auto input = opalinProgramme(channels, total, modelRate, peak);

    OpalinModel shipped;
    PlainOpalinModel plain;
    ExactOpalinModel exact;
    shipped.prepare(channels, modelRate);
    plain.prepare(channels, modelRate);
    exact.prepare(channels, modelRate);
    shipped.setParameters(start);
    plain.setParameters(start);
    exact.setParameters(start);

    // The runs overwrite their buffers, so each build gets its own copy and `input` stays intact
    // as the dry signal for the blend below.
    auto a = input, b = input;
    // Widening float to double is exact, so all three builds start from identical sample values.
    auto e = convertAudio<double>(input);
    runModel(shipped, a, 32, later, total / 2);
    runModel(plain, b, 32, later, total / 2);
    runModel(exact, e, 32, later, total / 2);

    // At a mix of 1 the dry share is zero and the blend would only add work, so the wet signal is
    // compared as it stands.
    if (mix < 1.0f)
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < total; ++i)
            {
                const float dry = input[(size_t)c][(size_t)i];
                a[(size_t)c][(size_t)i] = mix * a[(size_t)c][(size_t)i] + (1.0f - mix) * dry;
                b[(size_t)c][(size_t)i] = mix * b[(size_t)c][(size_t)i] + (1.0f - mix) * dry;
                // The factor is the widened float, not a fresh 0.7 in double. All builds thus
                // blend by the same amount, and only the rounding of the arithmetic can differ.
                e[(size_t)c][(size_t)i] = (double)mix * e[(size_t)c][(size_t)i] + (1.0 - (double)mix) * (double)dry;
            }

    Measured m;
    for (int c = 0; c < channels; ++c)
    {
        m.shipped = worst(m.shipped, deviation(a[(size_t)c], e[(size_t)c], modelRate));
        m.plain = worst(m.plain, deviation(b[(size_t)c], e[(size_t)c], modelRate));
    }
    return m;
}
} // namespace

TEST(OpalinYardstick, ShippedBuildIsAsFaithfulAsThePlainFloatBuild)
{
    struct Case
    {
        const char* name;
        OpalinModel::Parameters params;
        float mix;
    };
    const Case cases[] = {
        {"defaults", OpalinModel::Parameters{}, 1.0f},
        {"Peak Reduction 60, Limit", opalinParams(60.0f, 30.0f, 1), 1.0f},
        {"Peak Reduction 85, Emphasis 90, colour off, mix 70 %", opalinParams(85.0f, 30.0f, 0, 90.0f, false), 0.7f},
        {"Peak Reduction 100, Emphasis 0", opalinParams(100.0f, 30.0f, 0, 0.0f), 1.0f},
    };
    const float peaks[] = {0.03f, 0.3f, 1.0f, 2.0f, 8.0f};

    // Starts far above any expected margin, so that the first verdict replaces it.
    double worstMargin = 1.0e9;
    for (const auto& k : cases)
        for (const double hostRate : {44100.0, 48000.0, 96000.0})
            for (const float peak : peaks)
            {
                SCOPED_TRACE(testing::Message() << k.name << ", " << hostRate << " Hz, peak " << peak);
                // The model runs at twice the host rate, so 44100 Hz becomes 88200 Hz. The null
                // pointer means that the settings stay as they start.
                const auto m = measure(k.params, nullptr, 2.0 * hostRate, peak, k.mix, 3.0);
                const auto verdict = judge(m.shipped, m.plain);
                EXPECT_TRUE(verdict.holds) << "shipped " << m.shipped.fullBandDb << " / " << m.shipped.audibleDb
                                           << " dB, plain " << m.plain.fullBandDb << " / " << m.plain.audibleDb
                                           << " dB, margin " << verdict.marginDb << " dB";
                worstMargin = std::min(worstMargin, verdict.marginDb);
                // Printed for passing cases as well, so a margin that shrinks can be seen before
                // it turns into a failure.
                std::cout << k.name << " @" << hostRate << " peak " << peak << ": shipped " << m.shipped.fullBandDb
                          << " / " << m.shipped.audibleDb << ", plain " << m.plain.fullBandDb << " / "
                          << m.plain.audibleDb << " dB, margin " << verdict.marginDb << " dB\n";
            }
    std::cout << "worst margin " << worstMargin << " dB\n";
}

// Settings that change half way, in every direction the smoothers glide.
TEST(OpalinYardstick, HoldsThroughAChangeOfSettings)
{
    // Here `start` holds for the first half of a run and `later` for the second.
    struct Case
    {
        const char* name;
        OpalinModel::Parameters start, later;
    };
    const Case cases[] = {
        {"limit to compress", opalinParams(60.0f, 30.0f, 1), opalinParams(30.0f, 45.0f, 0, 100.0f)},
        {"colour glides off", opalinParams(70.0f), opalinParams(70.0f, 30.0f, 0, 50.0f, false)},
        {"colour glides on", opalinParams(70.0f, 30.0f, 0, 0.0f, false), opalinParams(40.0f)},
        {"drive rises", opalinParams(30.0f), opalinParams(100.0f)},
    };
    for (const auto& k : cases)
        for (const double modelRate : {96000.0, 192000.0})
        {
            SCOPED_TRACE(testing::Message() << k.name << ", " << modelRate << " Hz");
            // Two seconds leave one second on each side of the change. The rate is already the
            // model's own and is not doubled, and the mix of 1 keeps dry signal from hiding a
            // deviation in the glide.
            const auto m = measure(k.start, &k.later, modelRate, 0.5f, 1.0f, 2.0);
            const auto verdict = judge(m.shipped, m.plain);
            EXPECT_TRUE(verdict.holds) << "shipped " << m.shipped.fullBandDb << " / " << m.shipped.audibleDb
                                       << " dB, plain " << m.plain.fullBandDb << " / " << m.plain.audibleDb
                                       << " dB, margin " << verdict.marginDb << " dB";
        }
}
