// What a meter frame costs: kept layers are made again only when something they show changed and land on the
// same pixels as direct drawing at any display scale; a meter tick asks for a repaint only when it shows a change.
#include "MeterTestStyle.h"
#include "analog/CachedLayer.h"
#include "analog/PlateMeter.h"
#include "support/Renders.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/** A component that paints one kept layer: a filled frame and a slanted line, counting how often that content
    is painted. */
struct LayerOwner : juce::Component
{
    qx::analog::CachedLayer layer;
    juce::int64 key = 0;
    int contentPaints = 0;

    void paint(juce::Graphics& g) override
    {
        layer.draw(g, *this, key,
                   [this](juce::Graphics& lg)
                   {
                       ++contentPaints;
                       lg.setColour(juce::Colour(0xC0FF8020));
                       lg.fillRect(getLocalBounds().toFloat().reduced(2.5f));
                       lg.setColour(juce::Colours::black.withAlpha(0.7f));
                       lg.drawLine(0.0f, 0.0f, float(getWidth()), float(getHeight()), 1.3f);
                   });
    }
};

struct Window
{
    juce::Component top;
    LayerOwner owner;

    explicit Window(juce::Point<int> ownerAt)
    {
        top.setBounds(0, 0, 60, 40);
        owner.setBounds(ownerAt.x, ownerAt.y, 31, 17);
        top.addAndMakeVisible(owner);
    }
};
} // namespace

TEST(CachedLayer, MadeAgainOnlyWhenSizeScaleOrKeyChange)
{
    Window w({4, 6});
    const struct
    {
        const char* what;
        std::function<void()> change;
        float displayScale;
        int paintsAfter; // content paints after three window paints
    } steps[] = {
        {"first paint makes it", [] {}, 1.0f, 1},
        {"unchanged: copied", [] {}, 1.0f, 1},
        {"new key", [&] { w.owner.key = 7; }, 1.0f, 2},
        {"new size", [&] { w.owner.setSize(33, 17); }, 1.0f, 3},
        {"new display scale", [] {}, 2.0f, 4},
        {"moved by whole display pixels", [&] { w.owner.setTopLeftPosition(6, 6); }, 2.0f, 4},
        {"display scale 150 %, on whole pixels", [&] { w.owner.setTopLeftPosition(4, 6); }, 1.5f, 5},
        {"moved onto half a display pixel", [&] { w.owner.setTopLeftPosition(5, 6); }, 1.5f, 6},
        {"not kept: drawn each time", [] { qx::analog::setLayersKept(false); }, 1.5f, 9},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        for (int i = 0; i < 3; ++i)
            qx::test::paintWindow(w.top, step.displayScale);
        EXPECT_EQ(w.owner.contentPaints, step.paintsAfter);
    }
    qx::analog::setLayersKept(true);
}

TEST(CachedLayer, LandsOnTheSamePixelsAsDirectDrawing)
{
    for (const auto at : {juce::Point<int>(0, 0), juce::Point<int>(3, 5), juce::Point<int>(7, 2)})
        for (const auto displayScale : {1.0f, 1.25f, 1.5f, 2.0f})
        {
            SCOPED_TRACE(at.toString() + " at " + juce::String(displayScale));
            Window w(at);
            const auto kept = qx::test::paintWindow(w.top, displayScale);
            qx::analog::setLayersKept(false);
            const auto direct = qx::test::paintWindow(w.top, displayScale);
            qx::analog::setLayersKept(true);
            EXPECT_LE(qx::test::compareImages(kept, direct, 2).largest, 2);
        }
}

namespace
{
/** Counts the meter's repaint requests: a component with a cached image hears each of them. */
struct RepaintCounter : juce::CachedComponentImage
{
    int requests = 0;
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return ++requests, true; }
    bool invalidate(const juce::Rectangle<int>&) override { return ++requests, true; }
    void releaseResources() override {}
};

qx::analog::PlateMeter::Style litStyle()
{
    auto s = qx::test::meterTestGeometry();
    s.needleColour = juce::Colours::black;
    s.lampColour = juce::Colour(0xFFFFB54A);
    s.lampStrength = 0.95f;
    s.shadeStrength = 0.62f;
    s.lampCount = 2;
    s.tintStrength = 0.24f;
    s.vignetteStrength = 0.26f;
    return s;
}
} // namespace

TEST(PlateMeter, RepaintsOnlyWhatVisiblyMoved)
{
    float dB = 0.0f;
    bool on = true;
    int tick = 0;
    std::function<float()> reading = [&] { return dB; };
    const struct
    {
        const char* what;
        std::function<void()> before; // sets the input, after which the meter settles for 400 ticks
        std::function<void()> then;   // changes it again, or not
        int ticks;
        int fewest, most; // repaint requests over those ticks
    } cases[] = {
        {"silent input", [&] { dB = -100.0f; }, [] {}, 60, 0, 0},
        {"steady tone", [&] { dB = -2.0f; }, [] {}, 60, 0, 0},
        {"meter switched off", [&] { on = false; }, [] {}, 60, 0, 0},
        {"moving input", [&] { dB = -2.0f; }, [&] { reading = [&] { return (++tick % 2) ? -12.0f : 0.0f; }; }, 60, 60,
         60},
        {"a new reading after silence", [&] { dB = -100.0f; }, [&] { dB = 0.0f; }, 1, 1, 1},
        {"lamp fading out", [] {}, [&] { on = false; }, 5, 5, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        dB = 0.0f;
        on = true;
        reading = [&] { return dB; };
        qx::analog::PlateMeter meter(
            litStyle(), [&] { return reading(); }, [&] { return on; });
        meter.scale = 1.0f;
        meter.setBounds(0, 0, 200, 100);
        meter.setVisible(true);
        auto* counter = new RepaintCounter();
        meter.setCachedComponentImage(counter);

        c.before();
        for (int i = 0; i < 400; ++i)
            meter.timerCallback();
        c.then();
        counter->requests = 0;
        for (int i = 0; i < c.ticks; ++i)
            meter.timerCallback();
        EXPECT_GE(counter->requests, c.fewest);
        EXPECT_LE(counter->requests, c.most);
        meter.setCachedComponentImage(nullptr);
    }
}
