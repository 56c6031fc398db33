#pragma once

#include <cstdint>

namespace qx::pack
{
/** Writes the 32-byte key of the asset pack into `out` (32 bytes).

    The key exists whole only in the caller's buffer, for the moment of one cipher call: the binary holds two
    tables that are combined byte by byte, so the key never appears as one run of bytes in the file.
*/
void key(std::uint8_t* out);

/** The name key under which the pack stores the asset `name` (a zero-terminated file name such as
    "korrin_plate.jpg"): 64-bit FNV-1a from the pack's own start value, then the splitmix64 finaliser.
    Never 0. */
std::uint64_t nameKey(const char* name);
} // namespace qx::pack
