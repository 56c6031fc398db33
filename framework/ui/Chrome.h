#pragma once

#include <juce_graphics/juce_graphics.h>

/** The fixed palette of the editor chrome: the toolbar, its buttons, menus, dialogs and the
    meter drawer all draw from these few colours plus the product's accent, so both products'
    frames look alike and only the accent tells them apart. */
namespace qx::ui::chrome
{
inline const juce::Colour bandTop{0xFF222429};      // top of the toolbar band
inline const juce::Colour bandBottom{0xFF17181B};   // bottom of the toolbar band
inline const juce::Colour buttonTop{0xFF2C2F35};    // upper colour of unlit buttons
inline const juce::Colour buttonBottom{0xFF222428}; // lower colour of unlit buttons
inline const juce::Colour text{0xFFC9CDD3};         // main text
inline const juce::Colour textDim{0xFF7D838C};      // secondary text, labels and scales
inline const juce::Colour ink{0xFF141517};          // dark text on the accent
inline const juce::Colour well{0xFF0B0C0E};         // darkest fill: wells and text fields
inline const juce::Colour clip{0xFFE04A3C};         // clip lamps and over-level marks
} // namespace qx::ui::chrome
