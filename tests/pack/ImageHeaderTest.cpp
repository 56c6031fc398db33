/*
 * Feeds PNG, JPEG and GIF bytes to both declaredImageSize and loadImageFile and checks that the
 * two agree: good files must give one and the same size, damaged ones neither a size nor an image.
 * The handpack helpers make the good files, and small edits, cuts or hand-typed segments give the
 * damaged ones. The limits on sides and area are checked apart from that, on bare numbers.
 */
#include "HandPack.h"
#include "pack/ImageFile.h"
#include "pack/ImageHeader.h"

#include <gtest/gtest.h>

using handpack::Bytes;
using qx::pack::ImageSize;

namespace
{
std::optional<ImageSize> declared(const Bytes& file)
{
    return qx::pack::declaredImageSize(file.data(), file.size());
}

Bytes cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A length past the end gives all of `b`, because the min keeps the end iterator in range.
Bytes cut(const Bytes& b, std::size_t n)
{
    return Bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size())));
}
} // namespace

// The size a header declares is the size the decoders then make, for each format the pack takes.
TEST(ImageHeader, DeclaresTheSizeTheDecoderMakes)
{
    const auto jpeg = handpack::jpeg(24, 10, juce::Colours::green);
    // Drops the two start bytes and puts them back with one extra 0xff, so the first marker is led
    // by ff ff.
    const auto filled = cat({0xff, 0xd8, 0xff}, Bytes(jpeg.begin() + 2, jpeg.end()));
    const Bytes comment = {'!', 0xfe, 3, 'a', 'b', 'c', 0};
    auto onLargerScreen = handpack::gif(6, 4);
    // Bytes 6 and 8 are the low bytes of the screen's width and height, so the screen becomes 9 x
    // 9 while the image descriptor still says 6 x 4.
    onLargerScreen[6] = onLargerScreen[8] = 9;

    const struct
    {
        const char* what;
        Bytes file;
        ImageSize size;
    } cases[] = {
        {"png", handpack::png(5, 3, juce::Colours::red), {5, 3}},
        {"jpeg", jpeg, {24, 10}},
        {"jpeg with fill bytes before a marker", filled, {24, 10}},
        {"gif", handpack::gif(3, 2), {3, 2}},
        {"gif with a comment and a transparent colour before the image",
         handpack::gif(7, 5, handpack::gifLiterals(Bytes(35, 2)), 1, 0, 2, comment),
         {7, 5}},
        {"gif whose image is smaller than its screen", onLargerScreen, {6, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(declared(c.file), std::optional<ImageSize>(c.size));
        const auto image = qx::pack::loadImageFile(c.file.data(), c.file.size());
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), int(c.size.width));
        EXPECT_EQ(image.getHeight(), int(c.size.height));
    }
}

TEST(ImageHeader, DamagedHeadersDeclareNothing)
{
    const auto png = handpack::png(5, 3, juce::Colours::red);
    auto notIhdr = png;
    // After 8 signature bytes and 4 length bytes, byte 12 is the first letter of the chunk type;
    // byte 11 is the low end of the length, normally 13.
    notIhdr[12] = 'X';
    auto longIhdr = png;
    longIhdr[11] = 14;

    const auto pixels = handpack::gifLiterals(Bytes(6, 0));
    const auto gif = handpack::gif(3, 2, pixels);
    auto gif88 = gif;
    gif88[4] = '8';

    // Where a sound 1 x 1 frame header follows the fault, as after the segment length of 1, a
    // parser that skipped ahead would report a size. The GIF cuts follow the layout: the screen
    // ends at byte 13, the palette at 25 and the image descriptor at 35.
    const struct
    {
        const char* what;
        Bytes file;
    } cases[] = {
        {"nothing", {}},
        {"no known signature", Bytes(64, 0x42)},
        {"png cut inside its IHDR", cut(png, 20)},
        {"png whose first chunk is not IHDR", notIhdr},
        {"png whose IHDR has another length", longIhdr},
        {"jpeg start alone", {0xff, 0xd8}},
        {"jpeg scan before any frame", {0xff, 0xd8, 0xff, 0xda, 0, 2}},
        {"jpeg end before any frame", {0xff, 0xd8, 0xff, 0xd9}},
        {"jpeg segment length below 2",
         {0xff, 0xd8, 0xff, 0xe0, 0, 1, 0xff, 0xc0, 0, 11, 8, 0, 1, 0, 1, 1, 1, 0x11, 0}},
        {"jpeg segment past the end", {0xff, 0xd8, 0xff, 0xe0, 0, 40, 1, 2, 3}},
        {"jpeg stray byte between segments", {0xff, 0xd8, 0x00, 0xff, 0xc0, 0, 11, 8, 0, 1, 0, 1, 1, 1, 0x11, 0}},
        {"jpeg frame header cut short", {0xff, 0xd8, 0xff, 0xc0, 0, 6, 8, 0, 1, 0}},
        {"gif of another version", gif88},
        {"gif cut inside its screen", cut(gif, 12)},
        {"gif cut inside its colour table", cut(gif, 20)},
        {"gif trailer before any image", handpack::gif(3, 2, pixels, -1, 0, 2, {';'})},
        {"gif stray byte before the image", handpack::gif(3, 2, pixels, -1, 0, 2, {0x00})},
        {"gif extension cut short", cut(handpack::gif(3, 2, pixels, -1, 0, 2, {'!', 0xfe, 9, 'a'}), 29)},
        {"gif image descriptor cut short", cut(gif, 30)},
        {"gif LZW code size 1", handpack::gif(3, 2, pixels, -1, 0, 1)},
        {"gif LZW code size 9", handpack::gif(3, 2, pixels, -1, 0, 9)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(declared(c.file).has_value());
        EXPECT_FALSE(qx::pack::loadImageFile(c.file.data(), c.file.size()).isValid());
    }
}

TEST(ImageHeader, LimitsBoundEachSideAndTheArea)
{
    // Each limit has a row on it and one just past it: width 16384, height 65536, and an area of
    // 2^25, which 16384 x 2048 and 512 x 65536 both reach exactly. A side of 0 fails as well.
    const struct
    {
        ImageSize size;
        bool within;
    } cases[] = {
        {{1, 1}, true},         {{0, 1}, false},      {{1, 0}, false},       {{16384, 1}, true},
        {{16385, 1}, false},    {{1, 65536}, true},   {{1, 65537}, false},   {{16384, 2048}, true},
        {{16384, 2049}, false}, {{512, 65536}, true}, {{513, 65536}, false}, {{0xffffffff, 0xffffffff}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.size.width) + " x " + juce::String(c.size.height));
        EXPECT_EQ(qx::pack::withinImageLimits(c.size), c.within);
    }
}
