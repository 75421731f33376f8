#pragma once
// A plain block of decoded pixels: what the decoders produce, what a Bitmap takes over or hands
// out and what the texture cache uploads. Rows run from top to bottom without padding, each
// GetRowPitch(pixelFormat, width) bytes; block formats store one row of 4 x 4 blocks per pitch.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/BytesPerPixel.h"

#include <cstdint>

// Pixel-format codes, bytes in memory order.
enum PixelFormatCode : int32_t {
    PixelFormatNone = 0,
    PixelFormatA8R8G8B8 = 1,  // B, G, R, A
    PixelFormatX8R8G8B8 = 2,  // B, G, R, unused
    PixelFormatR8G8B8 = 3,    // B, G, R
    PixelFormatR5G6B5 = 4,
    PixelFormatX1R5G5B5 = 5,
    PixelFormatA1R5G5B5 = 6,
    PixelFormatA4R4G4B4 = 7,
    PixelFormatX4R4G4B4 = 8,
    PixelFormatDxt1 = 9,
    PixelFormatDxt2 = 10,
    PixelFormatDxt3 = 11,
    PixelFormatDxt4 = 12,
    PixelFormatDxt5 = 13,
    PixelFormatL8 = 14,
};

class Image {
public:
    int32_t width = 0;
    int32_t height = 0;
    int32_t pixelFormat = PixelFormatNone;
    Array<uint8_t> pixels;
};

// Bytes of one row, or of one row of blocks for DXT1 to DXT5 (divisions truncate); 0 for
// unknown codes.
int GetRowPitch(int pixelFormat, int width);
// Bytes of a whole image of that size, computed without overflow: GetRowPitch x height, a
// quarter of that for the block formats. 0 for unknown codes and sizes below 1; INT64_MAX when
// the size does not fit 64 bits.
int64_t GetImageBytes(int pixelFormat, int width, int height);
bool IsBlockFormat(int pixelFormat);

// Fills out with the placeholder for images that cannot be loaded: 128 x 128 of format 1 in
// 16 x 16 squares, opaque white at the top-left, transparent black beside it.
void MakeCheckerboardImage(Image& out);
