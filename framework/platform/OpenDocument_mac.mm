#include "platform/OpenDocument.h"

namespace qx::platform
{
bool openDocument(const juce::File& file)
{
    return file.existsAsFile() && file.startAsProcess();
}
} // namespace qx::platform
