#pragma once

#include <juce_core/juce_core.h>

namespace qx::platform
{
/** Opens a document with the desktop's default application for its type.

    On Linux the desktop's opener "xdg-open" is started directly with the file's path as its
    only argument, never through a shell, so a path holding quotes or "$(...)" is just a path.
    Returns false for a file that does not exist or when no process could be started; nothing
    waits for the application.
*/
bool openDocument(const juce::File& file);
} // namespace qx::platform
