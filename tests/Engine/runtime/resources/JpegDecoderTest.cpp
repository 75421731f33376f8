/*
 * Encodes small JPEG files in memory, writes them to the scratch folder and checks what the
 * decoder makes of them. Good files must give tightly packed three-byte pixels. Bad ones must
 * return false and log one line, either the library's message or the decoder's own. A path with no
 * file behind it fails without a line.
 */
#include "Engine/runtime/resources/ImageDecoders.h"
#include "tests/Engine/runtime/resources/DecoderTestSupport.h"

namespace {

class JpegDecoderTest : public DecoderTest {};

TEST_F(JpegDecoderTest, GreyscaleSamplesBecomeThreeEqualBytes)
{
    Image image;
    std::string path = Write("gray.jpg", testimg::EncodeJpeg(2, 1, 1, {10, 200}));
    ASSERT_TRUE(LoadJpegImage(path.c_str(), image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.pixelFormat, PixelFormatR8G8B8);
    EXPECT_EQ(PixelsOf(image), (std::vector<uint8_t>{10, 10, 10, 200, 200, 200}));
}

TEST_F(JpegDecoderTest, ColourPixelsAreStoredBlueFirst)
{
    // A flat 8 x 8 block survives the transform exactly at full quality.
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 64; ++i)
        rgb.insert(rgb.end(), {40, 120, 200});
    Image image;
    ASSERT_TRUE(LoadJpegImage(Write("rgb.jpg", testimg::EncodeJpeg(8, 8, 3, rgb)).c_str(), image));
    ASSERT_EQ(image.pixels.GetCount(), 8 * 8 * 3);
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        // Red 40, green 120 and blue 200 come back as 200, 120, 40. The tolerance of 1 allows for
        // rounding in the colour conversion.
        EXPECT_NEAR(image.pixels[i * 3 + 0], 200, 1);
        EXPECT_NEAR(image.pixels[i * 3 + 1], 120, 1);
        EXPECT_NEAR(image.pixels[i * 3 + 2], 40, 1);
    }
}

TEST_F(JpegDecoderTest, ProgressiveFilesOfOddSizesDecodeWhole)
{
    // Neither side is a multiple of 8, so the blocks at the right and bottom edges are only partly
    // used.
    const int width = 37, height = 21;
    std::vector<uint8_t> rgb(static_cast<size_t>(width * height * 3), 90);
    Image image;
    std::string path = Write("progressive.jpg", testimg::EncodeJpeg(width, height, 3, rgb, 95, true));
    ASSERT_TRUE(LoadJpegImage(path.c_str(), image));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    ASSERT_EQ(image.pixels.GetCount(), width * height * 3);
    // The last byte belongs to the bottom right pixel, so its value shows that decoding reached
    // the end. At quality 95 a little more loss is allowed.
    EXPECT_NEAR(image.pixels[image.pixels.GetCount() - 1], 90, 2);
}

TEST_F(JpegDecoderTest, CorruptFilesFailWithTheLibraryMessageInsteadOfThrowing)
{
    std::vector<uint8_t> good = testimg::EncodeJpeg(16, 16, 3, std::vector<uint8_t>(16 * 16 * 3, 50));
    struct Broken {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The cases fail at different points: no JPEG signature, no bytes at all, and a proper start
    // that ends before any picture data.
    const Broken cases[] = {
        {"garbage", std::vector<uint8_t>(64, 0x33)},
        {"empty", {}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture for each case starts without lines, so exactly one can be demanded every time.
        LogCapture log;
        std::string path = Write(std::string(c.name) + ".jpg", c.bytes);
        Image image;
        EXPECT_NO_THROW(EXPECT_FALSE(LoadJpegImage(path.c_str(), image)));
        ASSERT_EQ(LogCapture::Taken().size(), 1u);
        // Searching backwards from position 0 tests only the beginning of the line. The library's
        // own text follows and isn't compared.
        EXPECT_EQ(LogCapture::Taken()[0].rfind("error: '" + path + "': JPEG Library Error: ", 0), 0u)
            << LogCapture::Taken()[0];
    }
}

TEST_F(JpegDecoderTest, FourComponentImagesAreUnsupported)
{
    // Four components are written as CMYK, a valid file that the decoder doesn't convert.
    std::vector<uint8_t> bytes = testimg::EncodeJpeg(8, 8, 4, std::vector<uint8_t>(8 * 8 * 4, 100));
    Image image;
    std::string path = Write("cmyk.jpg", bytes);
    EXPECT_FALSE(LoadJpegImage(path.c_str(), image));
    EXPECT_EQ(OnlyLogLine(), "error: '" + path + "': Unsupported image format.\n");
}

TEST_F(JpegDecoderTest, HugeClaimedSizesAreRefusedBeforeDecoding)
{
    std::vector<uint8_t> bytes = testimg::EncodeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 1));
    // The baseline frame header: FF C0, length, precision, then height and width big-endian.
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            // 60000 is 0xEA60, split into 0xEA and 0x60. It is below libjpeg's own limit of 65500
            // per side, so the refusal has to come from the decoder's size check.
            bytes[i + 5] = 0xEA, bytes[i + 6] = 0x60;  // 60000
            bytes[i + 7] = 0xEA, bytes[i + 8] = 0x60;
            break;
        }
    }
    Image image;
    std::string path = Write("huge.jpg", bytes);
    EXPECT_FALSE(LoadJpegImage(path.c_str(), image));
    EXPECT_EQ(OnlyLogLine(), "error: '" + path + "': Invalid image size 60000 x 60000.\n");
}

TEST_F(JpegDecoderTest, MissingFilesFailSilently)
{
    Image image;
    // Null, an empty path and an absent file are all quiet. A file that exists but is empty is
    // different: it logs a library error.
    EXPECT_FALSE(LoadJpegImage(nullptr, image));
    EXPECT_FALSE(LoadJpegImage("", image));
    EXPECT_FALSE(LoadJpegImage((scratch_ / "absent.jpg").c_str(), image));
    EXPECT_TRUE(LogCapture::Taken().empty());
}

}  // namespace
