#pragma once
// What the texture cache decides before it makes a device texture: the device format of an
// image's pixel format, the formats tried instead when the adapter refuses it, and the texture's
// size on hardware that wants powers of two or squares.

#include "Platform/graphics/D3D8.h"

#include <span>

// The device format of a pixel-format code; D3DFMT_UNKNOWN for codes without one (0, 14).
D3DFORMAT DeviceFormatOf(int pixelFormat);

// The formats to try, in order, when the adapter does not take `wanted` for textures: one list
// for formats with alpha, one for those without; empty for any other format.
std::span<const D3DFORMAT> FallbackFormats(D3DFORMAT wanted);

struct TextureSize {
    int width;
    int height;
};

// The texture that holds an image of that size on a device with those capabilities. With
// mip-maps a side that is not a power of two goes to the nearest one (in log2), without them to
// the next larger one, so that the image fits.
TextureSize FitTextureSize(const D3DCAPS8& caps, int width, int height, bool mipMaps);
