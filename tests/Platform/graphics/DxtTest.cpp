// DXT block decoding against hand-made blocks, and the encoder's round trip.

#include "Platform/graphics/Dxt.h"
#include "Platform/graphics/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace plat::gfx {
namespace {

TEST(DxtTest, Dxt1FourAndThreeColourBlocks)
{
    // c0 = white, c1 = black; indices 0, 1, 2, 3 across the first row.
    const uint8_t four[8] = {0xFF, 0xFF, 0x00, 0x00, 0xE4, 0, 0, 0};
    uint32_t out[16];
    DecodeDxtBlock(D3DFMT_DXT1, four, out, true);
    EXPECT_EQ(out[0], 0xFFFFFFFFu);
    EXPECT_EQ(out[1], 0xFF000000u);
    EXPECT_EQ(out[2], 0xFFAAAAAAu);
    EXPECT_EQ(out[3], 0xFF555555u);
    // c0 <= c1: index 2 is the midpoint, index 3 transparent black.
    const uint8_t three[8] = {0x00, 0x00, 0xFF, 0xFF, 0xE4, 0, 0, 0};
    DecodeDxtBlock(D3DFMT_DXT1, three, out, true);
    EXPECT_EQ(out[2], 0xFF808080u);
    EXPECT_EQ(out[3], 0x00000000u);
}

TEST(DxtTest, Dxt3ExplicitAndDxt5InterpolatedAlpha)
{
    uint8_t block[16] = {};
    block[0] = 0xF0; // pixel 0 alpha 0, pixel 1 alpha 15
    block[8] = 0xFF;
    block[9] = 0xFF; // colour white
    uint32_t out[16];
    DecodeDxtBlock(D3DFMT_DXT3, block, out, true);
    EXPECT_EQ(out[0] >> 24, 0u);
    EXPECT_EQ(out[1] >> 24, 255u);
    uint8_t five[16] = {200, 100, 0x08, 0, 0, 0, 0, 0}; // pixel 0 index 0, pixel 1 index 1
    five[8] = 0xFF;
    five[9] = 0xFF;
    DecodeDxtBlock(D3DFMT_DXT5, five, out, true);
    EXPECT_EQ(out[0] >> 24, 200u);
    EXPECT_EQ(out[1] >> 24, 100u);
    EXPECT_EQ(out[2] >> 24, 200u);
}

TEST(DxtTest, PremultipliedFormatsConvertToStraightAlpha)
{
    // A grey of 64 at alpha 128 is stored premultiplied; the straight colour is 128.
    const uint32_t in[16] = {0x80808080, 0x80808080, 0x80808080, 0x80808080, 0x80808080, 0x80808080,
                             0x80808080, 0x80808080, 0x80808080, 0x80808080, 0x80808080, 0x80808080,
                             0x80808080, 0x80808080, 0x80808080, 0x80808080};
    for (D3DFORMAT format : {D3DFMT_DXT2, D3DFMT_DXT4}) {
        uint8_t block[16];
        EncodeDxtBlock(format, in, block);
        uint32_t stored[16], straight[16];
        DecodeDxtBlock(format, block, stored, false);
        DecodeDxtBlock(format, block, straight, true);
        EXPECT_NEAR(static_cast<int>(stored[0] & 0xFF), 64, 4) << format;
        EXPECT_NEAR(static_cast<int>(straight[0] & 0xFF), 128, 6) << format;
        EXPECT_NEAR(static_cast<int>(straight[0] >> 24), 128, 9) << format;
    }
}

TEST(DxtTest, EncoderRoundTripKeepsEndColoursAndTransparency)
{
    // Two colours in turn; the last row transparent.
    const uint32_t a = 0xFFC83214, b = 0xFF1478DC;
    uint32_t in[16];
    for (int i = 0; i < 16; ++i)
        in[i] = i >= 12 ? 0 : (i % 2 ? a : b);
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        uint8_t block[16];
        EncodeDxtBlock(format, in, block);
        uint32_t out[16];
        DecodeDxtBlock(format, block, out, true);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(out[i] >> 24, in[i] >> 24) << format << " pixel " << i;
            if (i >= 12)
                continue;
            for (int shift = 0; shift < 24; shift += 8)
                EXPECT_NEAR(static_cast<int>((out[i] >> shift) & 255), static_cast<int>((in[i] >> shift) & 255), 8)
                    << format << " pixel " << i << " shift " << shift;
        }
    }
}

TEST(DxtTest, PartialBlockWritesKeepTheRestOfTheBlock)
{
    // One 4 x 4 DXT5 surface: fill it red, then write one pixel blue.
    std::vector<uint8_t> bytes(16);
    std::vector<uint32_t> red(16, 0xFFFF0000);
    WritePixels(D3DFMT_DXT5, bytes.data(), 16, 4, 4, {0, 0, 4, 4}, red.data());
    const uint32_t blue = 0xFF0000FF;
    WritePixels(D3DFMT_DXT5, bytes.data(), 16, 4, 4, {2, 1, 1, 1}, &blue);
    std::vector<uint32_t> out(16);
    ReadPixels(D3DFMT_DXT5, bytes.data(), 16, {0, 0, 4, 4}, out.data(), true);
    EXPECT_EQ(out[1 * 4 + 2], 0xFF0000FFu);
    EXPECT_EQ(out[0], 0xFFFF0000u);
    EXPECT_EQ(out[15], 0xFFFF0000u);
}

} // namespace
} // namespace plat::gfx
