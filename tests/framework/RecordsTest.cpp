/*
 * Pins the default values of the shell configuration and checks that a session configuration keeps
 * its presets and excluded ids when moved.
 */
#include "session/SessionConfig.h"
#include "ui/ShellConfig.h"

#include <gtest/gtest.h>

TEST(Records, ShellConfigDefaults)
{
    qx::ui::ShellConfig c;
    EXPECT_TRUE(c.productName.isEmpty());
    // A default juce::Colour is transparent black, so an unset accent reads as 0.
    EXPECT_EQ(c.accent.getARGB(), 0u);
    EXPECT_FLOAT_EQ(c.aspect, 2.5f);
    EXPECT_EQ(c.baseWidth, 960);
    EXPECT_EQ(c.minWidth, 720);
    EXPECT_EQ(c.maxWidth, 1920);
    EXPECT_TRUE(c.bypassParamID.isEmpty());
    EXPECT_TRUE(c.version.isEmpty());
}

TEST(Records, SessionConfigMovesItsPresets)
{
    qx::SessionConfig config{"Korrin", {{"", "Default", {}}, {"Drums", "Smash", {{"mix", 40.0f}}}}, {"power", "meter"}};
    // Taken before the move, since `config` can't be relied on to hold its presets afterwards.
    auto copy = config.factoryPresets[1];
    qx::SessionConfig moved = std::move(config);
    ASSERT_EQ(moved.factoryPresets.size(), 2u);
    EXPECT_EQ(moved.factoryPresets[0].name, "Default");
    EXPECT_EQ(copy.category, "Drums");
    ASSERT_EQ(copy.values.size(), 1u);
    EXPECT_EQ(copy.values[0].id, "mix");
    EXPECT_FLOAT_EQ(copy.values[0].value, 40.0f);
    EXPECT_EQ(moved.excludedIds.joinIntoString(","), "power,meter");
}
