#pragma once

#include <juce_core/juce_core.h>

namespace qx::platform
{
/** Where the plug-ins keep the user's files.

    On macOS these are folders of the user's Library. On Linux the Library's role is played
    by the XDG config folder ($XDG_CONFIG_HOME when it is an absolute path, else ~/.config):
    JUCE's own user-data location there ignores the environment variable, so the choice is
    made here and nowhere else.
*/

/** The user's Library: ~/Library on macOS, the XDG config folder on Linux. */
juce::File userLibraryFolder();

/** The maker's preset root, "Audio/Presets/Orvane" inside the user's Library. */
juce::File presetRootFolder();

/** The folder of the products' settings files: "Application Support/Orvane" in the Library on
    macOS, "Orvane" in the XDG config folder on Linux. */
juce::File settingsFolder();

#if JUCE_LINUX
/** The XDG data folder ($XDG_DATA_HOME when absolute, else ~/.local/share): home of the Trash. */
juce::File userDataFolder();
#endif
} // namespace qx::platform
