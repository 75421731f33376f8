/*
 * Runs a resource manager over a scratch folder and checks how an image name leads to a file, a
 * decoder and finally a bitmap. The four small files decode to four different pixel formats, so
 * the format alone shows which decoder ran. A test writes files, asks for a name through FormatOf
 * or one of the GetBitmap calls, then compares the format, the log or the number of objects
 * created.
 */
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ImageDecoders.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "tests/Engine/runtime/resources/DecoderTestSupport.h"

#include <thread>

namespace {

// Files that each decoder tells apart by the format it gives.
std::vector<uint8_t> PngFile()
{
    testimg::PngSpec spec;
    spec.colorType = 6;  // RGBA: format 1
    spec.rows = {1, 2, 3, 4};
    return testimg::EncodePng(spec);
}

std::vector<uint8_t> JpegFile()
{
    // A single grey sample is enough, because the decoder widens grey to three bytes per pixel.
    return testimg::EncodeJpeg(1, 1, 1, {50});  // format 3
}

std::vector<uint8_t> TgaFile()
{
    testimg::TgaSpec spec;
    // At 16 bits the default 1 x 1 picture takes exactly the two data bytes given here.
    spec.depth = 16;  // format 5
    spec.data = {0, 0};
    return testimg::EncodeTga(spec);
}

std::vector<uint8_t> DdsFile()
{
    testimg::DdsSpec spec;  // 4 x 4, 32 bits without alpha: format 2
    // 4 x 4 pixels of 4 bytes each make 64 bytes.
    spec.data.assign(64, 9);
    return testimg::EncodeDds(spec);
}

class ImageFileTest : public DecoderTest {
protected:
    // The members are built before this body runs, so both the folder and the manager are ready.
    // Names in the tests are then relative to the scratch folder.
    ImageFileTest() { manager_.SetBasePath((scratch_.Root() + "/").c_str()); }

    // Decodes the name and answers the pixel format, 0 when nothing was decoded.
    int FormatOf(const char* name, bool optional = false)
    {
        Image image;
        // Zero can stand for failure because the formats expected in these tests are all nonzero.
        return manager_.LoadImageFile(name, image, optional) ? image.pixelFormat : 0;
    }

    ResourceManager manager_{nullptr};
};

TEST_F(ImageFileTest, NamesWithoutExtensionTryTheTableInOrder)
{
    // The files pile up under one base name, from the last extension tried to the first. Each new
    // file must win over those already there, so at the end four candidates exist and the PNG is
    // chosen.
    Write("Images/a.dds", DdsFile());
    EXPECT_EQ(FormatOf("Images/a"), PixelFormatX8R8G8B8);
    Write("Images/a.tga", TgaFile());
    EXPECT_EQ(FormatOf("Images/a"), PixelFormatX1R5G5B5);
    Write("Images/a.jpg", JpegFile());
    EXPECT_EQ(FormatOf("Images/a"), PixelFormatR8G8B8);
    Write("Images/a.png", PngFile());
    EXPECT_EQ(FormatOf("Images/a"), PixelFormatA8R8G8B8);

    Write("Images/b.jpeg", JpegFile());
    EXPECT_EQ(FormatOf("Images/b"), PixelFormatR8G8B8);
    EXPECT_TRUE(LogCapture::Taken().empty());
}

TEST_F(ImageFileTest, AGivenExtensionPicksItsDecoderIgnoringCase)
{
    Write("Images/a.PNG", PngFile());
    Write("Images/c.Jpeg", JpegFile());
    EXPECT_EQ(FormatOf("Images/a.PNG"), PixelFormatA8R8G8B8);
    EXPECT_EQ(FormatOf("Images/c.Jpeg"), PixelFormatR8G8B8);
    // A PNG named .tga goes to the TGA decoder, which refuses it.
    Write("Images/d.tga", PngFile());
    EXPECT_EQ(FormatOf("Images/d.tga"), 0);
}

TEST_F(ImageFileTest, ADotInAFolderNameIsNoExtension)
{
    // Only a dot after the last slash may count. Taking "b/c" as the extension would end in an
    // unknown-extension error instead of a search for c.png.
    Write("Images/a.b/c.png", PngFile());
    EXPECT_EQ(FormatOf("Images/a.b/c"), PixelFormatA8R8G8B8);
    EXPECT_TRUE(LogCapture::Taken().empty());
}

TEST_F(ImageFileTest, MissingFilesAreLoggedUnlessOptional)
{
    EXPECT_EQ(FormatOf("Images/none"), 0);
    EXPECT_EQ(FormatOf("Images/none.png"), 0);
    // The optional request adds no line, so the list below holds two entries for three failed
    // requests.
    EXPECT_EQ(FormatOf("Images/none", true), 0);
    std::vector<std::string> expected = {"error: 'Images/none': Image file not found.\n",
                                         "error: 'Images/none.png': Image file not found.\n"};
    EXPECT_EQ(LogCapture::Taken(), expected);
}

TEST_F(ImageFileTest, UnknownExtensionsAreLoggedEvenWhenOptional)
{
    // The bytes are a valid PNG, so the refusal can come only from the name.
    Write("Images/a.bmp", PngFile());
    EXPECT_EQ(FormatOf("Images/a.bmp", true), 0);
    // This is checked before the bitmap requests because they could add lines to the same log.
    EXPECT_EQ(OnlyLogLine(), "error: 'Images/a.bmp': Unknown extension.\n");
    EXPECT_EQ(manager_.GetBitmapInGroup("Images/a.bmp", "", true), nullptr);
    // The same name still gives a bitmap when the request isn't optional: the placeholder, known
    // by its width of 128.
    Bitmap* placeholder = manager_.GetBitmap("Images/a.bmp");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetWidth(), 128);
}

TEST_F(ImageFileTest, FoldersAreNotImageFiles)
{
    // The name has a known extension and exists on disk, so a test for existence alone would let
    // it through to the decoder.
    scratch_.MakeFolder("Images/f.png");
    EXPECT_EQ(FormatOf("Images/f", true), 0);
}

TEST_F(ImageFileTest, AbsolutePathsAreRefused)
{
    // The file exists and is valid, so a plain open would succeed. It is the absolute form of the
    // name that must be refused.
    std::string path = Write("Images/a.png", PngFile());
    EXPECT_EQ(FormatOf(path.c_str()), 0);
    EXPECT_EQ(OnlyLogLine(), "error: '" + path + "': Resource name leads outside the data folder.\n");
}

TEST_F(ImageFileTest, GetBitmapLoadsOnceAndServesThePlaceholderForMissingFiles)
{
    Write("Images/a.png", PngFile());
    Bitmap* bitmap = manager_.GetBitmapInGroup("Images/a", "HUD", false);
    ASSERT_NE(bitmap, nullptr);
    // A width of 1 tells the real file from the placeholder, which is 128 wide and has the same
    // pixel format.
    EXPECT_EQ(bitmap->GetWidth(), 1);
    EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormatA8R8G8B8);
    EXPECT_TRUE(bitmap->IsReloadable());
    EXPECT_EQ(bitmap->GetName(), "Images/a");
    EXPECT_EQ(bitmap->GetGroup(), "HUD");
    // Name and group together identify a bitmap: the same pair gives the same object, another
    // group gives a new one.
    EXPECT_EQ(manager_.GetBitmapInGroup("Images/a", "HUD", false), bitmap);
    EXPECT_NE(manager_.GetBitmapInGroup("Images/a", "MENU", false), bitmap);

    EXPECT_EQ(manager_.GetBitmapInGroup("Images/none", "HUD", true), nullptr);
    Bitmap* missing = manager_.GetBitmapInGroup("Images/none", "HUD", false);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetWidth(), 128);
    EXPECT_EQ(missing->GetPixelFormat(), PixelFormatA8R8G8B8);
    EXPECT_EQ(manager_.GetBitmap("Images/none"), manager_.GetBitmapInGroup("Images/none", "", false));
    // The four are Images/a in HUD, Images/a in MENU, the placeholder for Images/none in HUD, and
    // the one shared by the two calls just above. The optional request that returned null adds
    // nothing to the count.
    EXPECT_EQ(manager_.GetCreatedCount(), 4);
}

TEST_F(ImageFileTest, GetBitmapWantsExactlyABitmap)
{
    Write("Images/a.png", PngFile());
    // A texture takes the name first. A lookup by name alone would return it, so this shows that
    // the class is compared too, and exactly.
    Texture* texture = new Texture();
    texture->SetName("Images/a");
    manager_.Add(texture);
    Bitmap* bitmap = manager_.GetBitmap("Images/a");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(bitmap, texture);
    EXPECT_EQ(bitmap->GetClass(), &Bitmap::ClassRecord);
}

TEST_F(ImageFileTest, ConcurrentBitmapRequestsDecodeOnce)
{
    // Large enough that the decodes overlap.
    testimg::PngSpec spec;
    spec.width = spec.height = 512;
    // Three bytes per pixel, as the spec's default colour type is RGB.
    spec.rows.assign(512 * 512 * 3, 77);
    Write("Images/big.png", testimg::EncodePng(spec));
    constexpr int threadCount = 6;
    Bitmap* results[threadCount] = {};
    std::vector<std::thread> threads;
    // Each thread writes only its own slot and holds its own copy of i. The slots are read after
    // the joins, so they need no lock.
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&, i] { results[i] = manager_.GetBitmap("Images/big"); });
    for (std::thread& t : threads)
        t.join();
    // One creation for six requests means that the later ones waited for or found the first result
    // instead of adding their own.
    EXPECT_EQ(manager_.GetCreatedCount(), 1);
    for (Bitmap* result : results)
        EXPECT_EQ(result, results[0]);
}

}  // namespace
