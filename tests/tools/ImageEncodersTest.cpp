/*
 * Holds the image encoders to what a decoder reads back and to the exact bytes of some headers. A
 * parameterized test sends one small picture through each listed format and compares samples
 * within that format's tolerance. The plain tests then cover what a round trip could hide, such as
 * row order, header fields and the refusal of sizes that do not divide into blocks.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/tools/DecodedImage.h"
#include "tools/ImageEncoders.h"

namespace {

// Four flat quadrants (so lossy formats keep them) of distinct colours, the
// bottom ones half transparent: orientation, channel order and alpha show.
Raster Quadrants()
{
    Raster r(16, 16);
    r.FillRect(0, 0, 8, 8, MakeRgba(200, 40, 40));
    r.FillRect(8, 0, 8, 8, MakeRgba(40, 200, 40));
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            r.At(x, y) = x < 8 ? MakeRgba(40, 40, 200, 128) : MakeRgba(220, 220, 60, 128);
    return r;
}

// One row of the format table. The label becomes the end of the test's name; the extension is
// compared with ExtensionOf and also handed to the decoder.
struct Case
{
    const char* label;
    ImageFormat format;
    const char* extension;
    int tolerance;  // per channel
    bool gray;      // only the red channel survives
};

// Empty, because it exists just to bring the Case parameter to the test body through GetParam.
class EncoderRoundTrip : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(EncoderRoundTrip, DecodesToTheSamePicture)
{
    const Case c = GetParam();
    const Raster src = Quadrants();
    EXPECT_EQ(ExtensionOf(c.format), c.extension);
    const DecodedImage img = DecodeImageBytes(EncodeImage(src, c.format), c.extension);
    ASSERT_TRUE(img.ok);
    ASSERT_EQ(img.width, 16);
    ASSERT_EQ(img.height, 16);
    EXPECT_EQ(img.hasAlpha, FormatHasAlpha(c.format));
    // Samples at 2, 6, 10 and 14 in each direction: one in each 4 x 4 block, four in each
    // quadrant, and none beside the colour borders at 8, where lossy formats may bleed.
    for (int y = 2; y < 16; y += 4)
        for (int x = 2; x < 16; x += 4) {
            const Rgba want = src.At(x, y), got = img.At(x, y);
            const auto near = [&](int a, int b) { return std::abs(a - b) <= c.tolerance; };
            EXPECT_TRUE(near(got.r, want.r)) << x << "," << y;
            // Grey formats are judged by red alone: the quadrants' reds are 200, 40, 40 and 220,
            // so a picture turned upside down still shows.
            if (!c.gray) {
                EXPECT_TRUE(near(got.g, want.g)) << x << "," << y;
                EXPECT_TRUE(near(got.b, want.b)) << x << "," << y;
            }
            // Formats without alpha lose the lower half's 128, so there is nothing to compare for
            // them.
            if (img.hasAlpha) {
                EXPECT_TRUE(near(got.a, want.a)) << x << "," << y;
            }
        }
}

// Lossless formats get tolerance 0. DXT3 keeps alpha in four bits, so its levels lie 17 apart: 128
// falls between 119 and 136 and cannot come back exactly, hence the tolerance of one whole step.
// The lambda turns each label into the test's name, which must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, EncoderRoundTrip,
    ::testing::Values(Case{"PngRgba", ImageFormat::PngRgba, "png", 0, false}, Case{"PngRgb", ImageFormat::PngRgb, "png", 0, false},
                      Case{"PngGray", ImageFormat::PngGray, "png", 0, true}, Case{"PngGrayAlpha", ImageFormat::PngGrayAlpha, "png", 0, true},
                      Case{"PngPalette", ImageFormat::PngPalette, "png", 0, false}, Case{"PngRgba16", ImageFormat::PngRgba16, "png", 0, false},
                      Case{"Jpeg", ImageFormat::Jpeg, "jpg", 12, false}, Case{"JpegLong", ImageFormat::JpegLong, "jpeg", 12, false},
                      Case{"JpegGray", ImageFormat::JpegGray, "jpg", 6, true}, Case{"TgaBgr24", ImageFormat::TgaBgr24, "tga", 0, false},
                      Case{"TgaBgra32", ImageFormat::TgaBgra32, "tga", 0, false}, Case{"TgaColorMapped", ImageFormat::TgaColorMapped, "tga", 0, false},
                      Case{"DdsRgb24", ImageFormat::DdsRgb24, "dds", 0, false}, Case{"DdsArgb32", ImageFormat::DdsArgb32, "dds", 0, false},
                      Case{"DdsXrgb32", ImageFormat::DdsXrgb32, "dds", 0, false}, Case{"DdsDxt1", ImageFormat::DdsDxt1, "dds", 8, false},
                      Case{"DdsDxt3", ImageFormat::DdsDxt3, "dds", 17, false}, Case{"DdsDxt5", ImageFormat::DdsDxt5, "dds", 8, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

TEST(ImageEncoders, TgaStoresTheBottomRowFirst)
{
    Raster r(1, 2);
    r.At(0, 0) = MakeRgba(1, 2, 3);
    r.At(0, 1) = MakeRgba(4, 5, 6);
    const std::vector<uint8_t> tga = EncodeTga(r, ImageFormat::TgaBgr24);
    // An 18-byte header, then two pixels of three bytes each, with no row padding and no footer.
    ASSERT_EQ(tga.size(), 18u + 6u);
    EXPECT_EQ(tga[2], 2);  // uncompressed true colour
    EXPECT_EQ(tga[16], 24);
    // Pixels are stored as blue, green, red. The lower pixel (4, 5, 6) comes first as 6, 5, 4, and
    // the upper (1, 2, 3) follows as 3, 2, 1.
    EXPECT_EQ((std::vector<uint8_t>(tga.begin() + 18, tga.end())), (std::vector<uint8_t>{6, 5, 4, 3, 2, 1}));
}

TEST(ImageEncoders, DdsHeaderNamesFormatAndSize)
{
    const Raster r(8, 4, MakeRgba(10, 20, 30, 40));
    struct Case
    {
        ImageFormat format;
        uint32_t flags, bits;
        const char* fourCC;
        size_t payload;
    };
    // Flag 0x40 marks plain RGB, 0x1 added to it marks alpha, and 0x4 says that a four-letter code
    // names the format. An 8 x 4 picture is two 4 x 4 blocks, of 8 bytes each in DXT1 and 16 in
    // DXT5.
    for (const Case& c : {Case{ImageFormat::DdsArgb32, 0x41, 32, "", 8 * 4 * 4}, Case{ImageFormat::DdsXrgb32, 0x40, 32, "", 8 * 4 * 4},
                          Case{ImageFormat::DdsRgb24, 0x40, 24, "", 8 * 4 * 3}, Case{ImageFormat::DdsDxt1, 0x4, 0, "DXT1", 2 * 8},
                          Case{ImageFormat::DdsDxt5, 0x4, 0, "DXT5", 2 * 16}}) {
        const std::vector<uint8_t> dds = EncodeDds(r, c.format);
        // Reads a little-endian 32-bit word. The top byte is widened to uint32_t first, since
        // shifting a byte of 0x80 or more by 24 as an int would run into the sign bit.
        auto word = [&](size_t at) { return dds[at] | dds[at + 1] << 8 | dds[at + 2] << 16 | uint32_t(dds[at + 3]) << 24; };
        // The bytes 44 44 53 20, the letters "DDS" and a space, read as a little-endian word.
        EXPECT_EQ(word(0), 0x20534444u);
        EXPECT_EQ(word(12), 4u); // height
        EXPECT_EQ(word(16), 8u); // width
        EXPECT_EQ(word(80), c.flags);
        EXPECT_EQ(word(88), c.bits);
        EXPECT_EQ(std::string(dds.begin() + 84, dds.begin() + 84 + std::string(c.fourCC).size()), c.fourCC);
        // 4 bytes of magic and a 124-byte header come before the pixels, so the DXT1 file has 128
        // + 16 = 144 bytes.
        EXPECT_EQ(dds.size(), 128 + c.payload);
    }
}

TEST(ImageEncoders, BlockFormatsRefuseSidesThatAreNotMultiplesOfFour)
{
    // Width 6 is not a multiple of four while height 4 is, so one bad side must be enough to
    // throw.
    EXPECT_THROW(EncodeDxtBlocks(Raster(6, 4), 1), std::runtime_error);
}
