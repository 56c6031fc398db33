/*
 * Runs images through the pack writer and back through the reader, then compares pixels with the
 * source files. Drawn discs and the artwork folders take the same path: payloadForImageFile or
 * collectAssets makes the assets, writePack joins them, Reader finds each by the key of its name,
 * and decodeImage turns the payload into an image. Alpha has to survive exactly, while colour may
 * shift a little. Other tests cover what the writer refuses and whether the packs in the built
 * bundles hold every image of their folder.
 */
#include "MaskedImage.h"
#include "PackWriter.h"
#include "pack/ImageDecode.h"
#include "pack/PackKey.h"
#include "pack/Reader.h"

#include <gtest/gtest.h>

#include <cmath>

using qx::packwriter::Asset;

namespace
{
/** A shaded translucent disc, like a knob frame: mostly transparent corners, soft edge. */
juce::Image disc(int size)
{
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    // Each side moves in by a tenth, so a disc of 200 spans 20 to 180 and leaves clear corners.
    const auto r = juce::Rectangle<float>(0, 0, float(size), float(size)).reduced(size * 0.1f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd0d0d0), r.getTopLeft(), juce::Colour(0xff202020),
                                           r.getBottomRight(), false));
    g.fillEllipse(r);
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    g.drawEllipse(r.reduced(2.0f), 3.0f);
    return image;
}

juce::MemoryBlock pngFile(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

struct Difference
{
    int maxAlpha = 0;
    double meanColour = 0;
};

Difference compare(const juce::Image& a, const juce::Image& b)
{
    // Gives both images one pixel layout, so the cast to PixelARGB below holds for RGB sources
    // too. These pixels are premultiplied, so colour hidden under zero alpha counts as no
    // difference.
    const auto pa = a.convertedToFormat(juce::Image::ARGB);
    const auto pb = b.convertedToFormat(juce::Image::ARGB);
    const juce::Image::BitmapData da(pa, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(pb, juce::Image::BitmapData::readOnly);
    Difference d;
    double sum = 0;
    // Walks the size of `a` only, so `b` must be no smaller; expectRoundTrip asserts equal bounds
    // before it calls this.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto& p = *reinterpret_cast<const juce::PixelARGB*>(da.getPixelPointer(x, y));
            const auto& q = *reinterpret_cast<const juce::PixelARGB*>(db.getPixelPointer(x, y));
            d.maxAlpha = std::max(d.maxAlpha, std::abs(int(p.getAlpha()) - int(q.getAlpha())));
            sum += std::abs(int(p.getRed()) - int(q.getRed())) + std::abs(int(p.getGreen()) - int(q.getGreen())) +
                   std::abs(int(p.getBlue()) - int(q.getBlue()));
        }
    // Averages over three channels and all pixels: a single pixel off by 3, 0 and 3 gives 6 / 3 =
    // 2.0, which the limit in expectRoundTrip already refuses.
    d.meanColour = sum / (3.0 * a.getWidth() * a.getHeight());
    return d;
}

/** Writes the assets, reads the pack back and checks every image against its source file. */
void expectRoundTrip(const std::vector<Asset>& assets, const std::map<std::string, juce::Image>& sources)
{
    juce::String error;
    const auto pack = qx::packwriter::writePack(assets, error);
    // A failed ASSERT leaves this helper but not the test that called it, so later folders are
    // still checked.
    ASSERT_FALSE(pack.empty()) << error;

    qx::pack::Reader reader;
    ASSERT_TRUE(reader.openMemory(pack.data(), pack.size()));
    ASSERT_EQ(reader.entries.size(), assets.size());
    for (const auto& a : assets)
    {
        SCOPED_TRACE(a.name);
        // Looked up by key, not by position, so nothing here depends on the order in which the
        // writer fills the table.
        const auto index = reader.find(qx::pack::nameKey(a.name.c_str()));
        ASSERT_TRUE(index);
        const auto payload = reader.load(*index);
        ASSERT_TRUE(payload);
        EXPECT_EQ(*payload, a.payload);
        const auto image = qx::pack::decodeImage(*payload);
        ASSERT_TRUE(image.isValid());
        const auto& source = sources.at(a.name);
        ASSERT_EQ(image.getBounds(), source.getBounds());
        const auto d = compare(image, source);
        EXPECT_EQ(d.maxAlpha, 0);
        EXPECT_LT(d.meanColour, 2.0);
    }
}

std::vector<juce::File> artworkFolders()
{
    std::vector<juce::File> folders;
    for (const char* product : {"korrin", "opalin", "teskar"})
        folders.push_back(juce::File(QX_ARTWORK_DIR).getChildFile(product));
    return folders;
}
} // namespace

TEST(PackWriter, TranslucentImagesBecomeSmallerMaskedEntriesAndOpaqueOnesStayFiles)
{
    const auto translucent = pngFile(disc(200));
    const auto masked = qx::packwriter::payloadForImageFile(translucent);
    // Stops here on a shorter payload, since the next line reads four bytes from its start.
    ASSERT_GE(masked.size(), 16u);
    EXPECT_EQ(std::string(masked.begin(), masked.begin() + 4), "QXJ1");
    EXPECT_LT(masked.size(), translucent.getSize());

    juce::Image opaque(juce::Image::RGB, 64, 64, true);
    const auto opaqueFile = pngFile(opaque);
    const auto plain = qx::packwriter::payloadForImageFile(opaqueFile);
    EXPECT_EQ(plain.size(), opaqueFile.getSize());

    EXPECT_TRUE(qx::packwriter::payloadForImageFile(juce::MemoryBlock("not an image", 12)).empty());
}

TEST(PackWriter, RoundTripsMadeImages)
{
    std::vector<Asset> assets;
    std::map<std::string, juce::Image> sources;
    for (int size : {1, 3, 64, 201})
    {
        const auto name = "disc" + std::to_string(size) + ".png";
        const auto file = pngFile(disc(size));
        assets.push_back({name, qx::packwriter::payloadForImageFile(file)});
        // The source is the decoded PNG, not the drawn disc, so rounding in the PNG's own
        // unpremultiplied colours is not held against the pack.
        sources[name] = juce::ImageFileFormat::loadFrom(file.getData(), file.getSize());
    }
    expectRoundTrip(assets, sources);
}

TEST(PackWriter, RoundTripsEveryGeneratedImage)
{
    for (const auto& folder : artworkFolders())
    {
        SCOPED_TRACE(folder.getFileName());
        std::vector<Asset> assets;
        juce::String error;
        ASSERT_TRUE(qx::packwriter::collectAssets(folder, assets, error)) << error;

        std::map<std::string, juce::Image> sources;
        for (const auto& a : assets)
            sources[a.name] = juce::ImageFileFormat::loadFrom(folder.getChildFile(a.name));
        expectRoundTrip(assets, sources);
    }
}

TEST(PackWriter, RefusesHyphenatedNamesAndOversizedPacks)
{
    juce::TemporaryFile tempFolder;
    // TemporaryFile only picks a free path; the test makes a folder there and removes it with its
    // contents further down.
    const auto folder = tempFolder.getFile();
    ASSERT_TRUE(folder.createDirectory());
    const auto file = pngFile(disc(8));
    ASSERT_TRUE(folder.getChildFile("knob-a.png").replaceWithData(file.getData(), file.getSize()));

    std::vector<Asset> assets;
    juce::String error;
    EXPECT_FALSE(qx::packwriter::collectAssets(folder, assets, error));
    EXPECT_TRUE(error.contains("knob-a.png"));
    EXPECT_FALSE(qx::packwriter::collectAssets(folder.getChildFile("absent"), assets, error));
    folder.deleteRecursively();

    // All payloads are empty and all names differ, so the count alone decides: 4097 is refused,
    // and one fewer gives a header and table of 16 + 24 * 4096 = 98320 bytes.
    std::vector<Asset> tooMany(4097);
    for (std::size_t i = 0; i < tooMany.size(); ++i)
        tooMany[i].name = "a" + std::to_string(i);
    EXPECT_TRUE(qx::packwriter::writePack(tooMany, error).empty());
    tooMany.pop_back();
    EXPECT_EQ(qx::packwriter::writePack(tooMany, error).size(), 16u + 24u * 4096u);
}

TEST(PluginPacks, EachBundleCarriesEveryImageOfItsProduct)
{
    const struct
    {
        const char* product;
        const char* pack;
    } cases[] = {{"korrin", QX_KORRIN_BUNDLE_PACK}, {"opalin", QX_OPALIN_BUNDLE_PACK}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.product);
        const juce::File file(c.pack);
        ASSERT_TRUE(file.existsAsFile());
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));

        qx::pack::Reader reader;
        ASSERT_TRUE(reader.openMemory(bytes.getData(), bytes.getSize()));
        const auto images = juce::File(QX_ARTWORK_DIR)
                                .getChildFile(c.product)
                                .findChildFiles(juce::File::findFiles, false, "*.png;*.jpg");
        // The lookups below would miss a surplus entry; the equal count catches it.
        EXPECT_EQ(reader.entries.size(), std::size_t(images.size()));
        for (const auto& image : images)
        {
            SCOPED_TRACE(image.getFileName());
            const auto index = reader.find(qx::pack::nameKey(image.getFileName().toRawUTF8()));
            ASSERT_TRUE(index);
            const auto decoded = qx::pack::decodeImage(*reader.load(*index));
            // Only the size is compared here; pixels are left to the round trip tests.
            EXPECT_EQ(decoded.getBounds(), juce::ImageFileFormat::loadFrom(image).getBounds());
        }
    }
}
