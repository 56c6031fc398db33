/*
 * Binds the panel's knobs and levers to the processor's parameters, places them over a plate image
 * and feeds the needle meter. The constructor makes the bindings first and sets the size last,
 * which runs resized to scale the design rectangles to the panel's width. The meter pulls its data
 * through two callbacks: meterLevel turns the processor's levels into a reading for the chosen
 * selector position, and meterActive follows the power parameter. paintPlate serves both the
 * cached panel layer and the meter's backdrop, so the two show the same picture.
 */
#include "OpalinPanel.h"

#include "OpalinProcessor.h"
#include "analog/PanelDrawing.h"
#include "analog/PanelKnob.h"
#include "analog/PanelLayout.h"

#include <cmath>

namespace
{
// Shared by meterStyle and resized, so the area the meter draws and the bounds it is given stay
// the same rectangle.
const juce::Rectangle<float> meterBounds{800.0f, 156.0f, 320.0f, 160.0f};

// Design rectangles on the 1920-pixel plate.
const juce::Rectangle<float> gainRect{479, 219, 162, 162}, peakRect{1279, 219, 162, 162},
    selectorRect{1520, 136, 120, 120}, emphasisRect{1713, 157, 78, 78}, mixRect{1713, 345, 78, 78},
    modeRect{140, 312, 120, 120}, powerRect{1520, 324, 120, 120}, tubeRect{270, 312, 120, 120};

qx::analog::PlateMeter::Style meterStyle()
{
    qx::analog::PlateMeter::Style s;
    s.area = meterBounds;
    // In plate units, centred on the window (800 + 320 / 2 = 960) and 56 below its lower edge at
    // 316. With a length of 170 the upright needle's tip reaches y = 202, inside the window, so
    // moving meterBounds means moving this too.
    s.pivot = {960.0f, 372.0f};
    s.needleLength = 170.0f;
    s.halfSweep = 46.0f;
    s.needleTail = 56.0f;
    s.needleColour = juce::Colour(0xFF101010);
    s.lampColour = juce::Colour(0xFFFFB54A);
    s.lampStrength = 0.62f;
    s.shadeStrength = 0.62f;
    s.shadowAlpha = 0.16f;
    s.lampCount = 2;
    s.tintStrength = 0.16f;
    s.vignetteStrength = 0.42f;
    s.needleWidth = 0.74f;
    return s;
}
} // namespace

OpalinPanel::OpalinPanel(OpalinAudioProcessor& p)
    : processor(p), modeToggle("Mode", "opalin_toggle_mode.png"), powerToggle("Power", "opalin_toggle_power.png"),
      colourToggle("Tube", "opalin_toggle_tube.png"),
      modeAttachment(*p.apvts.getParameter("mode"),
                     [this](float v) { modeToggle.setToggleState(v > 0.5f, juce::dontSendNotification); }),
      meter(
          meterStyle(), [this] { return meterLevel(); }, [this] { return meterActive(); })
{
    const auto pi = juce::MathConstants<float>::pi;
    setupKnob(gainKnob, knobAttachments[0], "gain", "opalin_knob_gain.png", 45, 1.25f * pi, 2.75f * pi,
              "Gain: output level, -11 to +40 dB (about 22 = unity)");
    setupKnob(peakReductionKnob, knobAttachments[1], "peakReduction", "opalin_knob_peak.png", 45, 1.25f * pi,
              2.75f * pi, "Peak Reduction: how hard the optical cell levels");
    // The arc is 120 degrees centred on 2 pi, which puts the three choices 60 degrees apart. The
    // other knobs turn through 270 degrees around the same centre.
    setupKnob(meterKnob, knobAttachments[2], "meter", "opalin_knob_selector.png", 25, 5.0f * pi / 3.0f,
              7.0f * pi / 3.0f, "Meter: Output +10 / Gain Reduction / Output +4");
    setupKnob(emphasisKnob, knobAttachments[3], "emphasis", "opalin_knob_emphasis.png", 45, 1.25f * pi, 2.75f * pi,
              "HF Emphasis: more reduction on bright, sibilant material");
    setupKnob(mixKnob, knobAttachments[4], "mix", "opalin_knob_mix.png", 45, 1.25f * pi, 2.75f * pi,
              "Mix: blend with the dry signal");

    // Three positions: a short drag crosses them all.
    meterKnob.setMouseDragSensitivity(90);

    modeToggle.setTooltip("Limit (up) / Compress (down)");
    // Mode is a two-entry choice, so its index is written by hand: up sends 1 (Limit), down sends
    // 0 (Compress). The attachment's callback sets the toggle without notification, so a change
    // from the host does not come back here as a new gesture.
    modeToggle.onClick = [this]
    { modeAttachment.setValueAsCompleteGesture(modeToggle.getToggleState() ? 1.0f : 0.0f); };
    // A ParameterAttachment does not call back when constructed; without this the lever would
    // ignore the stored mode until the next change.
    modeAttachment.sendInitialUpdate();
    addAndMakeVisible(modeToggle);

    powerToggle.setTooltip("Power: off bypasses the unit");
    powerAttachment = std::make_unique<ButtonAttachment>(processor.apvts, "power", powerToggle);
    addAndMakeVisible(powerToggle);
    colourToggle.setTooltip("Tube stage and transformer colour (up) / clean (down)");
    colourAttachment = std::make_unique<ButtonAttachment>(processor.apvts, "colour", colourToggle);
    addAndMakeVisible(colourToggle);

    addAndMakeVisible(meter);
    // The meter keeps the plate under it with its light, so a meter frame paints nothing of the panel.
    if (qx::analog::panelImage("opalin_plate.jpg").isValid())
        meter.setBackdrop([this](juce::Graphics& g) { paintPlate(g); });

    modeToggle.getProperties().set("qx_param", "mode");
    powerToggle.getProperties().set("qx_param", "power");
    colourToggle.getProperties().set("qx_param", "colour");

    // Comes last because it calls resized synchronously, which needs the children in place.
    setSize(1100, 304);
}

OpalinPanel::~OpalinPanel()
{
    // The knobs share a look-and-feel they do not own, so they let go of it before any member is
    // destroyed.
    for (auto* knob : {&gainKnob, &peakReductionKnob, &meterKnob, &emphasisKnob, &mixKnob})
        knob->setLookAndFeel(nullptr);
}

void OpalinPanel::setupKnob(juce::Slider& knob, std::unique_ptr<SliderAttachment>& attachment,
                            const juce::String& paramID, const char* image, int frames, float arcStart, float arcEnd,
                            const juce::String& tooltip)
{
    attachment = qx::analog::setupPanelKnob(knob, *this, lookAndFeel, processor.apvts, paramID,
                                            {image, frames, 0.0, arcStart, arcEnd}, tooltip);
}

float OpalinPanel::rawValue(const char* paramID) const
{
    // The value is in the parameter's own units, not normalised: a choice gives its index and a
    // bool 0 or 1. An unknown id reads as 0.
    const auto* value = processor.apvts.getRawParameterValue(paramID);
    return value != nullptr ? value->load() : 0.0f;
}

float OpalinPanel::meterLevel() const
{
    // The cases follow the order of the "meter" choices. An output of -12 dBFS reads 0 in position
    // 0 and +6 in position 2. Index 1 takes the default branch, where the sign is flipped so that
    // 6 dB of reduction reads -6.
    switch (int(std::lround(rawValue("meter"))))
    {
    case 0:
        return processor.outputLevelDb.load() + 12.0f; // "Output +10": 0 VU = -12 dBFS
    case 2:
        return processor.outputLevelDb.load() + 18.0f; // "Output +4": 0 VU = -18 dBFS
    default:
        return -processor.gainReductionDb.load();
    }
}

bool OpalinPanel::meterActive() const
{
    return rawValue("power") > 0.5f;
}

void OpalinPanel::paint(juce::Graphics& g)
{
    // Resampled once per size into the kept layer.
    plateLayer.draw(g, *this, 0, [this](juce::Graphics& pg) { paintPlate(pg); });
}

void OpalinPanel::paintPlate(juce::Graphics& g) const
{
    // Without a valid image nothing is drawn. The constructor makes the same check before giving
    // the meter a backdrop.
    const auto plate = qx::analog::panelImage("opalin_plate.jpg");
    if (!plate.isValid())
        return;
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.drawImage(plate, getLocalBounds().toFloat());
}

void OpalinPanel::resized()
{
    using qx::analog::scaledDesignRect;
    // Width alone sets the scale: at 1100 pixels it is about 0.573, so a 162-unit knob comes out
    // about 93 pixels wide. The height has to keep the plate's proportions, or the stretched plate
    // and the controls drift apart.
    const auto s = float(getWidth()) / 1920.0f;
    gainKnob.setBounds(scaledDesignRect(gainRect, s, true));
    peakReductionKnob.setBounds(scaledDesignRect(peakRect, s, true));
    meterKnob.setBounds(scaledDesignRect(selectorRect, s, true));
    emphasisKnob.setBounds(scaledDesignRect(emphasisRect, s, true));
    mixKnob.setBounds(scaledDesignRect(mixRect, s, true));
    modeToggle.setBounds(scaledDesignRect(modeRect, s, true));
    powerToggle.setBounds(scaledDesignRect(powerRect, s, true));
    colourToggle.setBounds(scaledDesignRect(tubeRect, s, true));
    // Set ahead of the bounds so that whatever the resize triggers already sees the new factor.
    meter.scale = s;
    meter.setBounds(scaledDesignRect(meterBounds, s, false));
}
