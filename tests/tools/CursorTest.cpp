/*
 * Checks cursor files byte by byte, both the ones in the sample data and one encoded in memory.
 * ReadDirectory gives the size, hot spot and byte range of each picture, and the tests follow
 * those offsets to the bitmap header, the pixels and the mask.
 */
#include <gtest/gtest.h>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tools/CursorWriter.h"

namespace {

// Reads a little-endian number of up to 4 bytes, highest byte first: the bytes 0x20, 0x01 give
// 0x0120. The caller has to make sure that all of them lie inside b.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + i];
    return v;
}

struct CursorEntry
{
    int width, height, hotX, hotY;
    size_t size, offset;
};

// The icon directory of a cursor file; an empty list when it is not one.
std::vector<CursorEntry> ReadDirectory(const std::vector<uint8_t>& b)
{
    std::vector<CursorEntry> out;
    if (b.size() < 6 || Le(b, 0, 2) != 0 || Le(b, 2, 2) != 2)
        return out;
    const size_t count = Le(b, 4, 2);
    // A count larger than the file can hold is cut to the entries that fit: 40 bytes have room for
    // two.
    for (size_t i = 0; i < count && 6 + 16 * (i + 1) <= b.size(); ++i) {
        const size_t at = 6 + 16 * i;
        // One byte can't hold 256, so the format writes that size as 0.
        out.push_back({b[at] ? b[at] : 256, b[at + 1] ? b[at + 1] : 256, static_cast<int>(Le(b, at + 4, 2)),
                       static_cast<int>(Le(b, at + 6, 2)), Le(b, at + 8, 4), Le(b, at + 12, 4)});
    }
    return out;
}

} // namespace

TEST(Cursors, TheSixCursorFilesAreWellFormed)
{
    for (const char* name : {"Standard", "Drag", "Over", "Disable", "Talk", "Wait"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> b =
            ReadFileBytes((SampleDataDir() / "Images/Interface/Cursors" / (std::string(name) + ".cur")).string());
        const std::vector<CursorEntry> entries = ReadDirectory(b);
        ASSERT_FALSE(entries.empty());
        bool has32 = false;
        for (const CursorEntry& e : entries) {
            ASSERT_LE(e.offset + e.size, b.size());
            const int w = e.width, h = e.height, maskPitch = (w + 31) / 32 * 4;
            EXPECT_EQ(Le(b, e.offset, 4), 40u);                          // header size
            EXPECT_EQ(Le(b, e.offset + 4, 4), static_cast<uint32_t>(w)); // width
            EXPECT_EQ(Le(b, e.offset + 8, 4), static_cast<uint32_t>(2 * h)); // colour and mask
            EXPECT_EQ(Le(b, e.offset + 14, 2), 32u);                     // bits per pixel
            // Mask rows take one bit per pixel, padded to 4 bytes. For 32 x 32 that makes 40 +
            // 4096 + 128 = 4264 bytes.
            EXPECT_EQ(e.size, 40u + w * h * 4 + maskPitch * h);
            EXPECT_TRUE(e.hotX < w && e.hotY < h);
            has32 |= w == 32 && h == 32;
        }
        EXPECT_TRUE(has32);
    }
}

TEST(Cursors, AndMaskIsSetExactlyWhereThePictureIsClear)
{
    Raster p(32, 32);
    p.FillRect(0, 0, 8, 32, MakeRgba(255, 0, 0)); // opaque columns 0..7, row 0 at the top
    const std::vector<uint8_t> b = EncodeCursor({{p, 3, 4}});
    const std::vector<CursorEntry> entries = ReadDirectory(b);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].hotX, 3);
    EXPECT_EQ(entries[0].hotY, 4);
    const size_t pixels = entries[0].offset + 40, mask = pixels + 32 * 32 * 4;
    // Bottom-up rows; the mask's first byte covers columns 0..7 of the bottom row.
    EXPECT_EQ(b[pixels + 2], 255); // red of the bottom-left pixel (B, G, R, A)
    EXPECT_EQ(b[pixels + 3], 255);
    // A clear mask bit shows the picture and a set bit leaves the screen as it is, so the eight
    // opaque columns give 0x00 and the next eight 0xFF.
    EXPECT_EQ(b[mask], 0x00);
    EXPECT_EQ(b[mask + 1], 0xFF);
}
