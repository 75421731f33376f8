#pragma once
// Layout of the surface formats and conversion between them and 32-bit ARGB
// (0xAARRGGBB, which is B, G, R, A in memory).

#include "Platform/graphics/D3D8.h"

#include <cstdint>

namespace plat::gfx {

struct FormatLayout {
    bool known = false;
    bool block = false;     // DXT: 4 x 4 pixel blocks
    UINT bytesPerPixel = 0; // 0 for block formats
    UINT blockBytes = 0;
    bool alpha = false;
};

FormatLayout LayoutOf(D3DFORMAT format);
bool IsTextureFormat(D3DFORMAT format);
bool IsDisplayFormat(D3DFORMAT format);

UINT RowPitch(D3DFORMAT format, UINT width);  // bytes of a pixel row, or of a row of blocks
UINT RowCount(D3DFORMAT format, UINT height); // pixel rows, or rows of blocks
UINT SurfaceBytes(D3DFORMAT format, UINT width, UINT height);

struct PixelRect {
    int x, y, width, height;
};

// `r` is not empty and lies within a width x height surface.
bool RectInside(const RECT& r, UINT width, UINT height);
// For block formats, the rectangle's top-left corner is on the 4 x 4 block grid.
bool OnBlockGrid(D3DFORMAT format, const RECT& r);

// Reads `rect` of an image stored in `format` (rows `pitch` bytes apart) as ARGB,
// rect.width pixels per output row. `straight` undoes the premultiplication of DXT2
// and DXT4; sampling wants the stored values.
void ReadPixels(D3DFORMAT format, const uint8_t* bits, UINT pitch, const PixelRect& rect, uint32_t* out,
                bool straight);

// Writes ARGB pixels into `rect`. Block formats re-encode every block the rectangle
// touches, keeping the pixels of those blocks outside it; `surfaceWidth` and
// `surfaceHeight` bound the blocks that are read back.
void WritePixels(D3DFORMAT format, uint8_t* bits, UINT pitch, UINT surfaceWidth, UINT surfaceHeight,
                 const PixelRect& rect, const uint32_t* in);

// Writes one ARGB colour over `rect`: the bytes WritePixels writes for pixels all of that
// colour, with each pixel (or each whole block) encoded once.
void FillPixels(D3DFORMAT format, uint8_t* bits, UINT pitch, UINT surfaceWidth, UINT surfaceHeight,
                const PixelRect& rect, uint32_t argb);

} // namespace plat::gfx
