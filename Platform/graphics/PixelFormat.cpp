/*
 * Converts rectangles of stored surface bytes to and from 32-bit ARGB and works out how much room
 * those bytes take. LayoutOf sorts a format into packed or block, and that choice steers the
 * readers and writers: packed pixels go one at a time through a Packing of widths and shifts, DXT
 * data goes a 4 x 4 block at a time through the block coder. No state is kept between calls. The
 * packed paths do not clip, so their rectangles have to lie inside the surface.
 */
#include "Platform/graphics/PixelFormat.h"

#include "Platform/graphics/Dxt.h"

#include <algorithm>
#include <cstring>

namespace plat::gfx {
namespace {

// Scales a channel to 0..255, rounding to nearest: the 5-bit value 16 gives (16 * 255 + 15) / 31 =
// 132, and the largest value gives exactly 255. `bits` must not be 0, which would divide by zero.
uint32_t Expand(uint32_t v, int bits)
{
    const uint32_t max = (1u << bits) - 1;
    return (v * 255 + max / 2) / max;
}

// Inverse of Expand, also rounding to nearest: 132 in 5 bits gives (132 * 31 + 127) / 255 = 16, so
// a decoded channel encodes back to the value it came from.
uint32_t Quantize(uint32_t c, int bits)
{
    const uint32_t max = (1u << bits) - 1;
    return (c * max + 127) / 255;
}

uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Assembles the bytes lowest first, so the result is the same on any host and `p` needs no
// alignment. `bytes` is at most 4.
uint32_t Load(const uint8_t* p, UINT bytes)
{
    uint32_t v = 0;
    for (UINT i = 0; i < bytes; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

void Store(uint8_t* p, UINT bytes, uint32_t v)
{
    for (UINT i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Channel layout of a packed format: bit widths and shifts of a, r, g, b. An alpha
// width of 0 means no alpha: reads are opaque, and any bits from aShift up are unused.
struct Packing {
    int aBits, rBits, gBits, bBits;
    int aShift, rShift, gShift, bShift;
};

// Returns false for block and unknown formats and leaves `*p` as it was.
bool PackingOf(D3DFORMAT format, Packing* p)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: *p = {8, 8, 8, 8, 24, 16, 8, 0}; return true;
    case D3DFMT_X8R8G8B8: *p = {0, 8, 8, 8, 24, 16, 8, 0}; return true;
    case D3DFMT_R8G8B8: *p = {0, 8, 8, 8, 24, 16, 8, 0}; return true;
    case D3DFMT_R5G6B5: *p = {0, 5, 6, 5, 16, 11, 5, 0}; return true;
    case D3DFMT_X1R5G5B5: *p = {0, 5, 5, 5, 15, 10, 5, 0}; return true;
    case D3DFMT_A1R5G5B5: *p = {1, 5, 5, 5, 15, 10, 5, 0}; return true;
    case D3DFMT_A4R4G4B4: *p = {4, 4, 4, 4, 12, 8, 4, 0}; return true;
    case D3DFMT_X4R4G4B4: *p = {0, 4, 4, 4, 12, 8, 4, 0}; return true;
    case D3DFMT_R3G3B2: *p = {0, 3, 3, 2, 8, 5, 2, 0}; return true;
    case D3DFMT_A8R3G3B2: *p = {8, 3, 3, 2, 8, 5, 2, 0}; return true;
    default: return false;
    }
}

uint32_t Field(uint32_t v, int shift, int bits) { return (v >> shift) & ((1u << bits) - 1); }

uint32_t DecodePacked(const Packing& p, uint32_t v)
{
    // The width test also keeps Expand from being called with 0 bits.
    const uint32_t a = p.aBits ? Expand(Field(v, p.aShift, p.aBits), p.aBits) : 255;
    return Pack(a, Expand(Field(v, p.rShift, p.rBits), p.rBits), Expand(Field(v, p.gShift, p.gBits), p.gBits),
                Expand(Field(v, p.bShift, p.bBits), p.bBits));
}

uint32_t EncodePacked(const Packing& p, UINT bytes, uint32_t argb)
{
    uint32_t v = Quantize((argb >> 16) & 255, p.rBits) << p.rShift | Quantize((argb >> 8) & 255, p.gBits) << p.gShift |
                 Quantize(argb & 255, p.bBits) << p.bShift;
    // Shows whether bits remain above the colour channels. X1R5G5B5 has 16 bits and an aShift of
    // 15, so 0x8000 is set; R8G8B8 has 24 bits and an aShift of 24, so nothing is added. The
    // 32-bit case below is separate because shifting a 32-bit value by 32 is undefined.
    const int totalBits = static_cast<int>(bytes) * 8;
    if (p.aBits)
        v |= Quantize(argb >> 24, p.aBits) << p.aShift;
    else if (p.aShift < totalBits) // unused bits are written as ones
        v |= (((totalBits >= 32 ? 0xFFFFFFFFu : (1u << totalBits) - 1)) >> p.aShift) << p.aShift;
    return v;
}

uint8_t* BlockAt(uint8_t* bits, UINT pitch, UINT blockBytes, int bx, int by)
{
    return bits + static_cast<size_t>(by) * pitch + static_cast<size_t>(bx) * blockBytes;
}

void ReadBlocks(D3DFORMAT format, const uint8_t* bits, UINT pitch, UINT blockBytes, const PixelRect& r,
                uint32_t* out, bool straight)
{
    uint32_t block[16];
    // Visits each block the rectangle touches: x = 2 with width 4 covers columns 2 to 5, so blocks
    // 0 and 1 are decoded and their pixels outside the rectangle are dropped.
    for (int by = r.y / 4; by * 4 < r.y + r.height; ++by)
        for (int bx = r.x / 4; bx * 4 < r.x + r.width; ++bx) {
            DecodeDxtBlock(format, BlockAt(const_cast<uint8_t*>(bits), pitch, blockBytes, bx, by), block, straight);
            for (int py = 0; py < 4; ++py)
                for (int px = 0; px < 4; ++px) {
                    const int x = bx * 4 + px - r.x, y = by * 4 + py - r.y;
                    if (x >= 0 && y >= 0 && x < r.width && y < r.height)
                        out[static_cast<size_t>(y) * r.width + x] = block[py * 4 + px];
                }
        }
}

// `in` holds the rectangle's pixels, or is null when every one of them is `fill`.
void WriteBlocks(D3DFORMAT format, uint8_t* bits, UINT pitch, UINT blockBytes, UINT surfaceWidth,
                 UINT surfaceHeight, const PixelRect& r, const uint32_t* in, uint32_t fill = 0)
{
    uint32_t block[16];
    // Sized for the largest block, 16 bytes. It is kept apart from `block`, which partly covered
    // blocks reuse as scratch space between whole ones.
    uint8_t filledBlock[16];
    bool filledBlockReady = false;
    // Rounded up, so a surface 6 pixels wide has 2 blocks per row. The loops stop there even when
    // the rectangle reaches further.
    const int blocksX = static_cast<int>((surfaceWidth + 3) / 4), blocksY = static_cast<int>((surfaceHeight + 3) / 4);
    for (int by = r.y / 4; by * 4 < r.y + r.height && by < blocksY; ++by)
        for (int bx = r.x / 4; bx * 4 < r.x + r.width && bx < blocksX; ++bx) {
            uint8_t* target = BlockAt(bits, pitch, blockBytes, bx, by);
            // A block is whole only when the rectangle covers all 16 of its pixels. On a
            // 6-pixel-wide surface a full-width rectangle ends at 6, so block 1 (pixels 4 to 7)
            // counts as partial.
            const bool whole = bx * 4 >= r.x && by * 4 >= r.y && bx * 4 + 4 <= r.x + r.width &&
                               by * 4 + 4 <= r.y + r.height;
            if (whole && !in) {
                if (!filledBlockReady) {
                    std::fill(block, block + 16, fill);
                    EncodeDxtBlock(format, block, filledBlock);
                    filledBlockReady = true;
                }
                std::memcpy(target, filledBlock, blockBytes);
                continue;
            }
            // The pixels outside the rectangle have to be loaded first, because the encoder
            // rewrites the entire block and would otherwise store leftovers from `block`. A whole
            // block has every entry replaced below and skips this.
            if (!whole)
                DecodeDxtBlock(format, target, block, true);
            for (int py = 0; py < 4; ++py)
                for (int px = 0; px < 4; ++px) {
                    const int x = bx * 4 + px - r.x, y = by * 4 + py - r.y;
                    if (x >= 0 && y >= 0 && x < r.width && y < r.height)
                        block[py * 4 + px] = in ? in[static_cast<size_t>(y) * r.width + x] : fill;
                }
            EncodeDxtBlock(format, block, target);
        }
}

} // namespace

// An unknown format gets the default layout with zero sizes, so its pitch and surface size come
// out as 0.
FormatLayout LayoutOf(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: return {true, false, 4, 0, true};
    case D3DFMT_X8R8G8B8: return {true, false, 4, 0, false};
    case D3DFMT_R8G8B8: return {true, false, 3, 0, false};
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_X4R4G4B4: return {true, false, 2, 0, false};
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2: return {true, false, 2, 0, true};
    case D3DFMT_R3G3B2: return {true, false, 1, 0, false};
    case D3DFMT_DXT1: return {true, true, 0, 8, false};
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return {true, true, 0, 16, true};
    default: return {};
    }
}

bool IsTextureFormat(D3DFORMAT format) { return LayoutOf(format).known; }

bool IsDisplayFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_R8G8B8: return true;
    default: return false;
    }
}

// Rows are packed tightly with no alignment padding: 5 pixels of R8G8B8 take 15 bytes. Block rows
// round up, so 5 pixels of DXT1 take 2 blocks, 16 bytes.
UINT RowPitch(D3DFORMAT format, UINT width)
{
    const FormatLayout l = LayoutOf(format);
    return l.block ? (width + 3) / 4 * l.blockBytes : width * l.bytesPerPixel;
}

UINT RowCount(D3DFORMAT format, UINT height) { return LayoutOf(format).block ? (height + 3) / 4 : height; }

// A 5 x 5 DXT1 surface takes 2 rows of 16 bytes, 32 in all; even a 1 x 1 level occupies a full
// block.
UINT SurfaceBytes(D3DFORMAT format, UINT width, UINT height) { return RowPitch(format, width) * RowCount(format, height); }

// Right and bottom are exclusive, so they may equal the width and height.
bool RectInside(const RECT& r, UINT width, UINT height)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= static_cast<LONG>(width) &&
           r.bottom <= static_cast<LONG>(height);
}

bool OnBlockGrid(D3DFORMAT format, const RECT& r)
{
    return !LayoutOf(format).block || (r.left % 4 == 0 && r.top % 4 == 0);
}

void ReadPixels(D3DFORMAT format, const uint8_t* bits, UINT pitch, const PixelRect& r, uint32_t* out, bool straight)
{
    const FormatLayout l = LayoutOf(format);
    if (l.block) {
        ReadBlocks(format, bits, pitch, l.blockBytes, r, out, straight);
        return;
    }
    Packing p{};
    // A format without a Packing still fills the output, with zeros, so the caller never reads
    // unset pixels. `straight` has no effect on packed formats.
    const bool packed = PackingOf(format, &p);
    for (int y = 0; y < r.height; ++y) {
        const uint8_t* row = bits + static_cast<size_t>(r.y + y) * pitch + static_cast<size_t>(r.x) * l.bytesPerPixel;
        uint32_t* o = out + static_cast<size_t>(y) * r.width;
        for (int x = 0; x < r.width; ++x)
            o[x] = packed ? DecodePacked(p, Load(row + x * l.bytesPerPixel, l.bytesPerPixel)) : 0;
    }
}

void WritePixels(D3DFORMAT format, uint8_t* bits, UINT pitch, UINT surfaceWidth, UINT surfaceHeight,
                 const PixelRect& r, const uint32_t* in)
{
    const FormatLayout l = LayoutOf(format);
    if (l.block) {
        WriteBlocks(format, bits, pitch, l.blockBytes, surfaceWidth, surfaceHeight, r, in);
        return;
    }
    Packing p{};
    // An unknown format leaves the destination untouched.
    if (!PackingOf(format, &p))
        return;
    for (int y = 0; y < r.height; ++y) {
        uint8_t* row = bits + static_cast<size_t>(r.y + y) * pitch + static_cast<size_t>(r.x) * l.bytesPerPixel;
        const uint32_t* i = in + static_cast<size_t>(y) * r.width;
        for (int x = 0; x < r.width; ++x)
            Store(row + x * l.bytesPerPixel, l.bytesPerPixel, EncodePacked(p, l.bytesPerPixel, i[x]));
    }
}

void FillPixels(D3DFORMAT format, uint8_t* bits, UINT pitch, UINT surfaceWidth, UINT surfaceHeight,
                const PixelRect& r, uint32_t argb)
{
    const FormatLayout l = LayoutOf(format);
    if (l.block) {
        WriteBlocks(format, bits, pitch, l.blockBytes, surfaceWidth, surfaceHeight, r, nullptr, argb);
        return;
    }
    Packing p{};
    // Empty rectangles must stop here because the first pixel is stored unconditionally below.
    if (!PackingOf(format, &p) || r.width <= 0 || r.height <= 0)
        return;
    const size_t pixelBytes = l.bytesPerPixel, rowBytes = static_cast<size_t>(r.width) * pixelBytes;
    uint8_t* first = bits + static_cast<size_t>(r.y) * pitch + static_cast<size_t>(r.x) * pixelBytes;
    // This pixel seeds the copies below. For 5 pixels of 4 bytes they append 4, 8 and then 4
    // bytes; no copy is longer than what is already written, so source and destination do not
    // overlap.
    Store(first, l.bytesPerPixel, EncodePacked(p, l.bytesPerPixel, argb));
    // The first row by doubling what is already written, then the other rows from it.
    for (size_t done = pixelBytes; done < rowBytes; done *= 2)
        std::memcpy(first + done, first, std::min(done, rowBytes - done));
    // Only rowBytes are copied per row, which leaves the bytes between the rectangle and the next
    // row alone.
    for (int y = 1; y < r.height; ++y)
        std::memcpy(first + static_cast<size_t>(y) * pitch, first, rowBytes);
}

} // namespace plat::gfx
