#pragma once

#include <cstdint>

namespace qx::pack
{
/** A pack file held open for reading.

    Opened close-on-exec, so programs started by the process that loaded us (a host runs scanners, helpers and
    other plug-ins' processes) never inherit the descriptor, and read by position rather than through a shared
    file offset, so any number of threads read it without a lock. Closed when this goes.
*/
class PackFile
{
public:
    /** Opens the file at `path`; isOpen() says whether that worked. */
    explicit PackFile(const char* path);
    ~PackFile();

    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;

    bool isOpen() const noexcept { return fd >= 0; }

    /** The file's length when it was opened. */
    std::uint64_t size() const noexcept { return length; }

    /** Fills `dest` with `count` bytes from `offset`; false, with `dest` undefined, unless every byte lies
        inside the file and arrived. */
    bool read(std::uint64_t offset, std::uint8_t* dest, std::uint64_t count) const;

private:
    int fd = -1;
    std::uint64_t length = 0;
};
} // namespace qx::pack
