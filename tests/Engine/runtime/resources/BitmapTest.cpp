/*
 * Follows a bitmap's pixels as they pass between the bitmap, an Image and a caller that locks
 * them. Bitmaps come from an Image in memory or, through the FileBitmapTest fixture, from a PNG
 * that is written to a scratch folder and loaded by a manager. TakeImage gives the pixels away
 * when a file can supply them again and copies them otherwise, while CopyImage and Lock leave them
 * in the bitmap. HoldsPixels, and changes to the file or the rows between two calls, tell these
 * cases apart.
 */
#include "Engine/runtime/resources/Bitmap.h"

#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "tests/Engine/runtime/resources/DecoderTestSupport.h"
#include "tests/Engine/runtime/resources/RecordingListener.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

Image MakeImage(int width, int height, int format, uint8_t fill)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixelFormat = format;
    image.pixels.SetCount(static_cast<int>(GetImageBytes(format, width, height)), fill);
    return image;
}

// A 2 x 2 RGB PNG, every byte `value`.
std::vector<uint8_t> FlatPng(uint8_t value)
{
    testimg::PngSpec spec;
    spec.width = spec.height = 2;
    // Four pixels of three bytes each make the 12 bytes.
    spec.rows.assign(12, value);
    return testimg::EncodePng(spec);
}

TEST(Bitmap, FromImageTakesThePixelsOver)
{
    Image image = MakeImage(3, 2, PixelFormatR8G8B8, 5);
    Bitmap bitmap(image, true);
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.GetPixelFormat(), PixelFormatR8G8B8);
    EXPECT_TRUE(bitmap.IsReloadable());
    EXPECT_TRUE(bitmap.IsTextureOnly());
    EXPECT_TRUE(bitmap.HoldsPixels());
    // The constructor empties the caller's image, so the pixels have one owner.
    EXPECT_TRUE(image.pixels.IsEmpty());

    Bitmap empty;
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetPixelFormat(), PixelFormatNone);
    EXPECT_TRUE(empty.IsReloadable());
    EXPECT_FALSE(empty.IsTextureOnly());
}

TEST(Bitmap, AlphaFollowsTheFormatUnlessATextureIgnoresIt)
{
    for (int format = 0; format <= 15; ++format) {
        SCOPED_TRACE(format);
        Image image = MakeImage(4, 4, format, 0);
        Bitmap bitmap(image, false);
        EXPECT_EQ(bitmap.HasAlpha(), format == 1 || format == 6 || format == 7);
    }
    // A texture without pixels or file takes the placeholder's format 1.
    Texture texture;
    // With neither pixels nor a file to load, TakeImage falls back on the placeholder, which gives
    // the texture a format that has alpha.
    texture.SetReloadable(false);
    Image taken;
    texture.TakeImage(taken);
    EXPECT_TRUE(texture.HasAlpha());
    texture.SetIgnoreAlpha(true);
    EXPECT_FALSE(texture.HasAlpha());
}

class FileBitmapTest : public DecoderTest {
protected:
    FileBitmapTest() { manager_.SetBasePath((scratch_.Root() + "/").c_str()); }

    // The file must exist before the manager is asked for it, and the name is given without its
    // extension. Tests do not delete the result.
    Bitmap* Load(uint8_t value)
    {
        Write("Images/flat.png", FlatPng(value));
        return manager_.GetBitmap("Images/flat");
    }

    ResourceManager manager_{nullptr};
};

TEST_F(FileBitmapTest, TakeImageHandsThePixelsOverAndDecodesAgainLater)
{
    Bitmap* bitmap = Load(10);
    Image first;
    bitmap->TakeImage(first);
    EXPECT_EQ(PixelsOf(first), std::vector<uint8_t>(12, 10));
    EXPECT_FALSE(bitmap->HoldsPixels());
    EXPECT_EQ(bitmap->GetWidth(), 2);
    EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormatR8G8B8);

    // New content under the same name proves that the second take decodes the file again: a kept
    // copy would still give 10.
    Write("Images/flat.png", FlatPng(20));
    Image second;
    bitmap->TakeImage(second);
    EXPECT_EQ(PixelsOf(second), std::vector<uint8_t>(12, 20));
    EXPECT_FALSE(bitmap->HoldsPixels());
}

TEST_F(FileBitmapTest, AVanishedFileShowsThePlaceholderAtItsSize)
{
    Bitmap* bitmap = Load(10);
    Image first;
    bitmap->TakeImage(first);
    std::filesystem::remove(scratch_ / "Images/flat.png");
    Image second;
    bitmap->TakeImage(second);
    EXPECT_EQ(second.width, 128);
    EXPECT_EQ(bitmap->GetWidth(), 128);
    EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormatA8R8G8B8);
    EXPECT_EQ(OnlyLogLine(), "error: 'Images/flat': Image file not found.\n");
}

TEST_F(FileBitmapTest, CopyImageMakesTheBitmapKeepItsPixels)
{
    Bitmap* bitmap = Load(30);
    Image taken;
    // Emptying the bitmap first forces CopyImage to decode the file again.
    bitmap->TakeImage(taken);
    Image copy;
    bitmap->CopyImage(copy);
    EXPECT_EQ(PixelsOf(copy), std::vector<uint8_t>(12, 30));
    EXPECT_TRUE(bitmap->HoldsPixels());
    Image again;
    bitmap->CopyImage(again);
    EXPECT_EQ(PixelsOf(again), PixelsOf(copy));
}

TEST_F(FileBitmapTest, BitmapsWithoutFileCopyTheirPixelsOut)
{
    Image image = MakeImage(2, 1, PixelFormatA8R8G8B8, 7);
    Bitmap composed(image, false);
    composed.SetReloadable(false);
    Image taken;
    // These pixels could not be decoded again, so TakeImage must leave them in the bitmap.
    composed.TakeImage(taken);
    EXPECT_EQ(PixelsOf(taken), std::vector<uint8_t>(8, 7));
    EXPECT_TRUE(composed.HoldsPixels());
}

TEST_F(FileBitmapTest, LockAfterTheHandOverGivesRowsOfItsOwn)
{
    Bitmap* bitmap = Load(40);
    RecordingListener listener;
    bitmap->SetListener(&listener);
    Image taken;
    bitmap->TakeImage(taken);

    int pitch = 0;
    auto* rows = static_cast<uint8_t*>(bitmap->Lock(pitch));
    ASSERT_NE(rows, nullptr);
    // Rows are packed: 2 pixels of 3 bytes.
    EXPECT_EQ(pitch, 6);
    EXPECT_EQ(rows[0], 40);
    rows[0] = 99;
    bitmap->Unlock();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"reload Images/flat"}));

    Image written;
    bitmap->TakeImage(written);
    // A 40 here would mean that the file was decoded again and the write lost.
    EXPECT_EQ(written.pixels[0], 99);
    // The listener is a local and dies before the fixture's manager, so the bitmap is removed
    // while the listener still exists.
    manager_.Remove(bitmap);
}

TEST(Bitmap, LockOfAnEmptyBitmapGivesThePlaceholder)
{
    Bitmap bitmap;
    int pitch = 0;
    EXPECT_NE(bitmap.Lock(pitch), nullptr);
    EXPECT_EQ(pitch, 128 * 4);
    bitmap.Unlock();
    EXPECT_EQ(bitmap.GetWidth(), 128);
}

TEST(Bitmap, AWriterHoldsOffTheHandOverUntilUnlock)
{
    Image image = MakeImage(4, 4, PixelFormatA8R8G8B8, 0);
    Bitmap bitmap(image, false);
    bitmap.SetReloadable(false);
    int pitch = 0;
    auto* rows = static_cast<uint8_t*>(bitmap.Lock(pitch));
    std::atomic<bool> taken{false};
    Image out;
    std::thread cache([&] {
        bitmap.TakeImage(out);
        taken = true;
    });
    // Gives the other thread time to reach TakeImage. If it starts late the check below still
    // passes, so a slow machine causes no false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken.load());
    // The pitch is 16 bytes, so four rows cover all 64. Finding 0xAB in each shows that the copy
    // waited for Unlock.
    std::memset(rows, 0xAB, static_cast<size_t>(pitch * 4));
    bitmap.Unlock();
    // The thread writes `out`, so it must have ended before `out` is read.
    cache.join();
    EXPECT_EQ(PixelsOf(out), std::vector<uint8_t>(64, 0xAB));
}

}  // namespace
