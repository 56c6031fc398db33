/*
 * Paints the strip widgets and the plate meter into off-screen images and reads pixels back to
 * learn what was drawn. The test strips have flat frames, so one colour tells which frame or blend
 * of frames a widget chose. Animation is driven by hand: a test changes the state or target, calls
 * timerCallback once per step, then checks the level or paints again. Mouse input is likewise made
 * up and passed straight to the handlers.
 */
#include "WidgetStrips.h"
#include "MeterTestStyle.h"
#include "analog/PlateMeter.h"
#include "analog/ReversedSlider.h"
#include "analog/StripButton.h"
#include "analog/StripKnobLookAndFeel.h"
#include "analog/StripLamp.h"
#include "analog/StripToggle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The image starts transparent and has the component's own size, so bounds must be set first, and
// a pixel of alpha 0 afterwards means nothing was painted there.
juce::Image render(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, true);
    return image;
}

// Compares colour but not alpha, so a test for an unpainted pixel has to read getAlpha itself. The
// tolerance, per channel, absorbs rounding from scaling and blending.
void expectColour(const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 1)
{
    const auto c = image.getPixelAt(x, y);
    EXPECT_NEAR(c.getRed(), expected.getRed(), tolerance) << x << "," << y;
    EXPECT_NEAR(c.getGreen(), expected.getGreen(), tolerance) << x << "," << y;
    EXPECT_NEAR(c.getBlue(), expected.getBlue(), tolerance) << x << "," << y;
}

// Builds an event in the coordinates of c. It counts as dragged as soon as the position differs
// from the press, and the press carries the same time as the event.
juce::MouseEvent mouse(juce::Component& c, juce::Point<float> at, juce::Point<float> downAt)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now, 1, at != downAt);
}

void expectIgnoresClicks(const juce::Component& c)
{
    // Both flags start as the opposite of what is expected, so the checks pass only if the call
    // really clears them.
    bool self = true, children = true;
    c.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
}

// A slider set up to draw from the 45-frame test strip. The look-and-feel is declared first and so
// outlives the slider, which is also detached from it before either is destroyed.
struct Knob
{
    qx::analog::StripKnobLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Slider> slider;

    explicit Knob(bool reversed = false)
        : slider(reversed ? std::make_unique<qx::analog::ReversedSlider>() : std::make_unique<juce::Slider>())
    {
        slider->setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
        slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        // The range equals the frame positions of a 45-frame strip, and an interval of 0 keeps
        // fractions, so a value of 10.5 lies half way between frames 10 and 11.
        slider->setRange(0.0, 44.0, 0.0);
        slider->setBounds(0, 0, 40, 40);
        slider->getProperties().set("qx_strip", "test_knob.png");
        slider->setLookAndFeel(&lookAndFeel);
    }
    ~Knob() { slider->setLookAndFeel(nullptr); }
};
} // namespace

TEST(StripKnob, DrawsTheFrameOfItsValue)
{
    // A void frames or spin entry leaves that property unset, which tests the defaults of 45
    // frames and cross-fading.
    const struct
    {
        const char* what;
        double value;
        juce::var frames, spin;
        juce::Colour centre;
    } cases[] = {
        {"default 45 frames", 10.0, {}, {}, knobFrameColour(10)},
        {"last frame", 44.0, {}, {}, knobFrameColour(44)},
        {"cross-fade half way", 10.5, {}, {}, knobFrameColour(10).interpolatedWith(knobFrameColour(11), 0.5f)},
        {"spin mode rounds to the nearest frame", 10.6, 45, 0.655, knobFrameColour(11)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Knob knob;
        if (!c.frames.isVoid())
            knob.slider->getProperties().set("qx_frames", c.frames);
        if (!c.spin.isVoid())
            knob.slider->getProperties().set("qx_spin_clip", c.spin);
        knob.slider->setValue(c.value, juce::dontSendNotification);
        const auto image = render(*knob.slider);
        // The centre lies inside the spin clip and the corner outside it (a clip of 0.655 is about
        // 13 pixels of the 20-pixel radius), so both parts must show the same frame.
        expectColour(image, 20, 20, c.centre);
        expectColour(image, 2, 2, c.centre);
    }
}

TEST(StripKnob, OneFrameDrawsTheWholeStripAsFrameZero)
{
    // The whole strip, 900 pixels high, is squeezed into 40, so each frame colour gets less than a
    // row; hence the wider tolerance. The value of 30 must not matter.
    Knob knob;
    knob.slider->getProperties().set("qx_frames", 1);
    knob.slider->setValue(30.0, juce::dontSendNotification);
    const auto image = render(*knob.slider);
    expectColour(image, 20, 0, knobFrameColour(0), 2); // the top of the stretched strip
    expectColour(image, 20, 39, knobFrameColour(44), 2);
}

TEST(StripKnob, WithoutAStripDrawsNothing)
{
    Knob knob;
    knob.slider->getProperties().set("qx_strip", "absent.png");
    const auto image = render(*knob.slider);
    EXPECT_EQ(image.getPixelAt(20, 20).getAlpha(), 0);
}

TEST(ReversedSlider, RunsAgainstItsTravelAndDrawsReversedFrames)
{
    // The proportion is mirrored: 0.75 along the arc gives (1 - 0.75) × 44 = 11, and the value 0
    // sits at proportion 1, which draws frame 44.
    Knob knob(true);
    auto& s = *knob.slider;
    s.setValue(0.0, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ(s.valueToProportionOfLength(0.0), 1.0);   // the minimum sits at the end of the arc
    EXPECT_DOUBLE_EQ(s.proportionOfLengthToValue(0.75), 11.0); // clockwise lowers the value
    expectColour(render(s), 20, 20, knobFrameColour(44));
    s.setValue(44.0, juce::dontSendNotification);
    expectColour(render(s), 20, 20, knobFrameColour(0)); // frame 0 shows the highest value
}

TEST(StripToggle, FirstPaintSnapsThenTheLeverGlides)
{
    qx::analog::StripToggle toggle("Colour", "test_toggle.png");
    toggle.setBounds(0, 0, 20, 20);
    toggle.setToggleState(true, juce::dontSendNotification);
    expectColour(render(toggle), 10, 10, toggleFrameColour(8));
    EXPECT_EQ(toggle.getPosition(), 1.0f);

    toggle.setToggleState(false, juce::dontSendNotification); // e.g. the parameter changed
    render(toggle);
    toggle.timerCallback();
    EXPECT_NEAR(toggle.getPosition(), 0.72f, 1e-5);
    // 0.72 × 8 = 5.76: frame 6 over frame 5 at 0.76.
    expectColour(render(toggle), 10, 10, toggleFrameColour(5).interpolatedWith(toggleFrameColour(6), 0.76f), 2);
    // The remaining steps go through 0.44 and 0.16 and end exactly on 0.
    for (int i = 0; i < 3; ++i)
        toggle.timerCallback();
    EXPECT_EQ(toggle.getPosition(), 0.0f);
    expectColour(render(toggle), 10, 10, toggleFrameColour(0));
}

TEST(StripToggle, ClicksFlipAndDecidedDragsSwitchOnce)
{
    const struct
    {
        const char* what;
        juce::Point<float> release;
        bool startOn, endOn;
        int stateChanges;
    } cases[] = {
        {"click", {50, 50}, false, true, 1},
        {"drag of 5 % released inside flips like a click", {50, 45}, false, true, 1},
        {"drag up past 8 %", {50, 40}, false, true, 1},
        {"drag down past 8 % when on", {50, 60}, true, false, 1},
        {"drag up when already on", {50, 40}, true, true, 0},
        {"release outside without a decided drag", {50, 104}, false, false, 0},
        {"diagonal tie decides by the vertical", {60, 40}, false, true, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        qx::analog::StripToggle toggle("Power", "test_toggle.png");
        // At 100 pixels high, an offset in pixels is also its percentage of the height, so 5 stays
        // below the 8 % threshold and 10 passes it.
        toggle.setBounds(0, 0, 100, 100);
        toggle.setToggleState(c.startOn, juce::dontSendNotification);
        int changes = 0;
        bool last = c.startOn;
        // onStateChange also fires when a button is merely pressed or hovered, so changes in the
        // toggle state are counted by comparing with the last one.
        toggle.onStateChange = [&]
        {
            if (toggle.getToggleState() != last)
                ++changes;
            last = toggle.getToggleState();
        };

        const juce::Point<float> down(50, 50);
        // The release repeats the position of the drag. A drag that has already switched the
        // toggle must not flip it back here, which would show as two changes.
        toggle.mouseDown(mouse(toggle, down, down));
        toggle.mouseDrag(mouse(toggle, c.release, down));
        toggle.mouseUp(mouse(toggle, c.release, down));
        EXPECT_EQ(toggle.getToggleState(), c.endOn);
        EXPECT_EQ(changes, c.stateChanges);
    }
}

TEST(StripButton, LitKeysFadeInAndShadeTheirFace)
{
    // The rectangle is the key face as fractions of the button: at 40 × 20 it spans x 12 to 28 and
    // y 2 to 18.
    qx::analog::StripButton button("", "test_button.png", {0.3f, 0.1f, 0.4f, 0.8f});
    button.setBounds(0, 0, 40, 20);
    auto image = render(button);
    for (int y = 0; y < 20; ++y) // unlit and without a name: frame 0 alone, no label
        for (int x = 0; x < 40; ++x)
            expectColour(image, x, y, buttonFrameColour(0));

    button.setToggleState(true, juce::dontSendNotification);
    render(button);
    button.timerCallback();
    EXPECT_NEAR(button.getLevel(), 0.35f, 1e-6);
    button.timerCallback();
    EXPECT_NEAR(button.getLevel(), 0.5775f, 1e-6);
    // 22 steps in all, more than the 11 the fade needs to snap to 1.
    for (int i = 0; i < 20; ++i)
        button.timerCallback();
    EXPECT_EQ(button.getLevel(), 1.0f);

    image = render(button);
    expectColour(image, 2, 10, buttonFrameColour(1)); // outside the face: the lit frame
    const auto inFace = image.getPixelAt(26, 17);     // lower right of the face: darkened by 30 %
    EXPECT_NEAR(inFace.getBlue(), 200 * 0.7, 3);
}

TEST(StripButton, ANamedKeyPrintsItsLabel)
{
    qx::analog::StripButton button("GR", "test_button.png", {0.0f, 0.0f, 1.0f, 1.0f});
    button.setBounds(0, 0, 40, 20);
    const auto image = render(button);
    // Counts pixels that differ from the flat frame, which shows that text was printed without
    // tying the test to a font or position.
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            differing += image.getPixelAt(x, y) != buttonFrameColour(0) ? 1 : 0;
    EXPECT_GT(differing, 5);
}

TEST(StripLamp, DimsTowardsItsTarget)
{
    qx::analog::StripLamp lamp("test_lamp.png");
    lamp.setBounds(0, 0, 20, 20);
    expectIgnoresClicks(lamp);
    expectColour(render(lamp), 10, 10, lampFrameColour(1));
    // One step leaves 82 % of the level, so the lit frame lies over the dark one at 0.82.
    lamp.target = 0.0f;
    lamp.timerCallback();
    EXPECT_NEAR(lamp.getLevel(), 0.82f, 1e-6);
    expectColour(render(lamp), 10, 10, lampFrameColour(0).interpolatedWith(lampFrameColour(1), 0.82f), 2);
}

namespace
{
qx::analog::PlateMeter::Style meterStyle()
{
    auto s = qx::test::meterTestGeometry();
    s.needleColour = juce::Colours::white;
    s.lampColour = juce::Colours::white;
    s.needleWidth = 2.0f;
    return s;
}

// The reading that puts the needle at half scale. Position follows amplitude with +3 dB at full
// scale, so half of it is 3 - 6.02 = -3.02 dB.
float halfScaleDb()
{
    return 3.0f + 20.0f * std::log10(0.5f);
}
} // namespace

TEST(PlateMeter, OpensAtThePresentReadingAndDrawsTheNeedleThere)
{
    // The needle must stand at the reading before any timer step. With no on/off function given,
    // the lamp is fully lit.
    qx::analog::PlateMeter meter(meterStyle(), [] { return halfScaleDb(); }, {});
    EXPECT_NEAR(meter.getPosition(), 0.5f, 1e-5);
    EXPECT_EQ(meter.getLamp(), 1.0f);
    expectIgnoresClicks(meter);

    meter.scale = 1.0f;
    meter.setBounds(0, 0, 200, 100);
    auto image = render(meter);
    expectColour(image, 100, 50, juce::Colours::white); // straight up from the pivot
    EXPECT_EQ(image.getPixelAt(100, 95).getAlpha(), 0); // below the tail
    EXPECT_EQ(image.getPixelAt(140, 50).getAlpha(), 0);

    // Scale and bounds are halved together, so the needle and the probed points move to half their
    // coordinates.
    meter.scale = 0.5f; // a panel at 960 pixels
    meter.setBounds(0, 0, 100, 50);
    image = render(meter);
    expectColour(image, 50, 25, juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(70, 25).getAlpha(), 0);
}

TEST(PlateMeter, SwitchedOffTheLampDimsAndTheNeedleFalls)
{
    bool on = true;
    qx::analog::PlateMeter meter(
        meterStyle(), [] { return 3.0f; }, [&] { return on; });
    EXPECT_NEAR(meter.getPosition(), 1.0f, 1e-6);
    // The meter asks through the captured reference, so this switches it off while the reading
    // stays at 3 dB; the needle must fall all the same.
    on = false;
    meter.timerCallback();
    EXPECT_NEAR(meter.getLamp(), 0.88f, 1e-6);
    EXPECT_LT(meter.getPosition(), 1.0f);
    // Starts at 1 because one step was taken above, which makes 18 steps in all.
    for (int i = 1; i < 18; ++i)
        meter.timerCallback();
    EXPECT_NEAR(meter.getPosition(), 0.0f, 0.01f);
}

TEST(PlateMeter, LampsGlowWhereTheySit)
{
    for (int count : {1, 2})
    {
        SCOPED_TRACE(count);
        auto style = meterStyle();
        style.lampCount = count;
        style.lampStrength = 1.0f;
        // With a transparent needle, the glow is what the alpha values below measure.
        style.needleColour = juce::Colours::transparentBlack;
        qx::analog::PlateMeter meter(style, [] { return -100.0f; }, {});
        meter.scale = 1.0f;
        meter.setBounds(0, 0, 200, 100);
        const auto image = render(meter);
        const auto side = image.getPixelAt(28, 97).getAlpha();    // 14 % of the width
        const auto middle = image.getPixelAt(100, 97).getAlpha(); // 50 %
        if (count == 1)
            EXPECT_GT(middle, side);
        else
            EXPECT_GT(side, middle);
    }
}
