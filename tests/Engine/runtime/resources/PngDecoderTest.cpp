/*
 * Encodes small PNG files and compares the decoded pixels byte by byte with expected values, both
 * from disk and from memory. A table of cases covers the colour types, and each case carries its
 * input, its pixel format and its output. The remaining tests check failures: silence for absent
 * files, one library message for broken ones, and a size check that comes before allocation.
 */
#include "Engine/runtime/resources/ImageDecoders.h"
#include "tests/Engine/runtime/resources/DecoderTestSupport.h"

#include <png.h>
#include <zlib.h>

namespace {

using testimg::PngSpec;

// The rows in spec are in the file's order, red first, while pixels holds the decoder's order,
// blue first.
struct PngCase {
    const char* name;
    PngSpec spec;
    int format;
    std::vector<uint8_t> pixels;
};

PngSpec Spec(int width, int height, int colorType, int bitDepth, std::vector<uint8_t> rows)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    spec.rows = std::move(rows);
    return spec;
}

// Takes the spec by value and returns the changed copy, so calls can be nested in the table. An
// empty alpha list leaves the file without transparency.
PngSpec WithPalette(PngSpec spec, std::vector<uint8_t> palette, std::vector<uint8_t> alpha = {})
{
    spec.palette = std::move(palette);
    spec.paletteAlpha = std::move(alpha);
    return spec;
}

PngSpec WithTransparent(PngSpec spec, std::vector<uint16_t> color)
{
    spec.transparentColor = std::move(color);
    return spec;
}

// A 9 x 9 RGB picture whose every pixel differs, stored interlaced; the decoder must deliver it
// as if it were stored plainly.
PngCase InterlacedCase()
{
    PngSpec spec = Spec(9, 9, PNG_COLOR_TYPE_RGB, 8, {});
    std::vector<uint8_t> expected;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            // Blue alone runs from 0 to 80 without repeating, so a pixel put in the wrong place by
            // an interlacing pass can't go unnoticed.
            uint8_t r = uint8_t(x * 20), g = uint8_t(y * 20), b = uint8_t(x + y * 9);
            spec.rows.insert(spec.rows.end(), {r, g, b});
            expected.insert(expected.end(), {b, g, r});
        }
    }
    // The rows stay in plain order here; the encoder rearranges them when this is set.
    spec.interlaced = true;
    return {"Interlaced", spec, PixelFormatR8G8B8, expected};
}

std::vector<PngCase> Cases()
{
    // Samples of 16 bits keep their high byte: 0x11AA becomes 0x11. Smaller grey samples are
    // stretched to 0..255: 0xA0 starts with bits 1, 0, 1 and gives 255, 0, 255, and the 4-bit
    // value 1 becomes 17. In Palette2, 0x24 holds the indices 0, 2, 1. A palette entry without an
    // alpha value is opaque, and a pixel that matches the transparent colour keeps its colour with
    // alpha 0.
    return {
        {"Rgb8", Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}), PixelFormatR8G8B8, {3, 2, 1, 6, 5, 4}},
        {"Rgba16", Spec(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x11, 0xAA, 0x22, 0xBB, 0x33, 0xCC, 0x44, 0xDD}),
         PixelFormatA8R8G8B8, {0x33, 0x22, 0x11, 0x44}},
        {"Rgb16", Spec(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x10, 0, 0x20, 0, 0x30, 0}), PixelFormatR8G8B8,
         {0x30, 0x20, 0x10}},
        {"Gray8", Spec(2, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 200}), PixelFormatR8G8B8, {10, 10, 10, 200, 200, 200}},
        {"GrayAlpha", Spec(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {7, 99}), PixelFormatA8R8G8B8, {7, 7, 7, 99}},
        {"Gray1", Spec(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}), PixelFormatR8G8B8, {255, 255, 255, 0, 0, 0, 255, 255, 255}},
        {"Gray4", Spec(2, 1, PNG_COLOR_TYPE_GRAY, 4, {0xF1}), PixelFormatR8G8B8, {255, 255, 255, 17, 17, 17}},
        {"Palette8", WithPalette(Spec(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}), {10, 20, 30, 40, 50, 60}),
         PixelFormatR8G8B8, {60, 50, 40, 30, 20, 10}},
        {"Palette2", WithPalette(Spec(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x24}), {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         PixelFormatR8G8B8, {3, 2, 1, 9, 8, 7, 6, 5, 4}},
        {"PaletteWithTransparency",
         WithPalette(Spec(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}), {10, 20, 30, 40, 50, 60}, {128}),
         PixelFormatA8R8G8B8, {30, 20, 10, 128, 60, 50, 40, 255}},
        {"RgbWithTransparentColor",
         WithTransparent(Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}), {4, 5, 6}), PixelFormatA8R8G8B8,
         {3, 2, 1, 255, 6, 5, 4, 0}},
        {"GrayWithTransparentValue", WithTransparent(Spec(2, 1, PNG_COLOR_TYPE_GRAY, 8, {9, 10}), {9}),
         PixelFormatA8R8G8B8, {9, 9, 9, 0, 10, 10, 10, 255}},
        InterlacedCase(),
    };
}

class PngDecoderTest : public DecoderTest {};

TEST_F(PngDecoderTest, DecodesEveryColourTypeToEightBitBgr)
{
    for (const PngCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = testimg::EncodePng(c.spec);
        Image image;
        ASSERT_TRUE(LoadPngImage(Write(std::string(c.name) + ".png", bytes).c_str(), image));
        EXPECT_EQ(image.width, c.spec.width);
        EXPECT_EQ(image.height, c.spec.height);
        EXPECT_EQ(image.pixelFormat, c.format);
        EXPECT_EQ(PixelsOf(image), c.pixels);

        Image fromMemory;
        // Decoding the same bytes from memory must give the same pixels as the file did.
        ASSERT_TRUE(LoadPngImageFromMemory(bytes.data(), bytes.size(), c.name, fromMemory));
        EXPECT_EQ(PixelsOf(fromMemory), c.pixels);
    }
    EXPECT_TRUE(LogCapture::Taken().empty());
}

TEST_F(PngDecoderTest, MissingFilesAndEmptyPathsFailSilently)
{
    Image image;
    EXPECT_FALSE(LoadPngImage(nullptr, image));
    EXPECT_FALSE(LoadPngImage("", image));
    EXPECT_FALSE(LoadPngImage((scratch_ / "absent.png").c_str(), image));
    EXPECT_TRUE(LogCapture::Taken().empty());
}

TEST_F(PngDecoderTest, BrokenFilesFailWithTheLibraryMessage)
{
    std::vector<uint8_t> good = testimg::EncodePng(Spec(4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(48, 7)));
    struct Broken {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> corrupt = good;
    // The corrupt copy keeps its full length and differs in one byte, unlike the truncated one.
    corrupt[corrupt.size() / 2] ^= 0xFF;
    const Broken cases[] = {
        {"garbage", std::vector<uint8_t>(100, 0x5A)},
        {"empty", {}},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"corrupt", corrupt},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own capture, so lines from the case before don't count.
        LogCapture log;
        std::string path = Write(std::string(c.name) + ".png", c.bytes);
        Image image;
        EXPECT_FALSE(LoadPngImage(path.c_str(), image));
        ASSERT_EQ(LogCapture::Taken().size(), 1u);
        EXPECT_EQ(LogCapture::Taken()[0].rfind("error: '" + path + "': PNG Library Error: ", 0), 0u)
            << LogCapture::Taken()[0];

        // Comes after the log checks because this second decode may log a line of its own. It must
        // refuse the same bytes, including an empty buffer.
        EXPECT_FALSE(LoadPngImageFromMemory(c.bytes.data(), c.bytes.size(), c.name, image));
    }
}

// A valid 1 x 1 file whose header claims another size (its checksum made right again).
std::vector<uint8_t> WithClaimedSize(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes = testimg::EncodePng(Spec(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4}));
    // Signature (8), length (4), "IHDR" (4), then width and height big-endian.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = uint8_t(width >> (24 - 8 * i));
        bytes[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    // The checksum covers 17 bytes from offset 12: 4 of type and 13 of header data. It is stored
    // right after them, at 12 + 17 = 29. Left stale, it would make the library reject the file
    // before the size was looked at.
    uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return bytes;
}

TEST_F(PngDecoderTest, HugeClaimedSizesAreRefusedBeforeAllocation)
{
    Image image;
    // 100000 is within libpng's default limit of a million per side, so the decoder's own check
    // has to refuse it. At 4 bytes per pixel the image would need 40 GB.
    std::string path = Write("huge.png", WithClaimedSize(100000, 100000));
    EXPECT_FALSE(LoadPngImage(path.c_str(), image));
    EXPECT_EQ(OnlyLogLine(), "error: '" + path + "': Invalid image size 100000 x 100000.\n");
    // An empty pixel array shows that no memory was set aside for the claimed size.
    EXPECT_TRUE(image.pixels.IsEmpty());
}

}  // namespace
