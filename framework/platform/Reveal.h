#pragma once

#include <juce_core/juce_core.h>

namespace qx::platform
{
/** Shows a folder (or a file's folder) in the desktop's file manager.

    On Linux the desktop's opener "xdg-open" is started directly with the path as its only
    argument, never through a shell, so a path holding quotes or "$(...)" is just a path.
    Returns false when no process could be started; nothing waits for the opener.
*/
bool revealToUser(const juce::File& file);
} // namespace qx::platform
