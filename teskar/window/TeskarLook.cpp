/*
 * Draws the window's controls from the palette and from a style name stored on each button.
 * setStyle() writes that name as a component property, and styleOf() turns it into a ButtonStyle
 * whenever a button is painted. Background and text are separate steps that read the same style,
 * so a new style has to be handled in both. Component IDs select two special captions, and text
 * fields and combo boxes share one rounded frame that shows the keyboard focus.
 */
#include "window/TeskarLook.h"

#include "platform/JuceCompat.h"
#include "window/ButtonStyle.h"
#include "window/Palette.h"

namespace qxt
{
juce::Font sans(float size, bool bold)
{
    // DejaVu Sans has the bullet, middle dot and dash the window draws; a missing face falls
    // back to the system's default sans-serif inside the font machinery.
    return qx::compat::makeFont("DejaVu Sans", size, bold ? juce::Font::bold : juce::Font::plain);
}

void setStyle(juce::Button& button, const char* style)
{
    button.getProperties().set("style", juce::String(style));
}

namespace
{
ButtonStyle styleOf(const juce::Component& c)
{
    // A button that was never given a style yields an empty string here, and parseButtonStyle()
    // decides what it looks like.
    return parseButtonStyle(c.getProperties()["style"].toString());
}

juce::Rectangle<float> insetArea(int w, int h)
{
    // The half-pixel inset puts the centre line of a 1 pixel outline in the middle of the edge
    // pixels, which keeps straight edges sharp. A 140 by 36 control gives 139 by 35, and the
    // stroke reaches exactly to its bounds. The lower limit of 0 prevents negative sizes.
    return {0.5f, 0.5f, (float)juce::jmax(w - 1, 0), (float)juce::jmax(h - 1, 0)};
}

bool hasFocusInside(const juce::Component& c)
{
    // The argument true also counts focus held by a child component, so a frame stays highlighted
    // while something inside it has the keyboard.
    return c.hasKeyboardFocus(true);
}
} // namespace

TeskarLook::TeskarLook()
{
    // These colours serve the parts that the inherited look draws, such as menus, scroll bars and
    // tooltips. Buttons take their colours from the style functions instead.
    setColour(juce::ResizableWindow::backgroundColourId, pageBg);
    setColour(juce::AlertWindow::backgroundColourId, card);
    setColour(juce::AlertWindow::textColourId, ink);
    setColour(juce::AlertWindow::outlineColourId, cardLine);
    setColour(juce::TextButton::textColourOffId, ink);
    setColour(juce::PopupMenu::backgroundColourId, card);
    setColour(juce::PopupMenu::textColourId, ink);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, sideSelected);
    setColour(juce::PopupMenu::highlightedTextColourId, ink);
    setColour(juce::ComboBox::textColourId, ink);
    setColour(juce::ComboBox::arrowColourId, inkDim);
    setColour(juce::TextEditor::textColourId, ink);
    setColour(juce::TextEditor::highlightColourId, accent.withAlpha((juce::uint8)0x59));
    setColour(juce::CaretComponent::caretColourId, accentDark);
    setColour(juce::ScrollBar::thumbColourId, inkFaint.withAlpha((juce::uint8)0x99));
    setColour(juce::TooltipWindow::backgroundColourId, dark);
    setColour(juce::TooltipWindow::textColourId, juce::Colour(0xffffffff));
}

//==============================================================================
void TeskarLook::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                      bool down)
{
    const auto style = styleOf(button);
    // Links have no background; their text and underline are both drawn in drawButtonText().
    if (style == ButtonStyle::link)
        return;

    const auto area = insetArea(button.getWidth(), button.getHeight());
    const bool round = style == ButtonStyle::pill || style == ButtonStyle::accent;
    // Half the height makes the ends full semicircles: a 36 pixel button has an area 35 high and a
    // radius of 17.5.
    const float radius = round ? area.getHeight() * 0.5f : 6.0f;

    g.setColour(buttonFill(style, highlighted, down, button.isEnabled()));
    g.fillRoundedRectangle(area, radius);

    if (buttonHasOutline(style))
    {
        g.setColour(controlOutline());
        g.drawRoundedRectangle(area, radius, 1.0f);
    }
}

juce::Font TeskarLook::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    return sans(buttonFontHeight(buttonHeight), true);
}

void drawRefreshIcon(juce::Graphics& g, float w, float h)
{
    // Sets no colour, so the caller must choose one first. Sizes follow the height: for a wide
    // button 36 high, r is 9.72 and d 16.56, which gives a ring of radius 6.62 centred at (18,
    // 18).
    const float s = juce::jmin(w, h);
    const float r = 0.27f * h;
    const float d = juce::jmax(s - 2.0f * r, 0.0f);
    const float e = juce::jmax(h - 2.0f * r, 0.0f);
    const float cx = r + d / 2.0f, cy = r + e / 2.0f;
    const float rho = 0.4f * d;

    juce::Path arc;
    // JUCE measures these angles clockwise from the top. The arc runs from 0.5 to 0.2 short of a
    // full turn, leaving a gap of 0.7 radians, about 40 degrees, at the top.
    arc.addCentredArc(cx, cy, rho, rho, 0.0f, 0.5f, 6.08318567f, true);
    g.strokePath(arc, juce::PathStrokeType(0.1f * d, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The arc's starting point, at angle 0.5, where the arrow head is placed.
    const float px = cx + rho * std::sin(0.5f), py = cy - rho * std::cos(0.5f);
    const float a = 0.2f * d;
    juce::Path head;
    head.addTriangle(px - 0.2f * a, py - a, px + 1.1f * a, py + 0.1f * a, px - 0.5f * a, py + 0.9f * a);
    g.fillPath(head);
}

void TeskarLook::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto style = styleOf(button);
    const bool enabled = button.isEnabled();
    const int w = button.getWidth(), h = button.getHeight();
    const auto text = button.getButtonText();

    if (button.getComponentID() == "refresh")
    {
        // The caption doubles as the job indicator ("Checking..."), so it stays at full
        // strength while the button is disabled.
        g.setColour(buttonTextColour(style, true));
        g.setFont(sans(buttonFontHeight(h), true));
        drawRefreshIcon(g, (float)w, (float)h);
        // The icon occupies a square at the left and the caption the rest, less 8 pixels: a 120 by
        // 36 button has its text from x 36 to x 112.
        const int s = juce::jmin(w, h);
        // Squeezed a little before the ellipsis: "Checking..." must fit the button in wide sans faces too.
        g.drawFittedText(text, juce::Rectangle<int>(s, 0, juce::jmax(w - s - 8, 0), h),
                         juce::Justification::centredLeft, 1, 0.8f);
        return;
    }

    if (style == ButtonStyle::link)
    {
        const auto font = sans(13.5f, false);
        const auto colour = linkTextColour(enabled, highlighted || down);
        const bool right = button.getProperties()["align"].toString() == "right";
        // Text and underline share this span, so the line is as long as the caption and follows it
        // to the right when "align" asks for that.
        const auto span = linkTextSpan((float)w, qx::compat::stringWidth(font, text), right);
        g.setFont(font);
        g.setColour(colour);
        g.drawText(text, juce::Rectangle<float>(span.getStart(), 0.0f, span.getLength(), (float)h),
                   juce::Justification::centred, true);
        // The underline sits 1 pixel below the font's height, measured from the vertical middle on
        // which the text is centred.
        g.fillRect(juce::Rectangle<float>(span.getStart(), (float)h / 2.0f + font.getHeight() / 2.0f + 1.0f,
                                          span.getLength(), 1.0f));
        return;
    }

    g.setColour(buttonTextColour(style, enabled));
    g.setFont(sans(buttonFontHeight(h), true));
    // The account caption starts at the left inset of 10 pixels; the other buttons centre theirs.
    const auto just =
        button.getComponentID() == "account" ? juce::Justification::centredLeft : juce::Justification::centred;
    g.drawFittedText(text, juce::Rectangle<int>(10, 0, juce::jmax(w - 20, 0), h), just, 1);
}

//==============================================================================
juce::Font TeskarLook::getAlertWindowTitleFont()
{
    return sans(17.0f, true);
}

juce::Font TeskarLook::getAlertWindowMessageFont()
{
    return sans(14.0f, false);
}

juce::Font TeskarLook::getAlertWindowFont()
{
    return sans(14.0f, false);
}

juce::Font TeskarLook::getPopupMenuFont()
{
    return sans(14.5f, false);
}

juce::Font TeskarLook::getComboBoxFont(juce::ComboBox&)
{
    return sans(14.0f, false);
}

//==============================================================================
void TeskarLook::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // Fills just the rounded shape, leaving the corners to whatever lies behind the field.
    g.setColour(card);
    g.fillRoundedRectangle(insetArea(width, height), 6.0f);
}

void TeskarLook::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The focus changes the frame's colour but not its width, so the field's contents do not
    // shift.
    g.setColour(hasFocusInside(editor) ? accentDark : controlOutline());
    g.drawRoundedRectangle(insetArea(width, height), 6.0f, 1.0f);
}

void TeskarLook::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto area = insetArea(width, height);
    g.setColour(card);
    g.fillRoundedRectangle(area, 6.0f);
    g.setColour(hasFocusInside(box) ? accentDark : controlOutline());
    g.drawRoundedRectangle(area, 6.0f, 1.0f);

    // The arrow is 10 wide and centred 20 pixels from the right edge: in a box 200 wide it spans x
    // 175 to 185. The button rectangle passed in is not used.
    const float x = (float)width - 20.0f, mid = (float)height / 2.0f;
    juce::Path arrow;
    arrow.addTriangle(x - 5.0f, mid - 2.5f, x + 5.0f, mid - 2.5f, x, mid + 3.5f);
    g.setColour(inkDim);
    g.fillPath(arrow);
}
} // namespace qxt
