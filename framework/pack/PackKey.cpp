#include "pack/PackKey.h"

namespace qx::pack
{
namespace
{
constexpr std::uint8_t stored[32] = {0x4c, 0xc9, 0x58, 0xb1, 0xe0, 0x32, 0x22, 0x36, 0x1d, 0x1d, 0xcd,
                                     0xe6, 0xf9, 0x5f, 0xbc, 0x2b, 0xa3, 0xc4, 0xa6, 0xa1, 0x33, 0xb2,
                                     0xb4, 0x6b, 0x19, 0xad, 0x2e, 0xf5, 0x0b, 0xfe, 0x1e, 0x95};

constexpr std::uint8_t mask[32] = {0xc9, 0x71, 0x95, 0xe4, 0x4f, 0x81, 0x42, 0xad, 0x42, 0xb0, 0x4f,
                                   0x67, 0xef, 0x56, 0xfc, 0x81, 0x71, 0x39, 0xc7, 0x73, 0x10, 0xd5,
                                   0xc3, 0x35, 0x9e, 0x80, 0xa6, 0x41, 0x70, 0x47, 0xc0, 0x63};

constexpr std::uint64_t nameKeyStart = 0x346224730bcaad79ull;
constexpr std::uint64_t fnvPrime = 0x100000001b3ull;
} // namespace

void key(std::uint8_t* out)
{
    // volatile keeps the compiler from folding the two tables into the plain key at build time.
    const volatile std::uint8_t* a = stored;
    const volatile std::uint8_t* b = mask;
    for (int i = 0; i < 32; ++i)
        out[i] = std::uint8_t(a[i] ^ b[i]);
}

std::uint64_t nameKey(const char* name)
{
    auto h = nameKeyStart;
    for (auto p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
        h = (h ^ *p) * fnvPrime;

    if (h == 0)
        return 1;

    auto z = h;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
} // namespace qx::pack
