#pragma once

// Packs and masked images written byte by byte from the file format, independently of the pack writer, so a
// fault shared by writer and reader cannot hide behind a round trip.

#include "pack/ChaCha20.h"
#include "pack/PackKey.h"

#include <juce_graphics/juce_graphics.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace handpack
{
using Bytes = std::vector<std::uint8_t>;

inline void put(Bytes& b, std::size_t at, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

struct Record
{
    std::uint64_t key = 0, offset = 0, size = 0;
};

/** Header with `count`, the enciphered table of `records` (which may hold fewer records than `count` claims),
    zeros up to `fileSize`. */
inline Bytes build(std::uint32_t count, const std::vector<Record>& records, std::size_t fileSize,
                   const char* magic = "QXPK0001")
{
    Bytes pack(std::max<std::size_t>(fileSize, 16 + 24 * records.size()), 0);
    std::copy(magic, magic + 8, pack.begin());
    put(pack, 8, count, 4);
    put(pack, 12, 0xdeadbeef, 4); // reserved, never read
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        put(pack, 16 + 24 * i, records[i].key, 8);
        put(pack, 16 + 24 * i + 8, records[i].offset, 8);
        put(pack, 16 + 24 * i + 16, records[i].size, 8);
    }
    std::uint8_t key[32];
    qx::pack::key(key);
    const std::uint8_t nonce[12] = {'M', 'O', 'T', 'H', '-', 'c', 'e', 'd', 'a', 'r', '-', '4'};
    qx::pack::chacha20(key, nonce, 0, pack.data() + 16, 24 * records.size());
    pack.resize(fileSize);
    return pack;
}

/** Enciphers `plain` as the payload of table record `index` and writes it at the record's offset. */
inline void placePayload(Bytes& pack, const Record& r, std::uint32_t index, const Bytes& plain)
{
    Bytes cipher = plain;
    std::uint8_t key[32];
    qx::pack::key(key);
    std::uint8_t nonce[12];
    for (int i = 0; i < 8; ++i)
        nonce[i] = std::uint8_t(r.key >> (8 * i));
    for (int i = 0; i < 4; ++i)
        nonce[8 + i] = std::uint8_t(index >> (8 * i));
    qx::pack::chacha20(key, nonce, 1, cipher.data(), cipher.size());
    std::copy(cipher.begin(), cipher.end(), pack.begin() + std::ptrdiff_t(r.offset));
}

/** A well-formed pack of named payloads, laid out back to front (the format does not require table order). */
inline Bytes ofPayloads(const std::vector<std::pair<std::string, Bytes>>& items)
{
    std::vector<Record> records;
    std::size_t end = 16 + 24 * items.size();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        end += it->second.size();
    auto offset = end;
    for (const auto& [name, payload] : items)
    {
        offset -= payload.size();
        records.push_back({qx::pack::nameKey(name.c_str()), offset, payload.size()});
    }
    auto pack = build(std::uint32_t(items.size()), records, end);
    for (std::size_t i = 0; i < items.size(); ++i)
        placePayload(pack, records[i], std::uint32_t(i), items[i].second);
    return pack;
}

inline Bytes bytesOf(const juce::MemoryOutputStream& s)
{
    const auto* p = static_cast<const std::uint8_t*>(s.getData());
    return Bytes(p, p + s.getDataSize());
}

/** A PNG file of a flat RGB image. */
inline Bytes png(int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::RGB, w, h, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return bytesOf(out);
}

/** A JPEG file of a flat RGB image, as JUCE writes one (baseline). */
inline Bytes jpeg(int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::RGB, w, h, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream(image, out);
    return bytesOf(out);
}

/** `png` with the size in its IHDR replaced, and the chunk's check fixed so the header still reads. */
inline Bytes withPngSize(Bytes png, std::uint32_t w, std::uint32_t h)
{
    for (int i = 0; i < 4; ++i)
    {
        png[16 + std::size_t(i)] = std::uint8_t(w >> (24 - 8 * i));
        png[20 + std::size_t(i)] = std::uint8_t(h >> (24 - 8 * i));
    }
    const auto check = crc32(0, png.data() + 12, 17); // chunk type and data
    for (int i = 0; i < 4; ++i)
        png[29 + std::size_t(i)] = std::uint8_t(check >> (24 - 8 * i));
    return png;
}

/** `jpeg` with the size in its start of frame replaced. */
inline Bytes withJpegSize(Bytes jpeg, std::uint16_t w, std::uint16_t h)
{
    for (std::size_t at = 2; at + 9 <= jpeg.size() && jpeg[at] == 0xff;
         at += 2 + std::size_t(jpeg[at + 2] << 8 | jpeg[at + 3]))
        if (jpeg[at + 1] == 0xc0 || jpeg[at + 1] == 0xc2)
        {
            jpeg[at + 5] = std::uint8_t(h >> 8);
            jpeg[at + 6] = std::uint8_t(h);
            jpeg[at + 7] = std::uint8_t(w >> 8);
            jpeg[at + 8] = std::uint8_t(w);
            break;
        }
    return jpeg;
}

/** LZW codes, each (code, width in bits), packed least significant bit first into GIF data sub-blocks with
    their terminator. */
inline Bytes gifCodes(const std::vector<std::pair<int, int>>& codes)
{
    Bytes packed;
    std::uint32_t buffer = 0;
    int held = 0;
    for (const auto& [code, bits] : codes)
    {
        buffer |= std::uint32_t(code) << held;
        for (held += bits; held >= 8; held -= 8, buffer >>= 8)
            packed.push_back(std::uint8_t(buffer));
    }
    if (held > 0)
        packed.push_back(std::uint8_t(buffer));

    Bytes blocks;
    for (std::size_t at = 0; at < packed.size(); at += 255)
    {
        const auto n = std::min<std::size_t>(255, packed.size() - at);
        blocks.push_back(std::uint8_t(n));
        blocks.insert(blocks.end(), packed.begin() + std::ptrdiff_t(at), packed.begin() + std::ptrdiff_t(at + n));
    }
    blocks.push_back(0);
    return blocks;
}

/** The simplest LZW data of `indices` (each below 4) for minimum code size 2: a clear code before every index,
    so the table never grows and every code has 3 bits; then the end code. */
inline Bytes gifLiterals(const Bytes& indices)
{
    std::vector<std::pair<int, int>> codes;
    for (const auto i : indices)
    {
        codes.push_back({4, 3});
        codes.push_back({i, 3});
    }
    codes.push_back({5, 3});
    return gifCodes(codes);
}

/** A GIF89a of `w` x `h` with a four-colour palette (red, green, blue, white): `before` (extensions) after the
    palette, a graphic control extension making colour `transparent` clear unless it is -1, the image descriptor
    with `imageFlags` (0x40: interlaced), the LZW minimum code size and `data`, then the trailer. */
inline Bytes gif(std::uint16_t w, std::uint16_t h, const Bytes& data, int transparent = -1, std::uint8_t imageFlags = 0,
                 std::uint8_t minCodeSize = 2, const Bytes& before = {})
{
    const auto lo = [](std::uint16_t v) { return std::uint8_t(v); };
    const auto hi = [](std::uint16_t v) { return std::uint8_t(v >> 8); };
    Bytes out;
    out.reserve(64 + before.size() + data.size());
    out.insert(out.end(), {'G', 'I', 'F', '8', '9', 'a', lo(w), hi(w), lo(h), hi(h), 0x81, 0, 0});
    out.insert(out.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    out.insert(out.end(), before.begin(), before.end());
    if (transparent >= 0)
        out.insert(out.end(), {'!', 0xf9, 4, 1, 0, 0, std::uint8_t(transparent), 0});
    out.insert(out.end(), {',', 0, 0, 0, 0, lo(w), hi(w), lo(h), hi(h), imageFlags, minCodeSize});
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(';');
    return out;
}

/** A GIF of `w` x `h` pixels of colour 0. */
inline Bytes gif(std::uint16_t w, std::uint16_t h)
{
    return gif(w, h, gifLiterals(Bytes(std::size_t(w) * h, 0)));
}

inline Bytes zlib(const Bytes& plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    Bytes out(size);
    compress2(out.data(), &size, plain.data(), uLong(plain.size()), 9);
    out.resize(size);
    return out;
}

/** "QXJ1", width, height, colour length, the colour file, then the alpha stream. */
inline Bytes masked(std::uint32_t w, std::uint32_t h, const Bytes& colourFile, const Bytes& alphaStream,
                    std::int64_t colourLengthOverride = -1)
{
    Bytes out(16 + colourFile.size() + alphaStream.size(), 0);
    std::copy_n("QXJ1", 4, out.begin());
    put(out, 4, w, 4);
    put(out, 8, h, 4);
    put(out, 12, colourLengthOverride >= 0 ? std::uint64_t(colourLengthOverride) : colourFile.size(), 4);
    std::copy(colourFile.begin(), colourFile.end(), out.begin() + 16);
    std::copy(alphaStream.begin(), alphaStream.end(), out.begin() + 16 + std::ptrdiff_t(colourFile.size()));
    return out;
}
} // namespace handpack
