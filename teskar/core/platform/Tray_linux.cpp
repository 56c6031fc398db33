/*
 * Asks the X server, over a connection opened just for this, whether the default screen's tray
 * selection has an owner; with no display to open, the answer is false.
 */
#include "core/platform/Tray.h"

#include <X11/Xlib.h>

#include <string>

namespace qxt::platform
{
bool trayHostAvailable()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;

    // A tray host owns "_NET_SYSTEM_TRAY_S<screen>" (freedesktop.org system tray protocol).
    const auto name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    // For screen 0 the name is _NET_SYSTEM_TRAY_S0.
    const Atom selection = XInternAtom(display, name.c_str(), False);
    const bool owned = selection != None && XGetSelectionOwner(display, selection) != None;
    XCloseDisplay(display);
    return owned;
}
} // namespace qxt::platform
