/*
 * Checks the size arithmetic for each pixel format, from one pixel to a row to a whole image, and
 * then the layout of the placeholder picture.
 */
#include "Engine/runtime/resources/Image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

TEST(Image, RowPitchAndPixelSizeFollowTheFormat)
{
    struct Row {
        int format;
        int bytesPerPixel;
        int pitchOf10;
    };
    // Formats 9 to 13 have no whole number of bytes per pixel to report, so that column is 0, yet
    // their rows still have a size. Formats 0, 15 and -1 give 0 for both.
    const Row rows[] = {
        {0, 0, 0},   {1, 4, 40},  {2, 4, 40},  {3, 3, 30},  {4, 2, 20},  {5, 2, 20},
        {6, 2, 20},  {7, 2, 20},  {8, 2, 20},  {9, 0, 20},  {10, 0, 40}, {11, 0, 40},
        {12, 0, 40}, {13, 0, 40}, {14, 1, 10}, {15, 0, 0},  {-1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(BytesPerPixel(row.format), row.bytesPerPixel);
        EXPECT_EQ(GetRowPitch(row.format, 10), row.pitchOf10);
    }
}

TEST(Image, WholeImageSizeCountsBlockRowsAndNeverOverflows)
{
    EXPECT_EQ(GetImageBytes(PixelFormatDxt3, 64, 64), 4096);
    EXPECT_EQ(GetImageBytes(PixelFormatDxt1, 8, 8), 32);
    EXPECT_EQ(GetImageBytes(PixelFormatR8G8B8, 3, 2), 18);
    EXPECT_EQ(GetImageBytes(PixelFormatA8R8G8B8, 65535, 65535), int64_t(65535) * 65535 * 4);
    // The true product is near 2^64 and doesn't fit, so the result stops at INT64_MAX. The DXT5
    // size on the next line does fit, at one byte per pixel, and must come out exact although
    // pitch times height alone would overflow before the division by 4.
    EXPECT_EQ(GetImageBytes(PixelFormatA8R8G8B8, INT_MAX, INT_MAX), INT64_MAX);
    EXPECT_EQ(GetImageBytes(PixelFormatDxt5, INT_MAX, INT_MAX), int64_t(INT_MAX) * INT_MAX);
    // A row of 8 pixels counts 16 bytes, and 16 * 6 / 4 gives 24.
    EXPECT_EQ(GetImageBytes(PixelFormatDxt1, 8, 6), 24);
    EXPECT_EQ(GetImageBytes(PixelFormatA8R8G8B8, 0, 10), 0);
    EXPECT_EQ(GetImageBytes(PixelFormatA8R8G8B8, 10, -1), 0);
    EXPECT_EQ(GetImageBytes(15, 10, 10), 0);
}

TEST(Image, CheckerboardPlaceholder)
{
    Image image;
    MakeCheckerboardImage(image);
    ASSERT_EQ(image.width, 128);
    ASSERT_EQ(image.height, 128);
    ASSERT_EQ(image.pixelFormat, PixelFormatA8R8G8B8);
    ASSERT_EQ(image.pixels.GetCount(), 128 * 128 * 4);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &image.pixels[(y * 128 + x) * 4];
        // The bytes are joined lowest first, so the result doesn't depend on the byte order of the
        // machine.
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(15, 15), 0xFFFFFFFFu);
    // Squares are 16 pixels wide, and x / 16 + y / 16 decides the colour: even is opaque white,
    // odd is all zero. Pixel (16, 0) gives 1 and is zero; (127, 127) gives 7 + 7 = 14 and is
    // white.
    EXPECT_EQ(pixel(16, 0), 0u);
    EXPECT_EQ(pixel(0, 16), 0u);
    EXPECT_EQ(pixel(16, 16), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(127, 127), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(127, 0), 0u);
}

}  // namespace
