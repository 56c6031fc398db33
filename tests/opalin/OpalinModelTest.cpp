// The leveler's settings, static behaviour and state handling.
#include "OpalinMath.h"
#include "OpalinModelTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

using qx::test::makeOpalin;
using qx::test::opalinParams;
using qx::test::Planar;

namespace
{
float toDb(float gain)
{
    return 20.0f * std::log10(gain);
}
} // namespace

TEST(OpalinModel, DriveFollowsTheCurveOfPeakReduction)
{
    struct Case
    {
        float peakReduction;
        float compressDb; // drive level including the offset, Compress mode
    };
    // Below 10 the drive falls in proportion to Peak Reduction: 5 is half of 10, hence 6.0206 dB
    // less, and 2.5 a quarter, hence 12.0412 dB less. From 90 up it stays at 65.68779 dB.
    const Case cases[] = {
        {10.0f, 24.83319f},  {20.0f, 29.26259f},          {49.5f, 41.3513f},
        {89.99f, 65.4424f},  {90.0f, 65.68779f},          {95.0f, 65.68779f},
        {100.0f, 65.68779f}, {5.0f, 24.83319f - 6.0206f}, {2.5f, 24.83319f - 12.0412f},
    };
    for (const auto& c : cases)
    {
        for (const int mode : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << "peakReduction " << c.peakReduction << " mode " << mode);
            const auto m = makeOpalin(opalinParams(c.peakReduction, 30.0f, mode));
            const float expected = c.compressDb + (mode == 1 ? -0.698958f : 0.0f);
            EXPECT_NEAR(toDb(m.driveTarget), expected, 2.0e-3f);
        }
    }

    EXPECT_EQ(makeOpalin(opalinParams(0.0f)).driveTarget, 0.0f);
    EXPECT_EQ(makeOpalin(opalinParams(0.0f)).harmonicDrive, 0.0f);
}

TEST(OpalinModel, GainEmphasisAndModeTargets)
{
    struct GainCase
    {
        float gain;
        float db;
    };
    // The three points lie on one line, -11 + 0.51 * gain in dB: 30 gives -11 + 15.3 = 4.3 and 100
    // gives -11 + 51 = 40.
    for (const auto& c : {GainCase{0.0f, -11.0f}, GainCase{30.0f, 4.3f}, GainCase{100.0f, 40.0f}})
    {
        SCOPED_TRACE(c.gain);
        EXPECT_NEAR(toDb(makeOpalin(opalinParams(0.0f, c.gain)).gainTarget), c.db, 1.0e-4f);
    }

    struct EmphasisCase
    {
        float emphasis;
        float target;
    };
    for (const auto& c : {EmphasisCase{0.0f, 0.0f}, EmphasisCase{50.0f, 0.37857f}, EmphasisCase{100.0f, 0.90045f}})
    {
        SCOPED_TRACE(c.emphasis);
        EXPECT_NEAR(makeOpalin(opalinParams(0.0f, 30.0f, 0, c.emphasis)).emphasisTarget, c.target, 1.0e-5f);
    }

    const auto limit = makeOpalin(opalinParams(50.0f, 30.0f, 1));
    EXPECT_EQ((float)limit.exponentTarget, 1.1967506f);
    EXPECT_EQ(limit.limitFeedTarget, 0.0639788f);

    // Any mode other than 1 is Compress.
    for (const int mode : {0, 2, -1, 7})
    {
        SCOPED_TRACE(mode);
        const auto m = makeOpalin(opalinParams(50.0f, 30.0f, mode));
        EXPECT_EQ(m.exponentTarget, 1.28257f);
        EXPECT_EQ(m.limitFeedTarget, 0.0f);
        // The drive must follow Compress as well: a mode taken for Limit would come out about 0.7
        // dB lower, far outside the tolerance.
        EXPECT_NEAR(toDb(m.driveTarget), 41.3381f + 0.19079f, 2.0e-3f);
    }
}

TEST(OpalinModel, OutOfRangeControlsAreClamped)
{
    struct Case
    {
        OpalinModel::Parameters given;
        OpalinModel::Parameters same;
    };
    const Case cases[] = {
        {opalinParams(-5.0f, -20.0f, 0, -1.0f), opalinParams(0.0f, 0.0f, 0, 0.0f)},
        {opalinParams(150.0f, 300.0f, 1, 101.0f), opalinParams(100.0f, 100.0f, 1, 100.0f)},
    };
    for (const auto& c : cases)
    {
        const auto a = makeOpalin(c.given);
        const auto b = makeOpalin(c.same);
        EXPECT_EQ(a.params.peakReduction, b.params.peakReduction);
        EXPECT_EQ(a.params.gain, b.params.gain);
        EXPECT_EQ(a.params.emphasis, b.params.emphasis);
        EXPECT_EQ(a.driveTarget, b.driveTarget);
        EXPECT_EQ(a.gainTarget, b.gainTarget);
        EXPECT_EQ(a.emphasisTarget, b.emphasisTarget);
    }
}

TEST(OpalinModel, SilenceInGivesExactSilenceAndNoGainReduction)
{
    for (const bool colour : {true, false})
        for (const int mode : {0, 1})
            for (const float peakReduction : {0.0f, 50.0f, 100.0f})
            {
                SCOPED_TRACE(testing::Message() << "colour " << colour << " mode " << mode << " pr " << peakReduction);
                // Gain 100 is +40 dB, so even a tiny residue from the filters or the colour stage
                // would be raised a hundredfold before the comparison with 0.
                auto m = makeOpalin(opalinParams(peakReduction, 100.0f, mode, 100.0f, colour));
                Planar buffer(2, 4096);
                const auto gr = qx::test::runChunks(m, buffer);
                for (const auto& ch : buffer.data)
                    for (const float s : ch)
                        ASSERT_EQ(s, 0.0f);
                for (const float g : gr)
                    ASSERT_EQ(g, 0.0f);
            }
}

TEST(OpalinModel, ColourOffIsTheInputTimesGainOverReduction)
{
    // Sample by sample, so the reported reduction belongs to that sample.
    for (const float peakReduction : {0.0f, 40.0f, 80.0f})
    {
        SCOPED_TRACE(peakReduction);
        auto m = makeOpalin(opalinParams(peakReduction, 45.0f, 0, 50.0f, false));
        // The target can stand for the gain from the first sample on, because the first settings
        // after prepare are taken without a glide.
        const float G = m.gainTarget;
        float maxReduction = 0.0f;
        for (int i = 0; i < 20000; ++i)
        {
            float l = 0.5f * (float)std::sin(i * 0.06);
            // Half as loud and inverted, so one reduction figure has to fit two different signals.
            float r = -0.25f * (float)std::sin(i * 0.06);
            const float inL = l, inR = r;
            float* ch[] = {&l, &r};
            const float gr = m.process(ch, 2, 1);
            // Reduction is reported as a positive number of dB: 6.02 dB becomes a factor of about
            // 0.5.
            const float a = 1.0f / std::pow(10.0f, gr / 20.0f);
            ASSERT_NEAR(l, inL * G * a, 2.0e-5f);
            ASSERT_NEAR(r, inR * G * a, 2.0e-5f);
            maxReduction = std::max(maxReduction, gr);
        }
        if (peakReduction > 0.0f)
            EXPECT_GT(maxReduction, 1.0f);
        else
            EXPECT_EQ(maxReduction, 0.0f);
    }
}

TEST(OpalinModel, MoreLevelOrMorePeakReductionMeansMoreReduction)
{
    // Steady 1 kHz sine for one second at the oversampled rate.
    const auto settled = [](float peakReduction, float amplitude, int mode)
    {
        auto m = makeOpalin(opalinParams(peakReduction, 30.0f, mode));
        Planar buffer(2, 96000);
        qx::test::fillSine(buffer, amplitude, 1000.0, 96000.0);
        return qx::test::runChunks(m, buffer).back();
    };

    for (const int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        float previous = 0.0f;
        for (const float amplitude : {0.1f, 0.3f, 1.0f})
        {
            const float gr = settled(50.0f, amplitude, mode);
            EXPECT_GT(gr, previous) << amplitude;
            previous = gr;
        }
        previous = 0.0f;
        for (const float peakReduction : {30.0f, 50.0f, 70.0f, 90.0f})
        {
            const float gr = settled(peakReduction, 0.3f, mode);
            EXPECT_GT(gr, previous) << peakReduction;
            previous = gr;
        }
        // The drive curve ends at 90.
        EXPECT_EQ(settled(100.0f, 0.3f, mode), previous);
    }
    // Limit mode holds a loud signal down harder.
    EXPECT_GT(settled(70.0f, 1.0f, 1), settled(70.0f, 1.0f, 0) + 2.0f);
    // A quiet signal at low Peak Reduction stays below the cell's threshold.
    EXPECT_LT(settled(10.0f, 0.001f, 0), 0.1f);
    // Loud signal, full Peak Reduction: heavy leveling.
    EXPECT_GT(settled(100.0f, 0.5f, 0), 6.0f);
}

TEST(OpalinModel, LimitModeFeedsTheInputPeakToTheDetector)
{
    // From cleared state the first sample's detector input is the fed-forward
    // input peak in Limit mode and nothing in Compress mode.
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        auto m = makeOpalin(opalinParams(50.0f, 30.0f, mode));
        float l = 0.5f, r = -0.8f;
        float* ch[] = {&l, &r};
        m.process(ch, 2, 1);
        // The peak keeps its sign: -0.8 wins over 0.5 by size, so in Limit mode the detector sees
        // 0.0639788 * -0.8 = -0.05118.
        const float expectedU = mode == 1 ? 0.0639788f * -0.8f : 0.0f;
        // A one-pole filter that starts at 0 holds input times coefficient after one sample, so
        // its state reveals what the detector was fed.
        EXPECT_FLOAT_EQ(m.bassLow, expectedU * m.bassLowCoef);
        EXPECT_FLOAT_EQ(m.emphasisLow, expectedU * m.emphasisLowCoef);
    }
}

TEST(OpalinModel, ChannelsShareOneGainReduction)
{
    // The same signals on swapped channels give the same reduction and swapped outputs.
    auto a = makeOpalin(opalinParams(70.0f));
    auto b = makeOpalin(opalinParams(70.0f));
    Planar ab(2, 48000), ba(2, 48000);
    qx::test::fillSine(ab, 0.5f, 440.0, 96000.0);
    for (auto& s : ab.data[1])
        s *= 0.1f;
    ba.data[0] = ab.data[1];
    ba.data[1] = ab.data[0];
    const auto grA = qx::test::runChunks(a, ab);
    const auto grB = qx::test::runChunks(b, ba);
    // Exact equality: the peak across channels must not depend on their order.
    EXPECT_EQ(grA, grB);
    EXPECT_EQ(ab.data[0], ba.data[1]);
    EXPECT_EQ(ab.data[1], ba.data[0]);

    // With colour off the quiet channel keeps its exact ratio to the loud one.
    auto c = makeOpalin(opalinParams(70.0f, 30.0f, 0, 50.0f, false));
    Planar lr(2, 48000);
    qx::test::fillSine(lr, 0.5f, 440.0, 96000.0);
    for (auto& s : lr.data[1])
        s *= 0.1f;
    qx::test::runChunks(c, lr);
    for (size_t i = 0; i < lr.data[0].size(); i += 97)
        ASSERT_NEAR(lr.data[1][i], 0.1f * lr.data[0][i], 1.0e-6f);

    // Mono through channel 0 gives the same reduction as stereo with a silent partner.
    auto mono = makeOpalin(opalinParams(70.0f), 1);
    auto stereo = makeOpalin(opalinParams(70.0f), 2);
    Planar one(1, 9600), two(2, 9600);
    qx::test::fillSine(one, 0.5f, 440.0, 96000.0);
    two.data[0] = one.data[0];
    EXPECT_EQ(qx::test::runChunks(mono, one), qx::test::runChunks(stereo, two));
    EXPECT_EQ(one.data[0], two.data[0]);
}

TEST(OpalinModel, OnlyThePreparedChannelsUpToEightAreProcessed)
{
    struct Case
    {
        int prepared;
        int given;
        int processed;
    };
    // The number processed is the smaller of the channels given and the prepared count held to 1
    // to 8: 12 prepared and 10 given makes 8, 0 prepared and 3 given makes 1.
    for (const auto& c : {Case{2, 10, 2}, Case{8, 10, 8}, Case{12, 10, 8}, Case{0, 3, 1}, Case{8, 3, 3}})
    {
        SCOPED_TRACE(testing::Message() << c.prepared << " prepared, " << c.given << " given");
        auto m = makeOpalin(opalinParams(50.0f, 70.0f), c.prepared);
        EXPECT_EQ(m.numChannels, std::clamp(c.prepared, 1, 8));
        Planar buffer(c.given, 256);
        qx::test::fillSine(buffer, 0.3f, 500.0, 96000.0);
        const auto original = buffer.data;
        qx::test::runChunks(m, buffer);
        // Each channel is tested both ways: at +24.7 dB of gain a processed one must differ from
        // its copy, and the rest must be left as they were.
        for (int n = 0; n < c.given; ++n)
            EXPECT_EQ(buffer.data[(size_t)n] != original[(size_t)n], n < c.processed) << "channel " << n;
    }
}

TEST(OpalinModel, ZeroSamplesChangeNothing)
{
    auto m = makeOpalin(opalinParams(60.0f));
    Planar buffer(2, 4800);
    qx::test::fillSine(buffer, 0.5f, 300.0, 96000.0);
    qx::test::runChunks(m, buffer);

    const auto before = m;
    EXPECT_EQ(m.process(buffer.get(), 2, 0), before.grDb);
    // Comparing raw bytes covers every member, down to the sign of a zero.
    EXPECT_EQ(std::memcmp(&before, &m, sizeof(OpalinModel)), 0);
}

TEST(OpalinModel, SmoothersJumpAfterPrepareOrResetAndGlideOtherwise)
{
    // Peak Reduction 0 and colour off: the output is exactly the input times the gain.
    const auto gainOf = [](OpalinModel& m)
    {
        float s = 0.25f;
        float* ch[] = {&s};
        m.process(ch, 1, 1);
        return s / 0.25f;
    };

    auto m = makeOpalin(opalinParams(0.0f, 100.0f, 0, 50.0f, false), 1);
    EXPECT_EQ(gainOf(m), m.gainTarget) << "first record after prepare jumps";

    const float loud = m.gainTarget;
    m.setParameters(opalinParams(0.0f, 0.0f, 0, 50.0f, false));
    const float quiet = m.gainTarget;
    const float first = gainOf(m);
    EXPECT_LT(first, loud);
    // A 4 ms time constant is 384 samples at 96 kHz, so one sample covers far less than a tenth of
    // the way.
    EXPECT_GT(first, quiet + 0.9f * (loud - quiet)) << "a later change glides";

    // Two cascaded 4 ms one-poles at 96 kHz: there to within 1 % after 60 ms.
    for (int i = 0; i < 96 * 60; ++i)
        gainOf(m);
    // 60 ms is 15 time constants, and two cascaded stages then have (1 + 15) * e^-15, about 5e-6,
    // of the way left: roughly 0.0005 from a start near 100, against a tolerance of about 0.0028.
    EXPECT_NEAR(gainOf(m), quiet, 0.01f * quiet);

    m.setParameters(opalinParams(0.0f, 100.0f, 0, 50.0f, false));
    // Order matters: the settings before the reset would have begun a glide, and the reset makes
    // the next ones jump.
    m.reset();
    m.setParameters(opalinParams(0.0f, 100.0f, 0, 50.0f, false));
    EXPECT_EQ(gainOf(m), loud) << "first record after reset jumps";
}

TEST(OpalinModel, SmoothersSnapToATargetOfZero)
{
    // Emphasis to 0 glides over 6 ms, then both stages hold 0 exactly.
    auto m = makeOpalin(opalinParams(0.0f, 30.0f, 0, 100.0f), 1);
    // The first settings have already used up the jump, so these glide although no sample has run
    // yet.
    m.setParameters(opalinParams(0.0f, 30.0f, 0, 0.0f));
    int samples = 0;
    float s = 0.0f;
    float* ch[] = {&s};
    while (m.emphasisSmoother.stage2 != 0.0f && samples < 96000)
    {
        m.process(ch, 1, 1);
        ++samples;
    }
    // 30 to 150 ms is 5 to 25 time constants of 6 ms: less would be a jump or an early snap, more
    // a tail that creeps towards 0.
    EXPECT_GT(samples, 96 * 30);
    EXPECT_LT(samples, 96 * 150);
    // Stage 1 feeds stage 2, so anything left in it would lift stage 2 off 0 again.
    EXPECT_EQ(m.emphasisSmoother.stage1, 0.0f);
}

// Four milliseconds is the time constant of each stage, not the length of the glide: the switch
// has to take between 20 and 100 ms to finish.
TEST(OpalinModel, ColourSwitchGlidesOverFourMilliseconds)
{
    auto m = makeOpalin(opalinParams(0.0f, 30.0f, 0, 50.0f, true), 1);
    m.setParameters(opalinParams(0.0f, 30.0f, 0, 50.0f, false));
    int samples = 0;
    float s = 0.0f;
    float* ch[] = {&s};
    while (m.colourSmoother.stage2 != 0.0f && samples < 96000)
    {
        s = 0.1f;
        m.process(ch, 1, 1);
        ++samples;
    }
    EXPECT_GT(samples, 96 * 20);
    EXPECT_LT(samples, 96 * 100);
    s = 0.1f;
    m.process(ch, 1, 1);
    // Once the glide has landed, the colour path must be gone completely; a remainder too small to
    // hear would still fail the exact comparison.
    EXPECT_EQ(s, (float)(0.1f * m.gainTarget));
}

TEST(OpalinModel, SoftClipShortcutGivesTheSameFloats)
{
    // Around the shortcut's edge and across the whole range, for the tuned power and others.
    for (const float p : {5.93f, 1.0f, 2.5f, 12.0f})
    {
        SCOPED_TRACE(p);
        const float invP = 1.0f / p;
        // Far enough below 1, |x|^p is too small to change 1 + |x|^p in float, so the formula
        // returns x itself. With p = 5.93 that holds below about 0.06, with p = 1 only below about
        // 6e-8, so the edge has to depend on the power.
        const float edge = qx::opalin::softClipIdentityBelow(p);
        ASSERT_GT(edge, 0.0f);
        std::vector<float> xs = {0.0f, -0.0f, 1.0e-30f, edge, -edge, 1.0f, -1.0f, 100.0f};
        // A dense sweep from half the edge to twice the edge, in steps of about a ten-thousandth
        // of it, to catch a shortcut that is taken slightly too far.
        for (float x = edge * 0.5f; x < edge * 2.0f; x = std::nextafter(x, 1.0f) + edge * 1.0e-4f)
            xs.push_back(x);
        for (float x = 1.0e-6f; x < 1000.0f; x *= 1.01f)
            xs.push_back(-x);
        for (const float x : xs)
        {
            const float plain = x / std::pow(1.0f + std::pow(std::abs(x), p), invP);
            const float quick = qx::opalin::softClip(x, p, invP, edge);
            // Compared as bits because -0.0 == 0.0 would hide a lost sign.
            ASSERT_EQ(std::memcmp(&plain, &quick, sizeof(float)), 0) << x;
        }
    }
    // With p = 0 the term is 1 for every x, and with a negative p it grows as x shrinks, so there
    // is no range around 0 where the formula returns x unchanged, and the edge must be 0.
    EXPECT_EQ(qx::opalin::softClipIdentityBelow(0.0f), 0.0f);
    EXPECT_EQ(qx::opalin::softClipIdentityBelow(-2.0f), 0.0f);
}
