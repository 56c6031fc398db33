#include "window/platform/Desktop.h"

#include "core/platform/Spawn.h"

#include <thread>

namespace qxt
{
void revealInFileManager(const juce::File& file)
{
    // Never JUCE's revealToUser or openDocument: on Linux they hand the path to /bin/sh.
    // An argument list keeps any quote or "$(...)" in a path plain text; the streams go to
    // /dev/null, and a thread of its own waits for the opener so the window never does.
    const juce::StringArray arguments{"/usr/bin/xdg-open", file.getParentDirectory().getFullPathName()};
    std::thread([arguments] { platform::spawnAndWait(arguments, nullptr, 60000, [] { return false; }); }).detach();
}

juce::String fileManagerPhrase()
{
    return "in the file manager";
}

juce::File uninstallScriptLocation()
{
    // The program sits in <app folder>/bin; its resources beside that folder.
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile)
        .getParentDirectory()
        .getSiblingFile("Resources")
        .getChildFile("uninstall.sh");
}

juce::String defaultElevationProgram()
{
    return "/usr/bin/pkexec";
}

juce::StringArray uninstallCommand(const juce::String& elevationProgram, const juce::File& script,
                                   const juce::File& home)
{
    return {elevationProgram, script.getFullPathName(), "--yes", "--home", home.getFullPathName()};
}

bool elevationCancelled(int exitStatus)
{
    // pkexec: 126 when the dialog was dismissed, 127 when authorisation was refused.
    return exitStatus == 126 || exitStatus == 127;
}

juce::String administratorPasswordNote()
{
    return "The system will ask for an administrator password.";
}
} // namespace qxt
