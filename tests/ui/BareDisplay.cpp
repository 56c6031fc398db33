// The tests' X server (xvfb) runs without a window manager, so the window-manager atoms a
// desktop always has (WM_PROTOCOLS and friends) do not exist there. JUCE only looks them up
// and would hand the server atom 0 when it creates a window (a popup menu, the file chooser),
// which the server answers with a fatal error. Creating them once, before any test opens a
// window, gives the test display what every real desktop has. The connection stays open for
// the program's life: a bare server forgets its atoms when its last client disconnects.
#include <X11/Xlib.h>

#include <initializer_list>

namespace
{
struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        display = XOpenDisplay(nullptr);
        if (display != nullptr)
        {
            for (const char* name :
                 {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                  "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_COMBO",
                  "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_MOTIF_WM_HINTS",
                  "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA"})
                XInternAtom(display, name, False);
            XSync(display, False);
        }
    }

    Display* display = nullptr;
} windowManagerAtoms;
} // namespace
