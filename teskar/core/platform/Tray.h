#pragma once

namespace qxt::platform
{
/** True when the desktop has somewhere to show a tray icon. On Linux that is a program owning
    the display's system-tray selection; without one, an icon would appear as a stray window. */
bool trayHostAvailable();
} // namespace qxt::platform
