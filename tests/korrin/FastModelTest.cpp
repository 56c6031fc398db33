// The model's fast build against its plain build (the C library's functions, divisions as written):
// every output sample within -120 dBFS (-120 dB of the sample above full scale), over settings and
// signals that exercise every branch.
#include "KorrinMath.h"
#include "ModelHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using korrin::test::modelRate;

TEST(KorrinFastMath, TanhAndLog1pWithinAFewUlps)
{
    double worstTanh = 0.0, worstLog1p = 0.0;
    for (float x = -12.0f; x <= 12.0f; x += 0.000731f)
    {
        const double exact = std::tanh((double)x);
        worstTanh = std::max(worstTanh, std::abs(korrin::FastMath::tanh(x) - exact) / std::max(std::abs(exact), 1e-30));
    }
    for (float x : {0.0f, 1e-30f, 1e-8f, 3e-6f})
        EXPECT_EQ(korrin::FastMath::log1p(x), std::log1p(x));
    for (float x = 1e-7f; x < 1e6f; x *= 1.0007f)
    {
        const double exact = std::log1p((double)x);
        worstLog1p = std::max(worstLog1p, std::abs(korrin::FastMath::log1p(x) - exact) / exact);
    }
    EXPECT_LT(worstTanh, 3e-7);
    EXPECT_LT(worstLog1p, 3e-7);
    EXPECT_EQ(korrin::FastMath::tanh(30.0f), 1.0f);
    EXPECT_EQ(korrin::FastMath::tanh(-30.0f), -1.0f);
    EXPECT_EQ(korrin::FastMath::decibelsToGain(0.0f), 1.0f);
    EXPECT_TRUE(std::isnan(korrin::FastMath::tanh(std::numeric_limits<float>::quiet_NaN())));
}

TEST(KorrinFastModel, WithinMinus120DbfsOfThePlainBuild)
{
    struct Case
    {
        const char* name;
        int ratio;
        bool colour;
        float inputDb;
        float level; // peak of the test signal
    };
    const Case cases[] = {
        {"4:1 idle", 0, true, 0.0f, 0.001f},  {"4:1 loud", 0, true, 0.0f, 0.8f},
        {"8:1 driven", 1, true, 20.0f, 0.5f}, {"12:1 colour off", 2, false, 10.0f, 0.5f},
        {"20:1", 3, true, 0.0f, 1.0f},        {"All loud", 4, true, 0.0f, 0.9f},
        {"All quiet", 4, true, 0.0f, 0.01f},  {"All colour off", 4, false, 10.0f, 0.3f},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        KorrinModel::Parameters p;
        p.ratio = k.ratio;
        p.colour = k.colour;
        p.inputDb = k.inputDb;
        KorrinModel fast, plain;
        fast.prepare(modelRate, 2);
        plain.prepare(modelRate, 2);
        fast.setParameters(p);
        plain.setParameters(p);

        // Bursts of two sines with noise, silences between, and a ratio change half-way.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
        std::vector<float> a[2], b[2];
        double worst = 0.0;
        float peak = 0.0f;
        float worstGr = 0.0f;
        const int length = (int)modelRate;
        for (int start = 0; start < length; start += 32)
        {
            if (start == length / 2)
            {
                auto q = p;
                q.ratio = (p.ratio + 4) % 5;
                q.colour = !p.colour;
                fast.setParameters(q);
                plain.setParameters(q);
            }
            for (int c = 0; c < 2; ++c)
            {
                a[c].resize(32);
                for (int i = 0; i < 32; ++i)
                {
                    const int n = start + i;
                    const bool on = (n / 9600) % 3 != 2;
                    const float x = on ? k.level * (0.7f * std::sin(0.031f * (float)n + (float)c) +
                                                    0.3f * std::sin(0.0043f * (float)n) + noise(rng))
                                       : 0.0f;
                    a[c][(size_t)i] = x;
                }
                b[c] = a[c];
            }
            float* pa[2] = {a[0].data(), a[1].data()};
            float* pb[2] = {b[0].data(), b[1].data()};
            const float grFast = fast.process(pa, 2, 32);
            const float grPlain = plain.processPlain(pb, 2, 32);
            worstGr = std::max(worstGr, std::abs(grFast - grPlain));
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 32; ++i)
                {
                    // -120 dB of full scale; above full scale (input gain drives this model far past it)
                    // of the sample itself, where a float's own step is already near 1e-6.
                    const double scale = std::max(1.0f, std::abs(b[c][(size_t)i]));
                    worst = std::max(worst, (double)std::abs(a[c][(size_t)i] - b[c][(size_t)i]) / scale);
                    peak = std::max(peak, std::abs(b[c][(size_t)i]));
                }
        }
        EXPECT_LT(worst, 1e-6) << "worst difference " << 20.0 * std::log10(worst + 1e-30) << " dBFS, peak " << peak;
        EXPECT_LT(worstGr, 1e-4f);
    }
}
