/*
 * Enciphers or deciphers a buffer in place by XORing it with a key stream made 64 bytes at a time.
 * The sixteen-word state is laid out once: four constants, eight key words, the block counter,
 * three nonce words. Each pass of the loop turns that state into one stream block and then changes
 * nothing in it but the counter.
 */
#include "pack/ChaCha20.h"

#include <algorithm>

namespace qx::pack
{
namespace
{
std::uint32_t load32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// n must stay within 1 to 31, because shifting a 32-bit value by 32 is undefined.
std::uint32_t rotl(std::uint32_t v, int n)
{
    return (v << n) | (v >> (32 - n));
}

void quarterRound(std::uint32_t* x, int a, int b, int c, int d)
{
    x[a] += x[b];
    x[d] = rotl(x[d] ^ x[a], 16);
    x[c] += x[d];
    x[b] = rotl(x[b] ^ x[c], 12);
    x[a] += x[b];
    x[d] = rotl(x[d] ^ x[a], 8);
    x[c] += x[d];
    x[b] = rotl(x[b] ^ x[c], 7);
}

void block(const std::uint32_t* input, std::uint8_t* out)
{
    std::uint32_t x[16];
    std::copy(input, input + 16, x);

    for (int round = 0; round < 10; ++round)
    {
        // The first four calls mix the columns of the 4x4 state, the next four its diagonals, so
        // ten passes make 20 rounds.
        quarterRound(x, 0, 4, 8, 12);
        quarterRound(x, 1, 5, 9, 13);
        quarterRound(x, 2, 6, 10, 14);
        quarterRound(x, 3, 7, 11, 15);
        quarterRound(x, 0, 5, 10, 15);
        quarterRound(x, 1, 6, 11, 12);
        quarterRound(x, 2, 7, 8, 13);
        quarterRound(x, 3, 4, 9, 14);
    }

    for (int i = 0; i < 16; ++i)
    {
        // The rounds alone can be run backwards; adding the input words makes the block one-way.
        const auto v = x[i] + input[i];
        out[4 * i + 0] = std::uint8_t(v);
        out[4 * i + 1] = std::uint8_t(v >> 8);
        out[4 * i + 2] = std::uint8_t(v >> 16);
        out[4 * i + 3] = std::uint8_t(v >> 24);
    }
}
} // namespace

void chacha20(const std::uint8_t* key, const std::uint8_t* nonce, std::uint32_t counter, std::uint8_t* data,
              std::uint64_t size)
{
    if (size == 0)
        return;

    std::uint32_t state[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    for (int i = 0; i < 8; ++i)
        state[4 + i] = load32(key + 4 * i);
    state[12] = counter;
    for (int i = 0; i < 3; ++i)
        state[13 + i] = load32(nonce + 4 * i);

    std::uint8_t stream[64];
    while (size > 0)
    {
        block(state, stream);
        const auto n = std::min<std::uint64_t>(size, 64);
        for (std::uint64_t i = 0; i < n; ++i)
            data[i] ^= stream[i];
        data += n;
        size -= n;
        ++state[12];
    }
}
} // namespace qx::pack
