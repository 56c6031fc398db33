/*
 * Decodes the first image of a GIF into palette indices in two steps. readGifLayout walks the
 * blocks up to that image and notes its size, palette, transparent index and where its LZW data
 * starts; readGifIndices needs that layout together with the same bytes. Both read through Blocks,
 * so data that is cut short ends in a failed result. CodeReader joins the sub-blocks into one bit
 * stream, and the indices come out in stored order, with interlaced rows left as they are.
 */
#include "pack/GifFile.h"

#include <cstring>

namespace qx::pack
{
namespace
{
std::uint32_t loadLE16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

constexpr int maxCodeBits = 12;
constexpr int tableSize = 1 << maxCodeBits;

/** Reads a GIF's blocks forward, each read refused when it would pass the end. */
class Blocks
{
public:
    Blocks(const std::uint8_t* d, std::size_t n, std::size_t from = 0) : data(d), size(n), at(from) {}

    const std::uint8_t* take(std::size_t n)
    {
        // Written as a subtraction because at + n could overflow; at never passes size as long as
        // the starting offset lies within the data.
        if (size - at < n)
            return nullptr;
        const auto* p = data + at;
        at += n;
        return p;
    }

    /** The next data sub-block: its length, 0 for the terminator, -1 when cut short. */
    int subBlock(const std::uint8_t*& bytes)
    {
        const auto* length = take(1);
        if (length == nullptr)
            return -1;
        bytes = take(*length);
        return bytes != nullptr ? int(*length) : -1;
    }

    bool skipSubBlocks()
    {
        const std::uint8_t* bytes = nullptr;
        for (;;)
        {
            const auto n = subBlock(bytes);
            if (n <= 0)
                return n == 0;
        }
    }

    std::size_t position() const { return at; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

bool readColourTable(Blocks& blocks, std::uint8_t flags, std::uint8_t (&palette)[256][3])
{
    if ((flags & 0x80) == 0)
        return true;
    // The low three bits give 2 to 256 colours; at 7 the table is 768 bytes, exactly the palette's
    // size.
    const auto colours = std::size_t(2) << (flags & 7);
    const auto* table = blocks.take(3 * colours);
    if (table == nullptr)
        return false;
    // A smaller table replaces only the front of the palette, so a local table read after the
    // global one leaves the later global entries in place.
    std::memcpy(palette, table, 3 * colours);
    return true;
}

/** LZW codes of a GIF, least significant bit first, across the data sub-blocks. */
class CodeReader
{
public:
    CodeReader(const std::uint8_t* data, std::size_t size, std::size_t start) : blocks(data, size, start) {}

    /** The next code of `bits` bits; -1 when the data ends first. */
    int next(int bits)
    {
        while (held < bits)
        {
            if (left == 0)
            {
                // Remembered, so that a further call does not read the bytes after the terminator
                // as another sub-block.
                if (ended)
                    return -1;
                const auto n = blocks.subBlock(bytes);
                if (n <= 0)
                {
                    ended = true;
                    return -1;
                }
                left = std::size_t(n);
            }
            // At most 11 bits are held here, since codes have up to 12, so the new byte always
            // fits in the 32-bit buffer.
            buffer |= std::uint32_t(*bytes++) << held;
            held += 8;
            --left;
        }
        // With 3-bit codes the byte 0x8C gives 4, then 1, and leaves two bits (value 2) as the low
        // end of the next code.
        const auto code = int(buffer & ((1u << bits) - 1));
        buffer >>= bits;
        held -= bits;
        return code;
    }

private:
    Blocks blocks;
    const std::uint8_t* bytes = nullptr;
    std::size_t left = 0;
    std::uint32_t buffer = 0;
    int held = 0;
    bool ended = false;
};
} // namespace

std::optional<GifLayout> readGifLayout(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    Blocks blocks(data, size);
    const auto* header = blocks.take(13);
    if (header == nullptr || (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0))
        return std::nullopt;

    GifLayout layout;
    if (!readColourTable(blocks, header[10], layout.palette))
        return std::nullopt;

    for (;;)
    {
        const auto* introducer = blocks.take(1);
        if (introducer == nullptr)
            return std::nullopt;

        if (*introducer == 0x21) // extension
        {
            const auto* label = blocks.take(1);
            if (label == nullptr)
                return std::nullopt;
            if (*label == 0xf9)
            {
                const std::uint8_t* control = nullptr;
                const auto n = blocks.subBlock(control);
                if (n < 0)
                    return std::nullopt;
                if (n >= 4)
                    layout.transparent = (control[0] & 1) != 0 ? int(control[3]) : -1;
                // An empty sub-block was already the terminator; skipping on from here would
                // swallow the next block.
                if (n == 0)
                    continue;
            }
            if (!blocks.skipSubBlocks())
                return std::nullopt;
            continue;
        }
        if (*introducer != 0x2c) // a trailer, or anything else, before the first image
            return std::nullopt;

        const auto* descriptor = blocks.take(9);
        if (descriptor == nullptr)
            return std::nullopt;
        // The image's own width and height, which follow its left and top offsets; the screen size
        // in the header is not used.
        layout.size = {loadLE16(descriptor + 4), loadLE16(descriptor + 6)};
        layout.interlaced = (descriptor[8] & 0x40) != 0;
        if (!readColourTable(blocks, descriptor[8], layout.palette))
            return std::nullopt;

        const auto* codeSize = blocks.take(1);
        if (codeSize == nullptr || *codeSize < 2 || *codeSize > 8)
            return std::nullopt;
        layout.minCodeSize = *codeSize;
        layout.dataStart = blocks.position();
        return layout;
    }
}

bool readGifIndices(const std::uint8_t* data, std::size_t size, const GifLayout& layout, std::uint8_t* out,
                    std::size_t count)
{
    if (layout.minCodeSize < 2 || layout.minCodeSize > 8)
        return false;

    // Each code stands for its prefix code's string plus one index; a prefix is always an earlier code, so
    // every chain ends, and no string is longer than the table.
    std::uint16_t prefix[tableSize];
    std::uint8_t suffix[tableSize];
    std::uint8_t first[tableSize];
    std::uint8_t string[tableSize];

    // For a minimum code size of 2, codes 0 to 3 are plain indices, 4 clears, 5 ends, new entries
    // start at 6 and codes start 3 bits wide.
    const int clear = 1 << layout.minCodeSize;
    const int end = clear + 1;
    for (int i = 0; i < clear; ++i)
    {
        prefix[i] = 0;
        suffix[i] = std::uint8_t(i);
        first[i] = std::uint8_t(i);
    }

    CodeReader codes(data, size, layout.dataStart);
    int bits = layout.minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    std::size_t written = 0;

    while (written < count)
    {
        const auto code = codes.next(bits);
        // Running out before count indices is a failure, though out may already hold the first
        // part of the image.
        if (code < 0 || code == end)
            return false;
        if (code == clear)
        {
            bits = layout.minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }

        if (previous < 0)
        {
            // The first code after a clear has no previous string to extend, so it must be a plain
            // index and adds no entry.
            if (code > clear)
                return false;
            out[written++] = std::uint8_t(code);
            previous = code;
            continue;
        }
        if (code > next || (code == next && next >= tableSize))
            return false;

        // A code not yet in the table is the previous string plus its own first index.
        const auto firstIndex = code < next ? first[code] : first[previous];
        // Once all 4096 entries are used the table stays as it is and codes stay 12 bits wide
        // until a clear code. The entry is added before the string is walked, because code may be
        // this very entry: after index 1, code 6 at next = 6 becomes 1 followed by 1.
        if (next < tableSize)
        {
            prefix[next] = std::uint16_t(previous);
            suffix[next] = firstIndex;
            first[next] = first[previous];
            ++next;
            // Adding entry 7 at 3 bits makes next 8, so the following code is read with 4 bits.
            if (next == (1 << bits) && bits < maxCodeBits)
                ++bits;
        }

        std::size_t length = 0;
        // The chain runs from the last index back to the first, so the string is collected in
        // reverse and written out backwards below.
        for (int c = code; c >= clear + 2 || c < clear; c = prefix[c])
        {
            string[length++] = suffix[c];
            if (c < clear)
                break;
        }
        // A string that runs past count is cut there, which keeps the writes inside out.
        for (std::size_t i = length; i > 0 && written < count; --i)
            out[written++] = string[i - 1];
        previous = code;
    }
    return true;
}
} // namespace qx::pack
