#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qxt
{
// The window's fixed palette. Every colour the companion draws comes from here, so the
// light paper-and-ink look stays consistent between pages, rows, panels and dialogs.
inline const juce::Colour sideBg{0xfff6f5f2};
inline const juce::Colour sideLine{0xffdedbd5};
inline const juce::Colour sideSelected{0xffe7e4de};
inline const juce::Colour headBg{0xfff6f5f2};
inline const juce::Colour pageBg{0xffe8e6e1};
inline const juce::Colour card{0xffffffff};
inline const juce::Colour cardLine{0xffdcd8d1};
inline const juce::Colour ink{0xff25262a};
inline const juce::Colour inkDim{0xff787a80};
inline const juce::Colour inkFaint{0xffa8a9ad};
inline const juce::Colour accent{0xffe3a344};
inline const juce::Colour accentDark{0xffb97c1e};
inline const juce::Colour dark{0xff232427};
inline const juce::Colour green{0xff3e8f4a};
inline const juce::Colour amber{0xffbd7a12};
inline const juce::Colour red{0xffc4483a};
} // namespace qxt
