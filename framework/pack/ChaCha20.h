#pragma once

#include <cstdint>

namespace qx::pack
{
/** ChaCha20 (256-bit key, 96-bit nonce, 32-bit block counter, 20 rounds).

    XORs the key stream into `size` bytes of `data` in place, so the same call enciphers and deciphers. The
    counter starts at `counter` and grows by one per 64-byte block; a partial last block uses the first bytes
    of its key-stream block. `key` points to 32 bytes, `nonce` to 12.
*/
void chacha20(const std::uint8_t* key, const std::uint8_t* nonce, std::uint32_t counter, std::uint8_t* data,
              std::uint64_t size);
} // namespace qx::pack
