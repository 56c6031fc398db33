/*
 * Paints a push key whose lit look follows the toggle state with a short fade. Painting notices
 * when the drawn level and the toggle state differ and starts the timer; each tick moves the level
 * and repaints, and the timer stops itself on arrival. The level drives the lit frame, the
 * pressed-in shading and the text colour together, so they stay in step.
 */
#include "analog/StripButton.h"

#include "analog/PanelDrawing.h"
#include "analog/StripMotion.h"

namespace qx::analog
{
StripButton::StripButton(const juce::String& name, const char* stripName, juce::Rectangle<float> faceFractions)
    : juce::Button(name), strip(stripName), face(faceFractions)
{
}

void StripButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto target = getToggleState() ? 1.0f : 0.0f;
    // The first paint takes the state as it is, so a key that opens lit does not fade in.
    if (!painted)
        level = target;
    else if (std::abs(level - target) > 0.001f && !isTimerRunning())
        startTimer(16);
    painted = true;

    const auto w = float(getWidth());
    const auto h = float(getHeight());
    auto area = getLocalBounds().toFloat();
    // The face rectangle below is built from this shifted area, so shading and text move down with
    // the key.
    if (down)
        area = area.translated(0.0f, 0.015f * h);

    const auto image = panelImage(strip);
    drawStripFrame(g, image, 2, 0, area, 1.0f);
    // The lit frame lies over the full unlit one, so a half-way level shows a mix and not a
    // see-through key.
    if (level > 0.001f)
        drawStripFrame(g, image, 2, 1, area, level);

    const juce::Rectangle<float> faceRect(area.getX() + face.getX() * w, area.getY() + face.getY() * h,
                                          face.getWidth() * w, face.getHeight() * h);
    const auto fh = faceRect.getHeight();

    if (highlighted || down)
    {
        g.setColour(down ? juce::Colours::black.withAlpha(std::uint8_t(0x2E))
                         : juce::Colours::white.withAlpha(std::uint8_t(0x0D)));
        g.fillRoundedRectangle(faceRect.reduced(0.06f * fh), 0.12f * fh);
    }

    if (level > 0.001f)
    {
        // A lit key sits pressed in: darker overall, shaded from the top and the left.
        const auto black = [](float fraction) { return juce::Colours::black.withAlpha(alphaFromFraction(fraction)); };
        // The three layers multiply: at level 1 the top left corner keeps 0.7 × 0.45 × 0.65, about
        // 20 %, of its brightness, while the bottom right keeps 70 %.
        g.setColour(black(0.3f * level));
        g.fillRect(faceRect);
        g.setGradientFill(juce::ColourGradient(black(0.55f * level), faceRect.getX(), faceRect.getY(),
                                               juce::Colours::transparentBlack, faceRect.getX(),
                                               faceRect.getY() + 0.45f * fh, false));
        g.fillRect(faceRect);
        g.setGradientFill(juce::ColourGradient(black(0.35f * level), faceRect.getX(), faceRect.getY(),
                                               juce::Colours::transparentBlack,
                                               faceRect.getX() + 0.35f * faceRect.getWidth(), faceRect.getY(), false));
        g.fillRect(faceRect);
    }

    if (getName().isNotEmpty())
    {
        g.setColour(juce::Colour(0xD1D8D0BC).interpolatedWith(juce::Colour(0xDB2C1505), level));
        g.setFont(panelFont(0.5f * fh, 1).withExtraKerningFactor(0.06f));
        g.drawText(getName(), faceRect, juce::Justification::centred, false);
    }
}

void StripButton::timerCallback()
{
    const auto target = getToggleState() ? 1.0f : 0.0f;
    level = stepButton(level, target);
    // Exact comparison works because stepButton returns the target itself once close. A full fade
    // takes 11 ticks, about 176 ms.
    if (level == target)
        stopTimer();
    repaint();
}
} // namespace qx::analog
