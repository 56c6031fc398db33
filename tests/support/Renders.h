#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::test
{
/** Folder in the build tree where GUI tests leave their PNG renders for a look by eye. */
juce::File renderFolder();

/** Renders a component to a PNG file at `fileName` below renderFolder() (sub-folders are made) and returns
    the image, so a test can also look at pixels. A file that cannot be written fails the test. */
juce::Image renderToPng(juce::Component& component, const juce::String& fileName);
} // namespace qx::test
