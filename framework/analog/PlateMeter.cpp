/*
 * Animates and paints a needle meter by polling its level and active functions on a timer. Each
 * tick steps the needle and the lamp brightness, then asks for a repaint only if the result would
 * look different from the last one asked for. Painting copies a cached light image, draws the
 * needle live over it and lays the glass on top. lightKey ties the two halves together: it decides
 * both when a tick repaints and when the cached light is rebuilt, so it has to cover each changing
 * alpha that paintLight uses.
 */
#include "analog/PlateMeter.h"

#include "analog/PanelDrawing.h"
#include "analog/StripMotion.h"

#include <cmath>
#include <cstring>

namespace qx::analog
{
namespace
{
juce::Colour withAlpha(juce::Colour c, float fraction)
{
    return c.withAlpha(alphaFromFraction(fraction));
}
} // namespace

PlateMeter::PlateMeter(const Style& s, std::function<float()> levelSource, std::function<bool()> activeSource)
    : style(s), level(std::move(levelSource)), active(std::move(activeSource))
{
    setInterceptsMouseClicks(false, false);
    // An empty level function reads as level 0, here and in the timer.
    needle.position = meterTarget(level ? level() : 0.0f);
    startTimer(16);
}

PlateMeter::~PlateMeter()
{
    stopTimer();
}

void PlateMeter::setBackdrop(std::function<void(juce::Graphics&)> paintBackdrop)
{
    backdrop = std::move(paintBackdrop);
    // Opaque tells JUCE to skip painting the parent beneath the meter, which holds only while a
    // backdrop fills that area; an empty function turns it off again.
    setOpaque(backdrop != nullptr);
    repaint();
}

void PlateMeter::parentSizeChanged()
{
    // The parent's size is not part of the light's key, so the image has to be dropped by hand or
    // it would keep a backdrop of the old size.
    light.clear();
    repaint();
}

void PlateMeter::timerCallback()
{
    const auto on = !active || active();
    // Switched off, the needle heads for position 0 directly, not for the position of some level.
    const auto target = on ? meterTarget(level ? level() : 0.0f) : 0.0f;
    needle = stepNeedle(needle, target);
    lamp = stepMeterLamp(lamp, on ? 1.0f : 0.0f);

    // Repaint only for a visible change: new light alphas, or a needle tip moved by more than a small fraction
    // of a pixel since the last repaint asked for (a settled needle still creeps by rounding steps).
    const auto angle = needleAngle(needle.position, style.halfSweep);
    // Angle times radius gives the tip's travel in component pixels. With length 100, width 1 and
    // scale 0.5 the radius is 58 px, so the threshold below is passed at about 0.002 degrees.
    const auto tipRadius = (style.needleLength + 16.0f * style.needleWidth) * scale;
    const auto tipMove = std::abs(juce::degreesToRadians(angle - askedAngle)) * tipRadius;
    const auto lightNow = lightKey();
    // The comparison is with the last repaint asked for, not the previous tick, so slow creep adds
    // up until it shows. The starting values of both fields make the first tick repaint.
    if (tipMove > 1.0f / 512.0f || lightNow != askedLight)
    {
        askedAngle = angle;
        askedLight = lightNow;
        repaint();
    }
}

// Each alpha fills one byte: with lamps, tint, glow centre, glow middle and shade from the lowest
// byte up. Tint 0.2 and lamp strength 0.6 at full brightness give 51, 153, 69 and 0. The vignette
// is left out because its strength is fixed by the style. The upper 32 bits stay free for the
// scale added in paint. A change to an alpha in paintLight must be repeated here, or stale light
// stays on screen.
juce::int64 PlateMeter::lightKey() const
{
    const auto& s = style;
    const auto alpha = [](float fraction) { return juce::int64(alphaFromFraction(fraction)); };
    const auto shade = lamp < 0.999f ? alpha((1.0f - lamp) * s.shadeStrength) : 0;
    if (s.lampCount > 0)
        return alpha(s.tintStrength * lamp) | alpha(s.lampStrength * lamp) << 8 |
               alpha(0.45f * s.lampStrength * lamp) << 16 | shade << 24;
    return alpha(s.lampStrength * lamp) | shade << 24;
}

juce::AffineTransform PlateMeter::designTransform() const
{
    // The face's corner moves to the origin before scaling: with the area at (400, 100) and scale
    // 0.5, design point (500, 140) lands on (50, 20).
    return juce::AffineTransform::translation(-style.area.getX(), -style.area.getY()).scaled(scale);
}

void PlateMeter::paintLight(juce::Graphics& g) const
{
    const auto& s = style;
    const auto area = s.area;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(designTransform());

    if (s.lampCount > 0)
    {
        g.setColour(withAlpha(juce::Colour(0xFFFF9A3C), s.tintStrength * lamp));
        g.fillRect(area);

        for (int i = 0; i < s.lampCount; ++i)
        {
            // Each glow is centred 6 % of the height below the face and fades out 95 % of the
            // height above that, so it ends 11 % short of the top edge.
            const juce::Point<float> c(x + meterLampFraction(i, s.lampCount) * w, y + h + 0.06f * h);
            juce::ColourGradient glow(withAlpha(s.lampColour, s.lampStrength * lamp), c, withAlpha(s.lampColour, 0.0f),
                                      {c.x, c.y - 0.95f * h}, true);
            glow.addColour(0.35, withAlpha(s.lampColour, 0.45f * s.lampStrength * lamp));
            g.setGradientFill(glow);
            g.fillRect(area);
        }

        // The centre sits 65 % of the way down and the radius reaches the top left corner, so the
        // top corners get darker than the bottom ones.
        juce::ColourGradient vignette(juce::Colours::transparentBlack, {x + w / 2.0f, y + 0.65f * h},
                                      withAlpha(juce::Colour(0xFF2A1606), s.vignetteStrength), {x, y}, true);
        vignette.addColour(0.55, juce::Colours::transparentBlack);
        g.setGradientFill(vignette);
        g.fillRect(area);
    }
    else
    {
        g.setGradientFill(juce::ColourGradient(withAlpha(s.lampColour, s.lampStrength * lamp), {s.pivot.x, y + h},
                                               juce::Colours::transparentBlack, {s.pivot.x, y - 20.0f}, true));
        g.fillRect(area);
    }

    if (lamp < 0.999f)
    {
        g.setColour(withAlpha(juce::Colour(0xFF0A0806), (1.0f - lamp) * s.shadeStrength));
        g.fillRect(area);
    }
}

void PlateMeter::paintNeedle(juce::Graphics& g) const
{
    const auto& s = style;
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(designTransform());

    const auto unit = s.needleWidth;
    const auto shape =
        needleShape(s.pivot, needleAngle(needle.position, s.halfSweep), s.needleLength, s.needleTail, unit);
    const juce::Point<float> shadowOffset(6.0f * unit, 4.0f * unit);
    g.setColour(withAlpha(juce::Colours::black, s.shadowAlpha));
    // The shadow goes first so that the needle's body covers it where they overlap.
    g.drawLine({shape.tail + shadowOffset, shape.tip + shadowOffset}, 2.6f * unit);

    juce::Path body;
    body.startNewSubPath(shape.body[0]);
    for (int i = 1; i < 4; ++i)
        body.lineTo(shape.body[i]);
    body.closeSubPath();
    g.setColour(s.needleColour);
    g.fillPath(body);
}

void PlateMeter::paint(juce::Graphics& g)
{
    // The light's image is made again whenever its alphas or the meter's scale change.
    juce::uint32 scaleBits = 0;
    // The float's bits are copied unchanged into the key's upper half, so a different scale gives
    // a different key even when the light's alphas are equal.
    std::memcpy(&scaleBits, &scale, sizeof(scaleBits));
    light.draw(
        g, *this, lightKey() | juce::int64(scaleBits) << 32,
        [this](juce::Graphics& lg)
        {
            if (backdrop)
            {
                juce::Graphics::ScopedSaveState state(lg);
                // The Component:: prefix matters: this class's own getPosition returns the
                // needle's position. Shifting the origin back by the meter's offset lets the
                // backdrop draw in its owner's coordinates.
                lg.setOrigin(-Component::getPosition());
                backdrop(lg);
            }
            paintLight(lg);
        },
        backdrop != nullptr);
    paintNeedle(g);

    if (style.glass != nullptr)
        if (const auto glass = panelImage(style.glass); glass.isValid())
            glassLayer.draw(g, *this, 0,
                            [this, &glass](juce::Graphics& gg)
                            {
                                gg.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
                                gg.drawImage(glass, getLocalBounds().toFloat());
                            });
}
} // namespace qx::analog
