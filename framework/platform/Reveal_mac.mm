#include "platform/Reveal.h"

namespace qx::platform
{
bool revealToUser(const juce::File& file)
{
    file.revealToUser();
    return true;
}
} // namespace qx::platform
