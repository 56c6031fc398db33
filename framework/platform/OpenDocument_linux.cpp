/*
 * Checks that the file exists, then hands its full path to launchOpener as UTF-8.
 */
#include "platform/OpenDocument.h"
#include "platform/Launch_linux.h"

namespace qx::platform
{
bool openDocument(const juce::File& file)
{
    if (!file.existsAsFile())
        return false;

    return launchOpener(file.getFullPathName().toStdString());
}
} // namespace qx::platform
