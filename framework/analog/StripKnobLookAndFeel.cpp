/*
 * Draws rotary knobs from film strips and places their value bubbles. The drawing settings come
 * from the slider's properties on each paint, knobFrames turns them and the slider position into
 * frames and an angle, and drawStripFrame paints the result. No state is held between paints, so
 * one instance can serve many knobs.
 */
#include "analog/StripKnobLookAndFeel.h"

#include "analog/PanelDrawing.h"
#include "analog/StripMotion.h"

namespace qx::analog
{
void StripKnobLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float, float, juce::Slider& slider)
{
    const auto& props = slider.getProperties();
    const auto strip = panelImage(props["qx_strip"].toString().toRawUTF8());
    const auto frames = props.contains("qx_frames") ? int(props["qx_frames"]) : 45;
    const auto spin = double(props.getWithDefault("qx_spin_clip", 0.0));
    const auto sweep = double(props.getWithDefault("qx_sweep_deg", 270.0));
    // Keeps the frame count at 1 or more, so a bad property still draws the strip as a single
    // frame.
    const auto count = frames < 2 ? 1 : frames;

    const juce::Rectangle<float> area{float(x), float(y), float(width), float(height)};
    const auto f = knobFrames(sliderPos, count, spin, sweep);

    drawStripFrame(g, strip, count, f.base, area, 1.0f);
    if (f.overlayOpacity > 0.0f)
        drawStripFrame(g, strip, count, f.overlay, area, f.overlayOpacity);

    if (std::abs(f.spinAngle) > 0.0001f)
    {
        const auto centre = area.getCentre();
        // The cap's radius is a share of half the width: 0.6 on an 80 px knob gives 24 px.
        const auto radius = float(spin) * float(width) / 2.0f;
        juce::Graphics::ScopedSaveState state(g);
        juce::Path cap;
        cap.addEllipse(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
        g.reduceClipRegion(cap);
        // Only this second copy turns, about the centre of the clip circle, so the first copy
        // still shows around the cap.
        g.addTransform(juce::AffineTransform::rotation(f.spinAngle, centre.x, centre.y));
        drawStripFrame(g, strip, count, f.base, area, 1.0f);
    }
}

juce::Font StripKnobLookAndFeel::getSliderPopupFont(juce::Slider&)
{
    return panelFont(15.0f, 1);
}

int StripKnobLookAndFeel::getSliderPopupPlacement(juce::Slider& slider)
{
    // Above the knob, unless the knob sits so close to its panel's top edge that the bubble would be cut off.
    const auto top = slider.getParentComponent() != nullptr ? slider.getY() : 1 << 20;
    const auto fits = valueBubbleFitsAbove(top, getSliderPopupFont(slider).getHeight());
    return fits ? juce::BubbleComponent::above : juce::BubbleComponent::below;
}
} // namespace qx::analog
