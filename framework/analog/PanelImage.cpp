#include "analog/NamedResources.h"
#include "analog/PanelDrawing.h"
#include "pack/ImageDecode.h"
#include "pack/PackKey.h"
#include "pack/Reader.h"

namespace qx::analog
{
namespace
{
/** The process-wide pack: "Resources/ui.qxpak" beside the folder of the executable (Contents/MacOS or, for a
    Linux VST3, Contents/x86_64-linux), else the pack embedded as the named resource "ui_qxpak". Opened once,
    never closed; a pack that failed stays failed. */
qx::pack::Reader* uiPack()
{
    static qx::pack::Reader* const pack = []
    {
        auto* reader = new qx::pack::Reader();

        const auto path = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                              .getParentDirectory()
                              .getParentDirectory()
                              .getChildFile("Resources")
                              .getChildFile("ui.qxpak");
        if (path.existsAsFile())
        {
            reader->file = std::make_unique<juce::FileInputStream>(path);
            if (reader->file->openedOk())
                reader->ok = reader->open([reader](std::uint64_t offset, std::uint8_t* dest, std::uint64_t count)
                                          { return readPackFile(*reader, offset, dest, count); },
                                          std::uint64_t(path.getSize()));
        }

        if (!reader->ok)
        {
            int size = 0;
            if (const auto* data = BinaryData::getNamedResource("ui_qxpak", size); data != nullptr && size > 0)
                reader->ok = reader->openMemory(data, std::uint64_t(size));
        }
        return reader;
    }();
    return pack;
}

juce::Image imageFromPack(qx::pack::Reader& pack, const char* name)
{
    const auto key = qx::pack::nameKey(name);
    const auto hash = juce::int64(key);

    auto cached = juce::ImageCache::getFromHashCode(hash);
    if (cached.isValid())
        return cached;

    if (const auto index = pack.find(key))
        if (const auto payload = pack.load(*index))
            if (auto image = qx::pack::decodeImage(*payload); image.isValid())
            {
                juce::ImageCache::addImageToCache(image, hash);
                return image;
            }
    return {};
}
} // namespace

bool readPackFile(qx::pack::Reader& reader, std::uint64_t offset, std::uint8_t* dest, std::uint64_t count)
{
    const std::lock_guard<std::mutex> hold(reader.lock);
    if (reader.file == nullptr || offset > std::uint64_t(std::numeric_limits<juce::int64>::max()) ||
        !reader.file->setPosition(juce::int64(offset)))
        return false;

    while (count > 0)
    {
        const auto chunk = int(std::min<std::uint64_t>(count, 1 << 24));
        if (reader.file->read(dest, chunk) != chunk)
            return false;
        dest += chunk;
        count -= std::uint64_t(chunk);
    }
    return true;
}

juce::String resourceName(const char* name)
{
    return juce::String(juce::CharPointer_UTF8(name)).replaceCharacter('.', '_').replaceCharacter('-', '_');
}

juce::Image panelImage(const char* name)
{
    auto& pack = *uiPack();
    if (pack.ok)
        if (auto image = imageFromPack(pack, name); image.isValid())
            return image;

    int size = 0;
    if (const auto* data = BinaryData::getNamedResource(resourceName(name).toRawUTF8(), size);
        data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory(data, size);
    return {};
}
} // namespace qx::analog
