/*
 * Shows a lamp by laying the lit frame over the dark one at the current level, which a constantly
 * running timer moves towards the target.
 */
#include "analog/StripLamp.h"

#include "analog/PanelDrawing.h"
#include "analog/StripMotion.h"

namespace qx::analog
{
StripLamp::StripLamp(const char* stripName) : strip(stripName)
{
    setInterceptsMouseClicks(false, false);
    // The target is a plain public field that gives no signal when written, so the timer has to
    // keep polling it.
    startTimer(33);
}

void StripLamp::snapTo(float brightness)
{
    target = brightness;
    level = brightness;
    repaint();
}

void StripLamp::paint(juce::Graphics& g)
{
    const auto image = panelImage(strip);
    const auto bounds = getLocalBounds().toFloat();
    drawStripFrame(g, image, 2, 0, bounds, 1.0f);
    // stepLamp stops just short of its target, and this threshold hides the faint rest left on a
    // dark lamp.
    if (level > 0.002f)
        drawStripFrame(g, image, 2, 1, bounds, std::min(level, 1.0f));
}

void StripLamp::timerCallback()
{
    const auto next = stepLamp(level, target);
    if (next != level)
    {
        level = next;
        repaint();
    }
}
} // namespace qx::analog
