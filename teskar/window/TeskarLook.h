#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qxt
{
/** The interface font of the window: a pinned sans-serif face that carries every glyph the
    window draws (bullets, middle dots, dashes), so texts look the same on every desktop. */
juce::Font sans(float size, bool bold = false);

/** Chooses one of the window's button appearances ("pill", "accent", "ghost", "outline", "link").
    Read at the button's next paint; nothing is repainted here. */
void setStyle(juce::Button& button, const char* style);

//==============================================================================
/** The companion window's look: light pages, white cards, dark and accent pills.

    Buttons pick their appearance from the "style" property rather than from colour ids,
    so a page says what a button is for and the look decides how that is drawn. The
    Refresh button (component ID "refresh") gets a circular-arrow icon, the sidebar's
    account button (component ID "account") a left-aligned caption.
*/
class TeskarLook : public juce::LookAndFeel_V4
{
public:
    /** Sets the colours of the standard controls to the window's palette. */
    TeskarLook();
    ~TeskarLook() override = default;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                              bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
};

/** The Refresh button's circular arrow inside a button of the given size. */
void drawRefreshIcon(juce::Graphics& g, float w, float h);
} // namespace qxt
