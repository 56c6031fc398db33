#pragma once

#include <string>

namespace qx::platform
{
/** Starts xdg-open with one argument, detached from the calling process.

    The path travels as an argument, never through a shell, so quotes or "$(...)" in it stay plain text.
    Returns false when the opener could not be started. */
bool launchOpener(const std::string& argument);
} // namespace qx::platform
