// Feeds arbitrary bytes to the pack reader and the image decoder. The first byte chooses the road: odd bytes
// open the rest as a whole pack and load and decode every entry; even bytes decode the rest as a deciphered
// payload directly, since enciphered payloads would hide the masked-image parser from the mutator.
#include "pack/ImageDecode.h"
#include "pack/Reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const auto mode = data[0];
    ++data;
    --size;

    if ((mode & 1) != 0)
    {
        qx::pack::Reader reader;
        if (reader.openMemory(data, size))
            for (std::size_t i = 0; i < reader.entries.size() && i < 64; ++i)
                if (const auto payload = reader.load(i))
                    qx::pack::decodeImage(*payload);
        reader.find(0);
    }
    else
    {
        qx::pack::decodeImage(std::vector<std::uint8_t>(data, data + size));
    }
    return 0;
}
