/*
 * Gives JUCE's stock widgets the look of the editor frame. The constructor puts the chrome palette
 * and the product's accent into the colour table, which JUCE's own drawing and some of the
 * overrides read back. The overrides paint button bodies, alert boxes, the menu background and the
 * corner resizer, and choose fonts and sizes.
 */
#include "ui/ChromeLookAndFeel.h"

#include "ui/Chrome.h"
#include "ui/ChromeFont.h"

namespace qx::ui
{
namespace
{
const juce::Colour menuBackground{0xFF1D1F23};
const juce::Colour menuText{0xFFD6D9DE};
const juce::Colour floatingBackground{0xF01D1F23}; // tooltips and value bubbles
} // namespace

ChromeLookAndFeel::ChromeLookAndFeel(juce::Colour a) : accent(a)
{
    using PM = juce::PopupMenu;
    setColour(PM::backgroundColourId, menuBackground);
    setColour(PM::textColourId, menuText);
    setColour(PM::headerTextColourId, chrome::textDim);
    // 0xD9 is 217 of 255, about 85 % opaque, so a little of the menu background shows through the
    // accent.
    setColour(PM::highlightedBackgroundColourId, accent.withAlpha((juce::uint8)0xD9));
    setColour(PM::highlightedTextColourId, chrome::ink);

    setColour(juce::TextButton::buttonColourId, chrome::buttonBottom);
    setColour(juce::TextButton::textColourOffId, chrome::text);
    setColour(juce::TextButton::textColourOnId, chrome::ink);

    setColour(juce::TooltipWindow::backgroundColourId, floatingBackground);
    setColour(juce::TooltipWindow::textColourId, menuText);
    setColour(juce::TooltipWindow::outlineColourId, juce::Colours::black);

    setColour(juce::BubbleComponent::backgroundColourId, floatingBackground);
    setColour(juce::BubbleComponent::outlineColourId, juce::Colours::black);

    setColour(juce::AlertWindow::backgroundColourId, menuBackground);
    setColour(juce::AlertWindow::textColourId, chrome::text);
    setColour(juce::AlertWindow::outlineColourId, juce::Colours::black);
}

ChromeLookAndFeel::~ChromeLookAndFeel() = default;

void ChromeLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool over,
                                             bool down)
{
    // The given colour is ignored: every text button of the frame wears the chrome's body.
    const float w = (float)juce::jmax(0, button.getWidth() - 1);
    const float h = (float)juce::jmax(0, button.getHeight() - 1);
    // Hover lightens the top and a press darkens the bottom, so a button pressed under the mouse
    // shows both.
    const auto top = over ? chrome::buttonTop.brighter(0.12f) : chrome::buttonTop;
    const auto bottom = down ? chrome::buttonBottom.darker(0.3f) : chrome::buttonBottom;
    // The half-pixel inset centres the 1 px outline on pixels: a 100 x 30 button gives an area
    // from 0.5 to 99.5 and 0.5 to 29.5, and the stroke just fills the bounds without being
    // clipped.
    const juce::Rectangle<float> area(0.5f, 0.5f, w, h);
    // At h = 19 the radius is 3.42; from about h = 22 upwards the cap of 4 applies.
    const float radius = juce::jmin(0.18f * h, 4.0f);
    g.setGradientFill(juce::ColourGradient(top, 0.5f, 0.5f, bottom, 0.5f, 0.5f + h, false));
    g.fillRoundedRectangle(area, radius);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(area, radius, 1.0f);
}

float ChromeLookAndFeel::textButtonFontHeight(int buttonHeight)
{
    // A 20 px button gets 12 px text; the cap takes over above 28 px, so the 30 px alert buttons
    // get 17 instead of 18.
    return juce::jmin(0.6f * (float)buttonHeight, 17.0f);
}

juce::Font ChromeLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    return chromeFont(textButtonFontHeight(buttonHeight), 1).withExtraKerningFactor(0.04f);
}

void ChromeLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                     juce::TextLayout& layout)
{
    // Colours are looked up through the alert, so one set on that window itself takes precedence
    // over this table.
    g.fillAll(alert.findColour(juce::AlertWindow::backgroundColourId));
    g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
    g.drawRect(alert.getLocalBounds().toFloat(), 1.0f);
    layout.draw(g, textArea.toFloat());
}

int ChromeLookAndFeel::getAlertWindowButtonHeight()
{
    return 30;
}

juce::Font ChromeLookAndFeel::getAlertWindowTitleFont()
{
    return chromeFont(18.0f, 1);
}

juce::Font ChromeLookAndFeel::getAlertWindowMessageFont()
{
    return chromeFont(15.0f, 0);
}

juce::Font ChromeLookAndFeel::getAlertWindowFont()
{
    return chromeFont(15.0f, 0);
}

void ChromeLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
    g.setColour(juce::Colours::black);
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, (float)width, (float)height), 1.0f);
}

juce::Font ChromeLookAndFeel::getPopupMenuFont()
{
    return chromeFont(16.0f, 0);
}

// Top-left corners of six dots forming a triangle in the bottom-right corner, in rows of three,
// two and one from the bottom up. Dots are s wide and 2.2 s apart. For a 20 x 20 area s is 3.2,
// and the farthest offset, 6 s = 19.2, leaves that dot starting at 0.8, still inside.
std::array<juce::Point<float>, 6> ChromeLookAndFeel::resizerDots(int w, int h)
{
    const float s = 0.16f * (float)juce::jmin(w, h);
    const float fw = (float)w, fh = (float)h;
    return {{{fw - 1.6f * s, fh - 1.6f * s},
             {fw - 3.8f * s, fh - 1.6f * s},
             {fw - 6.0f * s, fh - 1.6f * s},
             {fw - 1.6f * s, fh - 3.8f * s},
             {fw - 3.8f * s, fh - 3.8f * s},
             {fw - 1.6f * s, fh - 6.0f * s}}};
}

void ChromeLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool over, bool dragging)
{
    // Dragging is tested first, so it wins over hover: roughly 75 %, 50 % and 16 % white.
    const int alpha = dragging ? 191 : (over ? 128 : 41);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8)alpha));
    // Must stay the same formula as in resizerDots, or the dot size no longer fits the spacing.
    const float s = 0.16f * (float)juce::jmin(w, h);
    for (auto p : resizerDots(w, h))
        g.fillEllipse(p.x, p.y, s, s);
}
} // namespace qx::ui
