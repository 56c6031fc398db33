#include "platform/Trash.h"

namespace qx::platform
{
bool moveToTrash(const juce::File& file)
{
    return ! file.exists() || file.moveToTrash();
}
} // namespace qx::platform
