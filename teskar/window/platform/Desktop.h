#pragma once

#include <juce_core/juce_core.h>

namespace qxt
{
/** What the window asks of the desktop it runs on: showing files, and running the uninstall
    script with administrator rights. One file per platform implements these. */

/** Shows a file in the desktop's file manager (on Linux: opens the folder that holds it).
    Returns at once; the helper program runs and is reaped in the background. */
void revealInFileManager(const juce::File& file);

/** The words the row menu uses for that place ("in Finder" on macOS). */
juce::String fileManagerPhrase();

/** Where this installation keeps its uninstall script. */
juce::File uninstallScriptLocation();

/** The program that runs a command with administrator rights after asking for a password. */
juce::String defaultElevationProgram();

/** The argument list that runs the uninstall script through that program (no shell: every
    path stays one argument whatever it holds). */
juce::StringArray uninstallCommand(const juce::String& elevationProgram, const juce::File& script,
                                   const juce::File& home);

/** Whether an exit status of the elevation program means the user dismissed or was refused the prompt. */
bool elevationCancelled(int exitStatus);

/** The confirmation's last line, naming who will ask for the password. */
juce::String administratorPasswordNote();
} // namespace qxt
