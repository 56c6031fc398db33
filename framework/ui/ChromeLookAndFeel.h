#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::ui
{
/** The dark look of everything the editor frame shows around the product panel: popup menus,
    tooltips, value bubbles, alert boxes, the text buttons of dialogs and the corner resizer.
    Only the menu highlight takes the product's accent; the rest is the fixed chrome palette. */
class ChromeLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit ChromeLookAndFeel(juce::Colour accent);
    ~ChromeLookAndFeel() override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool over,
                              bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawCornerResizer(juce::Graphics&, int w, int h, bool over, bool dragging) override;

    const juce::Colour accent;

    /** The text-button label height for a button of the given height. */
    static float textButtonFontHeight(int buttonHeight);
    /** Top-left corners of the resizer's six dots, diameter 0.16 * min(w, h). */
    static std::array<juce::Point<float>, 6> resizerDots(int w, int h);
};
} // namespace qx::ui
