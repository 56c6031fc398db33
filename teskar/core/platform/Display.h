#pragma once

namespace qxt::platform
{
/** True when the environment names a graphical session for the window. On Linux that is DISPLAY
    or WAYLAND_DISPLAY; without either, the window toolkit would try a display of its own choosing. */
bool graphicalSessionNamed();
} // namespace qxt::platform
