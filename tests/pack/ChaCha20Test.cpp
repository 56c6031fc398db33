/*
 * Checks the ChaCha20 cipher against the published vectors of RFC 8439 and against itself. The
 * helpers turn hex text into bytes and build a key, and each test enciphers a buffer in place.
 * Zero-filled buffers expose the bare key stream, which lets the tests compare blocks, counters
 * and partial lengths directly.
 */
#include "pack/ChaCha20.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Reads two digits per byte; an odd last digit is dropped, so "abc" gives the single byte 0xab.
// Writing the bound as i + 1 keeps empty text from wrapping the unsigned size.
std::vector<std::uint8_t> hex(const std::string& text)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(std::uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

// The bytes 0x00 to 0x1f in order, the key used by the RFC's worked examples.
std::vector<std::uint8_t> sequentialKey()
{
    std::vector<std::uint8_t> key(32);
    for (int i = 0; i < 32; ++i)
        key[std::size_t(i)] = std::uint8_t(i);
    return key;
}

struct BlockCase
{
    const char* name;
    std::vector<std::uint8_t> key;
    std::string nonce;
    std::uint32_t counter;
    std::string keyStream;
};
} // namespace

// Key-stream blocks of RFC 8439 (section 2.3.2 and appendix A.1): enciphering zeros yields the block itself.
TEST(ChaCha20, BlockFunctionMatchesPublishedVectors)
{
    const std::vector<BlockCase> cases = {
        {"2.3.2", sequentialKey(), "000000090000004a00000000", 1,
         "10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
         "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e"},
        {"A.1 #1", std::vector<std::uint8_t>(32, 0), "000000000000000000000000", 0,
         "76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
         "da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586"},
        {"A.1 #2", std::vector<std::uint8_t>(32, 0), "000000000000000000000000", 1,
         "9f07e7be5551387a98ba977c732d080dcb0f29a048e3656912c6533e32ee7aed"
         "29b721769ce64e43d57133b074d839d531ed1f28510afb45ace10a1f4b794d6f"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> data(64, 0);
        // The vector returned by hex() lives until the end of this statement, so its pointer stays
        // valid throughout the call.
        qx::pack::chacha20(c.key.data(), hex(c.nonce).data(), c.counter, data.data(), data.size());
        EXPECT_EQ(data, hex(c.keyStream));
    }
}

// RFC 8439 section 2.4.2: 114 bytes, so the last of two blocks is partial.
TEST(ChaCha20, EncryptionMatchesPublishedVector)
{
    const std::string plain = "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
                              "future, sunscreen would be it.";
    const auto expected = hex("6e2e359a2568f98041ba0728dd0d6981e97e7aec1d4360c20a27afccfd9fae0b"
                              "f91b65c5524733ab8f593dabcd62b3571639d624e65152ab8f530c359f0861d8"
                              "07ca0dbf500d6a6156a38e088a22b65e52bc514d16ccf806818ce91ab7793736"
                              "5af90bbf74a35be6b40b8eedf2785e42874d");
    const auto key = sequentialKey();
    const auto nonce = hex("000000000000004a00000000");

    std::vector<std::uint8_t> data(plain.begin(), plain.end());
    // 114 bytes are one full block of 64 and 50 bytes of the next, under counters 1 and 2.
    qx::pack::chacha20(key.data(), nonce.data(), 1, data.data(), data.size());
    EXPECT_EQ(data, expected);

    // The cipher XORs the data with its stream, so a second pass with the same key, nonce and
    // starting counter restores the text.
    qx::pack::chacha20(key.data(), nonce.data(), 1, data.data(), data.size());
    EXPECT_EQ(std::string(data.begin(), data.end()), plain);
}

// The counter grows by one per block: enciphering from counter 2 equals the second half of a run from 1.
TEST(ChaCha20, CounterAdvancesPerBlockAndPartialBlocksUseTheStreamPrefix)
{
    const auto key = sequentialKey();
    const auto nonce = hex("000000090000004a00000000");

    std::vector<std::uint8_t> twoBlocks(128, 0);
    qx::pack::chacha20(key.data(), nonce.data(), 1, twoBlocks.data(), twoBlocks.size());

    std::vector<std::uint8_t> second(64, 0);
    qx::pack::chacha20(key.data(), nonce.data(), 2, second.data(), second.size());
    EXPECT_TRUE(std::equal(second.begin(), second.end(), twoBlocks.begin() + 64));

    // Lengths on both sides of the block boundary: 1 and 63 end inside the first block, 65 takes
    // one byte of the second, and 127 stops one short of its end.
    for (std::size_t n : {1u, 63u, 65u, 127u})
    {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> part(n, 0);
        qx::pack::chacha20(key.data(), nonce.data(), 1, part.data(), part.size());
        EXPECT_TRUE(std::equal(part.begin(), part.end(), twoBlocks.begin()));
    }
}

// The guard byte shows a stray write: the first stream byte for this key, nonce and counter is
// 0x10, which would turn 0x5a into 0x4a.
TEST(ChaCha20, ZeroLengthTouchesNothing)
{
    const auto key = sequentialKey();
    const auto nonce = hex("000000090000004a00000000");
    std::uint8_t guard = 0x5a;
    qx::pack::chacha20(key.data(), nonce.data(), 1, &guard, 0);
    EXPECT_EQ(guard, 0x5a);
}
