// Renders the product's editor with its panel to PNG files in the build folder's "renders" folder, to be
// looked at by eye: minimum, base and maximum width, the drawer open, the power off and every meter choice.
#include "analog/PlateMeter.h"
#include "panels/PanelTestSupport.h"
#include "ui/UiTestSupport.h"

using namespace qx::test;

namespace
{
void settle(OpenEditor& open)
{
    if (auto* meter = open.find<qx::analog::PlateMeter>())
        for (int i = 0; i < 400; ++i)
            meter->timerCallback();
    // Keys and levers start gliding when they are painted: paint once off-screen, then let them arrive.
    open.editor->createComponentSnapshot(open.editor->getLocalBounds());
    pumpMessages(400);
}

juce::Image render(OpenEditor& open, const juce::String& what)
{
    settle(open);
    return renderToPng(*open.editor, juce::String(panelProduct().name) + "-panel-" + what + ".png");
}

// True when most of the panel is drawn from the plate (not the empty fallback colour).
bool showsThePlate(const juce::Image& image, juce::Rectangle<int> panelArea)
{
    int plain = 0, total = 0;
    for (int y = panelArea.getY() + 2; y < panelArea.getBottom() - 2; y += 7)
        for (int x = panelArea.getX() + 2; x < panelArea.getRight() - 2; x += 7)
        {
            ++total;
            if (image.getPixelAt(x, y).getPerceivedBrightness() < 0.02f)
                ++plain;
        }
    return total > 0 && plain < total / 4;
}
} // namespace

TEST(PanelRenders, EditorAtItsSizesAndStates)
{
    OpenEditor open;
    ASSERT_NE(open.panel, nullptr);
    auto& output = panelProduct().outputLevel(*open.processor);
    auto& reduction = panelProduct().gainReduction(*open.processor);
    output = -16.0f;
    reduction = 4.0f;
    const auto& cfg = panelProduct().config;

    for (int width : {cfg.minWidth, cfg.baseWidth, cfg.maxWidth})
    {
        SCOPED_TRACE(width);
        open.setWidth(width);
        const auto image = render(open, juce::String(width));
        EXPECT_EQ(image.getWidth(), width);
        EXPECT_TRUE(showsThePlate(image, open.panel->getBounds()));
    }

    // A knob held at the smallest size, with its value bubble, for a look by eye (that the bubble stays on the
    // panel is checked at every size by the binding tests).
    open.setWidth(cfg.minWidth);
    auto* knob = dynamic_cast<juce::Slider*>(open.controlsFor(panelProduct().controls[0].paramID)[0]);
    ASSERT_NE(knob, nullptr);
    const auto middle = knob->getLocalBounds().getCentre().toFloat();
    knob->mouseDown(mouseAt(*knob, middle, middle));
    render(open, "bubble");
    knob->mouseUp(mouseAt(*knob, middle, middle));
    pumpMessages(400);

    open.setWidth(cfg.baseWidth);
    open.shell().toggleDrawer();
    render(open, "drawer");
    open.shell().toggleDrawer();

    const auto modes = panelProduct().meterModeNames;
    for (int m = 0; m < int(modes.size()); ++m)
    {
        open.automate("meter", float(m));
        render(open, juce::String("meter-") + modes[size_t(m)]);
    }
    open.automate("meter", 0.0f);

    open.automate("power", 0.0f);
    render(open, "power-off");
    open.automate("power", 1.0f);
}
