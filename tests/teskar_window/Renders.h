#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qxt::test
{
/** Writes a snapshot of the component as PNG into the build folder's "renders/window" and
    returns the image, so a test can also look at pixels. */
juce::Image saveRender(juce::Component& component, const juce::String& name);
} // namespace qxt::test
