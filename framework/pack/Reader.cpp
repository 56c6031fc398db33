/*
 * Reads an encrypted asset pack through a callback, so memory and files share one path. Opening
 * checks the plain header, deciphers the record table and keeps its entries; find then turns a
 * name key into an index, and load reads and deciphers the payload at that index. An index holds
 * only until the next open, which replaces the entries.
 */
#include "pack/Reader.h"

#include "pack/ChaCha20.h"
#include "pack/PackFile.h"
#include "pack/PackKey.h"

#include <cstring>
#include <memory>

namespace qx::pack
{
namespace
{
constexpr std::uint64_t headerSize = 16;
constexpr std::uint64_t recordSize = 24;
constexpr std::uint32_t maxEntries = 4096;
constexpr char magic[8] = {'Q', 'X', 'P', 'K', '0', '0', '0', '1'};
constexpr char tableNonce[12] = {'M', 'O', 'T', 'H', '-', 'c', 'e', 'd', 'a', 'r', '-', '4'};

// Starts at the highest byte and shifts down to the first, so the bytes 02 01 give 0x0102, or 258.
std::uint64_t loadLE(const std::uint8_t* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

/** Overwrites the key on the stack once the cipher is done with it. */
struct ScopedKey
{
    ScopedKey() { qx::pack::key(bytes); }
    ~ScopedKey()
    {
        volatile std::uint8_t* p = bytes;
        for (int i = 0; i < 32; ++i)
            p[i] = 0;
    }
    std::uint8_t bytes[32];
};
} // namespace

bool Reader::open(ReadFunction readFunction, std::uint64_t size)
{
    read = std::move(readFunction);
    entries.clear();

    if (size < headerSize || !read)
        return false;

    std::uint8_t header[headerSize] = {};
    if (!read(0, header, headerSize) || std::memcmp(header, magic, sizeof(magic)) != 0)
        return false;

    const auto count = std::uint32_t(loadLE(header + 8, 4));
    // The cap keeps the table at 98304 bytes or less, whatever count the header gives.
    if (count > maxEntries || size < headerSize + recordSize * count)
        return false;
    if (count == 0)
        return true;

    std::vector<std::uint8_t> table(recordSize * count, 0);
    if (!read(headerSize, table.data(), table.size()))
        return false;

    {
        // The inner block ends the key's life right after the table is deciphered, before its
        // records are examined.
        ScopedKey k;
        chacha20(k.bytes, reinterpret_cast<const std::uint8_t*>(tableNonce), 0, table.data(), table.size());
    }

    // Records gather here first, so one bad range leaves entries empty instead of half filled.
    std::vector<Entry> checked;
    checked.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto* record = table.data() + recordSize * i;
        Entry e{loadLE(record, 8), loadLE(record + 8, 8), loadLE(record + 16, 8)};
        if (e.offset > size || e.size > size - e.offset)
            return false;
        checked.push_back(e);
    }
    entries = std::move(checked);
    return true;
}

// The bytes are not copied: data has to outlive every later load.
bool Reader::openMemory(const void* data, std::uint64_t size)
{
    const auto* base = static_cast<const std::uint8_t*>(data);
    return open(
        [base, size](std::uint64_t offset, std::uint8_t* dest, std::uint64_t count)
        {
            if (offset > size || count > size - offset)
                return false;
            if (count > 0)
                std::memcpy(dest, base + offset, size_t(count));
            return true;
        },
        size);
}

bool Reader::openFile(const char* path)
{
    // Shared ownership lets the callback be copied, which PackFile itself forbids, and keeps the
    // descriptor open as long as a copy exists.
    const auto file = std::make_shared<const PackFile>(path);
    const auto readFile = [file](std::uint64_t offset, std::uint8_t* dest, std::uint64_t count)
    { return file->read(offset, dest, count); };
    if (file->isOpen() && open(readFile, file->size()))
        return true;

    // A failed open may already have stored the callback; dropping it lets the file close.
    read = nullptr;
    entries.clear();
    return false;
}

// Linear search; of records with equal keys, the first wins.
std::optional<std::size_t> Reader::find(std::uint64_t key) const
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key == key)
            return i;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Reader::load(std::size_t index) const
{
    if (index >= entries.size() || !read)
        return std::nullopt;

    const auto& e = entries[index];
    std::vector<std::uint8_t> payload(size_t(e.size), 0);
    if (e.size > 0 && !read(e.offset, payload.data(), e.size))
        return std::nullopt;

    // The nonce is the entry's key in eight little-endian bytes, then its index in four: index 258
    // gives 02 01 00 00. A payload therefore deciphers only at the table position it was written
    // for.
    std::uint8_t nonce[12];
    for (int i = 0; i < 8; ++i)
        nonce[i] = std::uint8_t(e.key >> (8 * i));
    for (int i = 0; i < 4; ++i)
        nonce[8 + i] = std::uint8_t(std::uint32_t(index) >> (8 * i));

    ScopedKey k;
    chacha20(k.bytes, nonce, 1, payload.data(), payload.size());
    return payload;
}
} // namespace qx::pack
