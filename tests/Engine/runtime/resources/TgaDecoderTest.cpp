/*
 * Checks the TGA loader against files the tests build themselves. Small functions describe an
 * image as a TgaSpec or change one field of it, testimg::EncodeTga turns that into bytes, and
 * Write stores them under a path that goes to LoadTgaImage. One table lists images that must
 * decode to exact pixels, another lists files that must fail with a single log line. The remaining
 * tests cover a huge claimed size and paths with no file behind them.
 */
#include "Engine/runtime/resources/ImageDecoders.h"
#include "tests/Engine/runtime/resources/DecoderTestSupport.h"

namespace {

using testimg::TgaSpec;

// The data is in file order, which means bottom row first unless the descriptor has bit 0x20 set.
// The image type stays at the default of the spec.
TgaSpec TrueColor(int width, int height, int depth, std::vector<uint8_t> data, int descriptor = 0)
{
    TgaSpec spec;
    spec.width = width;
    spec.height = height;
    spec.depth = depth;
    spec.descriptor = descriptor;
    spec.data = std::move(data);
    return spec;
}

TgaSpec Mapped(int width, int height, int entryBits, std::vector<uint8_t> map, std::vector<uint8_t> indices,
               int origin = 0)
{
    TgaSpec spec;
    spec.imageType = 1;
    spec.colorMapType = 1;
    // The index that the first map entry answers to: with origin 5, index 5 selects entry 0.
    spec.colorMapOrigin = origin;
    spec.colorMapEntryBits = entryBits;
    // Entry sizes round up to whole bytes, so 24 bits take 3 bytes and a map of 6 bytes has 2
    // entries.
    spec.colorMapLength = static_cast<int>(map.size()) / ((entryBits + 7) / 8);
    spec.colorMap = std::move(map);
    spec.width = width;
    spec.height = height;
    spec.depth = 8;
    spec.data = std::move(indices);
    return spec;
}

// The format and pixels are what decoding must produce; the expected width and height come from
// the spec.
struct TgaCase {
    const char* name;
    TgaSpec spec;
    int format;
    std::vector<uint8_t> pixels;
};

TgaSpec WithId(TgaSpec spec, std::string id)
{
    spec.id = std::move(id);
    return spec;
}

// Gives a true-colour image a map it has no use for. Its two entries of 3 bytes lie before the
// pixels, so a decoder that did not skip them would return 9s as picture data.
TgaSpec WithUnusedColorMap(TgaSpec spec)
{
    spec.colorMapType = 1;
    spec.colorMapLength = 2;
    spec.colorMapEntryBits = 24;
    spec.colorMap = {9, 9, 9, 9, 9, 9};
    return spec;
}

std::vector<TgaCase> Cases()
{
    // Two rows of one pixel: X = (1, 2, 3) stored first, Y = (4, 5, 6) second.
    std::vector<uint8_t> xy = {1, 2, 3, 4, 5, 6};
    // Expected pixels have the top row first, so a bottom-up file comes out with its rows
    // exchanged. In Mapped24 the index rows are {0, 1} and then {1, 0}; the second is the top one,
    // which gives entries 1, 0, 0, 1. The low descriptor bits count alpha bits, so 0x01 turns a
    // 16-bit image from X1R5G5B5 into A1R5G5B5. Maps with 16-bit entries come out as 24-bit
    // pixels.
    return {
        {"BottomUp24", TrueColor(1, 2, 24, xy), PixelFormatR8G8B8, {4, 5, 6, 1, 2, 3}},
        {"TopLeftOrigin", TrueColor(1, 2, 24, xy, 0x20), PixelFormatR8G8B8, {1, 2, 3, 4, 5, 6}},
        {"ImageIdSkipped", WithId(TrueColor(1, 2, 24, xy), "made by hand"), PixelFormatR8G8B8, {4, 5, 6, 1, 2, 3}},
        {"ColorMapBeforeTrueColorSkipped", WithUnusedColorMap(TrueColor(1, 2, 24, xy)), PixelFormatR8G8B8,
         {4, 5, 6, 1, 2, 3}},
        {"Bgra32", TrueColor(2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8}), PixelFormatA8R8G8B8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"Rgb555", TrueColor(1, 1, 16, {0x34, 0x12}), PixelFormatX1R5G5B5, {0x34, 0x12}},
        {"Argb1555", TrueColor(1, 1, 16, {0x34, 0x92}, 0x01), PixelFormatA1R5G5B5, {0x34, 0x92}},
        {"Mapped24", Mapped(2, 2, 24, {10, 11, 12, 20, 21, 22}, {0, 1, 1, 0}), PixelFormatR8G8B8,
         {20, 21, 22, 10, 11, 12, 10, 11, 12, 20, 21, 22}},
        {"Mapped32KeepsAlpha", Mapped(1, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8}, {1}), PixelFormatA8R8G8B8, {5, 6, 7, 8}},
        // 0x7C00 is pure red in five bits per colour.
        {"Mapped16Expanded", Mapped(1, 1, 16, {0x00, 0x7C}, {0}), PixelFormatR8G8B8, {0, 0, 255}},
        {"MapOriginCounts", Mapped(1, 1, 24, {7, 8, 9}, {5}, 5), PixelFormatR8G8B8, {7, 8, 9}},
    };
}

class TgaDecoderTest : public DecoderTest {};

TEST_F(TgaDecoderTest, DecodesTrueColourAndColourMappedImages)
{
    for (const TgaCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        Image image;
        // The temporary path string lives until the load returns, so its c_str pointer stays valid
        // for the call.
        ASSERT_TRUE(LoadTgaImage(Write(std::string(c.name) + ".tga", testimg::EncodeTga(c.spec)).c_str(), image));
        EXPECT_EQ(image.width, c.spec.width);
        EXPECT_EQ(image.height, c.spec.height);
        EXPECT_EQ(image.pixelFormat, c.format);
        EXPECT_EQ(PixelsOf(image), c.pixels);
    }
    EXPECT_TRUE(LogCapture::Taken().empty());
}

TgaSpec WithType(TgaSpec spec, int type)
{
    spec.imageType = type;
    return spec;
}

// Clears only the type field; the map's length and bytes stay in the spec.
TgaSpec WithoutMap(TgaSpec spec)
{
    spec.colorMapType = 0;
    return spec;
}

// Replaces the depth of 8 that Mapped sets. The caller must supply matching data: one 16-bit index
// takes two bytes.
TgaSpec WithIndexDepth(TgaSpec spec, int depth)
{
    spec.depth = depth;
    return spec;
}

struct RefusedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;  // after "error: <path>"
};

// The keep value must not exceed the current size, since resize would then append zeros instead of
// cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

std::vector<RefusedCase> RefusedCases()
{
    std::vector<uint8_t> picture = testimg::EncodeTga(TrueColor(2, 2, 24, std::vector<uint8_t>(12, 1)));
    // One map entry and four zero indices make a valid file, so its cut versions fail for their
    // length alone.
    std::vector<uint8_t> mapped = testimg::EncodeTga(Mapped(2, 2, 24, {1, 2, 3}, {0, 0, 0, 0}));
    // A TGA header takes 18 bytes: keeping 10 cuts into it, and keeping 19 leaves one of the three
    // map bytes. With a single map entry, index 1 lies beyond the map, and with origin 4, index 0
    // lies below it.
    return {
        {"RunLength", testimg::EncodeTga(WithType(TrueColor(1, 1, 24, {1, 2, 3}), 10)),
         ": Unknown TGA image image format.\n"},
        {"Greyscale", testimg::EncodeTga(WithType(TrueColor(1, 1, 8, {1}), 3)), ": Unknown TGA image image format.\n"},
        {"Depth8TrueColor", testimg::EncodeTga(TrueColor(1, 1, 8, {1})), ": Invalid pixel depth.\n"},
        {"MappedWithoutMap", testimg::EncodeTga(WithoutMap(Mapped(1, 1, 24, {1, 2, 3}, {0}))),
         ": Paletted image without color map.\n"},
        {"SixteenBitIndices", testimg::EncodeTga(WithIndexDepth(Mapped(1, 1, 24, {1, 2, 3}, {0, 0}), 16)),
         ": Invalid pixel depth.\n"},
        {"OddEntrySize", testimg::EncodeTga(Mapped(1, 1, 8, {1}, {0})), ": Invalid pixel depth.\n"},
        {"IndexBeyondMap", testimg::EncodeTga(Mapped(2, 1, 24, {1, 2, 3}, {0, 1})),
         ": Color map index out of range.\n"},
        {"IndexBelowOrigin", testimg::EncodeTga(Mapped(1, 1, 24, {1, 2, 3}, {0}, 4)),
         ": Color map index out of range.\n"},
        {"ShortHeader", Cut(picture, 10), ": Unexpected end of file.\n"},
        {"ShortPixels", Cut(picture, picture.size() - 1), ": Unexpected end of file.\n"},
        {"ShortIndices", Cut(mapped, mapped.size() - 1), ": Unexpected end of file.\n"},
        {"ShortColorMap", Cut(mapped, 19), ": Unexpected end of file.\n"},
        {"ZeroWidth", testimg::EncodeTga(TrueColor(0, 5, 24, {})), ": Invalid image size 0 x 5.\n"},
    };
}

TEST_F(TgaDecoderTest, RefusesWhatItCannotDecodeWithOneLine)
{
    for (const RefusedCase& c : RefusedCases()) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::string path = Write(std::string(c.name) + ".tga", c.bytes);
        Image image;
        EXPECT_FALSE(LoadTgaImage(path.c_str(), image));
        std::string quoted = "'" + path + "'";
        std::vector<std::string> lines = LogCapture::Taken();
        // Stops this test if the count is wrong, because the check below reads lines[0].
        ASSERT_EQ(lines.size(), 1u);
        // The original messages name the path bare, the decoder's own checks quote it.
        EXPECT_TRUE(lines[0] == "error: " + path + c.message || lines[0] == "error: " + quoted + c.message)
            << lines[0];
    }
}

TEST_F(TgaDecoderTest, LargestHeaderSizeIsReadOnlyWhenTheFileHoldsIt)
{
    // 65535 x 65535 x 4 bytes: the file is far too short, and nothing that large is allocated.
    Image image;
    // 65535 is the most a 16-bit size field can hold. The pixel data would take 17,179,344,900
    // bytes, which does not fit in 32 bits, so a size computed in that width would wrap.
    std::string path = Write("huge.tga", testimg::EncodeTga(TrueColor(65535, 65535, 32, {1, 2, 3, 4})));
    EXPECT_FALSE(LoadTgaImage(path.c_str(), image));
    EXPECT_EQ(OnlyLogLine(), "error: '" + path + "': Unexpected end of file.\n");
    EXPECT_TRUE(image.pixels.IsEmpty());
}

TEST_F(TgaDecoderTest, MissingFilesFailSilently)
{
    Image image;
    // A null path and an absent file give false without a log line, unlike a file that exists but
    // is cut short.
    EXPECT_FALSE(LoadTgaImage(nullptr, image));
    EXPECT_FALSE(LoadTgaImage((scratch_ / "absent.tga").c_str(), image));
    EXPECT_TRUE(LogCapture::Taken().empty());
}

}  // namespace
