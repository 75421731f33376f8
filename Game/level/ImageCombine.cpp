/*
 * Builds a 32-bit picture from one image's colour and another's alpha. The image overload checks
 * sizes, formats and buffer lengths, then copies pixel by pixel. The bitmap overload takes the
 * pixels of two bitmaps, passes them to the image overload and wraps the result in a new bitmap.
 */
#include "Game/level/ImageCombine.h"

#include "Engine/foundation/Log.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"

#include <cstdint>
#include <utility>

namespace {

// Bytes per pixel of the formats a channel can be read from directly; 0 for any other.
int ChannelBytes(int pixelFormat)
{
    switch (pixelFormat) {
    case PixelFormatA8R8G8B8:
    case PixelFormatX8R8G8B8:
        return 4;
    case PixelFormatR8G8B8:
        return 3;
    case PixelFormatL8:
        return 1;
    default:
        return 0;
    }
}

// The 64-bit product keeps large sizes from overflowing int: a 24-bit image of 100 x 50 needs
// 15000 bytes. An unknown format would need 0 bytes and pass, so the caller tests ChannelBytes
// first.
bool HoldsWholeImage(const Image& image)
{
    return image.pixels.GetCount() >= int64_t(ChannelBytes(image.pixelFormat)) * image.width * image.height;
}

}  // namespace

bool CombineImageWithAlpha(const Image& colour, const Image& alpha, Image& out)
{
    if (colour.width != alpha.width || colour.height != alpha.height || colour.width < 0 || colour.height < 0)
        return false;
    const int colourBytes = ChannelBytes(colour.pixelFormat);
    const int alphaBytes = ChannelBytes(alpha.pixelFormat);
    if (!colourBytes || !alphaBytes || !HoldsWholeImage(colour) || !HoldsWholeImage(alpha))
        return false;

    const int64_t pixelCount = int64_t(colour.width) * colour.height;
    // The byte count below is an int. 23170 x 23170 pixels need 2147395600 bytes and fit; one more
    // pixel each way needs 2147580964 and is refused.
    if (pixelCount * 4 > INT32_MAX)
        return false;
    const int count = static_cast<int>(pixelCount);
    Image result;
    result.width = colour.width;
    result.height = colour.height;
    result.pixelFormat = PixelFormatA8R8G8B8;
    result.pixels.SetCount(count * 4);
    const uint8_t* c = colour.pixels.GetData();
    const uint8_t* a = alpha.pixels.GetData();
    uint8_t* o = result.pixels.GetData();
    // Grey has one byte for all three channels; the other formats store blue, green, red first.
    const int green = colourBytes == 1 ? 0 : 1;
    const int red = colourBytes == 1 ? 0 : 2;
    for (int i = 0; i < count; ++i, c += colourBytes, a += alphaBytes, o += 4) {
        o[0] = c[0];
        o[1] = c[green];
        o[2] = c[red];
        o[3] = a[0];
    }
    // Handed over only when complete, so a failure leaves out as it was, and out may even be one
    // of the two sources.
    out = std::move(result);
    return true;
}

Bitmap* CombineImageWithAlpha(Bitmap* colour, Bitmap* alpha)
{
    if (!colour || !alpha)
        return nullptr;
    Image colourImage;
    Image alphaImage;
    colour->TakeImage(colourImage);
    alpha->TakeImage(alphaImage);
    Image combined;
    if (!CombineImageWithAlpha(colourImage, alphaImage, combined)) {
        Log("error: '%s': Cannot take its alpha from '%s' (%i x %i, format %i, and %i x %i, format %i).\n",
            colour->GetName().CStr(), alpha->GetName().CStr(), colourImage.width, colourImage.height,
            colourImage.pixelFormat, alphaImage.width, alphaImage.height, alphaImage.pixelFormat);
        return nullptr;
    }
    auto* bitmap = new Bitmap(combined, false);
    bitmap->SetReloadable(false);
    bitmap->SetName(colour->GetName());
    return bitmap;
}
