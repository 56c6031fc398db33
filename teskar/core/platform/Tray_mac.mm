#include "core/platform/Tray.h"

namespace qxt::platform
{
// The menu bar always has room for a status item.
bool trayHostAvailable()
{
    return true;
}
} // namespace qxt::platform
