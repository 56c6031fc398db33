// The named-resource table of the fallback tests: an embedded pack that does not open (wrong magic), one image
// and no fonts, as in a binary whose pack is damaged.
#include "PanelTestResources.h"
#include "../pack/HandPack.h"

namespace
{
const handpack::Bytes& brokenPack()
{
    static const auto pack = []
    {
        auto p = handpack::ofPayloads({{"in_pack.png", handpack::png(4, 4, juce::Colours::red)}});
        p[7] = '2';
        return p;
    }();
    return pack;
}

const handpack::Bytes& onlyImage()
{
    static const auto png = handpack::png(2, 2, juce::Colours::white);
    return png;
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
    ++resourceLookups()[name];
    const handpack::Bytes* data = nullptr;
    if (std::string(name) == "ui_qxpak")
        data = &brokenPack();
    else if (std::string(name) == "in_pack_png")
        data = &onlyImage();
    size = data != nullptr ? int(data->size()) : 0;
    return data != nullptr ? reinterpret_cast<const char*>(data->data()) : nullptr;
}
} // namespace BinaryData
