#include "core/platform/Display.h"

namespace qxt::platform
{
// A Mac application always starts inside the user's graphical session.
bool graphicalSessionNamed()
{
    return true;
}
} // namespace qxt::platform
