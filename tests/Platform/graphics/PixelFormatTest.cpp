// Surface layouts and conversion of single pixels between the formats and ARGB.

#include "Platform/graphics/PixelFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat::gfx {
namespace {

// For the block-compressed formats, pitch is the bytes of one row of 4 x 4 blocks, not of one row
// of pixels.
struct LayoutCase {
    D3DFORMAT format;
    UINT width, height;
    UINT pitch, bytes;
};

TEST(PixelFormatTest, PitchAndSizeFollowTheLayout)
{
    // R8G8B8 at width 10 gives 30, so rows are not rounded up to four bytes. DXT1 at 10 x 6 takes
    // 3 x 2 blocks of 8 bytes, hence 24 and 48; DXT3 at 2 x 2 still takes one whole 16-byte block.
    const LayoutCase cases[] = {
        {D3DFMT_A8R8G8B8, 10, 3, 40, 120}, {D3DFMT_R8G8B8, 10, 3, 30, 90},  {D3DFMT_R5G6B5, 10, 3, 20, 60},
        {D3DFMT_R3G3B2, 10, 3, 10, 30},    {D3DFMT_A8R3G3B2, 10, 3, 20, 60}, {D3DFMT_DXT1, 10, 6, 24, 48},
        {D3DFMT_DXT5, 64, 64, 256, 4096},  {D3DFMT_DXT3, 2, 2, 16, 16},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(RowPitch(c.format, c.width), c.pitch) << c.format;
        EXPECT_EQ(SurfaceBytes(c.format, c.width, c.height), c.bytes) << c.format;
    }
}

struct ChannelCase {
    D3DFORMAT format;
    uint32_t argb;     // written
    uint32_t readBack; // what the format keeps of it
};

TEST(PixelFormatTest, EachFormatKeepsItsChannelsAtItsPrecision)
{
    // Narrow channels are widened by repeating their top bits: green 0x80 in R5G6B5 is stored as
    // 32 and reads back as 0x82. Formats without alpha read as opaque, and one-bit alpha turns on
    // between 0x7F and 0x80.
    const ChannelCase cases[] = {
        {D3DFMT_A8R8G8B8, 0x80C04020, 0x80C04020}, {D3DFMT_X8R8G8B8, 0x80C04020, 0xFFC04020},
        {D3DFMT_R8G8B8, 0x80C04020, 0xFFC04020},   {D3DFMT_R5G6B5, 0x80FF8000, 0xFFFF8200},
        {D3DFMT_X1R5G5B5, 0x00FF0000, 0xFFFF0000}, {D3DFMT_A1R5G5B5, 0x7F0000FF, 0x000000FF},
        {D3DFMT_A1R5G5B5, 0x80FFFFFF, 0xFFFFFFFF}, {D3DFMT_A4R4G4B4, 0x88442211, 0x88442211},
        {D3DFMT_X4R4G4B4, 0x10FF7700, 0xFFFF7700}, {D3DFMT_R3G3B2, 0x00FFFFFF, 0xFFFFFFFF},
        {D3DFMT_R3G3B2, 0x00240055, 0xFF240055},   {D3DFMT_A8R3G3B2, 0x40B6DBAA, 0x40B6DBAA},
    };
    for (const ChannelCase& c : cases) {
        std::vector<uint8_t> bytes(16, 0xEE);
        WritePixels(c.format, bytes.data(), 16, 1, 1, {0, 0, 1, 1}, &c.argb);
        uint32_t out = 0;
        ReadPixels(c.format, bytes.data(), 16, {0, 0, 1, 1}, &out, true);
        EXPECT_EQ(out, c.readBack) << "format " << c.format << " value " << std::hex << c.argb;
    }
}

TEST(PixelFormatTest, UnusedBitsAreWrittenAsOnes)
{
    uint8_t bytes[4] = {};
    const uint32_t black = 0;
    WritePixels(D3DFMT_X8R8G8B8, bytes, 4, 1, 1, {0, 0, 1, 1}, &black);
    EXPECT_EQ(bytes[3], 0xFF);
    WritePixels(D3DFMT_X1R5G5B5, bytes, 4, 1, 1, {0, 0, 1, 1}, &black);
    // The unused bit is the top one of a little-endian 16-bit pixel, so it lands in the second
    // byte.
    EXPECT_EQ(bytes[1], 0x80);
}

TEST(PixelFormatTest, RectanglesAddressRowsByPitch)
{
    // A 3 x 2 rectangle at (1, 1) of a 4 x 3 R8G8B8 image with padded rows.
    const UINT pitch = 16;
    std::vector<uint8_t> bytes(pitch * 3, 0);
    std::vector<uint32_t> in(6);
    for (int i = 0; i < 6; ++i)
        in[i] = 0xFF000000u | static_cast<uint32_t>(i + 1);
    // Pixel (1, 1) starts at 16 + 1 * 3 and pixel (3, 2) at 32 + 3 * 3, blue byte first. Byte 3
    // belongs to (1, 0), above the rectangle, and must stay untouched.
    WritePixels(D3DFMT_R8G8B8, bytes.data(), pitch, 4, 3, {1, 1, 3, 2}, in.data());
    EXPECT_EQ(bytes[pitch + 3], 1);
    EXPECT_EQ(bytes[2 * pitch + 9], 6);
    EXPECT_EQ(bytes[3], 0);
    std::vector<uint32_t> out(6);
    ReadPixels(D3DFMT_R8G8B8, bytes.data(), pitch, {1, 1, 3, 2}, out.data(), true);
    EXPECT_EQ(out, in);
}

} // namespace
} // namespace plat::gfx
