#pragma once

#include <juce_core/juce_core.h>

namespace qx::platform
{
/** Moves a file to the user's Trash, where the desktop's file manager can restore it.

    On Linux this follows the freedesktop.org Trash rules: the home trash below the XDG data
    folder (created when missing), a ".trashinfo" record with the original path and the
    deletion date, and a free name when the trash already holds one of the same name.
    JUCE's own Linux version needs an existing trash folder and writes no record.

    A file that no longer exists counts as moved. Returns false when the file stays where it is.
*/
bool moveToTrash(const juce::File& file);
} // namespace qx::platform
