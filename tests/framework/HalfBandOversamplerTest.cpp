/*
 * Runs the same random blocks through qx::HalfBandOversampler and a JUCE oversampler and demands
 * bit-equal floats after each direction. Every block goes up, through a tanh on the doubled
 * samples, and back down into the buffer it came from. Filter state carries over from block to
 * block, so an error in one block can also surface in a later one.
 */
#include "dsp/HalfBandOversampler.h"

#include <gtest/gtest.h>

#include <random>

// Our oversampler must give exactly JUCE's samples, going up and coming down, whatever the block
// sizes, across resets.
TEST(HalfBandOversampler, SameSamplesAsJuce)
{
    for (int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        const int maxBlock = 256;
        // One stage, so the rate doubles: n samples in give 2 * n to compare.
        juce::dsp::Oversampling<float> juceOs((size_t)channels, 1,
                                              juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
        juceOs.initProcessing((size_t)maxBlock);
        qx::HalfBandOversampler ours(channels);
        ours.initProcessing(maxBlock);
        EXPECT_EQ(ours.getLatencyInSamples(), juceOs.getLatencyInSamples());

        std::mt19937 rng(3);
        std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
        std::uniform_int_distribution<int> size(0, maxBlock);
        juce::AudioBuffer<float> a(channels, maxBlock), b(channels, maxBlock);
        for (int block = 0; block < 300; ++block)
        {
            // Resetting both halfway, with filled filter histories, shows that old samples are
            // cleared alike.
            if (block == 150)
            {
                juceOs.reset();
                ours.reset();
            }
            // Blocks 0, 17, 34 and so on have the full 256 samples; the others may be any length,
            // including 0.
            const int n = block % 17 == 0 ? maxBlock : size(rng);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    a.setSample(c, i, sample(rng));
            b.makeCopyOf(a);

            juce::dsp::AudioBlock<float> blockA(a.getArrayOfWritePointers(), (size_t)channels, (size_t)n);
            auto upA = juceOs.processSamplesUp(blockA);
            ours.processSamplesUp(b.getArrayOfReadPointers(), channels, n);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 2 * n; ++i)
                    ASSERT_EQ(upA.getSample(c, i), ours.getUpsampled(c)[i]) << "up, block " << block << " sample " << i;

            // Something in between, as the model does.
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 2 * n; ++i)
                {
                    // Both sides get the value computed from JUCE's sample, so the way down starts
                    // from identical input.
                    const float y = std::tanh(3.0f * upA.getSample(c, i));
                    upA.setSample(c, i, y);
                    ours.getUpsampled(c)[i] = y;
                }

            juceOs.processSamplesDown(blockA);
            ours.processSamplesDown(b.getArrayOfWritePointers(), channels, n);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << "down, block " << block << " sample " << i;
        }
    }
}
