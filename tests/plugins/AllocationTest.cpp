// The audio thread never allocates: every global operator new made while processBlock runs is
// counted, with power and mix changing between blocks and host blocks of every size.
#include "plugins/Products.h"
#include "support/AllocationHook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
std::atomic<long> allocations{0};
thread_local bool counting = false;

void countWhileProcessing(std::size_t)
{
    if (counting)
        allocations.fetch_add(1, std::memory_order_relaxed);
}

// Watching from the start costs nothing: only a thread that is counting counts.
[[maybe_unused]] const bool watching = (qx::test::setAllocationObserver(countWhileProcessing), true);

class Allocation : public testing::TestWithParam<size_t>
{
};
} // namespace

TEST(AllocationCounter, SeesAnAllocation)
{
    allocations = 0;
    counting = true;
    // Kept where the compiler must assume it is read, so neither allocation can be left out.
    static std::vector<int>* volatile probe;
    probe = new std::vector<int>(100);
    counting = false;
    delete probe;
    EXPECT_EQ(allocations.load(), 2);
}

TEST_P(Allocation, NoneDuringProcessBlock)
{
    const auto& product = qx::test::products()[GetParam()];
    const int power = qx::test::indexOf(product, product.powerId);
    const int mix = qx::test::indexOf(product, product.mixId);
    ASSERT_GE(power, 0);
    ASSERT_GE(mix, 0);

    for (int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        auto processor = product.create();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(channels));
        layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(channels));
        ASSERT_TRUE(processor->setBusesLayout(layout));
        processor->setRateAndBufferSizeDetails(48000.0, 512);
        processor->prepareToPlay(48000.0, 512);

        juce::AudioBuffer<float> buffer(channels, 4096);
        juce::MidiBuffer midi;
        const int sizes[] = {512, 1, 100, 512, 2000, 37, 4096};
        long total = 0;
        for (int b = 0; b < 300; ++b)
        {
            // Parameter changes arrive between blocks, as from a host's automation.
            if (b % 25 == 0)
                qx::test::setNormalised(*processor, power, (b / 25) % 2 == 0 ? 1.0f : 0.0f);
            qx::test::setNormalised(*processor, mix, (float)(b % 50) / 49.0f);

            const int n = sizes[b % 7];
            juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), channels, n);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    block.setSample(c, i, 0.8f * std::sin(0.05f * (float)(i + b * 7)));

            allocations = 0;
            counting = true;
            if (b % 60 == 59)
                processor->processBlockBypassed(block, midi);
            else
                processor->processBlock(block, midi);
            counting = false;
            total += allocations.load();
            EXPECT_EQ(allocations.load(), 0) << "block " << b << " of " << n << " samples";
        }
        EXPECT_EQ(total, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Products, Allocation, testing::Range<size_t>(0, qx::test::products().size()),
                         [](const testing::TestParamInfo<size_t>& info)
                         { return qx::test::products()[info.param].name.toStdString(); });
