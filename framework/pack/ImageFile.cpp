#include "pack/ImageFile.h"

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
    if (info.output_width != declared.width || info.output_height != declared.height ||
        info.output_components != 3 || !allocate(*out))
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

    juce::MemoryInputStream stream(data, size, false);
    juce::GIFImageFormat gif;
    if (!gif.canUnderstand(stream))
        return {};
    stream.setPosition(0);
    auto image = gif.decodeImage(stream);
    if (image.isValid() && ImageSize{std::uint32_t(image.getWidth()), std::uint32_t(image.getHeight())} != *declared)
        return {};
    return image;
}
} // namespace qx::pack
