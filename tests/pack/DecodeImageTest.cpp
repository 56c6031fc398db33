/*
 * Feeds decodeImage() whole files and hand-built payloads, and checks that it returns either the
 * right pixels or a null image. A masked payload joins a size, a colour image and a zlib stream
 * with one alpha byte per pixel, and the decoder must bring the three into agreement. The damaged
 * inputs mostly start from a valid file and change one thing, so that a refusal can be traced to
 * its cause. The last test also watches memory, since refusing an oversized image after allocating
 * it would be too late.
 */
#include "HandPack.h"
#include "LargestAllocation.h"
#include "pack/ImageDecode.h"

#include <gtest/gtest.h>

using handpack::Bytes;

namespace
{
// One alpha byte per pixel in row order, so `n` must be width times height for a matching mask.
Bytes alphaBytes(std::size_t n, std::uint8_t value = 255)
{
    return Bytes(n, value);
}

// Reads the stored, premultiplied value, which Image::getPixelAt() would convert back. The cast
// holds only for ARGB images, so callers check the format or the alpha channel first, and the
// pixel is copied out before the bitmap access ends.
juce::PixelARGB pixel(const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const juce::PixelARGB*>(data.getPixelPointer(x, y));
}
} // namespace

TEST(DecodeImage, PlainFilesDecodeAndGarbageDoesNot)
{
    const auto png = handpack::png(5, 3, juce::Colours::red);
    const auto image = qx::pack::decodeImage(png);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 5);
    EXPECT_EQ(image.getHeight(), 3);

    // Three ways to be no image: nothing at all, bytes that match no format, and the masked marker
    // with too little behind it.
    EXPECT_FALSE(qx::pack::decodeImage({}).isValid());
    EXPECT_FALSE(qx::pack::decodeImage(Bytes(100, 0x17)).isValid());
    EXPECT_FALSE(qx::pack::decodeImage(Bytes{'Q', 'X', 'J', '1', 1, 0, 0, 0}).isValid()); // too short to be masked
}

TEST(DecodeImage, MaskedImageStoresAlphaAndClampsColourToIt)
{
    // Colour (200, 100, 50) everywhere; alpha row by row: 120, 255, 0 / 40, 100, 200.
    const Bytes alpha = {120, 255, 0, 40, 100, 200};
    const auto payload = handpack::masked(3, 2, handpack::png(3, 2, juce::Colour(200, 100, 50)), handpack::zlib(alpha));
    const auto image = qx::pack::decodeImage(payload);
    ASSERT_TRUE(image.isValid());
    ASSERT_EQ(image.getFormat(), juce::Image::ARGB);
    ASSERT_EQ(image.getWidth(), 3);
    ASSERT_EQ(image.getHeight(), 2);

    // Each channel is the smaller of colour and alpha: at alpha 120, red 200 becomes 120 while 100
    // and 50 stay. Scaling would have given a red of 94 instead. A premultiplied pixel must not
    // hold a channel above its alpha.
    const struct
    {
        int x, y;
        std::uint8_t a, r, g, b;
    } expected[] = {
        {0, 0, 120, 120, 100, 50}, {1, 0, 255, 200, 100, 50}, {2, 0, 0, 0, 0, 0},
        {0, 1, 40, 40, 40, 40},    {1, 1, 100, 100, 100, 50}, {2, 1, 200, 200, 100, 50},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(juce::String(e.x) + "," + juce::String(e.y));
        const auto p = pixel(image, e.x, e.y);
        EXPECT_EQ(p.getAlpha(), e.a);
        EXPECT_EQ(p.getRed(), e.r);
        EXPECT_EQ(p.getGreen(), e.g);
        EXPECT_EQ(p.getBlue(), e.b);
    }
}

TEST(DecodeImage, BrokenMaskedImagesGiveNullImages)
{
    const auto colour = handpack::png(4, 2, juce::Colours::grey);
    const auto alpha = handpack::zlib(alphaBytes(8));
    auto truncatedStream = handpack::zlib(alphaBytes(8));
    // Half a stream still begins like valid zlib data, so the failure only shows while inflating.
    truncatedStream.resize(truncatedStream.size() / 2);

    // Each payload departs from a valid 4 x 2 image in one respect. The case with a colour image
    // of another size carries twelve alpha bytes, right for 4 x 3, so that only the PNG's own
    // height disagrees.
    const struct
    {
        const char* what;
        Bytes payload;
    } cases[] = {
        {"width 0", handpack::masked(0, 2, colour, alpha)},
        {"width 16385", handpack::masked(16385, 2, colour, alpha)},
        {"height 0", handpack::masked(4, 0, colour, alpha)},
        {"height 65537", handpack::masked(4, 65537, colour, alpha)},
        {"colour length past the payload",
         handpack::masked(4, 2, colour, alpha, std::int64_t(colour.size() + alpha.size() + 1))},
        {"colour of another size", handpack::masked(4, 3, colour, handpack::zlib(alphaBytes(12)))},
        {"colour that is not an image", handpack::masked(4, 2, Bytes(colour.size(), 9), alpha)},
        {"no alpha at all", handpack::masked(4, 2, colour, {})},
        {"alpha one byte short", handpack::masked(4, 2, colour, handpack::zlib(alphaBytes(7)))},
        {"truncated alpha stream", handpack::masked(4, 2, colour, truncatedStream)},
        {"alpha that is not zlib", handpack::masked(4, 2, colour, Bytes(20, 0xff))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(qx::pack::decodeImage(c.payload).isValid());
    }
}

TEST(DecodeImage, MaskedImagesIgnoreExtraAlphaAndReachTheSizeLimits)
{
    const auto colour = handpack::png(4, 2, juce::Colours::grey);
    // Nine alpha bytes for eight pixels: surplus is tolerated, whereas the test above refuses one
    // byte too few.
    auto extra = handpack::masked(4, 2, colour, handpack::zlib(alphaBytes(9, 7)));
    extra.push_back(0x33); // and bytes after the stream
    EXPECT_TRUE(qx::pack::decodeImage(extra).isValid());

    // Exactly at the side limits, 16384 wide and 65536 high; one more in either direction is
    // refused above.
    const auto wide = qx::pack::decodeImage(
        handpack::masked(16384, 1, handpack::png(16384, 1, juce::Colours::white), handpack::zlib(alphaBytes(16384))));
    EXPECT_EQ(wide.getWidth(), 16384);
    const auto tall = qx::pack::decodeImage(
        handpack::masked(1, 65536, handpack::png(1, 65536, juce::Colours::white), handpack::zlib(alphaBytes(65536))));
    EXPECT_EQ(tall.getHeight(), 65536);
}

TEST(DecodeImage, MaskedColourMayBeAJpeg)
{
    juce::Image flat(juce::Image::RGB, 16, 16, false);
    flat.clear(flat.getBounds(), juce::Colour(90, 90, 90));
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat().writeImageToStream(flat, jpeg);

    // The alpha of 128 lies above the grey of 90, so clamping leaves the colour alone.
    const auto image =
        qx::pack::decodeImage(handpack::masked(16, 16, handpack::bytesOf(jpeg), handpack::zlib(alphaBytes(256, 128))));
    ASSERT_TRUE(image.isValid());
    const auto p = pixel(image, 8, 8);
    EXPECT_EQ(p.getAlpha(), 128);
    // JPEG is lossy, so the colour may be off by a few steps, while the alpha comes from zlib and
    // must be exact.
    EXPECT_NEAR(p.getRed(), 90, 3);
}

// Image files whose compressed data is damaged (a pack corrupted on disk) must give null images, never stop the
// program inside the image libraries.
TEST(DecodeImage, DamagedImageFilesGiveNullImages)
{
    auto png = handpack::png(16, 16, juce::Colours::orange);
    auto damagedData = png;
    damagedData[damagedData.size() - 20] ^= 0x5a; // inside the IDAT stream: its check no longer matches

    juce::Image flat(juce::Image::RGB, 32, 32, false);
    flat.clear(flat.getBounds(), juce::Colour(90, 120, 90));
    juce::MemoryOutputStream jpegOut;
    juce::JPEGImageFormat().writeImageToStream(flat, jpegOut);
    const auto jpeg = handpack::bytesOf(jpegOut);
    auto truncatedJpeg = Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 3));
    auto damagedJpeg = jpeg;
    // Starts at 2 to keep the two-byte marker that opens a JPEG, so the data still reaches the
    // JPEG decoder.
    for (std::size_t i = 2; i < 40 && i < damagedJpeg.size(); ++i)
        damagedJpeg[i] ^= 0xff;

    // The PNG cut at 40 bytes keeps its signature and header (8 + 25 bytes) and loses its pixel
    // data, so the size is known but there is nothing to fill it with.
    const struct
    {
        const char* what;
        Bytes payload;
        bool mayRecover; // libjpeg fills in what a cut-short file lacks
    } cases[] = {
        {"png with a bad data check", damagedData, false},
        {"png cut short", Bytes(png.begin(), png.begin() + 40), false},
        {"masked image with a damaged png", handpack::masked(16, 16, damagedData, handpack::zlib(Bytes(256, 255))),
         false},
        {"jpeg cut short", truncatedJpeg, true},
        {"jpeg with damaged headers", damagedJpeg, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto image = qx::pack::decodeImage(c.payload);
        // Either outcome is accepted for these files. What counts is that the call returns, and
        // that an image, if there is one, has the width of the source.
        if (c.mayRecover && image.isValid())
        {
            EXPECT_EQ(image.getWidth(), 32);
        }
        else
        {
            EXPECT_FALSE(image.isValid());
        }
    }
}

// GIF is decoded here, not by JUCE's loader, with JUCE's result: the palette's colours, RGB unless a colour is
// transparent, interlaced rows in their places. Damaged data gives a null image, never a read past a table.
TEST(DecodeImage, GifFilesDecodeToTheirPaletteColoursOrNotAtAll)
{
    const auto red = juce::Colour(255, 0, 0), green = juce::Colour(0, 255, 0), blue = juce::Colour(0, 0, 255),
               white = juce::Colour(255, 255, 255), clear = juce::Colour(0x00000000);
    using handpack::gif;
    using handpack::gifCodes;
    using handpack::gifLiterals;

    // With four colours, codes 0 to 3 are pixels, 4 clears the table, 5 ends the data and 6 is the
    // first free entry. In the runs case, 0, 6 and 7 give one, two and three reds, and the table
    // then needs 4-bit codes. The refused code 7 comes when only 6 could be next. Interlacing
    // stores five rows in the order 0, 4, 2, 1, 3, so the second colour, green, lands in the last
    // row.
    const struct
    {
        const char* what;
        Bytes file;
        std::vector<juce::Colour> pixels; // row by row; none: refused
        bool alpha;
    } cases[] = {
        {"one code per pixel",
         gif(3, 2, gifLiterals({0, 1, 2, 3, 0, 1})),
         {red, green, blue, white, red, green},
         false},
        {"colour 1 transparent", gif(2, 2, gifLiterals({0, 1, 1, 3}), 1), {red, clear, clear, white}, true},
        {"interlaced rows", gif(1, 5, gifLiterals({0, 1, 2, 3, 0}), -1, 0x40), {red, white, blue, red, green}, false},
        // Codes that are not yet in the table when they arrive, and the code width growing from 3 to 4 bits.
        {"codes for runs",
         gif(6, 1, gifCodes({{4, 3}, {0, 3}, {6, 3}, {7, 3}, {5, 4}})),
         {red, red, red, red, red, red},
         false},
        {"codes for pairs",
         gif(6, 1, gifCodes({{4, 3}, {0, 3}, {1, 3}, {6, 3}, {6, 4}, {5, 4}})),
         {red, green, red, green, red, green},
         false},

        {"an LZW code size past the code table (found by the fuzzer)",
         gif(514, 324, gifLiterals({0}), -1, 0, 59),
         {},
         false},
        {"data that ends before the last pixel", gif(3, 2, gifLiterals({0, 1, 2, 3, 0})), {}, false},
        {"an end code before the last pixel", gif(2, 1, gifCodes({{4, 3}, {0, 3}, {5, 3}, {1, 3}})), {}, false},
        {"a code past the table", gif(3, 1, gifCodes({{4, 3}, {0, 3}, {7, 3}})), {}, false},
        {"a table code first", gif(2, 1, gifCodes({{4, 3}, {6, 3}, {0, 3}})), {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto image = qx::pack::decodeImage(c.file);
        // An empty pixel list marks a file that must be refused, so there is nothing further to
        // compare.
        if (c.pixels.empty())
        {
            EXPECT_FALSE(image.isValid());
            continue;
        }
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getFormat(), c.alpha ? juce::Image::ARGB : juce::Image::RGB);
        // Must hold before the loop, which turns each index into a column and a row by the image's
        // width.
        ASSERT_EQ(image.getWidth() * image.getHeight(), int(c.pixels.size()));
        for (int i = 0; i < int(c.pixels.size()); ++i)
            EXPECT_EQ(image.getPixelAt(i % image.getWidth(), i / image.getWidth()), c.pixels[std::size_t(i)])
                << "pixel " << i;
    }
}

// A damaged header may declare any size. One past the pack's limits, or other than its masked header's, is refused
// before anything is allocated for its pixels: a plug-in must not ask the host's process for gigabytes, nor hand
// JUCE's images sizes whose byte counts overflow.
TEST(DecodeImage, SizesPastTheLimitsOrUnlikeTheMaskedHeaderAreRefusedBeforeAllocating)
{
    const auto png = handpack::png(4, 2, juce::Colours::grey);
    const auto jpeg = handpack::jpeg(16, 16, juce::Colours::grey);
    const auto alpha = handpack::zlib(alphaBytes(8));

    // The area cases stay within both side limits and go one row over 33554432 pixels: 8192 x 4096
    // and 16384 x 2048 would meet it exactly. Both side limits at once would be 2^30 pixels, or 4
    // GiB at four bytes each, more than a 32-bit size can hold.
    const struct
    {
        const char* what;
        Bytes payload;
    } cases[] = {
        {"png of 60000 x 60000", handpack::withPngSize(png, 60000, 60000)},
        {"png wider than 16384", handpack::withPngSize(png, 16385, 64)},
        {"png taller than 65536", handpack::withPngSize(png, 16, 65537)},
        {"png of more than 32 Mi pixels", handpack::withPngSize(png, 8192, 4097)},
        {"jpeg of 65000 x 65000", handpack::withJpegSize(jpeg, 65000, 65000)},
        {"jpeg of more than 32 Mi pixels", handpack::withJpegSize(jpeg, 16384, 2049)},
        {"gif wider than 16384", handpack::gif(16385, 64, handpack::gifLiterals({0}))},
        {"gif of more than 32 Mi pixels", handpack::gif(8192, 4097, handpack::gifLiterals({0}))},
        {"masked 4 x 2 whose png says 4000 x 4000",
         handpack::masked(4, 2, handpack::withPngSize(png, 4000, 4000), alpha)},
        {"masked 4 x 2 whose jpeg says 4000 x 4000",
         handpack::masked(4, 2, handpack::withJpegSize(jpeg, 4000, 4000), alpha)},
        {"masked at both side limits at once",
         handpack::masked(16384, 65536, handpack::withPngSize(png, 16384, 65536), alpha)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Created after the payloads are built, so that their own memory does not count towards
        // the decode.
        handpack::LargestAllocation largest;
        EXPECT_FALSE(qx::pack::decodeImage(c.payload).isValid());
        // Every size declared above has more than 1048576 pixels, so even a buffer of one byte per
        // pixel would break this limit of 1 MiB. The narrowest case is 16 x 65537, with 1048592.
        EXPECT_LT(largest.bytes(), std::size_t(1) << 20);
    }
}
