/*
 * Opens one regular file and serves reads at given offsets, with the length taken once at opening
 * as the bound for each read.
 */
#include "pack/PackFile.h"

#include <cerrno>
#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::pack
{
PackFile::PackFile(const char* path)
{
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;

    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
    {
        ::close(fd);
        fd = -1;
        return;
    }
    length = std::uint64_t(info.st_size);
}

PackFile::~PackFile()
{
    if (fd >= 0)
        ::close(fd);
}

bool PackFile::read(std::uint64_t offset, std::uint8_t* dest, std::uint64_t count) const
{
    // Compares against the remainder because offset + count could wrap: with length 100 and offset
    // 90, a count of 20 exceeds 10 and fails.
    if (fd < 0 || offset > length || count > length - offset)
        return false;

    // pread may deliver less than asked, so the loop advances by what arrived until count reaches
    // 0.
    while (count > 0)
    {
        const auto chunk = std::size_t(std::min<std::uint64_t>(count, 1 << 24));
        const auto got = ::pread(fd, dest, chunk, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) // an error, or the file shrank under us
            return false;
        dest += got;
        offset += std::uint64_t(got);
        count -= std::uint64_t(got);
    }
    return true;
}
} // namespace qx::pack
