#include "analog/NamedResources.h"
#include "analog/PanelDrawing.h"
#include "pack/ImageDecode.h"
#include "pack/PackKey.h"
#include "pack/Reader.h"

namespace qx::analog
{
namespace
{
/** The pack of this binary: "Resources/ui.qxpak" beside the folder of the executable (Contents/MacOS or, for a
    Linux VST3, Contents/x86_64-linux), else the pack embedded as the named resource "ui_qxpak".

    Opened on first use and deleted, closing its file, when JUCE shuts down in this binary. In a plug-in that is
    when the host has released the last instance and editor (each holds a JUCE initialiser, so none can still
    draw), before the module is unloaded: the pack never outlives the module, even where the system keeps an
    unloaded module mapped. A pack that failed stays failed until then. */
class UiPack : public juce::DeletedAtShutdown
{
public:
    UiPack()
    {
        const auto path = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                              .getParentDirectory()
                              .getParentDirectory()
                              .getChildFile("Resources")
                              .getChildFile("ui.qxpak");
        if (path.existsAsFile())
            reader.ok = reader.openFile(path.getFullPathName().toRawUTF8());

        if (!reader.ok)
        {
            int size = 0;
            if (const auto* data = BinaryData::getNamedResource("ui_qxpak", size); data != nullptr && size > 0)
                reader.ok = reader.openMemory(data, std::uint64_t(size));
        }
    }

    ~UiPack() override { clearSingletonInstance(); }

    qx::pack::Reader reader;

    JUCE_DECLARE_SINGLETON(UiPack, false)
};

JUCE_IMPLEMENT_SINGLETON(UiPack)

/** This binary's pack, opened on first use; never null. */
qx::pack::Reader* uiPack()
{
    return &UiPack::getInstance()->reader;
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
