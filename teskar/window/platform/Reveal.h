#pragma once

#include <juce_core/juce_core.h>

namespace qxt
{
/** Shows a file in the desktop's file manager (on Linux: opens the folder that holds it).
    Returns at once; the helper program runs and is reaped in the background. */
void revealInFileManager(const juce::File& file);

/** The words the row menu uses for that place ("in Finder" on macOS). */
juce::String fileManagerPhrase();
} // namespace qxt
