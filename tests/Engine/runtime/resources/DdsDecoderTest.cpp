/*
 * Runs the DDS decoder on generated files and compares the image, the return value and the log
 * with what each case expects. Rgb and Blocks describe uncompressed and block-compressed pictures,
 * and the With helpers change a field or two of such a description. EncodeDds turns it into bytes,
 * which Cut can shorten before they are written to a scratch folder. One test covers files that
 * must decode without a log line, the other files that must be refused.
 */
#include "Engine/runtime/resources/ImageDecoders.h"
#include "tests/Engine/runtime/resources/DecoderTestSupport.h"

namespace {

using testimg::DdsSpec;
using testimg::FourCc;

// Bits of the header's pixel format flags; they combine, so a picture with alpha carries 0x41.
constexpr uint32_t RgbFlag = 0x40;
constexpr uint32_t AlphaFlag = 0x1;
constexpr uint32_t FourCcFlag = 0x4;

DdsSpec Rgb(int width, int height, uint32_t bits, uint32_t flags)
{
    DdsSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = bits;
    spec.formatFlags = flags;
    // Bits are turned into bytes last: 3 x 2 at 24 bits gives 6 * 24 / 8 = 18.
    spec.data.resize(static_cast<size_t>(width * height) * bits / 8);
    // Counting bytes, wrapping after 255, make a shifted or swapped byte show up in the
    // comparison.
    for (size_t i = 0; i < spec.data.size(); ++i)
        spec.data[i] = static_cast<uint8_t>(i);
    return spec;
}

// The caller gives the data size, as it depends on the code: a 4 x 4 block takes 8 bytes in DXT1
// and 16 in DXT2 to DXT5. So 8 x 4 in DXT1 is two blocks, 16 bytes.
DdsSpec Blocks(int width, int height, const char* code, size_t bytes)
{
    DdsSpec spec;
    spec.width = width;
    spec.height = height;
    spec.formatFlags = FourCcFlag;
    spec.fourCc = FourCc(code);
    spec.data.assign(bytes, 0xC3);
    return spec;
}

struct DdsCase {
    const char* name;
    DdsSpec spec;
    int format;
    int bytes;
};

TEST(DdsDecoder, ReadsTheTopLevelOfEveryFormat)
{
    const DdsCase cases[] = {
        {"Rgb24", Rgb(3, 2, 24, RgbFlag), PixelFormatR8G8B8, 18},
        {"Argb32", Rgb(2, 2, 32, RgbFlag | AlphaFlag), PixelFormatA8R8G8B8, 16},
        {"Xrgb32", Rgb(2, 2, 32, RgbFlag), PixelFormatX8R8G8B8, 16},
        {"Dxt1", Blocks(8, 4, "DXT1", 16), PixelFormatDxt1, 16},
        {"Dxt2", Blocks(4, 4, "DXT2", 16), PixelFormatDxt2, 16},
        {"Dxt3", Blocks(64, 64, "DXT3", 4096), PixelFormatDxt3, 4096},
        {"Dxt4", Blocks(4, 8, "DXT4", 32), PixelFormatDxt4, 32},
        {"Dxt5", Blocks(4, 4, "DXT5", 16), PixelFormatDxt5, 16},
    };
    ScratchFolder scratch;
    // One capture spans the whole loop, so a line logged by any case fails the check at the end.
    LogCapture log;
    for (const DdsCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch / (std::string(c.name) + ".dds");
        // The padding goes onto a copy because c.spec.data is compared with the decoded pixels
        // below.
        testimg::DdsSpec spec = c.spec;
        spec.data.resize(spec.data.size() + 100, 0xEE);  // lower mip levels, never read
        testimg::WriteFile(path, testimg::EncodeDds(spec));
        Image image;
        ASSERT_TRUE(LoadDdsImage(path.c_str(), image));
        EXPECT_EQ(image.width, c.spec.width);
        EXPECT_EQ(image.height, c.spec.height);
        EXPECT_EQ(image.pixelFormat, c.format);
        EXPECT_EQ(PixelsOf(image), c.spec.data);
        // The literal count checks the size independently of the arithmetic in Rgb.
        EXPECT_EQ(image.pixels.GetCount(), c.bytes);
    }
    EXPECT_TRUE(LogCapture::Taken().empty());
}

DdsSpec WithCaps2(DdsSpec spec, uint32_t caps2)
{
    spec.caps2 = caps2;
    return spec;
}

DdsSpec WithMasks(DdsSpec spec, uint32_t r, uint32_t g, uint32_t b)
{
    spec.masks[0] = r;
    spec.masks[1] = g;
    spec.masks[2] = b;
    return spec;
}

DdsSpec WithFlags(DdsSpec spec, uint32_t flags)
{
    spec.formatFlags = flags;
    return spec;
}

// Changes only the claimed size and leaves the data alone, so a header can promise more than the
// file holds. Unsigned parameters let a case pass 0xFFFFFFFF, which is stored as -1.
DdsSpec WithSize(DdsSpec spec, uint32_t width, uint32_t height)
{
    spec.width = static_cast<int>(width);
    spec.height = static_cast<int>(height);
    return spec;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

struct RefusedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;  // after "error: '<path>'"; null for a silent refusal
};

TEST(DdsDecoder, RefusesWhatItCannotDecode)
{
    std::vector<uint8_t> good = testimg::EncodeDds(Rgb(4, 4, 32, RgbFlag));
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    // Most rows spoil one property of a small picture. Heights and widths such as 6 and 2 are
    // refused for block formats because they are not multiples of 4. A width beyond int is
    // reported as 0. The 60000 x 60000 claim needs 14.4 billion bytes, more than 32 bits can
    // count, and must end as a short file. Keeping 100 bytes cuts into the 128 bytes of magic and
    // header.
    const RefusedCase cases[] = {
        {"CubeMap", testimg::EncodeDds(WithCaps2(Rgb(4, 4, 32, RgbFlag), 0x200)),
         ": DDS file is not a simple 2D texture.\n"},
        {"Volume", testimg::EncodeDds(WithCaps2(Rgb(4, 4, 32, RgbFlag), 0x200000)),
         ": DDS file is not a simple 2D texture.\n"},
        {"MasksInAnotherOrder", testimg::EncodeDds(WithMasks(Rgb(4, 4, 32, RgbFlag), 0xFF, 0xFF00, 0xFF0000)),
         ": Unsupported pixel format.\n"},
        {"Rgb24WithAlpha", testimg::EncodeDds(Rgb(4, 4, 24, RgbFlag | AlphaFlag)), ": Unsupported pixel format.\n"},
        {"Rgb16", testimg::EncodeDds(Rgb(4, 4, 16, RgbFlag)), ": Unsupported pixel format.\n"},
        {"OtherFourCc", testimg::EncodeDds(Blocks(4, 4, "DX10", 16)), ": Unsupported pixel format.\n"},
        {"NoFormatFlag", testimg::EncodeDds(WithFlags(Rgb(4, 4, 32, RgbFlag), 0)), ": Unsupported pixel format.\n"},
        {"BlocksOfPartialHeight", testimg::EncodeDds(Blocks(4, 6, "DXT1", 16)), ": Invalid image size 4 x 6.\n"},
        {"BlocksOfPartialWidth", testimg::EncodeDds(Blocks(2, 4, "DXT5", 16)), ": Invalid image size 2 x 4.\n"},
        {"ZeroSize", testimg::EncodeDds(WithSize(Rgb(0, 0, 32, RgbFlag), 0, 4)), ": Invalid image size 0 x 4.\n"},
        {"SizeBeyondInt", testimg::EncodeDds(WithSize(Rgb(0, 0, 32, RgbFlag), 0xFFFFFFFF, 4)),
         ": Invalid image size 0 x 4.\n"},
        {"PixelsLargerThanFile", Cut(good, good.size() - 1), ": Unexpected end of file.\n"},
        {"HugeClaim", testimg::EncodeDds(WithSize(Rgb(0, 0, 32, RgbFlag), 60000, 60000)),
         ": Unexpected end of file.\n"},
        {"BadMagic", badMagic, nullptr},
        {"ShortHeader", Cut(good, 100), nullptr},
    };
    ScratchFolder scratch;
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps its log apart from the others.
        LogCapture log;
        std::string path = scratch / (std::string(c.name) + ".dds");
        testimg::WriteFile(path, c.bytes);
        Image image;
        EXPECT_FALSE(LoadDdsImage(path.c_str(), image));
        // Stays empty for a null message, so the comparison also proves that such a file is
        // refused without a log line.
        std::vector<std::string> expected;
        if (c.message)
            expected.push_back("error: '" + path + "'" + c.message);
        EXPECT_EQ(LogCapture::Taken(), expected);
    }
}

}  // namespace
