/*
 * Drives the pack reader with packs laid out byte by byte, so header, table and payload handling
 * are tested without the pack writer. The source is a memory block, a file, or a function that
 * counts its calls or fails on demand. An open reads the header, then the table, and checks the
 * bounds of the entries; after that find gives an index and load deciphers the payload at it. The
 * tests also pin what a refused open leaves behind, both in the reader and among the process's
 * open descriptors.
 */
#include "HandPack.h"
#include "pack/ImageDecode.h"
#include "pack/Reader.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <limits>
#include <string>

using handpack::Bytes;
using handpack::Record;

namespace
{
/** A read function over `pack` that counts its calls and the largest offset asked for. */
struct CountingSource
{
    // A reference, so the pack must outlive this object; the function captures `this`, so the
    // object must stay in place while a reader still calls it.
    const Bytes& pack;
    int calls = 0;

    qx::pack::Reader::ReadFunction function()
    {
        return [this](std::uint64_t offset, std::uint8_t* dest, std::uint64_t n)
        {
            ++calls;
            // Compares with the room left rather than adding, since offset + n could wrap. In a
            // pack of 32 bytes, offset 25 leaves 7, so a read of 8 fails.
            if (offset > pack.size() || n > pack.size() - offset)
                return false;
            std::copy_n(pack.begin() + std::ptrdiff_t(offset), n, dest);
            return true;
        };
    }
};

struct OpenCase
{
    const char* what;
    Bytes pack;
    bool opens;
    std::size_t entries;
};

/** This process's descriptors open on `file`. */
std::vector<int> descriptorsOf(const juce::File& file)
{
    // The links under /proc/self/fd show resolved paths, so the name is resolved as well; a file
    // that does not exist gives an empty list.
    char real[PATH_MAX] = {};
    if (realpath(file.getFullPathName().toRawUTF8(), real) == nullptr)
        return {};
    std::vector<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return fds;
    while (const auto* entry = readdir(dir))
    {
        char target[PATH_MAX] = {};
        const auto path = std::string("/proc/self/fd/") + entry->d_name;
        // readlink writes no terminator, so the length it returns bounds the string. The entries .
        // and .. are no links; it returns -1 for them and they are skipped.
        const auto n = readlink(path.c_str(), target, sizeof(target) - 1);
        if (n > 0 && std::string(target, size_t(n)) == real)
            fds.push_back(std::atoi(entry->d_name));
    }
    closedir(dir);
    return fds;
}

std::vector<Record> emptyEntriesAt(std::size_t n, std::uint64_t offset)
{
    std::vector<Record> records;
    for (std::size_t i = 0; i < n; ++i)
        records.push_back({i + 1, offset, 0});
    return records;
}
} // namespace

TEST(PackReader, OpensOnlyWellFormedPacks)
{
    const auto full = std::size_t(16 + 24 * 4096);
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    // The sizes sit on the borders. Two records need 16 + 48 = 64 bytes, so 63 is refused; with
    // one record the table ends at 40, where an empty entry fits and offset 41 does not. The
    // wrapping rows would pass a plain sum: 20 plus the largest value wraps to 19, and the largest
    // value plus 2 wraps to 1. The row with 4097 entries has room to spare, so only its count can
    // refuse it.
    const std::vector<OpenCase> cases = {
        {"empty pack of exactly 16 bytes", handpack::build(0, {}, 16), true, 0},
        {"4096 entries in a file of exactly the table", handpack::build(4096, emptyEntriesAt(4096, 16), full), true,
         4096},
        {"4097 entries whatever the size", handpack::build(4097, emptyEntriesAt(4097, 16), 16 + 24 * 4097 + 4096),
         false, 0},
        {"short file", handpack::build(0, {}, 15), false, 0},
        {"empty file", Bytes{}, false, 0},
        {"wrong magic", handpack::build(0, {}, 16, "QXPK0002"), false, 0},
        {"table one byte past the end", handpack::build(2, emptyEntriesAt(1, 16), 16 + 24 * 2 - 1), false, 0},
        {"entry at the very end with size 0", handpack::build(1, {{7, 40, 0}}, 40), true, 1},
        {"entry one byte past the end", handpack::build(2, {{7, 64, 0}, {8, 64, 1}}, 64), false, 0},
        {"offset past the end", handpack::build(1, {{7, 41, 0}}, 40), false, 0},
        {"size that wraps around", handpack::build(1, {{7, 20, huge}}, 64), false, 0},
        {"offset that wraps around", handpack::build(1, {{7, huge, 2}}, 64), false, 0},
        {"overlapping and unordered payloads", handpack::build(3, {{1, 110, 4}, {2, 90, 24}, {3, 90, 8}}, 120), true,
         3},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        qx::pack::Reader reader;
        CountingSource source{c.pack};
        EXPECT_EQ(reader.open(source.function(), c.pack.size()), c.opens);
        EXPECT_EQ(reader.entries.size(), c.entries);
        EXPECT_FALSE(reader.ok); // the caller decides what to keep
    }
}

TEST(PackReader, RefusesAShortTableBeforeReadingIt)
{
    // Three records end at 16 + 72 = 88, and the file has 87 bytes.
    const auto pack = handpack::build(3, emptyEntriesAt(3, 16), 16 + 24 * 3 - 1);
    CountingSource source{pack};
    qx::pack::Reader reader;
    EXPECT_FALSE(reader.open(source.function(), pack.size()));
    EXPECT_EQ(source.calls, 1); // the header only
}

TEST(PackReader, AFailedOpenClearsEarlierEntriesAndKeepsTheNewReadFunction)
{
    const auto good = handpack::build(1, {{7, 40, 0}}, 40);
    // The first entry is sound and the second ends one byte past the file, so even the sound one
    // must not remain.
    const auto bad = handpack::build(2, {{7, 64, 0}, {8, 64, 1}}, 64);
    qx::pack::Reader reader;
    ASSERT_TRUE(reader.openMemory(good.data(), good.size()));
    ASSERT_EQ(reader.entries.size(), 1u);

    CountingSource source{bad};
    EXPECT_FALSE(reader.open(source.function(), bad.size()));
    EXPECT_TRUE(reader.entries.empty());
    source.calls = 0;
    std::uint8_t byte = 0;
    EXPECT_TRUE(reader.read(0, &byte, 1));
    EXPECT_EQ(source.calls, 1);
}

TEST(PackReader, AFailingTableReadRefusesThePack)
{
    const auto pack = handpack::build(1, {{7, 40, 0}}, 40);
    qx::pack::Reader reader;
    int calls = 0;
    EXPECT_FALSE(reader.open(
        [&](std::uint64_t offset, std::uint8_t* dest, std::uint64_t n)
        {
            // The first call, for the header, succeeds; the next, for the table, fails.
            if (++calls > 1)
                return false;
            std::copy_n(pack.begin() + std::ptrdiff_t(offset), n, dest);
            return true;
        },
        pack.size()));
    EXPECT_TRUE(reader.entries.empty());
}

TEST(PackReader, DecipheresTheTableAndPayloadsWrittenFromTheFormat)
{
    const Bytes first = {1, 2, 3, 4, 5};
    const Bytes second(200, 0x42); // several cipher blocks, the last one partial
    // The helper places payloads back to front: the table ends at 88, so second.bin lies at 88 and
    // first.bin after it at 288. A reader that assumed table order would load the wrong bytes.
    const auto pack = handpack::ofPayloads({{"first.bin", first}, {"second.bin", second}, {"empty.bin", {}}});

    qx::pack::Reader reader;
    ASSERT_TRUE(reader.openMemory(pack.data(), pack.size()));
    ASSERT_EQ(reader.entries.size(), 3u);
    EXPECT_EQ(reader.entries[0].key, qx::pack::nameKey("first.bin"));
    EXPECT_EQ(reader.entries[1].size, 200u);

    const auto a = reader.find(qx::pack::nameKey("first.bin"));
    const auto b = reader.find(qx::pack::nameKey("second.bin"));
    const auto c = reader.find(qx::pack::nameKey("empty.bin"));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(*reader.load(*a), first);
    EXPECT_EQ(*reader.load(*b), second);
    EXPECT_TRUE(reader.load(*c)->empty());
    EXPECT_FALSE(qx::pack::decodeImage(*reader.load(*c)).isValid());
    EXPECT_FALSE(reader.find(qx::pack::nameKey("missing.bin")));
    EXPECT_FALSE(reader.load(3));
}

TEST(PackReader, FindReturnsTheFirstOfTwoEntriesWithOneKey)
{
    const auto key = qx::pack::nameKey("twice.png");
    std::vector<Record> records = {{99, 88, 1}, {key, 88, 4}, {key, 92, 4}};
    auto pack = handpack::build(3, records, 96);
    handpack::placePayload(pack, records[1], 1, {1, 1, 1, 1});
    handpack::placePayload(pack, records[2], 2, {2, 2, 2, 2});

    qx::pack::Reader reader;
    ASSERT_TRUE(reader.openMemory(pack.data(), pack.size()));
    EXPECT_EQ(reader.find(key), std::optional<std::size_t>(1));
    EXPECT_EQ(*reader.load(1), (Bytes{1, 1, 1, 1}));
    EXPECT_EQ(*reader.load(2), (Bytes{2, 2, 2, 2})); // the nonce carries the table index
}

TEST(PackReader, AFailingPayloadReadLoadsNothing)
{
    const auto pack = handpack::ofPayloads({{"a.bin", Bytes(10, 1)}});
    qx::pack::Reader reader;
    // Captured by reference, so the function held by the reader sees the change: the open
    // succeeds, and only the payload read fails.
    bool failReads = false;
    ASSERT_TRUE(reader.open(
        [&](std::uint64_t offset, std::uint8_t* dest, std::uint64_t n)
        {
            if (failReads)
                return false;
            std::copy_n(pack.begin() + std::ptrdiff_t(offset), n, dest);
            return true;
        },
        pack.size()));
    failReads = true;
    EXPECT_FALSE(reader.load(0));
}

TEST(PackReader, MemoryReadsStayInsideTheBlock)
{
    // The block has 32 bytes. A read may end at 32, and an empty one may start there, but 25 + 8 =
    // 33 and an empty read at 33 are refused; 8 plus the largest value would wrap to 7.
    const auto pack = handpack::build(0, {}, 32);
    qx::pack::Reader reader;
    ASSERT_TRUE(reader.openMemory(pack.data(), pack.size()));
    std::uint8_t buffer[8] = {};
    EXPECT_TRUE(reader.read(24, buffer, 8));
    EXPECT_TRUE(reader.read(32, buffer, 0));
    EXPECT_FALSE(reader.read(25, buffer, 8));
    EXPECT_FALSE(reader.read(33, buffer, 0));
    EXPECT_FALSE(reader.read(8, buffer, std::numeric_limits<std::uint64_t>::max()));
}

TEST(PackReader, ReadsAFileThroughOneCloseOnExecDescriptorThatGoesWithTheReader)
{
    const Bytes payload(300, 0x21);
    const auto pack = handpack::ofPayloads({{"a.bin", payload}, {"b.png", handpack::png(3, 3, juce::Colours::red)}});
    juce::TemporaryFile temp(".qxpak");
    ASSERT_TRUE(temp.getFile().replaceWithData(pack.data(), pack.size()));

    {
        // Lives in its own block, so its destructor has run before the last check for open
        // descriptors.
        qx::pack::Reader reader;
        ASSERT_TRUE(reader.openFile(temp.getFile().getFullPathName().toRawUTF8()));
        EXPECT_EQ(*reader.load(0), payload);
        EXPECT_TRUE(reader.load(1).has_value());

        std::uint8_t buffer[4];
        // Two of the four bytes lie past the end; a partial read must count as a failure.
        EXPECT_FALSE(reader.read(pack.size() - 2, buffer, 4));
        EXPECT_TRUE(reader.read(pack.size() - 4, buffer, 4));
        EXPECT_FALSE(reader.read(std::numeric_limits<std::uint64_t>::max(), buffer, 1));

        const auto fds = descriptorsOf(temp.getFile());
        ASSERT_EQ(fds.size(), 1u);
        EXPECT_NE(fcntl(fds[0], F_GETFD) & FD_CLOEXEC, 0) << "programs started meanwhile would inherit the pack";
    }
    EXPECT_TRUE(descriptorsOf(temp.getFile()).empty());
}

TEST(PackReader, AFileThatIsNoPackIsClosedAtOnce)
{
    const auto bad = handpack::build(1, {{7, 41, 0}}, 40); // offset past the end
    juce::TemporaryFile temp(".qxpak");
    ASSERT_TRUE(temp.getFile().replaceWithData(bad.data(), bad.size()));

    // Linux lets a folder be opened read-only, though reading it fails, so a reader cannot rely on
    // the open alone.
    const struct
    {
        const char* what;
        juce::String path;
    } cases[] = {
        {"malformed pack", temp.getFile().getFullPathName()},
        {"missing file", temp.getFile().getSiblingFile("missing.qxpak").getFullPathName()},
        {"folder", temp.getFile().getParentDirectory().getFullPathName()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        qx::pack::Reader reader;
        EXPECT_FALSE(reader.openFile(c.path.toRawUTF8()));
        EXPECT_TRUE(reader.entries.empty());
        // Unlike a refused open on a caller's source, which keeps the read function, a refused
        // openFile leaves none.
        EXPECT_FALSE(reader.read);
        EXPECT_TRUE(descriptorsOf(temp.getFile()).empty());
    }
}
