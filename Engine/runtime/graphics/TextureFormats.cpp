/*
 * Works out a device texture's format and size from fixed tables and the device's capability bits.
 * An image's format code is first mapped to a device format; when the adapter refuses that one,
 * the caller walks the fallback list and takes the first accepted entry. Size fitting is separate
 * and keeps no state: it rounds, squares and clamps, in that order.
 */
#include "Engine/runtime/graphics/TextureFormats.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/resources/Image.h"

#include <cmath>

namespace {

constexpr D3DFORMAT kWithAlpha[] = {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_DXT5,
                                    D3DFMT_DXT3,     D3DFMT_A1R5G5B5, D3DFMT_A8R3G3B2};

// The formats with alpha close the list, so an opaque image still gets a texture on an adapter
// that takes nothing else.
constexpr D3DFORMAT kWithoutAlpha[] = {D3DFMT_R8G8B8,   D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,
                                       D3DFMT_DXT1,     D3DFMT_X4R4G4B4, D3DFMT_R3G3B2,   D3DFMT_A8R8G8B8,
                                       D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2};

bool IsPowerOfTwo(int side)
{
    return side > 0 && (side & (side - 1)) == 0;
}

int RoundToPowerOfTwo(int side, bool nearest)
{
    if (side < 1 || IsPowerOfTwo(side))
        return side;
    // A side of 300 has a log2 of about 8.23: the nearest power is 256, the next larger one 512.
    const double exponent = std::log2(static_cast<double>(side));
    // lround rounds halves away from zero; 2^30 is the largest side an int holds.
    const long k = nearest ? std::lround(exponent) : static_cast<long>(std::ceil(exponent));
    return 1 << (k > 30 ? 30 : k);
}

} // namespace

D3DFORMAT DeviceFormatOf(int pixelFormat)
{
    switch (pixelFormat) {
    case PixelFormatA8R8G8B8: return D3DFMT_A8R8G8B8;
    case PixelFormatX8R8G8B8: return D3DFMT_X8R8G8B8;
    case PixelFormatR8G8B8: return D3DFMT_R8G8B8;
    case PixelFormatR5G6B5: return D3DFMT_R5G6B5;
    case PixelFormatX1R5G5B5: return D3DFMT_X1R5G5B5;
    case PixelFormatA1R5G5B5: return D3DFMT_A1R5G5B5;
    case PixelFormatA4R4G4B4: return D3DFMT_A4R4G4B4;
    case PixelFormatX4R4G4B4: return D3DFMT_X4R4G4B4;
    case PixelFormatDxt1: return D3DFMT_DXT1;
    case PixelFormatDxt2: return D3DFMT_DXT2;
    case PixelFormatDxt3: return D3DFMT_DXT3;
    case PixelFormatDxt4: return D3DFMT_DXT4;
    case PixelFormatDxt5: return D3DFMT_DXT5;
    default: return D3DFMT_UNKNOWN;
    }
}

std::span<const D3DFORMAT> FallbackFormats(D3DFORMAT wanted)
{
    switch (wanted) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return kWithAlpha;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_DXT1: return kWithoutAlpha;
    default: return {};
    }
}

TextureSize FitTextureSize(const D3DCAPS8& caps, int width, int height, bool mipMaps)
{
    TextureSize size{width, height};
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
        size.width = RoundToPowerOfTwo(size.width, mipMaps);
        size.height = RoundToPowerOfTwo(size.height, mipMaps);
    }
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY)
        size.width = size.height = Max(size.width, size.height);
    // Clamping comes last because rounding and squaring can both enlarge a side. With both flags
    // set, no mip-maps and limits of 256, 300 x 100 becomes 512 x 128, then 512 x 512, then 256 x
    // 256, which is narrower than the image.
    size.width = Min(size.width, static_cast<int>(caps.MaxTextureWidth));
    size.height = Min(size.height, static_cast<int>(caps.MaxTextureHeight));
    return size;
}
