/*
 * Turns a button's style text into an enum value and derives its colours and text measures from
 * that and the mouse state. These are plain calculations that keep no state, so the same arguments
 * give the same result.
 */
#include "window/ButtonStyle.h"

#include "window/Palette.h"

namespace qxt
{
ButtonStyle parseButtonStyle(const juce::String& style)
{
    if (style.isEmpty() || style == "outline")
        return ButtonStyle::outline;
    if (style == "pill")
        return ButtonStyle::pill;
    if (style == "accent")
        return ButtonStyle::accent;
    if (style == "ghost")
        return ButtonStyle::ghost;
    if (style == "link")
        return ButtonStyle::link;
    return ButtonStyle::plain;
}

juce::Colour buttonFill(ButtonStyle style, bool highlighted, bool down, bool enabled)
{
    if (style == ButtonStyle::link)
        return juce::Colours::transparentBlack;

    // The ghost fill is white with zero alpha, so the button shows only when hovered.
    juce::Colour c = style == ButtonStyle::pill     ? dark
                     : style == ButtonStyle::accent ? accent
                     : style == ButtonStyle::ghost  ? juce::Colour(0x00ffffff)
                                                    : card;
    // The steps build on each other: a hovered, pressed card is darkened by 0.04 and then by 0.12,
    // and disabling fades the result.
    if (highlighted)
    {
        if (style == ButtonStyle::pill)
            c = c.brighter(0.25f);
        else if (style == ButtonStyle::ghost)
            c = sideSelected;
        else
            c = c.darker(0.04f);
    }
    if (down)
        c = c.darker(0.12f);
    if (!enabled)
        c = c.withMultipliedAlpha(0.45f);
    return c;
}

bool buttonHasOutline(ButtonStyle style)
{
    return style == ButtonStyle::outline;
}

juce::Colour controlOutline()
{
    return cardLine.darker(0.08f);
}

juce::Colour buttonTextColour(ButtonStyle style, bool enabled)
{
    juce::Colour c = style == ButtonStyle::pill     ? juce::Colours::white
                     : style == ButtonStyle::accent ? juce::Colour(0xff1d1a14)
                                                    : ink;
    return enabled ? c : c.withMultipliedAlpha(0.5f);
}

juce::Colour linkTextColour(bool enabled, bool hoveredOrDown)
{
    if (!enabled)
        return ink.withMultipliedAlpha(0.4f);
    return hoveredOrDown ? ink : ink.withMultipliedAlpha(0.8f);
}

float buttonFontHeight(int buttonHeight)
{
    // A height of 30 gives 13.8; from about 33 upwards the limit of 15 holds.
    return juce::jmin(0.46f * (float)buttonHeight, 15.0f);
}

juce::Range<float> linkTextSpan(float w, float tw, bool alignRight)
{
    // The text never counts as wider than the button. With w 100 and right alignment, tw 40 gives
    // 60 to 100, and tw 130 gives 0 to 100.
    tw = juce::jlimit(0.0f, juce::jmax(w, 0.0f), tw);
    const float x = alignRight ? w - tw : 0.0f;
    return {x, x + tw};
}
} // namespace qxt
