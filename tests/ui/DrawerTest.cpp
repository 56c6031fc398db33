// The meter drawer component fed by a real level tap, ticked at chosen times.
#include "leveltap/LevelTap.h"
#include "ui/Drawer.h"
#include "ui/DrawerLayout.h"
#include "ui/UiTestSupport.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using qx::ui::Drawer;

namespace
{
const juce::Colour accent{0xFFE8913F};

// Fills a block with a square wave that flips sign every sample, so its peak and its RMS both
// equal the given level and expected meter values can be written down directly. With one channel,
// right is ignored.
juce::AudioBuffer<float> block(int channels, float left, float right, int n = 256)
{
    juce::AudioBuffer<float> b(channels, n);
    for (int i = 0; i < n; ++i)
    {
        const float s = (i % 2 == 0) ? 1.0f : -1.0f;
        b.setSample(0, i, s * left);
        if (channels > 1)
            b.setSample(1, i, s * right);
    }
    return b;
}

// Builds a single left-over-free press at p in c's own coordinates, so tests can call mouseDown()
// directly without a window on the desktop.
juce::MouseEvent pressAt(juce::Component& c, juce::Point<float> p)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, p, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                            juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

// The drawer is built from the tap, so the tap is declared first and destroyed last. The drawer is
// not made visible here, so its own timer stays off and tick() alone moves its time.
struct DrawerFixture : ::testing::Test
{
    qx::LevelTap tap;
    Drawer drawer{tap, accent};
    double now = 50.0;

    DrawerFixture() { drawer.setSize(1100, 130); }

    void tick(double dt = 0.016)
    {
        now += dt;
        drawer.tick(now);
    }
};
} // namespace

TEST_F(DrawerFixture, StartsEmptyAndHiddenWithoutTimer)
{
    EXPECT_TRUE(drawer.isOpaque());
    EXPECT_FALSE(drawer.isTimerRunning());
    EXPECT_EQ(drawer.grDb, 0.0f);
    EXPECT_EQ(drawer.input.left.peakDb, -100.0f);
    EXPECT_EQ(drawer.history.levelAt(0), -100.0f);
}

TEST_F(DrawerFixture, TimerRunsOnlyWhileVisible)
{
    // The parent is neither shown nor put on the desktop, so the timer is seen to follow the
    // drawer's own visible flag.
    juce::Component parent;
    parent.setSize(1100, 400);
    parent.addChildComponent(drawer);
    drawer.setVisible(true);
    EXPECT_TRUE(drawer.isTimerRunning());
    EXPECT_EQ(drawer.getTimerInterval(), 16);
    drawer.setVisible(false);
    EXPECT_FALSE(drawer.isTimerRunning());
    parent.removeChildComponent(&drawer);
}

TEST_F(DrawerFixture, MonoShowsIdenticalSidesAndStereoKeepsThemApart)
{
    struct Case
    {
        int channels;
        float left, right;
    };
    // The mono row's right level of 0 never reaches the buffer; both sides must show 0.5.
    const Case cases[] = {{1, 0.5f, 0.0f}, {2, 0.5f, 0.25f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.channels);
        // A new tap and drawer for each row, because the expected mean square holds only for a
        // drawer's first tick.
        qx::LevelTap t;
        Drawer d(t, accent);
        t.input.push(block(c.channels, c.left, c.right), c.channels);
        d.tick(1.0);
        const float expectedRight = c.channels == 1 ? c.left : c.right;
        EXPECT_NEAR(d.input.left.peakDb, qx::ui::drawer::toDb(c.left), 1e-4f);
        EXPECT_NEAR(d.input.right.peakDb, qx::ui::drawer::toDb(expectedRight), 1e-4f);
        // With dt = 0.25 s and a 0.3 s time constant the first step covers 56.5 % of the way: 0.25
        // becomes about 0.141 for a level of 0.5.
        EXPECT_NEAR(d.input.right.meanSquare, 0.0f + expectedRight * expectedRight * (1.0f - std::exp(-0.25f / 0.3f)),
                    1e-5f)
            << "the first tick after start counts as the longest tick";
    }
}

TEST_F(DrawerFixture, AFullScaleBlockLatchesClipAndHistoryTakesTheRawReduction)
{
    // Only the left input reaches full scale, so the clip flag is checked per side and per meter.
    tap.input.push(block(2, 1.0f, 0.3f), 2);
    tap.output.push(block(2, 0.5f, 0.5f), 2);
    tap.raiseGainReduction(6.0f);
    tick();
    EXPECT_TRUE(drawer.input.left.clipped);
    EXPECT_FALSE(drawer.input.right.clipped);
    EXPECT_FALSE(drawer.output.left.clipped);
    EXPECT_EQ(drawer.grDb, 6.0f);
    EXPECT_EQ(drawer.grMaxDb, 6.0f);
    EXPECT_EQ(drawer.history.reductionAt(479), 6.0f);
    EXPECT_NEAR(drawer.history.levelAt(479), 0.0f, 1e-4f) << "the input's louder side";
    EXPECT_EQ(tap.gainReduction.load(), 0.0f) << "taken from the tap";

    // The next quiet tick: the shown reduction releases, the history records the raw 0.
    tick();
    // One 16 ms tick at a 0.15 s time constant leaves about 6 * 0.899 = 5.39 dB on show, while the
    // maximum stays at 6.
    EXPECT_GT(drawer.grDb, 0.0f);
    EXPECT_LT(drawer.grDb, 6.0f);
    EXPECT_EQ(drawer.grMaxDb, 6.0f);
    EXPECT_EQ(drawer.history.reductionAt(479), 0.0f);
    // The first tick also emptied the tap's input peak, so with no new block this entry sits on
    // the floor.
    EXPECT_EQ(drawer.history.levelAt(479), -100.0f);
}

TEST_F(DrawerFixture, ClicksResetOnlyTheirColumn)
{
    tap.input.push(block(2, 1.0f, 1.0f), 2);
    tap.output.push(block(2, 1.0f, 1.0f), 2);
    tap.raiseGainReduction(9.0f);
    tick();
    // Twenty silent ticks let the peaks fall 5.76 dB while the holds still wait out their 1.5 s.
    // Without that gap, the later check that hold equals peak would pass even without a reset.
    for (int i = 0; i < 20; ++i)
        tick();

    // Must use the size given in the fixture's constructor, or the computed points miss the
    // drawer's real columns.
    const auto c = qx::ui::drawer::layoutColumns(1100.0f, 130.0f);
    const float rowY = c.area.getCentreY();

    drawer.mouseDown(pressAt(drawer, {c.history.getCentreX(), rowY}));
    EXPECT_TRUE(drawer.input.left.clipped) << "the history panel resets nothing";
    EXPECT_EQ(drawer.grMaxDb, 9.0f);

    drawer.mouseDown(pressAt(drawer, {c.input.getCentreX(), 2.0f}));
    EXPECT_TRUE(drawer.input.left.clipped) << "a press above the rows does not count";

    drawer.mouseDown(pressAt(drawer, {c.input.getCentreX(), rowY}));
    EXPECT_FALSE(drawer.input.left.clipped);
    EXPECT_FALSE(drawer.input.right.clipped);
    EXPECT_EQ(drawer.input.left.holdDb, drawer.input.left.peakDb);
    // Input and output are reset one after the other, so each press can be seen to leave the other
    // meter's latch alone.
    EXPECT_TRUE(drawer.output.left.clipped);

    drawer.mouseDown(pressAt(drawer, {c.output.getCentreX(), rowY}));
    EXPECT_FALSE(drawer.output.right.clipped);

    drawer.mouseDown(pressAt(drawer, {c.reduction.getCentreX(), rowY}));
    EXPECT_EQ(drawer.grMaxDb, 0.0f);
}

TEST_F(DrawerFixture, PeaksPushedWhileHiddenArriveAtTheFirstTick)
{
    // Uses up the first tick, so the gap that follows is measured from a real previous time.
    tick();
    // Many blocks while nobody reads: the tap holds their maximum.
    tap.input.push(block(2, 0.25f, 0.25f), 2);
    tap.input.push(block(2, 0.75f, 0.75f), 2);
    tap.input.push(block(2, 0.5f, 0.5f), 2);
    tap.raiseGainReduction(3.0f);
    // The smaller value must not replace the 3 dB already waiting in the tap.
    tap.raiseGainReduction(1.0f);
    tick(5.0); // a long stall counts as 0.25 s
    // Peaks rise at once whatever the tick length, so the loudest of the three blocks shows in
    // full.
    EXPECT_NEAR(drawer.input.left.peakDb, qx::ui::drawer::toDb(0.75f), 1e-4f);
    EXPECT_EQ(drawer.grMaxDb, 3.0f);
}

TEST_F(DrawerFixture, Renders)
{
    // A signal with moving gain reduction, then a render for a look by eye.
    for (int i = 0; i < 480; ++i)
    {
        const float level = 0.2f + 0.75f * (float)std::abs(std::sin(i * 0.03));
        tap.input.push(block(2, level, level * 0.8f), 2);
        tap.output.push(block(2, level * 0.6f, level * 0.5f), 2);
        // The reduction follows the level: none at 0.2, and 20 * log10(4.75) * 0.7 = 9.5 dB at the
        // top level of 0.95.
        tap.raiseGainReduction(juce::jmax(0.0f, 20.0f * std::log10(level / 0.2f) * 0.7f));
        tick();
    }
    EXPECT_TRUE(qx::test::renderToPng(drawer, "drawer-1100.png").isValid());
    // The history and meter state stay as they are; only the layout changes for the second image.
    drawer.setSize(860, 101);
    EXPECT_TRUE(qx::test::renderToPng(drawer, "drawer-860.png").isValid());
}
