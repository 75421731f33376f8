// One picture from the colour of one image and the alpha of another.

#include "Game/level/ImageCombine.h"

#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "tests/Engine/foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// An image whose pixel i holds the bytes i * 16 + channel (so each channel can be told apart).
Image Pattern(int width, int height, int pixelFormat)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixelFormat = pixelFormat;
    const int bytes = BytesPerPixel(pixelFormat);
    // Rows are packed without padding, so pixel i starts at byte i * bytes.
    image.pixels.SetCount(width * height * bytes);
    // In a three-byte format pixel 1 holds 16, 17, 18 and pixel 2 holds 32, 33, 34. The values
    // stay distinct within a byte up to 16 pixels; the largest image here has 8.
    for (int i = 0; i < width * height; ++i)
        for (int b = 0; b < bytes; ++b)
            image.pixels[i * bytes + b] = static_cast<uint8_t>(i * 16 + b);
    return image;
}

std::vector<uint8_t> PixelsOf(const Image& image)
{
    return std::vector<uint8_t>(image.pixels.begin(), image.pixels.end());
}

TEST(CombineImageWithAlpha, TakesTheColourOfOneAndTheFirstChannelOfTheOther)
{
    struct Case {
        int colourFormat, alphaFormat;
        // Pixel 1 of the result (colour pixel 1 holds 16.., alpha pixel 1 holds 16..).
        std::vector<uint8_t> second;
    };
    // The result's fourth byte is the alpha image's first channel, 16 in pixel 1, whatever that
    // image's format. A colour image's own fourth byte, which would be 19, is dropped, and a
    // single grey channel is repeated over the three colours.
    const Case cases[] = {
        {PixelFormatR8G8B8, PixelFormatR8G8B8, {16, 17, 18, 16}},
        {PixelFormatR8G8B8, PixelFormatA8R8G8B8, {16, 17, 18, 16}},
        {PixelFormatR8G8B8, PixelFormatL8, {16, 17, 18, 16}},
        {PixelFormatA8R8G8B8, PixelFormatR8G8B8, {16, 17, 18, 16}},
        {PixelFormatX8R8G8B8, PixelFormatX8R8G8B8, {16, 17, 18, 16}},
        {PixelFormatL8, PixelFormatR8G8B8, {16, 16, 16, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "formats " << c.colourFormat << " and " << c.alphaFormat);
        Image out;
        ASSERT_TRUE(CombineImageWithAlpha(Pattern(3, 2, c.colourFormat), Pattern(3, 2, c.alphaFormat), out));
        EXPECT_EQ(out.width, 3);
        EXPECT_EQ(out.height, 2);
        EXPECT_EQ(out.pixelFormat, PixelFormatA8R8G8B8);
        // Stops the test on a wrong size, since the lines below index straight into the pixels.
        ASSERT_EQ(out.pixels.GetCount(), 3 * 2 * 4);
        EXPECT_EQ(std::vector<uint8_t>(out.pixels.begin() + 4, out.pixels.begin() + 8), c.second);
        // The last pixel too, so that both strides are right.
        EXPECT_EQ(out.pixels[5 * 4 + 3], 5 * 16);
    }
}

TEST(CombineImageWithAlpha, GivesNoImageForOtherSizesOrFormats)
{
    struct Case {
        Image colour, alpha;
        const char* what;
    };
    Image truncated = Pattern(2, 2, PixelFormatR8G8B8);
    // A 2 x 2 image of three bytes per pixel needs 12 bytes. With 5 left, its width, height and
    // format still look right and only the byte count gives it away.
    truncated.pixels.SetCount(5);
    const Case cases[] = {
        {Pattern(4, 2, PixelFormatR8G8B8), Pattern(2, 2, PixelFormatR8G8B8), "another width"},
        {Pattern(2, 2, PixelFormatR8G8B8), Pattern(2, 3, PixelFormatR8G8B8), "another height"},
        {Pattern(2, 2, PixelFormatR5G6B5), Pattern(2, 2, PixelFormatR8G8B8), "a 16-bit colour image"},
        {Pattern(2, 2, PixelFormatR8G8B8), Pattern(2, 2, PixelFormatA4R4G4B4), "a 16-bit alpha image"},
        {Pattern(2, 2, PixelFormatR8G8B8), Pattern(2, 2, PixelFormatNone), "an alpha image without format"},
        {truncated, Pattern(2, 2, PixelFormatR8G8B8), "fewer bytes than the size needs"},
    };
    for (const Case& c : cases) {
        // The output starts as a single grey pixel of value 0, so a refused call that cleared or
        // resized it would be noticed.
        Image out = Pattern(1, 1, PixelFormatL8);
        EXPECT_FALSE(CombineImageWithAlpha(c.colour, c.alpha, out)) << c.what;
        EXPECT_EQ(PixelsOf(out), std::vector<uint8_t>{0}) << c.what;
    }
}

std::unique_ptr<Bitmap> BitmapOf(Image image, const char* name)
{
    auto bitmap = std::make_unique<Bitmap>(image, false);
    // The pixels were made in memory and cannot be read again from a file, so the bitmap has to
    // hold on to them for the combining to read.
    bitmap->SetReloadable(false);
    bitmap->SetName(name);
    return bitmap;
}

TEST(CombineImageWithAlpha, MakesABitmapNamedAsTheColourImage)
{
    LogCapture log;
    auto colour = BitmapOf(Pattern(3, 2, PixelFormatR8G8B8), "Images/Ground");
    auto alpha = BitmapOf(Pattern(3, 2, PixelFormatL8), "Images/Ground_");
    // The combined bitmap belongs to no resource manager, as checked below, so the caller has to
    // delete it.
    std::unique_ptr<Bitmap> combined(CombineImageWithAlpha(colour.get(), alpha.get()));
    ASSERT_NE(combined, nullptr);
    EXPECT_STREQ(combined->GetName().CStr(), "Images/Ground");
    EXPECT_EQ(combined->GetManager(), nullptr);
    EXPECT_FALSE(combined->IsReloadable());
    EXPECT_TRUE(combined->HasAlpha());
    Image pixels;
    combined->CopyImage(pixels);
    // Pixel 4 has its alpha at byte 4 * 4 + 3 = 19, and pixel 4 of the one-channel alpha image
    // holds 64.
    EXPECT_EQ(pixels.pixels[4 * 4 + 3], 4 * 16);
    // Bitmaps that cannot reload their pixels keep them.
    EXPECT_TRUE(colour->HoldsPixels());
    EXPECT_TRUE(LogCapture::Taken().empty());
}

TEST(CombineImageWithAlpha, GivesNoBitmapForMismatchedOrMissingImages)
{
    LogCapture log;
    auto colour = BitmapOf(Pattern(4, 2, PixelFormatR8G8B8), "Images/Map");
    auto alpha = BitmapOf(Pattern(2, 2, PixelFormatR8G8B8), "Images/Mask");
    EXPECT_EQ(CombineImageWithAlpha(colour.get(), alpha.get()), nullptr);
    // The log is taken before the calls with null, so the single expected line belongs to the size
    // mismatch.
    const std::vector<std::string> lines = LogCapture::Taken();
    ASSERT_EQ(lines.size(), 1u);
    // The message gives the colour image first and the alpha image second, each with its size and
    // format, so both files can be found from the log.
    EXPECT_EQ(lines[0], "error: 'Images/Map': Cannot take its alpha from 'Images/Mask' (4 x 2, format 3, and 2 x 2, "
                        "format 3).\n");
    // Either image may be null; the result is then null as well.
    EXPECT_EQ(CombineImageWithAlpha(colour.get(), nullptr), nullptr);
    EXPECT_EQ(CombineImageWithAlpha(nullptr, alpha.get()), nullptr);
}

}  // namespace
