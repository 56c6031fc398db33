#pragma once

#include <juce_core/juce_core.h>

namespace qx::ui
{
/** The "Mouse and keyboard" card: seven lines. */
juce::String shellHelpText();

/** The About card: product and version, then the maker's line. */
juce::String shellAboutText(const juce::String& productName, const juce::String& version);

/** The product's manual next to a plug-in binary: Contents/Resources/manual of its bundle first,
    then a "manual" folder beside the binary; a PDF before an HTML file. Empty when none exists. */
juce::File findManualBeside(const juce::File& executable, const juce::String& productName);
} // namespace qx::ui
