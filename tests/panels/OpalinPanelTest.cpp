// Opalin's own panel behaviour: the mode lever's gestures, the meter selector's positions, the gain tooltip,
// the meter's place at base width.
#include "OpalinProcessor.h"
#include "analog/PlateMeter.h"
#include "panels/PanelTestSupport.h"

using namespace qx::test;

// Checks both directions: a click moves the parameter and the lever together, then automation
// takes the lever back without a click. Only the change from the starting value is tested, so
// either default will do.
TEST(OpalinPanel, ModeLeverIsOneGestureAndFollowsAutomationSilently)
{
    OpenEditor open;
    auto* lever = dynamic_cast<juce::Button*>(open.controlsFor("mode")[0]);
    ASSERT_NE(lever, nullptr);
    const auto before = open.plain("mode");
    clickLever(*lever);
    EXPECT_NE(open.plain("mode"), before);
    EXPECT_EQ(lever->getToggleState(), open.plain("mode") > 0.5f);

    int clicks = 0;
    const auto keep = lever->onClick;
    // Swapped in after the real click, so the count covers automation alone; the kept handler goes
    // back before the counter leaves scope.
    lever->onClick = [&clicks] { ++clicks; };
    open.automate("mode", before);
    EXPECT_EQ(lever->getToggleState(), before > 0.5f);
    EXPECT_EQ(clicks, 0) << "automation never clicks the lever";
    lever->onClick = keep;
}

TEST(OpalinPanel, SelectorEndsAndMiddleAreTheThreeMeterChoices)
{
    OpenEditor open;
    auto* selector = dynamic_cast<juce::Slider*>(open.controlsFor("meter")[0]);
    ASSERT_NE(selector, nullptr);
    for (auto [proportion, choice] : {std::pair{0.0, 0}, {0.5, 1}, {1.0, 2}})
    {
        // Proportions 0, 0.5 and 1 are the ends and the middle of the travel. The synchronous
        // notification lets the parameter be read on the next line.
        selector->setValue(selector->proportionOfLengthToValue(proportion), juce::sendNotificationSync);
        EXPECT_EQ(open.plain("meter"), float(choice));
    }
}

TEST(OpalinPanel, GainTooltipNamesTheUnityPositionOfTheGainLaw)
{
    OpenEditor open;
    auto* gain = dynamic_cast<juce::Slider*>(open.controlsFor("gain")[0]);
    const auto tip = gain->getTooltip();
    EXPECT_FALSE(tip.contains("50 = unity"));
    // The knob's 0 to 100 spans -11 to +40 dB: unity sits at 11 / 51 of the way.
    const auto unity = 100.0f * 11.0f / 51.0f;
    // 100 × 11 / 51 is 21.57, so of the whole numbers only 22 lies within half a step; 21 misses
    // by 0.57.
    const auto said = tip.fromFirstOccurrenceOf("about ", false, false).getIntValue();
    EXPECT_NEAR(float(said), unity, 0.5f) << tip;
    EXPECT_TRUE(tip.contains("-11") && tip.contains("+40")) << tip;
}

TEST(OpalinPanel, MeterSitsOnItsWindowAtBaseWidth)
{
    OpenEditor open;
    open.setWidth(1100);
    auto* meter = open.find<qx::analog::PlateMeter>();
    ASSERT_NE(meter, nullptr);
    // Whole pixels are compared exactly, so a change in how the layout rounds fails here even when
    // the scale is still right.
    EXPECT_EQ(meter->getBounds(), juce::Rectangle<int>(458, 89, 183, 92));
    EXPECT_FLOAT_EQ(meter->scale, 1100.0f / 1920.0f);
}
