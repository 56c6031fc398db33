#include "pack/PackKey.h"
#include "pack/PackKeySettings.h"

namespace qx::pack
{
namespace
{
// The two halves of the pack key are build settings (QX_PACK_KEY_STORED and QX_PACK_KEY_MASK, 64 hex digits
// each), so a release can change them without touching the code; the reader and the pack writer share them.
constexpr std::uint8_t hexDigit(char c)
{
    return std::uint8_t(c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - 'A' + 10);
}

struct KeyHalf
{
    std::uint8_t bytes[32];
};

constexpr KeyHalf fromHex(const char (&hex)[65])
{
    KeyHalf half{};
    for (int i = 0; i < 32; ++i)
        half.bytes[i] = std::uint8_t(hexDigit(hex[2 * i]) << 4 | hexDigit(hex[2 * i + 1]));
    return half;
}

constexpr KeyHalf stored = fromHex(QX_PACK_KEY_STORED);
constexpr KeyHalf mask = fromHex(QX_PACK_KEY_MASK);

constexpr std::uint64_t nameKeyStart = 0x346224730bcaad79ull;
constexpr std::uint64_t fnvPrime = 0x100000001b3ull;
} // namespace

void key(std::uint8_t* out)
{
    // volatile keeps the compiler from folding the two tables into the plain key at build time.
    const volatile std::uint8_t* a = stored.bytes;
    const volatile std::uint8_t* b = mask.bytes;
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
