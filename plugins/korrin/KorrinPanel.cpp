/*
 * Builds Korrin's front panel and keeps its controls in step with the processor's parameters.
 * Knobs and levers are bound through attachments, while each group of four keys shares one
 * ParameterAttachment: a click writes a choice index, and the attachment's callback then relights
 * the keys. The meter pulls its level and active state through callbacks, and a timer polls the
 * power state for the lamp. The keys must exist before the constructor calls setSize(), because
 * resized() dereferences them.
 */
#include "KorrinPanel.h"

#include "KorrinProcessor.h"
#include "analog/PanelDrawing.h"
#include "analog/PanelKnob.h"
#include "analog/PanelLayout.h"

#include <cmath>

namespace
{
// Serves both as the area in the meter's style and as the component's bounds in resized(), so the
// dial and its component move together.
const juce::Rectangle<float> meterBounds{1317.0f, 83.0f, 246.0f, 128.0f};

// The key face of every ratio and meter key: (31, 1, 34, 52) of a 96 × 54 key.
const juce::Rectangle<float> buttonFace{0.3229167f, 0.0185185f, 0.3541667f, 0.9629630f};

// The keys keep their image names without copying them, so the names live here for the program's lifetime.
constexpr const char* ratioImages[4] = {"korrin_button_ratio0.png", "korrin_button_ratio1.png",
                                        "korrin_button_ratio2.png", "korrin_button_ratio3.png"};
// The position in each of these tables is the index of the "meter" choice, so their order must
// match the parameter's list.
constexpr const char* meterImages[4] = {"korrin_button_meter0.png", "korrin_button_meter1.png",
                                        "korrin_button_meter2.png", "korrin_button_meter3.png"};
// Four names for a five-way choice: index 4, "All", has no key of its own and is reached with
// Shift.
constexpr const char* ratioNames[4] = {"4", "8", "12", "20"};
constexpr const char* meterNames[4] = {"GR", "+8", "+4", "OFF"};
constexpr const char* meterTips[4] = {"Meter shows gain reduction", "Meter shows output level, 0 VU = -14 dBFS",
                                      "Meter shows output level, 0 VU = -18 dBFS", "Meter off"};

// Design rectangles on the 1920-pixel plate.
const juce::Rectangle<float> inputRect{181, 55, 222, 222}, outputRect{579, 55, 222, 222}, attackRect{949, 51, 102, 102},
    releaseRect{949, 199, 102, 102}, mixRect{455, 222, 72, 72}, colourRect{461, 78, 60, 60},
    powerRect{1806, 192, 68, 68}, lampRect{1811.4f, 91.4f, 57.2f, 57.2f};
constexpr float ratioY[4] = {232, 178, 124, 70}; // 4:1 at the bottom, 20:1 at the top
// Rows are 54 apart in both columns, which is also the key height, so neighbouring keys meet
// without a gap.
constexpr float meterY[4] = {70, 124, 178, 232}; // GR at the top, OFF at the bottom

qx::analog::PlateMeter::Style meterStyle()
{
    qx::analog::PlateMeter::Style s;
    s.area = meterBounds;
    // The pivot is in plate coordinates: x is 1317 + 123 = 1440, and y = 252 lies 41 below the
    // window's lower edge at 83 + 128 = 211.
    s.pivot = {meterBounds.getCentreX(), 252.0f};
    s.needleLength = 128.0f;
    s.halfSweep = 46.0f;
    s.needleTail = 44.5f;
    s.needleColour = juce::Colour(0xFF101010);
    s.lampColour = juce::Colour(0xFFFFB54A);
    s.lampStrength = 0.95f;
    s.shadeStrength = 0.62f;
    s.shadowAlpha = 0.16f;
    s.lampCount = 2;
    s.tintStrength = 0.24f;
    s.vignetteStrength = 0.26f;
    s.needleWidth = 0.6f;
    return s;
}

// Sets a choice parameter's plain value as one gesture, so the host and undo see a single change.
void setAsGesture(juce::ParameterAttachment& attachment, int value)
{
    // Takes the plain index, not a 0 to 1 value. Nothing is sent when the parameter already holds
    // it.
    attachment.setValueAsCompleteGesture(float(value));
}
} // namespace

KorrinPanel::KorrinPanel(KorrinAudioProcessor& p)
    : processor(p),
      ratioAttachment(*p.apvts.getParameter("ratio"),
                      [this](float v)
                      {
                          // Index 4 lights all four keys, while 2 lights only the third. The null
                          // test covers a callback that comes before the keys are built, and
                          // dontSendNotification keeps relighting from being taken for a click.
                          const auto n = int(std::lround(v));
                          for (int i = 0; i < 4; ++i)
                              if (ratioButtons[size_t(i)] != nullptr)
                                  ratioButtons[size_t(i)]->setToggleState(n == i || n == 4, juce::dontSendNotification);
                      }),
      meterAttachment(*p.apvts.getParameter("meter"),
                      [this](float v)
                      {
                          // At most one key is lit here; index 3 lights the OFF key itself.
                          const auto n = int(std::lround(v));
                          for (int i = 0; i < 4; ++i)
                              if (meterButtons[size_t(i)] != nullptr)
                                  meterButtons[size_t(i)]->setToggleState(n == i, juce::dontSendNotification);
                      }),
      colourToggle("Colour", "korrin_toggle_colour.png"), powerToggle("Power", "korrin_toggle_power.png"),
      powerLamp("korrin_lamp.png"), meter(
                                        meterStyle(), [this] { return meterLevel(); }, [this] { return meterActive(); })
{
    setupKnob(inputKnob, knobAttachments[0], "input", "korrin_knob_input.png",
              "Input: drive into the fixed threshold (more = more compression)");
    setupKnob(outputKnob, knobAttachments[1], "output", "korrin_knob_output.png", "Output level");
    // The parameter holds a time, so turning towards faster means a falling value; attack and
    // release therefore use ReversedSlider where the other knobs are plain sliders.
    setupKnob(attackKnob, knobAttachments[2], "attack", "korrin_knob_attack.png",
              "Attack: 800 down to 20 microseconds (clockwise = faster)");
    setupKnob(releaseKnob, knobAttachments[3], "release", "korrin_knob_release.png",
              "Release: 1100 down to 50 milliseconds (clockwise = faster)");
    setupKnob(mixKnob, knobAttachments[4], "mix", "korrin_knob_mix.png",
              "Mix: blend with the dry signal (parallel compression)");

    // Key i writes choice index i, so the third key sets 2, which is 12:1. The click handler
    // captures i by value because it outlives the loop.
    for (int i = 0; i < 4; ++i)
    {
        auto& b = ratioButtons[size_t(i)];
        b = std::make_unique<qx::analog::StripButton>(juce::String(), ratioImages[i], buttonFace);
        b->setTitle(juce::String("Ratio ") + ratioNames[i]);
        b->setTooltip(juce::String("Ratio ") + ratioNames[i] +
                      ":1  (Shift-click: ALL, every key in: aggressive, distorted)");
        // Shift selects "All": every key in at once, as on the hardware.
        b->onClick = [this, i]
        { setAsGesture(ratioAttachment, juce::ModifierKeys::currentModifiers.isShiftDown() ? 4 : i); };
        b->getProperties().set("qx_param", "ratio");
        addAndMakeVisible(*b);
    }
    // Sent only now that the keys exist; an earlier update would have skipped the null pointers
    // and left the current ratio unlit.
    ratioAttachment.sendInitialUpdate();

    for (int i = 0; i < 4; ++i)
    {
        auto& b = meterButtons[size_t(i)];
        b = std::make_unique<qx::analog::StripButton>(juce::String(), meterImages[i], buttonFace);
        b->setTitle(juce::String("Meter ") + meterNames[i]);
        b->setTooltip(meterTips[i]);
        b->onClick = [this, i] { setAsGesture(meterAttachment, i); };
        b->getProperties().set("qx_param", "meter");
        addAndMakeVisible(*b);
    }
    meterAttachment.sendInitialUpdate();

    colourToggle.setTooltip("Colour: gain-cell and output-stage colour on (right) / clean (left)");
    // ButtonAttachment sets the lever to the current value as it is constructed, so no separate
    // initial update is needed here.
    colourAttachment = std::make_unique<ButtonAttachment>(processor.apvts, "colour", colourToggle);
    colourToggle.getProperties().set("qx_param", "colour");
    addAndMakeVisible(colourToggle);
    powerToggle.setTooltip("Power: off bypasses the unit");
    powerAttachment = std::make_unique<ButtonAttachment>(processor.apvts, "power", powerToggle);
    powerToggle.getProperties().set("qx_param", "power");
    addAndMakeVisible(powerToggle);

    addAndMakeVisible(powerLamp);
    addAndMakeVisible(meter);
    // The meter keeps the plate under it with its light, so a meter frame paints nothing of the panel.
    if (qx::analog::panelImage("korrin_plate.jpg").isValid())
        meter.setBackdrop([this](juce::Graphics& g) { paintPlate(g); });

    // The lamp opens showing the power state: an editor opened with power off must not show a lamp dying out.
    powerLamp.snapTo(powerOn() ? 1.0f : 0.0f);

    // Calls resized() at once, so every child must have been created by this point.
    setSize(1100, 203);
    startTimer(33);
}

KorrinPanel::~KorrinPanel()
{
    stopTimer();
    // A braced list needs one pointer type, so the two ReversedSliders are cleared separately
    // below.
    for (auto* knob : {&inputKnob, &outputKnob, &mixKnob})
        knob->setLookAndFeel(nullptr);
    attackKnob.setLookAndFeel(nullptr);
    releaseKnob.setLookAndFeel(nullptr);
}

void KorrinPanel::setupKnob(juce::Slider& knob, std::unique_ptr<SliderAttachment>& attachment,
                            const juce::String& paramID, const char* image, const juce::String& tooltip)
{
    // The two angles are 1.5 pi apart, a 270 degree sweep. The returned attachment goes into the
    // caller's slot, so each knob needs its own entry in knobAttachments.
    const auto pi = juce::MathConstants<float>::pi;
    attachment = qx::analog::setupPanelKnob(knob, *this, lookAndFeel, processor.apvts, paramID,
                                            {image, 45, 0.655, 1.25f * pi, 2.75f * pi}, tooltip);
}

float KorrinPanel::rawValue(const char* paramID) const
{
    // An unknown ID gives a null pointer and reads as 0, which powerOn() takes as off. Choices
    // come back as their index and switches as 0 or 1.
    const auto* value = processor.apvts.getRawParameterValue(paramID);
    return value != nullptr ? value->load() : 0.0f;
}

bool KorrinPanel::powerOn() const
{
    return rawValue("power") > 0.5f;
}

float KorrinPanel::meterLevel() const
{
    // With the output at -10 dBFS, choice 1 reads +4 and choice 2 reads +8; with 6 dB of
    // reduction, choice 0 reads -6. Off also falls to the default, but meterActive() is false
    // then.
    switch (int(std::lround(rawValue("meter"))))
    {
    case 1:
        return processor.outputLevelDb.load() + 14.0f; // 0 VU = -14 dBFS
    case 2:
        return processor.outputLevelDb.load() + 18.0f; // 0 VU = -18 dBFS
    default:
        return -processor.gainReductionDb.load(); // rests at 0 VU, falls by the reduction
    }
}

bool KorrinPanel::meterActive() const
{
    // Index 3 is "Off" in the parameter's list; moving that entry would break this test.
    return powerOn() && std::lround(rawValue("meter")) != 3;
}

void KorrinPanel::timerCallback()
{
    // Only the target moves here, unlike the constructor's snapTo(). Polling picks up a power
    // change from any source, the host included, at the next tick, about 33 ms apart.
    powerLamp.target = powerOn() ? 1.0f : 0.0f;
}

void KorrinPanel::paint(juce::Graphics& g)
{
    // Resampled once per size into the kept layer.
    plateLayer.draw(g, *this, 0, [this](juce::Graphics& pg) { paintPlate(pg); });
}

void KorrinPanel::paintPlate(juce::Graphics& g) const
{
    // Shared by the panel's cached layer and the meter's backdrop, so both show the same plate at
    // the same scale. Without a valid image nothing is drawn.
    const auto plate = qx::analog::panelImage("korrin_plate.jpg");
    if (!plate.isValid())
        return;
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.drawImage(plate, getLocalBounds().toFloat());
}

void KorrinPanel::resized()
{
    using qx::analog::scaledDesignRect;
    // Only the width sets the scale; the height is not consulted. At 1100 pixels s is about 0.573,
    // so the 222-unit input knob becomes about 127 pixels wide.
    const auto s = float(getWidth()) / 1920.0f;
    inputKnob.setBounds(scaledDesignRect(inputRect, s, true));
    outputKnob.setBounds(scaledDesignRect(outputRect, s, true));
    attackKnob.setBounds(scaledDesignRect(attackRect, s, true));
    releaseKnob.setBounds(scaledDesignRect(releaseRect, s, true));
    mixKnob.setBounds(scaledDesignRect(mixRect, s, true));
    colourToggle.setBounds(scaledDesignRect(colourRect, s, false));
    powerToggle.setBounds(scaledDesignRect(powerRect, s, false));
    for (int i = 0; i < 4; ++i)
    {
        ratioButtons[size_t(i)]->setBounds(scaledDesignRect({1154.0f, ratioY[i], 96.0f, 54.0f}, s, false));
        meterButtons[size_t(i)]->setBounds(scaledDesignRect({1630.0f, meterY[i], 96.0f, 54.0f}, s, false));
    }
    powerLamp.setBounds(scaledDesignRect(lampRect, s, false));
    // Set before the bounds, since setBounds() can run the meter's own resized() immediately.
    meter.scale = s;
    meter.setBounds(scaledDesignRect(meterBounds, s, false));
}
