#include "analog/PlateMeter.h"

#include "analog/PanelDrawing.h"
#include "analog/StripMotion.h"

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
    needle.position = meterTarget(level ? level() : 0.0f);
    startTimer(16);
}

PlateMeter::~PlateMeter()
{
    stopTimer();
}

void PlateMeter::timerCallback()
{
    const auto on = !active || active();
    const auto target = on ? meterTarget(level ? level() : 0.0f) : 0.0f;
    needle = stepNeedle(needle, target);
    lamp = stepMeterLamp(lamp, on ? 1.0f : 0.0f);
    repaint();
}

void PlateMeter::paint(juce::Graphics& g)
{
    const auto& s = style;
    const auto area = s.area;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    {
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::translation(-x, -y).scaled(scale));

        if (s.lampCount > 0)
        {
            g.setColour(withAlpha(juce::Colour(0xFFFF9A3C), s.tintStrength * lamp));
            g.fillRect(area);

            for (int i = 0; i < s.lampCount; ++i)
            {
                const juce::Point<float> c(x + meterLampFraction(i, s.lampCount) * w, y + h + 0.06f * h);
                juce::ColourGradient glow(withAlpha(s.lampColour, s.lampStrength * lamp), c,
                                          withAlpha(s.lampColour, 0.0f), {c.x, c.y - 0.95f * h}, true);
                glow.addColour(0.35, withAlpha(s.lampColour, 0.45f * s.lampStrength * lamp));
                g.setGradientFill(glow);
                g.fillRect(area);
            }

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

        const auto unit = s.needleWidth;
        const auto shape =
            needleShape(s.pivot, needleAngle(needle.position, s.halfSweep), s.needleLength, s.needleTail, unit);
        const juce::Point<float> shadowOffset(6.0f * unit, 4.0f * unit);
        g.setColour(withAlpha(juce::Colours::black, s.shadowAlpha));
        g.drawLine({shape.tail + shadowOffset, shape.tip + shadowOffset}, 2.6f * unit);

        juce::Path body;
        body.startNewSubPath(shape.body[0]);
        for (int i = 1; i < 4; ++i)
            body.lineTo(shape.body[i]);
        body.closeSubPath();
        g.setColour(s.needleColour);
        g.fillPath(body);
    }

    if (s.glass != nullptr)
        if (const auto glass = panelImage(s.glass); glass.isValid())
        {
            g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
            g.drawImage(glass, getLocalBounds().toFloat());
        }
}
} // namespace qx::analog
