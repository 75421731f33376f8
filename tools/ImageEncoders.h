#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/Raster.h"

// The file variants the engine's decoders take; the generator spreads its
// pictures over all of them.
enum class ImageFormat
{
    PngRgba,       // 8-bit RGB with alpha
    PngRgb,        // 8-bit RGB
    PngGray,       // 8-bit greyscale (red channel)
    PngGrayAlpha,  // 8-bit greyscale with alpha
    PngPalette,    // palette, no transparency
    PngRgba16,     // 16 bits per channel, with alpha
    Jpeg,          // colour JPEG (".jpg")
    JpegLong,      // colour JPEG under the long extension (".jpeg")
    JpegGray,      // greyscale JPEG
    TgaBgr24,      // uncompressed true colour
    TgaBgra32,     // uncompressed true colour with alpha
    TgaColorMapped,// colour-mapped, 8-bit indices into a 24-bit map
    DdsRgb24,
    DdsArgb32,
    DdsXrgb32,
    DdsDxt1,
    DdsDxt3,
    DdsDxt5,
};

// File extension (without the dot) of a format.
std::string_view ExtensionOf(ImageFormat format);
bool FormatHasAlpha(ImageFormat format);
// Block formats need sides that are multiples of 4.
bool FormatIsBlockCompressed(ImageFormat format);

std::vector<uint8_t> EncodeImage(const Raster& image, ImageFormat format);

std::vector<uint8_t> EncodePng(const Raster& image, ImageFormat format);
std::vector<uint8_t> EncodeJpeg(const Raster& image, bool gray, int quality);
std::vector<uint8_t> EncodeTga(const Raster& image, ImageFormat format);
std::vector<uint8_t> EncodeDds(const Raster& image, ImageFormat format);
// A greyscale PNG of 16 bits per sample, samples as given (row-major).
std::vector<uint8_t> EncodeGray16Png(int width, int height, const std::vector<uint16_t>& samples);

// DXT1, DXT3 or DXT5 blocks of a picture whose sides are multiples of 4.
std::vector<uint8_t> EncodeDxtBlocks(const Raster& image, int kind);
