// The named-resource table of the panel-image tests: an embedded pack "ui_qxpak" written from the format, some
// images that exist only as resources or in both places, and the panel fonts read from the source tree.
#include "PanelTestResources.h"
#include "../pack/HandPack.h"

#include <map>

namespace
{
using handpack::Bytes;

// A file that cannot be read leaves the block empty and yields no bytes, which the lookup below
// reports as a missing resource.
Bytes fileBytes(const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData(block);
    const auto* p = static_cast<const std::uint8_t*>(block.getData());
    return Bytes(p, p + block.getSize());
}

std::map<std::string, Bytes>& table()
{
    // Built on first use and not changed afterwards, so the data pointers handed out stay valid
    // until the program ends.
    static std::map<std::string, Bytes> resources = []
    {
        std::map<std::string, Bytes> r;
        // Each entry sets up one case: an image found only in the pack, one that also exists
        // outside it, 64 bytes that are no image, and a white image whose four mask bytes give the
        // alpha of its pixels row by row.
        r["ui_qxpak"] = handpack::ofPayloads({
            {"in_pack.png", handpack::png(4, 4, juce::Colours::red)},
            {"both.png", handpack::png(4, 4, juce::Colours::blue)},
            {"broken.png", Bytes(64, 0x99)},
            {"masked.png",
             handpack::masked(2, 2, handpack::png(2, 2, juce::Colours::white), handpack::zlib(Bytes{255, 128, 64, 0}))},
        });
        // Colour or size differs from the pack's entry of the same name, so a test can tell which
        // source was used.
        r["both_png"] = handpack::png(4, 4, juce::Colours::green);
        r["broken_png"] = handpack::png(3, 3, juce::Colours::yellow);
        r["only_resource_png"] = handpack::png(2, 2, juce::Colours::white);
        r["button_a_png"] = handpack::png(5, 5, juce::Colours::cyan);
        const auto fonts = juce::File(QX_SOURCE_DIR).getChildFile("resources/fonts");
        r["BarlowCondensedMedium_ttf"] = fileBytes(fonts.getChildFile("BarlowCondensed-Medium.ttf"));
        r["BarlowCondensedSemiBold_ttf"] = fileBytes(fonts.getChildFile("BarlowCondensed-SemiBold.ttf"));
        return r;
    }();
    return resources;
}
} // namespace

std::map<std::string, int>& resourceLookups()
{
    static std::map<std::string, int> counts;
    return counts;
}

namespace BinaryData
{
const char* getNamedResource(const char* name, int& size)
{
    // Counted before the search, so names that are not found count too.
    ++resourceLookups()[name];
    const auto it = table().find(name);
    // An empty entry is treated like an unknown name, so the caller gets null rather than a
    // pointer to no data.
    if (it == table().end() || it->second.empty())
    {
        size = 0;
        return nullptr;
    }
    size = int(it->second.size());
    return reinterpret_cast<const char*>(it->second.data());
}
} // namespace BinaryData
