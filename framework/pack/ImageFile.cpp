#include "pack/ImageFile.h"

#include "pack/GifFile.h"
#include "pack/ImageHeader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace qx::pack
{
namespace
{
/** Decoded pixels before they become a juce::Image. */
struct Pixels
{
    int width = 0, height = 0, channels = 0; // 3 (RGB) or 4 (RGBA, straight alpha)
    std::vector<std::uint8_t> bytes;
};

bool isPng(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

bool isJpeg(const std::uint8_t* data, std::size_t size)
{
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8;
}

bool isGif(const std::uint8_t* data, std::size_t size)
{
    return size >= 3 && std::memcmp(data, "GIF", 3) == 0;
}

bool allocate(Pixels& p)
{
    try
    {
        p.bytes.assign(std::size_t(p.width) * std::size_t(p.height) * std::size_t(p.channels), 0);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

/** `declared` is the size the file's header gave, already within the limits; the library must read the same. */
bool decodePng(const std::uint8_t* data, std::size_t size, ImageSize declared, Pixels& out)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0)
        return false;

    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    out.width = int(declared.width);
    out.height = int(declared.height);
    out.channels = alpha ? 4 : 3;
    if (image.width != declared.width || image.height != declared.height || !allocate(out))
    {
        png_image_free(&image);
        return false;
    }
    // finish_read frees the image's resources whether it succeeds or not.
    return png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr) != 0;
}

struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFatal(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}
void jpegSilent(j_common_ptr) {}

/** Only plain C data lives in this frame across setjmp; `out` belongs to the caller. `declared` as for PNG: it is
    compared before jpeg_start_decompress, which allocates whole-image buffers for progressive files. */
bool decodeJpeg(const std::uint8_t* data, std::size_t size, ImageSize declared, Pixels* out)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFatal;
    errors.manager.output_message = jpegSilent;

    if (setjmp(errors.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }

    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width != declared.width ||
        info.image_height != declared.height)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);

    out->width = int(declared.width);
    out->height = int(declared.height);
    out->channels = 3;
    if (info.output_width != declared.width || info.output_height != declared.height || info.output_components != 3 ||
        !allocate(*out))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = out->bytes.data() + std::size_t(info.output_scanline) * std::size_t(out->width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

/** Image row of the `stored`th row of an interlaced GIF: rows 0, 8, 16... come first, then 4, 12..., then
    2, 6..., then the odd ones. */
int interlacedRow(int stored, int height)
{
    const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& pass : passes)
    {
        const auto rows = (height - pass[0] + pass[1] - 1) / pass[1];
        if (stored < rows)
            return pass[0] + stored * pass[1];
        stored -= rows;
    }
    return stored;
}

/** `declared` as for PNG. A GIF with a transparent colour becomes RGBA with that colour fully transparent, any
    other RGB, as from JUCE's loader; one whose data holds fewer pixels than its size is refused. */
bool decodeGif(const std::uint8_t* data, std::size_t size, ImageSize declared, Pixels& out)
{
    const auto layout = readGifLayout(data, size);
    if (!layout || layout->size != declared)
        return false;

    out.width = int(declared.width);
    out.height = int(declared.height);
    out.channels = layout->transparent >= 0 ? 4 : 3;
    const auto count = std::size_t(out.width) * std::size_t(out.height);
    std::vector<std::uint8_t> indices;
    try
    {
        indices.resize(count);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (!readGifIndices(data, size, *layout, indices.data(), count) || !allocate(out))
        return false;

    const auto* index = indices.data();
    for (int stored = 0; stored < out.height; ++stored)
    {
        const auto y = layout->interlaced ? interlacedRow(stored, out.height) : stored;
        auto* dest = out.bytes.data() + std::size_t(y) * std::size_t(out.width) * std::size_t(out.channels);
        for (int x = 0; x < out.width; ++x, ++index, dest += out.channels)
        {
            const auto clear = int(*index) == layout->transparent;
            for (int c = 0; c < 3; ++c)
                dest[c] = clear ? 0 : layout->palette[*index][c];
            if (out.channels == 4)
                dest[3] = clear ? 0 : 255;
        }
    }
    return true;
}

juce::Image toImage(const Pixels& p)
{
    const bool alpha = p.channels == 4;
    juce::Image image(alpha ? juce::Image::ARGB : juce::Image::RGB, p.width, p.height, false,
                      juce::SoftwareImageType());
    const juce::Image::BitmapData dest(image, juce::Image::BitmapData::writeOnly);
    const auto* src = p.bytes.data();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x, src += p.channels)
        {
            if (alpha)
            {
                auto* d = reinterpret_cast<juce::PixelARGB*>(dest.getPixelPointer(x, y));
                d->setARGB(src[3], src[0], src[1], src[2]);
                d->premultiply();
            }
            else
            {
                reinterpret_cast<juce::PixelRGB*>(dest.getPixelPointer(x, y))->setARGB(255, src[0], src[1], src[2]);
            }
        }
    return image;
}
} // namespace

juce::Image loadImageFile(const std::uint8_t* data, std::size_t size)
{
    // Nothing is allocated for pixels before the header's size has passed the limits: a damaged header could
    // otherwise ask for gigabytes, or for more bytes than JUCE's image arithmetic can count.
    const auto declared = declaredImageSize(data, size);
    if (!declared || !withinImageLimits(*declared))
        return {};

    Pixels pixels;
    if (isPng(data, size))
        return decodePng(data, size, *declared, pixels) ? toImage(pixels) : juce::Image();
    if (isJpeg(data, size))
        return decodeJpeg(data, size, *declared, &pixels) ? toImage(pixels) : juce::Image();
    if (isGif(data, size))
        return decodeGif(data, size, *declared, pixels) ? toImage(pixels) : juce::Image();
    return {};
}
} // namespace qx::pack
