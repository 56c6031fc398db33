#include "window/platform/Reveal.h"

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
} // namespace qxt
