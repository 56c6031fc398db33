/*
 * Passes launchOpener a folder: the given one, or for anything else its parent directory.
 */
#include "platform/Reveal.h"
#include "platform/Launch_linux.h"

namespace qx::platform
{
bool revealToUser(const juce::File& file)
{
    auto folder = file.isDirectory() ? file : file.getParentDirectory();
    return launchOpener(folder.getFullPathName().toStdString());
}
} // namespace qx::platform
