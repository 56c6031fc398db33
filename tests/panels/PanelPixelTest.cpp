// The panel's pixels at each editor width and display scale, with the needle at several places and the meter's
// lamps lit, fading and dark. Every render is written below the render folder ("pixels/"); when the environment
// names a folder of earlier renders in QX_PIXEL_REFERENCE, each render must match the file of the same name there
// within a few steps per channel (how a build's renders are held against another build's).
#include "analog/CachedLayer.h"
#include "analog/PlateMeter.h"
#include "panels/PanelTestSupport.h"
#include "ui/UiTestSupport.h"

#include <memory>

using namespace qx::test;

namespace
{
// Most a channel of a pixel may move between two renders of the same state (of 255): a layer resampled once
// instead of on every frame, or composed apart and then blended, rounds differently by a step or a few; the
// lamp light mid-fade (five blended fills) moves a handful of pixels by 4.
constexpr int tolerance = 4;

void expectSame(const juce::Image& image, const juce::Image& reference, const juce::String& what)
{
    ASSERT_TRUE(reference.isValid()) << what;
    ASSERT_EQ(image.getBounds(), reference.getBounds()) << what;
    const auto d = qx::test::compareImages(image, reference, tolerance);
    EXPECT_EQ(d.pixels, 0) << what << ": " << d.pixels << " pixels differ by more than " << tolerance << ", first at "
                           << d.where.toString() << ", largest difference " << d.largest;
}

/** A meter of the panel's own style and backdrop laid where the panel lays its meter, stepped only by the test: its
   timer never runs, since no messages are pumped while it lives. The panel's meter is hidden meanwhile. */
struct HeldMeter
{
    HeldMeter(juce::Component& panel, qx::analog::PlateMeter& shown)
        : original(shown), meter(
                               shown.getStyle(), [this] { return dB; }, [this] { return on; })
    {
        meter.scale = shown.scale;
        meter.setBounds(shown.getBounds());
        meter.setBackdrop(shown.getBackdrop());
        original.setVisible(false);
        panel.addAndMakeVisible(meter);
    }

    ~HeldMeter() { original.setVisible(true); }

    void step(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            meter.timerCallback();
    }

    qx::analog::PlateMeter& original;
    float dB = 0.0f;
    bool on = true;
    qx::analog::PlateMeter meter;
};

// Needle places by reading: the left stop, low, middle, 0 VU, the right end and past it against the stop.
constexpr float readings[] = {-60.0f, -10.0f, -3.0f, 0.0f, 3.0f, 10.0f};

/** The panel as a window shows it at `displayScale`: the whole editor drawn from the top, as a window's peer
    draws it (one uniform scale), then the panel's part cut out. */
juce::Image snapshot(juce::Component& editor, juce::Component& panel, float displayScale)
{
    const auto image = qx::test::paintWindow(editor, displayScale);
    const auto area = (editor.getLocalArea(&panel, panel.getLocalBounds()).toFloat() * displayScale).toNearestInt();
    return image.getClippedImage(area.getIntersection(image.getBounds())).createCopy();
}

/** Renders the panel with its layers kept and drawn directly: the two must match. Writes the first and, given
    a folder of earlier renders, holds it against the one of the same name. */
void keep(OpenEditor& open, float displayScale, const juce::String& name)
{
    const auto image = snapshot(*open.editor, *open.panel, displayScale);
    qx::analog::setLayersKept(false);
    const auto direct = snapshot(*open.editor, *open.panel, displayScale);
    qx::analog::setLayersKept(true);
    expectSame(image, direct, name + " against direct drawing");

    writePng(image, "pixels/" + name);
    const auto referenceFolder = juce::SystemStats::getEnvironmentVariable("QX_PIXEL_REFERENCE", {});
    if (referenceFolder.isNotEmpty())
        expectSame(image, juce::ImageFileFormat::loadFrom(juce::File(referenceFolder).getChildFile(name)), name);
}
} // namespace

TEST(PanelPixels, EveryWidthScaleNeedleAndLamp)
{
    OpenEditor open;
    ASSERT_NE(open.panel, nullptr);
    auto* shown = open.find<qx::analog::PlateMeter>();
    ASSERT_NE(shown, nullptr);
    const auto& cfg = panelProduct().config;
    const auto product = juce::String(panelProduct().name);

    struct Size
    {
        int width;
        std::vector<float> displayScales;
    };
    for (const auto& size :
         {Size{cfg.minWidth, {1.0f}}, Size{cfg.baseWidth, {1.0f, 1.5f, 2.0f}}, Size{cfg.maxWidth, {1.0f}}})
    {
        open.setWidth(size.width);
        // Keys and levers start gliding when they are painted: paint once, then let them arrive.
        snapshot(*open.editor, *open.panel, 1.0f);
        pumpMessages(400);

        HeldMeter held(*open.panel, *shown);
        for (const auto displayScale : size.displayScales)
        {
            const auto prefix = product + "-" + juce::String(size.width) + "-x" + juce::String(displayScale, 1) + "-";
            SCOPED_TRACE(prefix.toStdString());

            held.on = true;
            for (const auto dB : readings)
            {
                held.dB = dB;
                held.step(400);
                keep(open, displayScale, prefix + "lit-" + juce::String(juce::roundToInt(dB)) + ".png");
            }

            held.dB = 0.0f;
            held.step(400);
            held.on = false;
            for (int fade = 1; fade <= 5; fade += 4)
            {
                held.step(fade == 1 ? 1 : 4);
                keep(open, displayScale, prefix + "fading-" + juce::String(fade) + ".png");
            }
            held.step(400);
            keep(open, displayScale, prefix + "dark.png");
        }
    }
}
