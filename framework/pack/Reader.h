#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qx::pack
{
/** The enciphered asset pack "ui.qxpak": a 16-byte header ("QXPK0001", entry count), an entry table of 24-byte
    records enciphered as one stream, and payloads enciphered one by one.

    The reader deciphers the table once when it opens and deciphers a payload on every load; callers cache what
    they decode. It reads through a function rather than a stream so the same code serves a file and a block of
    memory embedded in the binary.
*/
class Reader
{
public:
    /** One record of the deciphered entry table. */
    struct Entry
    {
        std::uint64_t key = 0;    ///< name key (nameKey)
        std::uint64_t offset = 0; ///< payload position from the start of the pack
        std::uint64_t size = 0;   ///< payload length in bytes
    };

    /** Fills `dest` with `count` bytes of the pack from `offset`; true only when all of them arrived. */
    using ReadFunction = std::function<bool(std::uint64_t offset, std::uint8_t* dest, std::uint64_t count)>;

    Reader() = default;

    /** Installs `readFunction` and reads, deciphers and checks the header and entry table of a pack of `size`
        bytes. False for anything malformed, in which case `entries` is left empty. Does not touch `ok`. */
    bool open(ReadFunction readFunction, std::uint64_t size);

    /** open() over a block of memory that must outlive the reader. */
    bool openMemory(const void* data, std::uint64_t size);

    /** open() over the file at `path` (a PackFile). The file stays open for as long as the read function holds
        it: until the reader is destroyed or opened again. A file that is not a pack is closed at once and leaves
        the reader without a read function. */
    bool openFile(const char* path);

    /** Index of the first entry in table order with this key. */
    std::optional<std::size_t> find(std::uint64_t key) const;

    /** The deciphered payload of entry `index`; nothing when the index is out of range or the read fails. */
    std::optional<std::vector<std::uint8_t>> load(std::size_t index) const;

    //==============================================================================
    ReadFunction read;
    std::vector<Entry> entries;
    bool ok = false;

private:
    JUCE_DECLARE_NON_COPYABLE(Reader)
};
} // namespace qx::pack
