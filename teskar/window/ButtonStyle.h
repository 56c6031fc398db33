#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qxt
{
/** How a window button looks, decided from its "style" property alone.

    Kept apart from the look-and-feel so the colour rules can be checked with plain values:
    the look only asks these functions and paints what they return.
*/
enum class ButtonStyle
{
    outline, // also the empty style
    pill,
    accent,
    ghost,
    link,
    plain // any other text: a white card without outline
};

ButtonStyle parseButtonStyle(const juce::String& style);

/** Background fill for a button in the given mouse and enabled state (nothing to fill for links). */
juce::Colour buttonFill(ButtonStyle style, bool highlighted, bool down, bool enabled);

/** Whether the button gets the thin card outline. */
bool buttonHasOutline(ButtonStyle style);

/** Colour of the outline drawn around outline buttons, text editors and combo boxes. */
juce::Colour controlOutline();

/** Caption colour of a non-link button. */
juce::Colour buttonTextColour(ButtonStyle style, bool enabled);

/** Caption colour of a link: faint when disabled, a little dimmed at rest, full ink under the mouse. */
juce::Colour linkTextColour(bool enabled, bool hoveredOrDown);

/** Height of a text button's bold caption font for a button of the given height. */
float buttonFontHeight(int buttonHeight);

/** Left edge and width of a link's text inside a button of width w, for a text measured tw wide. */
juce::Range<float> linkTextSpan(float w, float tw, bool alignRight);
} // namespace qxt
