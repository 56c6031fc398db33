#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qx::ui
{
/** Where everything of an in-window dialog card goes for an editor of W x H pixels. The card
    scales with the editor's width (W / 960, kept between 0.7 and 2) so it stays readable in a
    small window and in proportion in a large one. */
struct DialogLayout
{
    float scale = 1.0f;
    juce::Rectangle<int> card, okButton, cancelButton, textField;
    int indentLeft = 0, indentTop = 0;
    float fieldFontHeight = 16.0f;
};

/** lineCount 0 gives the question card; 1 or more the information card of that many lines. */
DialogLayout layoutDialog(int width, int height, bool withTextField, int lineCount);
} // namespace qx::ui
