// Bad input never harms the host: hostile samples, calls out of order, odd block sizes. Output
// stays finite and the meters stay sane.
#include "plugins/Products.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Each test runs once per product; the test parameter is an index into products().
class BadInput : public testing::TestWithParam<size_t>
{
protected:
    const qx::test::Product& product() const { return qx::test::products()[GetParam()]; }

    std::unique_ptr<juce::AudioProcessor> prepared(double rate = 48000.0, int block = 512)
    {
        auto p = product().create();
        p->setRateAndBufferSizeDetails(rate, block);
        p->prepareToPlay(rate, block);
        return p;
    }

    void expectSane(juce::AudioProcessor& p, const juce::AudioBuffer<float>& out)
    {
        // A failed ASSERT returns from this helper only: the meter checks below are skipped for
        // that block, but the calling test goes on.
        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(out.getSample(c, i))) << "channel " << c << " sample " << i;
        const float gr = product().gainReductionDb(p);
        const float level = product().outputLevelDb(p);
        EXPECT_TRUE(std::isfinite(gr));
        EXPECT_GE(gr, 0.0f);
        EXPECT_LT(gr, 200.0f);
        EXPECT_TRUE(std::isfinite(level));
        // Silence has to read as a finite floor of -100 or higher, since minus infinity would fail
        // here and in the check above.
        EXPECT_GE(level, -100.0f);
        EXPECT_LT(level, 100.0f);
        auto& tap = product().levelTap(p);
        for (auto* side : {&tap.input, &tap.output})
            for (int c = 0; c < 2; ++c)
            {
                EXPECT_TRUE(std::isfinite(side->peak[c].load()));
                EXPECT_TRUE(std::isfinite(side->rms[c].load()));
                // The 1e30 cases fail here if the raw sample value reaches a peak meter.
                EXPECT_LE(side->peak[c].load(), 1e6f);
            }
        EXPECT_TRUE(std::isfinite(tap.gainReduction.load()));
    }

    juce::MidiBuffer midi;
};

// The phase starts at 0 on each call, so blocks played in a row do not join up: a 512-sample block
// at 0.5 ends near -0.34 and the next starts at 0.
juce::AudioBuffer<float> sine(int n, float amplitude = 0.5f, int channels = 2)
{
    juce::AudioBuffer<float> b(channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample(c, i, amplitude * std::sin(0.06f * (float)i));
    return b;
}
} // namespace

TEST_P(BadInput, HostileSamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Still far below the smallest normal float, about 1.4e-42 against 1.2e-38, so the value stays
    // denormal.
    const float denormal = std::numeric_limits<float>::denorm_min() * 1000.0f;
    struct Case
    {
        const char* name;
        float value;
        // When false, only samples with i % 97 == 0 are replaced: 0, 97 and so on to 485, six per
        // channel in a 512-sample block.
        bool everySample;
    };
    const Case cases[] = {
        {"NaN burst", nan, false},     {"all NaN", nan, true},          {"+inf", inf, false},
        {"-inf", -inf, true},          {"+1e30", 1e30f, true},          {"-1e30", -1e30f, false},
        {"denormals", denormal, true}, {"-denormals", -denormal, true},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto p = prepared();
        for (int b = 0; b < 12; ++b)
        {
            auto block = sine(512);
            // Blocks 0 to 2 are plain sine, 3 to 7 carry the bad value and 8 to 11 are plain
            // again, so both the hit and the way back are checked.
            if (b >= 3 && b < 8)
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        if (k.everySample || i % 97 == 0)
                            block.setSample(c, i, k.value);
            p->processBlock(block, midi);
            expectSane(*p, block);
        }
        // It recovers: a clean signal comes out with a level again.
        auto clean = sine(512);
        p->processBlock(clean, midi);
        // A meter stuck at NaN fails too, because any comparison with NaN is false.
        EXPECT_GT(product().outputLevelDb(*p), -60.0f);
    }
}

TEST_P(BadInput, ProcessBeforePrepareLeavesAudioAlone)
{
    auto p = product().create();
    auto block = sine(256);
    juce::AudioBuffer<float> copy;
    // processBlock works in place, so the input is copied first; the comparison below is exact and
    // allows no gain or rounding.
    copy.makeCopyOf(block);
    p->processBlock(block, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(block.getSample(c, i), copy.getSample(c, i));
    expectSane(*p, block);
}

TEST_P(BadInput, PreparedAgainAtOtherRates)
{
    // One instance is prepared again and again without releaseResources in between, so state left
    // from the previous rate must not spoil the next. The last rate returns to the first one.
    auto p = prepared(44100.0, 512);
    for (double rate : {96000.0, 48000.0, 192000.0, 44100.0})
    {
        SCOPED_TRACE(rate);
        p->setRateAndBufferSizeDetails(rate, 256);
        p->prepareToPlay(rate, 256);
        // Read after prepareToPlay for this rate; processing must not change it afterwards.
        const int latency = p->getLatencySamples();
        for (int b = 0; b < 8; ++b)
        {
            auto block = sine(256);
            p->processBlock(block, midi);
            expectSane(*p, block);
        }
        EXPECT_EQ(p->getLatencySamples(), latency);
        EXPECT_GT(product().outputLevelDb(*p), -30.0f);
    }
}

TEST_P(BadInput, ZeroLengthAndOversizedBlocks)
{
    auto p = prepared(48000.0, 64);
    auto warm = sine(64);
    p->processBlock(warm, midi);
    const float level = product().outputLevelDb(*p);

    juce::AudioBuffer<float> empty(2, 0);
    p->processBlock(empty, midi);
    // Exact equality: an empty block may neither reset the level nor let it decay.
    EXPECT_EQ(product().outputLevelDb(*p), level);

    // With 64 prepared, these are one sample too many, 15 full chunks plus 40, and 64 full chunks
    // plus 3, so a leftover part is covered each time.
    for (int n : {65, 1000, 64 * 64 + 3})
    {
        SCOPED_TRACE(n);
        auto big = sine(n);
        p->processBlock(big, midi);
        expectSane(*p, big);
        EXPECT_GT(product().outputLevelDb(*p), -30.0f);
    }

    // A buffer with more channels than the layout: the extra ones come back silent.
    auto wide = sine(64, 0.5f, 4);
    // All four channels go in filled with the sine, so zeros in channel 3 can only come from
    // processBlock.
    p->processBlock(wide, midi);
    expectSane(*p, wide);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(wide.getSample(3, i), 0.0f);
}

// The product name becomes the end of the test name, so it must be unique and use only characters
// GoogleTest accepts there, which excludes spaces and hyphens.
INSTANTIATE_TEST_SUITE_P(Products, BadInput, testing::Range<size_t>(0, qx::test::products().size()),
                         [](const testing::TestParamInfo<size_t>& info)
                         { return qx::test::products()[info.param].name.toStdString(); });
