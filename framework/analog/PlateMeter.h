#pragma once

#include "analog/CachedLayer.h"
#include "analog/MeterMotion.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx::analog
{
/** The needle meter of the panels. Its scale is printed on the plate; the meter lies over it and draws only
    light and motion: lamp glow behind the scale, a shade when the lamps are dark, the needle with its shadow,
    and an optional glass image. The needle is a mass-spring movement stepped on the meter's 16 ms timer.

    The light (tint, glows, vignette and shade), over the owner's backdrop when it gives one, and the glass are
    kept as images, made again only when the size, the scale or the light's alphas change, so a frame copies
    them and draws the needle. A tick repaints only when the needle or the light moved visibly: a settled
    needle under a settled lamp costs nothing.

    Geometry is in the panel's design pixels (1920 wide); the owner sets `scale` (its width / 1920) and the
    meter's bounds (`Style::area` × scale) on every layout. */
class PlateMeter : public juce::Component, private juce::Timer
{
public:
    /** How one panel's meter looks; fixed once built. */
    struct Style
    {
        juce::Rectangle<float> area; ///< the face in design pixels; origin of all drawing
        juce::Point<float> pivot;    ///< needle pivot, design pixels (may lie below the face)
        float needleLength = 100.0f; ///< the tip lies at needleLength + 16 × needleWidth from the pivot
        float halfSweep = 45.0f;     ///< degrees either side of straight up
        float needleTail = 0.0f;     ///< where the visible needle begins, from the pivot
        juce::Colour needleColour;
        juce::Colour lampColour;
        float lampStrength = 0.0f;  ///< glow alpha at full brightness
        float shadeStrength = 0.0f; ///< shade alpha with the lamps dark
        float shadowAlpha = 0.0f;
        int lampCount = 0;             ///< lamps behind the scale; 0 is one glow from below
        float tintStrength = 0.0f;     ///< warm tint when lit (with lamps only)
        float vignetteStrength = 0.0f; ///< dark corners (with lamps only)
        float needleWidth = 1.0f;      ///< unit of needle width, shadow offset and tip extension
        const char* glass = nullptr;   ///< asset drawn over the whole meter, or none
    };

    /** `level` gives the reading in dB, `active` whether the meter is on (empty counts as on). The needle
        starts at the present reading, without a swing. */
    PlateMeter(const Style& style, std::function<float()> level, std::function<bool()> active);
    ~PlateMeter() override;

    /** Design pixels to component pixels; written by the owner with the bounds. */
    float scale = 0.5f;

    const Style& getStyle() const { return style; }
    float getPosition() const { return needle.position; }
    float getVelocity() const { return needle.velocity; }
    float getLamp() const { return lamp; }

    void paint(juce::Graphics& g) override;
    void timerCallback() override;
    /** The backdrop is stretched to the owner's size, which may change while the meter's own size does not. */
    void parentSizeChanged() override;

    /** What lies under the meter (the owner's plate), painted in the owner's coordinates. With a backdrop the
        meter keeps it beneath its light in one image and is opaque, so a meter frame paints nothing under it. */
    void setBackdrop(std::function<void(juce::Graphics&)> paintBackdrop);
    const std::function<void(juce::Graphics&)>& getBackdrop() const { return backdrop; }

private:
    Style style;
    std::function<float()> level;
    std::function<bool()> active;
    std::function<void(juce::Graphics&)> backdrop;
    NeedleState needle;
    float lamp = 1.0f;
    CachedLayer light, glassLayer;
    float askedAngle = -1000.0f; // needle angle and light of the last repaint asked for
    juce::int64 askedLight = -1;

    /** The light's alphas at the present lamp brightness, packed: equal keys draw equal light. */
    juce::int64 lightKey() const;
    void paintLight(juce::Graphics& g) const;
    void paintNeedle(juce::Graphics& g) const;
    /** The transform from design pixels to the meter's pixels. */
    juce::AffineTransform designTransform() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlateMeter)
};
} // namespace qx::analog
