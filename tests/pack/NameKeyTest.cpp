/*
 * Pins down nameKey with fixed expected values, a local copy of its last mixing step and a set of
 * near-identical names, and checks that key fills its buffer alike on each call.
 */
#include "pack/PackKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
constexpr std::uint64_t startValue = 0x346224730bcaad79ull;

std::uint64_t finaliser(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
} // namespace

TEST(NameKey, MatchesPrecomputedKeys)
{
    // Computed independently from the algorithm (FNV-1a from the start value, then the splitmix64 finaliser).
    const struct
    {
        const char* name;
        std::uint64_t key;
    } cases[] = {
        {"korrin_plate.jpg", 0x0a66d3a101ca29f8ull},
        {"opalin_knob_gain.png", 0x64e9c3d2d2ceb4b1ull},
        {"a", 0x1bfc4df46f477c79ull},
        {"A", 0xa662a1afdea45d81ull},
        {"", 0x5a64e1892e67314eull},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qx::pack::nameKey(c.name), c.key);
    }
}

TEST(NameKey, EmptyNameIsTheFinaliserOfTheStartValue)
{
    EXPECT_EQ(qx::pack::nameKey(""), finaliser(startValue));
}

TEST(NameKey, IsCaseSensitiveAndNeverZero)
{
    // insert reports false for a key already in the set, so names that differ only in case, one
    // character or a trailing space must all hash apart.
    std::set<std::uint64_t> keys;
    for (const char* name : {"knob.png", "Knob.png", "knob.PNG", "knob_png", "knob-png", "knob.png "})
    {
        const auto key = qx::pack::nameKey(name);
        EXPECT_NE(key, 0u) << name;
        EXPECT_TRUE(keys.insert(key).second) << name;
    }
}

TEST(PackKey, IsTheSameThirtyTwoBytesOnEveryCall)
{
    std::uint8_t a[33] = {}, b[33] = {};
    // The byte past the end is a guard; it needs its own check below because two equal overruns
    // would still compare equal.
    a[32] = b[32] = 0xee;
    qx::pack::key(a);
    qx::pack::key(b);
    EXPECT_EQ(0, std::memcmp(a, b, 33));
    EXPECT_EQ(a[32], 0xee); // writes exactly 32 bytes
}
