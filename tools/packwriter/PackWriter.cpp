/*
 * Turns a folder of images into the bytes of one enciphered pack. collectAssets reads the files in
 * name order and has payloadForImageFile choose what to store for each. writePack then sizes the
 * whole buffer, fills in header, table and payloads, and enciphers the last two in place. An
 * asset's position in the list ends up in its table record and its nonce, so the order of the list
 * is part of the result.
 */
#include "PackWriter.h"

#include "MaskedImage.h"
#include "pack/ChaCha20.h"
#include "pack/PackKey.h"

#include <juce_graphics/juce_graphics.h>

#include <set>

namespace qx::packwriter
{
namespace
{
constexpr std::size_t maxEntries = 4096;
constexpr float maskedQuality = 0.92f;

// Overwrites bytes in place, lowest first, so the buffer must already reach at + bytes.
void put(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
} // namespace

std::vector<std::uint8_t> writePack(const std::vector<Asset>& assets, juce::String& error)
{
    if (assets.size() > maxEntries)
    {
        error = "too many images for one pack: " + juce::String(assets.size());
        return {};
    }

    // Entries are looked up by name key alone, so a repeated key would make two images
    // indistinguishable. Insert reports a repeat by returning false in second.
    std::set<std::uint64_t> keys;
    for (const auto& a : assets)
        if (!keys.insert(qx::pack::nameKey(a.name.c_str())).second)
        {
            error = "two images share one name key: " + juce::String(a.name);
            return {};
        }

    // A record is 24 bytes: name key, offset and size, eight each. Two payloads of 100 and 50
    // bytes give a 48-byte table, offsets 64 and 164, and a total of 214.
    const auto tableSize = 24 * assets.size();
    std::size_t total = 16 + tableSize;
    for (const auto& a : assets)
        total += a.payload.size();

    std::vector<std::uint8_t> pack(total, 0);
    const char magic[] = "QXPK0001";
    // Copies eight characters and leaves out the literal's terminator. The count follows at byte
    // 8, and bytes 12 to 15 keep the zeros the vector was filled with.
    std::copy(magic, magic + 8, pack.begin());
    put(pack, 8, assets.size(), 4);

    std::uint8_t key[32];
    qx::pack::key(key);

    auto offset = 16 + tableSize;
    for (std::size_t i = 0; i < assets.size(); ++i)
    {
        const auto& a = assets[i];
        const auto nameKey = qx::pack::nameKey(a.name.c_str());
        const auto record = 16 + 24 * i;
        put(pack, record, nameKey, 8);
        put(pack, record + 8, offset, 8);
        put(pack, record + 16, a.payload.size(), 8);

        std::copy(a.payload.begin(), a.payload.end(), pack.begin() + std::ptrdiff_t(offset));
        // Eight bytes of name key and four of index give every entry its own nonce under the
        // shared key. Deciphering needs the same two values, so a payload cannot be moved to
        // another index without enciphering it again.
        std::uint8_t nonce[12];
        for (int b = 0; b < 8; ++b)
            nonce[b] = std::uint8_t(nameKey >> (8 * b));
        for (int b = 0; b < 4; ++b)
            nonce[8 + b] = std::uint8_t(std::uint32_t(i) >> (8 * b));
        // Works on the copy inside the pack, so the caller's assets stay unchanged. The offset
        // moves on only afterwards.
        qx::pack::chacha20(key, nonce, 1, pack.data() + offset, a.payload.size());
        offset += a.payload.size();
    }

    // The table is enciphered after the loop, once all its records are written. The 16-byte header
    // stays plain, so the entry count can be read first.
    const std::uint8_t tableNonce[12] = {'M', 'O', 'T', 'H', '-', 'c', 'e', 'd', 'a', 'r', '-', '4'};
    qx::pack::chacha20(key, tableNonce, 0, pack.data() + 16, tableSize);
    std::fill(std::begin(key), std::end(key), std::uint8_t(0));
    return pack;
}

std::vector<std::uint8_t> payloadForImageFile(const juce::MemoryBlock& file)
{
    // Decoded only to check that it is an image and to look at its alpha; an opaque image keeps
    // its original file bytes.
    const auto image = juce::ImageFileFormat::loadFrom(file.getData(), file.getSize());
    if (!image.isValid())
        return {};

    const auto* bytes = static_cast<const std::uint8_t*>(file.getData());
    std::vector<std::uint8_t> plain(bytes, bytes + file.getSize());
    if (!hasTransparency(image))
        return plain;

    // An empty result means the JPEG could not be written, and the original is kept. It is also
    // kept on equal size, as only a strictly smaller masked form replaces it.
    auto masked = encodeMasked(image, maskedQuality);
    return (!masked.empty() && masked.size() < plain.size()) ? masked : plain;
}

// Appends to the list without clearing it, and a failure leaves the assets read so far in place. A
// folder with no matching files succeeds and adds nothing.
bool collectAssets(const juce::File& folder, std::vector<Asset>& assets, juce::String& error)
{
    if (!folder.isDirectory())
    {
        error = "no artwork folder " + folder.getFullPathName();
        return false;
    }

    auto files = folder.findChildFiles(juce::File::findFiles, false, "*.png;*.jpg;*.jpeg;*.gif");
    // Sorting makes the order, and with it each index, independent of how the file system lists
    // the folder.
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });

    for (const auto& f : files)
    {
        const auto name = f.getFileName();
        if (name.containsChar('-'))
        {
            error = "asset names must not contain hyphens: " + name;
            return false;
        }

        juce::MemoryBlock data;
        if (!f.loadFileAsData(data))
        {
            error = "cannot read " + f.getFullPathName();
            return false;
        }
        auto payload = payloadForImageFile(data);
        if (payload.empty())
        {
            error = "not an image: " + f.getFullPathName();
            return false;
        }
        // The name keeps its extension, so knob.png is looked up as knob.png.
        assets.push_back({name.toStdString(), std::move(payload)});
    }
    return true;
}
} // namespace qx::packwriter
