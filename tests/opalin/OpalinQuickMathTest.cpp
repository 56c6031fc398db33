// The quick arithmetic's own functions against the library's, over the ranges the model feeds them.
#include "OpalinMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace qx::opalin;

TEST(OpalinQuickMath, DoubleFunctionsStayFarInsideFloatRounding)
{
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> exponent(-60.0, 60.0), power(0.5, 7.0), slope(-12.0, 12.0);
    for (int i = 0; i < 200000; ++i)
    {
        const double y = exponent(rng);
        ASSERT_NEAR(exp2Double(y) / std::exp2(y), 1.0, 1.0e-10) << y;

        const double x = std::exp2(exponent(rng));
        ASSERT_NEAR(log2Double(x), std::log2(x), 1.0e-12) << x;

        const double n = power(rng);
        ASSERT_NEAR(powDouble(x, n) / std::pow(x, n), 1.0, 1.0e-9) << x << "^" << n;

        const double s = slope(rng) * std::exp2(exponent(rng) / 6.0);
        ASSERT_NEAR(tanhDouble(s), std::tanh(s), 1.0e-11 + 1.0e-9 * std::abs(std::tanh(s))) << s;
    }
    EXPECT_EQ(exp2Double(0.0), 1.0);
    EXPECT_EQ(tanhDouble(0.0), 0.0);
    EXPECT_EQ(exp2Double(-5000.0), exp2Double(-1000.0)) << "held to its range";
}

// Values that move in small and large steps, as the model's states do: each result as close as the
// function it stands for, whether it comes from the kept base or from a new one.
TEST(OpalinQuickMath, PowersAndTangentsAboutAKeptBaseMatchTheLibrary)
{
    for (const double n : {0.861213, 1.28257, 2.69517, 5.40446})
    {
        SCOPED_TRACE(n);
        const BinomialPower series(n);
        NearPower near;
        double x = 3.0;
        std::mt19937_64 rng(9);
        std::normal_distribution<double> step(0.0, 0.01);
        for (int i = 0; i < 100000; ++i)
        {
            x = std::max(1.0e-6, x * (1.0 + (i % 500 == 0 ? 20.0 : 1.0) * step(rng)));
            ASSERT_NEAR(near(x, n, series) / std::pow(x, n), 1.0, 1.0e-9) << x;
        }
    }

    NearTanh near;
    double x = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        x = 2.5 * std::sin(i * 0.003) + (i % 997 == 0 ? 0.3 : 0.0);
        ASSERT_NEAR(near(x), std::tanh(x), 1.0e-10) << x;
    }
}

TEST(OpalinQuickMath, SoftClipOverASpanMatchesThePowersAndPassesTinyValuesUnchanged)
{
    const float p = 5.93f, invP = 1.0f / p;
    std::vector<float> xs = {0.0f, -0.0f, 1.0e-30f, -1.0e-20f, 1.0e-3f, 0.5f, -1.0f, 1.0f, 3.0f, -1.0e4f, 1.0e8f};
    for (float x = 1.0e-6f; x < 1.0e6f; x *= 1.013f)
    {
        xs.push_back(x);
        xs.push_back(-x);
    }
    std::vector<float> clipped = xs;
    softClipSpan(clipped.data(), (int)clipped.size(), p, invP);
    for (size_t i = 0; i < xs.size(); ++i)
    {
        const double x = xs[i];
        const double reference = x / std::pow(1.0 + std::pow(std::abs(x), (double)p), 1.0 / p);
        ASSERT_NEAR(clipped[i], reference, 3.0e-7 * std::abs(reference)) << x;
        if (std::abs(x) < 1.0e-5)
            ASSERT_EQ(clipped[i], xs[i]) << "the identity below the clip's reach";
    }
}
