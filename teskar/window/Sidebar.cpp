/*
 * Draws the left column from fixed pixel positions and turns mouse events into calls of the
 * owner's callbacks. Painting reads `selected`, `hover` and `caption`; the mouse handlers change
 * just `hover`, so a click alone moves no highlight until the owner writes `selected` and
 * repaints. Hit test and painting use the same numbers for the navigation row and must be changed
 * together.
 */
#include "window/Sidebar.h"

#include "window/Framework.h"
#include "window/Mark.h"
#include "window/Palette.h"

namespace qxt
{
Sidebar::Sidebar() : settingsButton("Settings", drawGear)
{
    settingsButton.setTooltip("Settings");
    settingsButton.onClick = [this]
    {
        if (onSelect)
            onSelect(MainComponent::settings);
    };
    addAndMakeVisible(settingsButton);

    accountButton.setButtonText("Sign in");
    setStyle(accountButton, "ghost");
    accountButton.setComponentID("account");
    accountButton.onClick = [this]
    {
        if (onAccount)
            onAccount();
    };
    addAndMakeVisible(accountButton);
}

// The ranges are half-open, matching the rounded rectangle in paint(): at a width of 200 the item
// covers x 8 to 191 and y 112 to 147.
int Sidebar::itemAt(int x, int y, int width)
{
    return (x >= 8 && x < width - 8 && y >= 112 && y < 148) ? 0 : -1;
}

void Sidebar::mouseMove(const juce::MouseEvent& e)
{
    const int item = itemAt(e.x, e.y, getWidth());
    // Mouse moves arrive in quick succession; returning while the item is unchanged limits
    // repaints to entering and leaving the row.
    if (item == hover)
        return;
    hover = item;
    setMouseCursor(item == 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void Sidebar::mouseExit(const juce::MouseEvent&)
{
    if (hover == -1)
        return;
    hover = -1;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

void Sidebar::mouseDown(const juce::MouseEvent& e)
{
    if (itemAt(e.x, e.y, getWidth()) == 0 && onSelect)
        onSelect(MainComponent::plugins);
}

void Sidebar::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const float wf = (float)w;
    g.fillAll(sideBg);
    g.setColour(sideLine);
    g.fillRect(w - 1, 0, 1, h);

    qx::analog::drawMark(g, "logo_star.png", {wf / 2.0f - 75.0f, 20.0f, 150.0f, 37.65f}, ink);
    qx::analog::drawMark(g, "logo_word.png", {wf / 2.0f - 75.0f, 62.825f, 150.0f, 11.175f}, ink);

    g.setColour(accentDark);
    g.setFont(qx::analog::panelFont(15.0f, 1).withExtraKerningFactor(0.32f));
    g.drawText("TESKAR", juce::Rectangle<int>(0, 74, w, 18), juce::Justification::centred, false);

    const auto item = juce::Rectangle<float>(8.0f, 112.0f, wf - 16.0f, 36.0f);
    // Selection wins over hover, so the selected row keeps its full colour under the mouse.
    if (selected == MainComponent::plugins)
    {
        g.setColour(sideSelected);
        g.fillRoundedRectangle(item, 6.0f);
    }
    else if (hover == 0)
    {
        g.setColour(sideSelected.withAlpha((juce::uint8)0x80));
        g.fillRoundedRectangle(item, 6.0f);
    }

    // A four-pointed star around (26, 130), the vertical middle of the row. The control points lie
    // close to that centre, which pulls the sides inwards.
    juce::Path star;
    star.startNewSubPath(26.0f, 120.1f);
    star.quadraticTo(27.08f, 128.416f, 32.75f, 130.0f);
    star.quadraticTo(27.08f, 131.584f, 26.0f, 139.9f);
    star.quadraticTo(24.92f, 131.584f, 19.25f, 130.0f);
    star.quadraticTo(24.92f, 128.416f, 26.0f, 120.1f);
    star.closeSubPath();
    g.setColour(ink);
    g.fillPath(star);

    g.setFont(sans(15.0f, selected == MainComponent::plugins));
    g.drawText("Plug-ins", juce::Rectangle<int>(46, 112, juce::jmax(w - 54, 0), 36), juce::Justification::centredLeft,
               true);

    g.setColour(sideLine);
    g.fillRect(12, h - 82, w - 24, 1);

    g.setColour(inkFaint);
    g.setFont(sans(11.0f, true).withExtraKerningFactor(0.08f));
    g.drawFittedText(caption, juce::Rectangle<int>(18, h - 74, w - 36, 18), juce::Justification::centredLeft, 1);
}

void Sidebar::resized()
{
    // Both buttons are centred on h - 34. The account button ends at w - 52 and the settings
    // button starts at w - 46, leaving 6 pixels between them.
    const int w = getWidth(), h = getHeight();
    settingsButton.setBounds(w - 46, h - 50, 32, 32);
    accountButton.setBounds(8, h - 52, w - 60, 36);
}
} // namespace qxt
