/*
 * Reads the two display variables from the process environment and treats an empty value as unset.
 */
#include "core/platform/Display.h"

#include <cstdlib>

namespace qxt::platform
{
namespace
{
bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}
} // namespace

bool graphicalSessionNamed()
{
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}
} // namespace qxt::platform
