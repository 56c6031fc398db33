/*
 * Runs a lever that can be clicked or dragged, and animates it through a 9-frame strip. A drag
 * sets the state its direction asks for, while a release without a decided drag flips the state;
 * dragDecided keeps one gesture from doing both. Painting starts the timer when the lever's
 * position and the state differ, and the timer stops on arrival.
 */
#include "analog/StripToggle.h"

#include "analog/PanelDrawing.h"
#include "analog/StripMotion.h"

namespace qx::analog
{
StripToggle::StripToggle(const juce::String& name, const char* stripName) : juce::Button(name), strip(stripName)
{
    // mouseUp flips the state itself; if the base class did so too, a click would flip it twice.
    setClickingTogglesState(false);
}

void StripToggle::mouseDown(const juce::MouseEvent& e)
{
    dragDecided = false;
    juce::Button::mouseDown(e);
}

void StripToggle::mouseDrag(const juce::MouseEvent& e)
{
    if (dragDecided)
        return;
    if (const auto wanted = toggleDragState(e.getOffsetFromDragStart(), getHeight()))
    {
        // Set even when the state already matches, so that the release does not flip it away from
        // what the drag asked for.
        dragDecided = true;
        if (*wanted != getToggleState())
            setToggleState(*wanted, juce::sendNotificationSync);
    }
}

void StripToggle::mouseUp(const juce::MouseEvent& e)
{
    juce::Button::mouseUp(e);
    const auto p = e.getPosition();
    // Letting go outside the toggle cancels the click, as long as no drag was decided.
    if (!dragDecided && p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight())
        setToggleState(!getToggleState(), juce::sendNotificationSync);
    dragDecided = false;
}

void StripToggle::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const auto target = getToggleState() ? 1.0f : 0.0f;
    // The first paint places the lever at its state without a swing.
    if (!painted)
        position = target;
    else if (std::abs(position - target) > 0.001f && !isTimerRunning())
        startTimer(16);
    painted = true;

    const auto image = panelImage(strip);
    const auto bounds = getLocalBounds().toFloat();
    const auto f = toggleFrames(position);
    drawStripFrame(g, image, 9, f.base, bounds, 1.0f);
    if (f.overlayOpacity > 0.0f)
        drawStripFrame(g, image, 9, f.overlay, bounds, f.overlayOpacity);

    if (highlighted && !isMouseButtonDown())
    {
        g.setColour(juce::Colours::white.withAlpha(std::uint8_t(0x0D)));
        g.fillEllipse(bounds.reduced(0.24f * bounds.getWidth()));
    }
}

void StripToggle::timerCallback()
{
    position = stepToggle(position, getToggleState() ? 1.0f : 0.0f);
    if (position == (getToggleState() ? 1.0f : 0.0f))
        stopTimer();
    repaint();
}
} // namespace qx::analog
