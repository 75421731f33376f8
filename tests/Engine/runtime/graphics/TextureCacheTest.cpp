// The texture cache on the recording backend: device textures made from bitmaps at their first
// draw or lock, their sizes on power-of-two and square-only hardware, the format fallbacks on
// adapters that refuse formats, the grayscale copies of hardware without pixel shaders, locks of
// texture-only bitmaps, the byte total across device resets, the resources' notifications, and
// what the failures of the graphics layer's fault table leave behind.

#include "RendererTestSupport.h"
#include "TextureTestSupport.h"

#include "Engine/runtime/resources/ResourceManager.h"
#include "Platform/graphics/D3DX8.h"

#include <memory>

namespace rendertest {
namespace {

// Follows a bitmap or texture from its pixels to the device texture that the cache makes for it.
// The tests trigger the cache by drawing one quad, locking, unloading, reloading or resetting,
// then look at the entry, the logged device calls, the texels read back and the running byte
// total. Open comes first, because it sets the adapter's capabilities before the device exists.
// Two kinds of bitmap are told apart throughout: those that keep their pixels in memory and those
// that give them up and read their file again. Tables of cases cover sizes, formats, gray copies
// and short images.
const std::vector<uint8_t> kOpaqueRed = {0, 0, 255, 255}; // B, G, R, A

// A bitmap class of its own: the cache takes only bitmaps and textures.
class FramedBitmap : public Bitmap {
    ZV_DECLARE_CLASS(FramedBitmap)
};

ZV_IMPLEMENT_CLASS(FramedBitmap, Bitmap)

// Bytes of an opaque white pixel, or of a 4 x 4 block of them, in the format.
std::vector<uint8_t> White(int pixelFormat)
{
    const std::vector<uint8_t> colourBlock = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}; // colour 0 white, every index 0
    // DXT1 needs just the colour block. Colour 0 is numerically larger than colour 1, which
    // selects the mode without transparency.
    if (pixelFormat == PixelFormatDxt1)
        return colourBlock;
    if (IsBlockFormat(pixelFormat)) {
        // The other block formats put 8 alpha bytes before the colour. Filling them with 0xFF is
        // opaque in both layouts: explicit alpha reads 15 for each texel, and interpolated alpha
        // reads index 7 between equal end points, which stands for 255.
        std::vector<uint8_t> block(8, 0xFF); // opaque alpha
        block.insert(block.end(), colourBlock.begin(), colourBlock.end());
        return block;
    }
    return std::vector<uint8_t>(static_cast<size_t>(BytesPerPixel(pixelFormat)), 0xFF);
}

class TextureCacheTest : public RendererTest {
protected:
    // The device on an adapter with these texture capabilities, with or without pixel shaders.
    void Open(DWORD textureCaps = D3DPTEXTURECAPS_MIPMAP, bool pixelShaders = true, DWORD maxSize = 4096)
    {
        // The reference changes the adapter's configuration in place; this has to happen before
        // OpenWindowed, as the device follows the capabilities it finds then.
        D3DCAPS8& caps = plat::GetGraphicsConfig().adapters[0].caps;
        caps.TextureCaps = textureCaps;
        caps.MaxTextureWidth = caps.MaxTextureHeight = maxSize;
        if (!pixelShaders)
            caps.PixelShaderVersion = D3DPS_VERSION(1, 0);
        OpenWindowed();
        // Lets the resource manager find the files that FromFile and TextureFromFile write, by
        // bare name.
        app->GetResourceManager()->SetBasePath(folder.c_str());
    }

    // A bitmap that keeps its own pixels, owned by the test.
    Bitmap* Kept(Image image, bool textureOnly = false)
    {
        // The vector holds pointers, so a bitmap's address stays valid when further bitmaps are
        // added.
        bitmaps.push_back(std::make_unique<Bitmap>(image, textureOnly));
        // A bitmap that cannot be reloaded keeps its pixels after the upload, so the cache can
        // build its texture again from memory.
        bitmaps.back()->SetReloadable(false);
        bitmaps.back()->SetName("kept");
        return bitmaps.back().get();
    }

    // A bitmap of the resource manager, from a file of the test's folder.
    Bitmap* FromFile(const char* name, const Raster& picture, ImageFormat format = ImageFormat::TgaBgra32)
    {
        // The file has to exist before the manager is asked for the name.
        WriteImageFile(folder, name, picture, format);
        return app->GetResourceManager()->GetBitmap(name);
    }

    // A texture of the resource manager, its pixels read from a file of the test's folder.
    Texture* TextureFromFile(const char* name, const Raster& picture)
    {
        WriteImageFile(folder, name, picture, ImageFormat::TgaBgra32);
        auto* texture = new Texture();
        // The name leads to the file, so it is set before CopyImage below makes the texture read
        // its pixels. The copy itself is dropped; reading is what counts.
        texture->SetName(name);
        app->GetResourceManager()->Add(texture);
        Image copy;
        texture->CopyImage(copy);
        return texture;
    }

    // One frame with one quad of the material, its texels spanning texW x texH.
    void Draw(Material* material, float texW = 4, float texH = 4, int effect = COLOR_EFFECT_NONE)
    {
        const QuadRecord quad = MakeQuad(0, 0, 8, 8, Color32(255, 255, 255, 255), texW, texH);
        device->BeginFrame();
        // Set on each call, so an effect from an earlier Draw does not carry over.
        device->SetColorEffect(effect);
        device->DrawQuads(material, 1, &quad);
        device->EndFrame();
    }

    // Looks up without loading: null means that the cache has no entry, while an entry may still
    // have a null texture.
    CachedTexture* Entry(Material* material) { return Impl().FindTexture(material); }

    std::vector<uint32_t> Texels(IDirect3DTexture8* texture) { return ReadTexels(Impl().device, texture); }

    std::string folder = TestFolder();
};

// Cases of the texture sizes: device capabilities, the resource and the texture it gets.
struct SizeCase {
    const char* name;
    DWORD textureCaps;
    DWORD maxSize;
    bool isTexture;
    int width, height;
    // Expected text of the logged call up to its result: width, height, levels, usage, format and
    // pool.
    const char* created; // the CreateTexture call
};

// Gives failing cases a readable name; GoogleTest would otherwise print the bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class TextureSizeTest : public TextureCacheTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(TextureSizeTest, FollowsTheDevicesTextureCapabilities)
{
    const SizeCase& c = GetParam();
    Open(c.textureCaps, true, c.maxSize);
    const Raster picture(c.width, c.height, MakeRgba(10, 20, 30));
    // The cast gives both branches of the conditional one common type.
    Material* material = c.isTexture ? static_cast<Material*>(TextureFromFile("picture", picture))
                                     : FromFile("picture", picture);
    // Drops what opening and loading logged, so the single creation counted below must come from
    // the draw.
    ClearCalls();
    Draw(material);
    const std::vector<std::string> created = Calls("CreateTexture(");
    ASSERT_EQ(created.size(), 1u);
    // The log adds the result after " ->"; cutting it off leaves the arguments, which are the same
    // on every run.
    EXPECT_EQ(created[0].substr(0, created[0].find(" ->")), c.created);
    CachedTexture* entry = Entry(material);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->isBitmap, !c.isTexture);
    // Levels are filtered just for textures, and just on a device that supports mip maps; bitmaps
    // keep a single level.
    EXPECT_EQ(Calls("D3DXFilterTexture(").size(), c.isTexture && (c.textureCaps & D3DPTEXTURECAPS_MIPMAP) ? 1u : 0u);
}

constexpr DWORD kMip = D3DPTEXTURECAPS_MIPMAP;
constexpr DWORD kPow2 = D3DPTEXTURECAPS_POW2;
constexpr DWORD kSquare = D3DPTEXTURECAPS_SQUAREONLY;

// Bitmaps and textures without mip maps grow to the next power of two: 100 x 60 becomes 128 x 64.
// A texture with mip maps goes to the nearest power instead: 90 is 26 from 64 and 38 from 128, so
// it shrinks to 64, while 96 lies halfway and goes up to 128. Its level count 0 asks for the full
// chain. Square hardware takes the larger side for both, and the size limit cuts a side without
// touching the other: 100 becomes 64, 60 stays.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TextureSizeTest,
    testing::Values(SizeCase{"AnySize", kMip, 4096, false, 100, 60, "CreateTexture(100, 60, 1, 0x0, A8R8G8B8, 1)"},
                    SizeCase{"BitmapGrowsToPowersOfTwo", kMip | kPow2, 4096, false, 100, 60,
                             "CreateTexture(128, 64, 1, 0x0, A8R8G8B8, 1)"},
                    SizeCase{"MipMappedTextureRoundsToTheNearestPower", kMip | kPow2, 4096, true, 90, 96,
                             "CreateTexture(64, 128, 0, 0x0, A8R8G8B8, 1)"},
                    SizeCase{"TextureWithoutMipMapsGrows", kPow2, 4096, true, 90, 96,
                             "CreateTexture(128, 128, 1, 0x0, A8R8G8B8, 1)"},
                    SizeCase{"SquarePowersOfTwo", kPow2 | kSquare, 4096, false, 100, 60,
                             "CreateTexture(128, 128, 1, 0x0, A8R8G8B8, 1)"},
                    SizeCase{"SquareOnly", kSquare, 4096, false, 100, 60,
                             "CreateTexture(100, 100, 1, 0x0, A8R8G8B8, 1)"},
                    SizeCase{"LimitedToTheLargestTexture", kMip, 64, false, 100, 60,
                             "CreateTexture(64, 60, 1, 0x0, A8R8G8B8, 1)"}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(TextureCacheTest, BitmapOnPowerOfTwoHardwareSitsTopLeftOnTransparentBlack)
{
    Open(kMip | kPow2);
    Bitmap* bitmap = FromFile("red", Raster(100, 60, MakeRgba(255, 0, 0)));
    Draw(bitmap, 100, 60);
    CachedTexture* entry = Entry(bitmap);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->width, 128);
    EXPECT_EQ(entry->height, 64);
    const std::vector<uint32_t> texels = Texels(entry->texture);
    ASSERT_EQ(texels.size(), 128u * 64u);
    EXPECT_EQ(texels[0], 0xFFFF0000u);
    // Row 59, column 99 is the last texel of the image, so together with texel 0 it shows that the
    // picture is copied unscaled.
    EXPECT_EQ(texels[59 * 128 + 99], 0xFFFF0000u);
    // The added columns and rows must be cleared, or old memory could show at the edges of the
    // drawn image.
    EXPECT_EQ(texels[100], 0u) << "right of the image";
    EXPECT_EQ(texels[60 * 128], 0u) << "below the image";
    EXPECT_EQ(texels[63 * 128 + 127], 0u);

    // The quad's texel (100, 60), its bottom-right corner, samples at (100/128, 60/64).
    BYTE* bytes = nullptr;
    ASSERT_EQ(Impl().quadVertices.buffer->Lock(0, 0, &bytes, D3DLOCK_READONLY), D3D_OK);
    // The frame drew a single quad, so its vertices open the buffer, and the third one is the
    // bottom-right corner. Its coordinates are divided by the texture's size: 100 / 128 = 0.78125
    // and 60 / 64 = 0.9375. Dividing by the image's size would give 1 and stretch the transparent
    // border into view.
    const auto* corner = reinterpret_cast<const QuadVertex*>(bytes) + 2;
    EXPECT_FLOAT_EQ(corner->u, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(corner->v, 60.0f / 64.0f);
    Impl().quadVertices.buffer->Unlock();
}

TEST_F(TextureCacheTest, TextureOnPowerOfTwoHardwareIsCutToItsTexture)
{
    Open(kMip | kPow2);
    // Each pixel stores its own column in red and its row in green, so a texel read back tells
    // where it came from.
    Raster picture(90, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 90; ++x)
            picture.At(x, y) = MakeRgba(x, y, 7);
    Texture* texture = TextureFromFile("columns", picture);
    Draw(texture);
    const std::vector<uint32_t> texels = Texels(Entry(texture)->texture);
    ASSERT_EQ(texels.size(), 64u * 128u);
    EXPECT_EQ(texels[0], 0xFF000007u);
    // 0x3F is 63 and 0x5F is 95, so the last column holds column 63 of the image. Scaling 90
    // columns down to 64 would have put a higher number there; columns 64 to 89 are cut off
    // instead.
    EXPECT_EQ(texels[95 * 64 + 63], 0xFF3F5F07u) << "column 63 of the image";
    // The height went up from 96 to 128, so the rows from 96 on have no picture and stay
    // transparent black.
    EXPECT_EQ(texels[96 * 64], 0u) << "below the image";
}

// Cases of the format choice: the bitmap's pixel format, what the adapter refuses and the
// format created ("" for no texture).
struct FormatCase {
    const char* name;
    int pixelFormat;
    // Formats that the adapter refuses, which forces the choice further down the list of
    // fallbacks.
    std::vector<D3DFORMAT> rejected;
    const char* created;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class TextureFormatTest : public TextureCacheTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(TextureFormatTest, TakesTheWantedFormatOrTheFirstAcceptedFallback)
{
    const FormatCase& c = GetParam();
    // Set before Open, so the device works with the refusals from the start.
    plat::GetGraphicsConfig().adapters[0].rejectedTextureFormats = c.rejected;
    Open();
    Bitmap* bitmap = Kept(MakeImage(8, 8, c.pixelFormat, White(c.pixelFormat)));
    Draw(bitmap);
    CachedTexture* entry = Entry(bitmap);
    // An image without a usable format still gets an entry, unlike one whose texture creation
    // fails.
    ASSERT_NE(entry, nullptr) << "an entry, with or without a texture";
    const std::vector<std::string> created = Calls("CreateTexture(");
    if (*c.created == 0) {
        EXPECT_TRUE(created.empty());
        EXPECT_EQ(entry->texture, nullptr);
        EXPECT_EQ(Impl().stages[0].texture, nullptr) << "draws bind a null texture";
        return;
    }
    ASSERT_EQ(created.size(), 1u);
    // The leading comma and blank keep "R8G8B8" from matching inside "A8R8G8B8".
    EXPECT_NE(created[0].find(std::string(", ") + c.created + ", 1)"), std::string::npos) << created[0];
    // Alpha is forced to full before comparing, since the check concerns colour and the created
    // format may lack alpha.
    EXPECT_EQ(Texels(entry->texture)[0] | 0xFF000000u, 0xFFFFFFFFu) << "white stays white";
}

// Each row refuses the formats tried before the expected one. With alpha the order starts with
// A8R8G8B8, A4R4G4B4, DXT5 and DXT3; without alpha it starts with R8G8B8 and reaches A8R8G8B8
// after the formats without alpha. The reverse does not happen: in NothingAccepted the formats
// without alpha are not refused, yet no texture is made, because the alpha would be lost.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextureFormatTest,
    testing::Values(FormatCase{"Accepted", PixelFormatR5G6B5, {}, "R5G6B5"},
                    FormatCase{"AlphaFirstFallback", PixelFormatA1R5G5B5, {D3DFMT_A1R5G5B5}, "A8R8G8B8"},
                    FormatCase{"AlphaSecondFallback", PixelFormatA8R8G8B8, {D3DFMT_A8R8G8B8}, "A4R4G4B4"},
                    FormatCase{"AlphaIntoBlocks", PixelFormatA4R4G4B4, {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8}, "DXT5"},
                    FormatCase{"BlocksWithAlpha", PixelFormatDxt2,
                               {D3DFMT_DXT2, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_DXT5}, "DXT3"},
                    FormatCase{"NoAlphaFirstFallback", PixelFormatX1R5G5B5, {D3DFMT_X1R5G5B5}, "R8G8B8"},
                    FormatCase{"NoAlphaLaterFallback", PixelFormatDxt1,
                               {D3DFMT_DXT1, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}, "X1R5G5B5"},
                    FormatCase{"NoAlphaIntoAlpha", PixelFormatR8G8B8,
                               {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_DXT1,
                                D3DFMT_X4R4G4B4, D3DFMT_R3G3B2},
                               "A8R8G8B8"},
                    FormatCase{"NothingAccepted", PixelFormatA8R8G8B8,
                               {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_DXT5, D3DFMT_DXT3, D3DFMT_A1R5G5B5,
                                D3DFMT_A8R3G3B2},
                               ""},
                    FormatCase{"EightBitHasNoDeviceFormat", PixelFormatL8, {}, ""}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST_F(TextureCacheTest, OnlyBitmapsAndTexturesGetEntries)
{
    Open();
    // Derives from Bitmap but has a class of its own, so being a kind of Bitmap is not enough to
    // get an entry.
    FramedBitmap framed;
    EXPECT_EQ(Impl().LoadMaterial(&framed), nullptr);
    EXPECT_EQ(framed.GetListener(), nullptr);
    EXPECT_EQ(Impl().LoadMaterial(nullptr), nullptr);
    Bitmap* bitmap = Kept(MakeImage(4, 4, PixelFormatA8R8G8B8, kOpaqueRed));
    CachedTexture* entry = Impl().FindOrLoadTexture(bitmap);
    ASSERT_NE(entry, nullptr);
    // The renderer registers as the bitmap's listener when the entry is made; this is how it
    // learns of unloading, unlocking and destruction in the tests below.
    EXPECT_EQ(bitmap->GetListener(), &Impl());
    EXPECT_EQ(Impl().FindOrLoadTexture(bitmap), entry) << "found again, not made again";
    EXPECT_EQ(Calls("CreateTexture(").size(), 1u);
}

TEST_F(TextureCacheTest, CreateTextureFailureIsLoggedAndLeavesNoEntryUntilTheNextDraw)
{
    Open();
    Bitmap* bitmap = Kept(MakeImage(4, 4, PixelFormatA8R8G8B8, kOpaqueRed));
    // Without a count the fault strikes once, so the second draw further down succeeds.
    plat::InjectGraphicsFault(plat::GraphicsFault::CreateTexture);
    Draw(bitmap);
    EXPECT_EQ(LogText(), "error: IDirect3DDevice8::CreateTexture() failed.\n");
    EXPECT_EQ(Entry(bitmap), nullptr);
    // No listener may remain without an entry, or the bitmap would notify a cache that does not
    // know it.
    EXPECT_EQ(bitmap->GetListener(), nullptr);
    EXPECT_EQ(Impl().stages[0].word, kStageDiffuse) << "the quad is drawn untextured";
    // The total is static, shared by the whole renderer class, so a failed creation must not add
    // to it.
    EXPECT_EQ(GraphicsD3D8Impl::totalTextureBytes, 0);

    Draw(bitmap);
    ASSERT_NE(Entry(bitmap), nullptr);
    EXPECT_EQ(Impl().stages[0].texture, Entry(bitmap)->texture);
}

TEST_F(TextureCacheTest, SurfaceLoadFailuresAreLoggedAndTheTextureStays)
{
    Open();
    Bitmap* bitmap = Kept(MakeImage(4, 4, PixelFormatA8R8G8B8, kOpaqueRed));
    // The count -1 keeps the fault active, so the load that clears the texture and the load of the
    // pixels both fail.
    plat::InjectGraphicsFault(plat::GraphicsFault::LoadSurfaceFromMemory, -1);
    Draw(bitmap);
    // The clearing load and the pixels' load.
    EXPECT_EQ(LogText(), "error: D3DXLoadSurfaceFromMemory() failed.\nerror: D3DXLoadSurfaceFromMemory() failed.\n");
    ASSERT_NE(Entry(bitmap), nullptr);
    EXPECT_NE(Entry(bitmap)->texture, nullptr);
    // The texture exists although its loads failed, so its 4 x 4 x 4 = 64 bytes are counted.
    EXPECT_EQ(GraphicsD3D8Impl::totalTextureBytes, 64);
}

TEST_F(TextureCacheTest, DeviceLostAtLoadTimeMakesNoEntry)
{
    Open();
    Bitmap* bitmap = Kept(MakeImage(4, 4, PixelFormatA8R8G8B8, kOpaqueRed));
    // Lost after opening and before the draw, so loading meets a lost device. It gives up before
    // CreateTexture and logs nothing, leaving a later draw free to try again.
    plat::LoseDevicesNow();
    Draw(bitmap);
    EXPECT_EQ(Entry(bitmap), nullptr);
    EXPECT_EQ(bitmap->GetListener(), nullptr);
    EXPECT_TRUE(Calls("CreateTexture(").empty());
    EXPECT_EQ(LogText(), "");
    EXPECT_EQ(Impl().stages[0].word, kStageDiffuse);
}

TEST_F(TextureCacheTest, FileBitmapsHandTheirPixelsOverAndDecodeAgainAfterAReset)
{
    Open();
    Bitmap* fromFile = FromFile("green", Raster(4, 4, MakeRgba(0, 255, 0)));
    Bitmap* kept = Kept(MakeImage(8, 8, PixelFormatA8R8G8B8, kOpaqueRed));
    Draw(fromFile);
    Draw(kept);
    // This bitmap can be read from its file again, so its pixels are released after the upload;
    // size and format remain known. The kept bitmap retains its own.
    EXPECT_FALSE(fromFile->HoldsPixels()) << "the device texture is the only copy";
    EXPECT_EQ(fromFile->GetWidth(), 4);
    EXPECT_EQ(fromFile->GetPixelFormat(), PixelFormatA8R8G8B8);
    EXPECT_TRUE(kept->HoldsPixels());
    // 64 bytes for the 4 x 4 texture and 256 for the 8 x 8 one make 320; the application reports
    // the same sum.
    EXPECT_EQ(GraphicsD3D8Impl::totalTextureBytes, 4 * 4 * 4 + 8 * 8 * 4);
    EXPECT_EQ(app->GetTextureBytesInUse(), 4u * 4 * 4 + 8 * 8 * 4);

    // A reset drops the entries along with their textures, takes the total to 0 and removes the
    // listener, so the following draw starts as if for the first time.
    Impl().ResetDevice();
    EXPECT_EQ(GraphicsD3D8Impl::totalTextureBytes, 0);
    EXPECT_EQ(Entry(fromFile), nullptr);
    EXPECT_EQ(fromFile->GetListener(), nullptr);
    Draw(fromFile);
    EXPECT_EQ(GraphicsD3D8Impl::totalTextureBytes, 4 * 4 * 4) << "only what was made since";
    // The last of the 16 texels is green again although the bitmap had given up its pixels, so
    // they must have come from the file.
    EXPECT_EQ(Texels(Entry(fromFile)->texture)[15], 0xFF00FF00u) << "decoded from the file again";
}

TEST_F(TextureCacheTest, UnloadDrawsWithoutATextureUntilAReload)
{
    Open();
    Bitmap* bitmap = Kept(MakeImage(4, 4, PixelFormatA8R8G8B8, kOpaqueRed));
    Draw(bitmap);
    CachedTexture* entry = Entry(bitmap);
    // Unloading releases the texture and its bytes but keeps the entry object, so the pointer
    // taken above stays usable.
    bitmap->Unload();
    EXPECT_EQ(Entry(bitmap), entry) << "the entry stays";
    EXPECT_EQ(entry->texture, nullptr);
    EXPECT_EQ(GraphicsD3D8Impl::totalTextureBytes, 0);
    // An entry without a texture counts as found, so drawing does not load it again; that is left
    // to Reload.
    Draw(bitmap);
    EXPECT_EQ(entry->texture, nullptr);
    EXPECT_EQ(Impl().stages[0].texture, nullptr);

    ClearCalls();
    // The notification rebuilds the texture at once, in the same entry and without waiting for a
    // draw.
    bitmap->Reload();
    EXPECT_EQ(Calls("CreateTexture(").size(), 1u);
    EXPECT_NE(entry->texture, nullptr);
    EXPECT_EQ(GraphicsD3D8Impl::totalTextureBytes, 64);
}

TEST_F(TextureCacheTest, UnlockRebuildsTheTextureOnceFromTheNewPixels)
{
    Open();
    Bitmap* bitmap = Kept(MakeImage(4, 4, PixelFormatA8R8G8B8, kOpaqueRed));
    Draw(bitmap);
    ClearCalls();
    int pitch = 0;
    auto* pixels = static_cast<uint8_t*>(bitmap->Lock(pitch));
    ASSERT_NE(pixels, nullptr);
    // The first byte is blue, so the red pixel FF0000 becomes FF00FF. Texel 0 read back below has
    // to show it.
    pixels[0] = 0xFF; // blue
    bitmap->Unlock();
    // Exactly one creation: the texture is rebuilt on unlocking, and locking adds none.
    EXPECT_EQ(Calls("CreateTexture(").size(), 1u);
    EXPECT_EQ(Texels(Entry(bitmap)->texture)[0], 0xFFFF00FFu);
    // Still 64 rather than 128, since the bytes of the replaced texture are taken off the total.
    EXPECT_EQ(GraphicsD3D8Impl::totalTextureBytes, 64);
}

TEST_F(TextureCacheTest, DestroyingABitmapDropsItsEntryAndItsBytes)
{
    Open();
    Bitmap* bitmap = Kept(MakeImage(4, 4, PixelFormatA8R8G8B8, kOpaqueRed));
    Draw(bitmap);
    // Destroys the bitmap. From here on the pointer is dangling, and the test passes it on merely
    // as a value to look up.
    bitmaps.clear();
    EXPECT_EQ(Impl().FindTexture(bitmap), nullptr);
    EXPECT_EQ(GraphicsD3D8Impl::totalTextureBytes, 0);
}

// Cases of the grayscale copy: the bitmap's format and pixel, and the grey copy's texel.
struct GrayCase {
    const char* name;
    int pixelFormat;
    std::vector<uint8_t> pixel;
    uint32_t gray; // ARGB
    // Largest difference allowed for a colour channel; alpha has to match exactly.
    int tolerance;
};

void PrintTo(const GrayCase& c, std::ostream* out) { *out << c.name; }

class GrayCopyTest : public TextureCacheTest, public testing::WithParamInterface<GrayCase> {};

TEST_P(GrayCopyTest, WithoutPixelShadersDrawsAGrayCopy)
{
    const GrayCase& c = GetParam();
    Open(kMip, false);
    Bitmap* bitmap = Kept(MakeImage(4, 4, c.pixelFormat, c.pixel));
    Draw(bitmap, 4, 4, COLOR_EFFECT_GRAYSCALE);
    CachedTexture* entry = Entry(bitmap);
    ASSERT_NE(entry->grayTexture, nullptr);
    // The draw must bind the gray copy, not just create it beside the coloured texture.
    EXPECT_EQ(Impl().stages[0].texture, entry->grayTexture);
    const uint32_t texel = Texels(entry->grayTexture)[5];
    EXPECT_EQ(texel >> 24, c.gray >> 24) << "alpha";
    // The expected gray is worked out from 200, 100 and 50, which narrow formats cannot hold
    // exactly. The R5G6B5 pixel 0xC326 has red 24 of 31, about 197, and the result is rounded once
    // more when stored, hence the tolerance.
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(static_cast<int>((texel >> shift) & 0xFF), static_cast<int>((c.gray >> shift) & 0xFF), c.tolerance)
            << std::hex << texel;
    D3DSURFACE_DESC colour{}, gray{};
    entry->texture->GetLevelDesc(0, &colour);
    entry->grayTexture->GetLevelDesc(0, &gray);
    EXPECT_EQ(gray.Format, colour.Format);
    // The entry's byte count covers both textures, so the gray copy is part of the total that is
    // later taken off.
    EXPECT_EQ(entry->textureBytes, static_cast<int32_t>(colour.Size + gray.Size));
    EXPECT_TRUE(bitmap->HoldsPixels());
}

// R 200, G 100, B 50 give int(60 + 59 + 5.5) = 124.
INSTANTIATE_TEST_SUITE_P(
    Formats, GrayCopyTest,
    testing::Values(GrayCase{"Argb", PixelFormatA8R8G8B8, {50, 100, 200, 128}, 0x807C7C7Cu, 0},
                    GrayCase{"Xrgb", PixelFormatX8R8G8B8, {50, 100, 200, 0}, 0xFF7C7C7Cu, 0},
                    GrayCase{"Rgb", PixelFormatR8G8B8, {50, 100, 200}, 0xFF7C7C7Cu, 0},
                    // 16-bit pixels go through 32 bits and lose a little on the way.
                    GrayCase{"R5G6B5", PixelFormatR5G6B5, {0x26, 0xC3}, 0xFF7C7C7Cu, 4},
                    GrayCase{"A4R4G4B4", PixelFormatA4R4G4B4, {0x63, 0xFC}, 0xFF7C7C7Cu, 12}),
    [](const testing::TestParamInfo<GrayCase>& info) { return std::string(info.param.name); });

TEST_F(TextureCacheTest, GrayCopyOfAnUnloadedEntryLoadsItFirst)
{
    Open(kMip, false);
    Bitmap* bitmap = Kept(MakeImage(4, 4, PixelFormatA8R8G8B8, kOpaqueRed));
    Draw(bitmap);
    bitmap->Unload();
    CachedTexture* entry = Entry(bitmap);
    // Called directly on an entry whose texture was unloaded: the coloured texture has to be made
    // again before the gray one can follow its format.
    entry->MakeGrayTexture(&Impl());
    EXPECT_NE(entry->texture, nullptr);
    ASSERT_NE(entry->grayTexture, nullptr);
    EXPECT_EQ(Texels(entry->grayTexture)[0], 0xFF4C4C4Cu); // int(0.3 x 255) = 76
}

TEST_F(TextureCacheTest, TextureOnlyBitmapsLockTheDeviceTexture)
{
    Open(kMip | kPow2);
    Bitmap* bitmap = Kept(MakeImage(6, 3, PixelFormatA8R8G8B8, kOpaqueRed), true);
    // A value that no real pitch has, so the checks can tell whether Lock wrote to it.
    int pitch = -7;
    auto* pixels = static_cast<uint8_t*>(bitmap->Lock(pitch));
    ASSERT_NE(pixels, nullptr);
    // 6 x 3 grows to 8 x 4 on this hardware, so a row takes 32 bytes, not the 24 of the image.
    // Callers have to step by the returned pitch.
    EXPECT_EQ(pitch, 8 * 4) << "the row pitch of the 8 x 4 texture";
    const std::string lock = Calls("LockRect(").back();
    // The locked rectangle covers the image's 6 x 3 pixels and leaves the border out.
    EXPECT_EQ(lock.substr(lock.find('[')), "[0], 0,0,6,3, DISCARD)");
    pixels[pitch + 4 + 1] = 0xFF; // green in the texel at (1, 1)
    bitmap->Unlock();
    // "LockRect(" has 9 characters, so the piece from there to the first comma names the texture
    // and level. The unlock must name the same pair.
    EXPECT_EQ(Calls("UnlockRect(").back(), "UnlockRect(" + lock.substr(9, lock.find(',') - 9) + ")");
    // Row 1, column 1 of a texture 8 wide is index 9; red with green added reads back as yellow.
    EXPECT_EQ(Texels(Entry(bitmap)->texture)[8 + 1], 0xFFFFFF00u);

    plat::InjectGraphicsFault(plat::GraphicsFault::LockRect);
    pitch = -7;
    EXPECT_EQ(bitmap->Lock(pitch), nullptr);
    EXPECT_EQ(pitch, -7) << "a failed lock leaves the pitch alone";
    // A null material is answered with a null pointer too.
    EXPECT_EQ(device->LockTexture(nullptr, &pitch), nullptr);
}

// Cases of images that hold fewer bytes than their size: the cache never hands the surface load
// less than it reads.
struct ShortCase {
    const char* name;
    int pixelFormat;
    int width, height, bytes;
    // Whether the log must mention that the image has fewer pixels than its size calls for.
    bool logged;
};

void PrintTo(const ShortCase& c, std::ostream* out) { *out << c.name; }

class ShortImageTest : public TextureCacheTest, public testing::WithParamInterface<ShortCase> {};

TEST_P(ShortImageTest, IsPaddedBeforeTheSurfaceLoadReadsIt)
{
    const ShortCase& c = GetParam();
    Open();
    Image image;
    image.width = c.width;
    image.height = c.height;
    image.pixelFormat = c.pixelFormat;
    // Sets the byte count independently of width and height, which is what makes the image short.
    image.pixels.SetCount(c.bytes, 0x55);
    Bitmap* bitmap = Kept(image);
    Draw(bitmap);
    ASSERT_NE(Entry(bitmap), nullptr);
    // A short image still gets its texture; the missing part is padded rather than the load
    // refused.
    EXPECT_NE(Entry(bitmap)->texture, nullptr);
    EXPECT_EQ(LogText().find("fewer pixels") != std::string::npos, c.logged) << LogText();
}

// WholeBlocks is the counterexample: 8 x 8 in DXT5 is four blocks of 16 bytes, exactly 64, so
// nothing is logged. ShortRows has 10 of 64 bytes, and ARowShort has 18 of 27, two rows of three.
INSTANTIATE_TEST_SUITE_P(
    Images, ShortImageTest,
    // A 10 x 6 DXT1 image holds GetRowPitch 20 x 6 / 4 = 30 bytes; the load reads 20 + 24.
    testing::Values(ShortCase{"BlocksOfAnOddSize", PixelFormatDxt1, 10, 6, 30, true},
                    ShortCase{"WholeBlocks", PixelFormatDxt5, 8, 8, 64, false},
                    ShortCase{"ShortRows", PixelFormatA8R8G8B8, 4, 4, 10, true},
                    ShortCase{"ARowShort", PixelFormatR8G8B8, 3, 3, 18, true}),
    [](const testing::TestParamInfo<ShortCase>& info) { return std::string(info.param.name); });

TEST_F(TextureCacheTest, BindAppliesTheBlendOfTheFirstThreeModesAndModulatesStageZero)
{
    Open();
    Bitmap* bitmap = Kept(MakeImage(4, 4, PixelFormatA8R8G8B8, kOpaqueRed));
    // Loads without drawing, so that the calls below come from Bind alone.
    CachedTexture* entry = Impl().FindOrLoadTexture(bitmap);
    const RenderStateWord before = 0x7001;
    for (int mode : {BLEND_NONE, BLEND_ALPHA, BLEND_ADDITIVE, BLEND_MULTIPLY}) {
        SCOPED_TRACE(mode);
        // Puts the device back to a known word in each round; otherwise the multiply round could
        // not show that Bind leaves the render state as it was.
        Impl().ApplyRenderState(before);
        device->SetBlendMode(mode);
        // Lowered by hand, so that finding it raised afterwards proves that Bind did it.
        Impl().stateDirty = false;
        ClearCalls();
        entry->Bind(&Impl());
        // The whole word is compared, so for the first three modes Bind applies the blend code by
        // itself, in place of the flags set before.
        EXPECT_EQ(Impl().appliedRenderState, mode == BLEND_MULTIPLY ? before : BlendCodeOfMode(mode));
        EXPECT_EQ(Impl().stages[0].texture, entry->texture);
        EXPECT_EQ(Impl().stages[0].word, 0x3333u);
        EXPECT_EQ(Impl().stages[1].word & 0x0F0Fu, 0u) << "stage 1 disabled";
        EXPECT_EQ(Calls("SetTextureStageState(0, TEXCOORDINDEX, 0)").size(), 1u);
        EXPECT_TRUE(Impl().stateDirty) << "the next quad batch binds again";
    }
}

TEST_F(TextureCacheTest, TwoTextureQuadsWithoutBothTexturesDrawNothing)
{
    Open();
    Bitmap* first = Kept(MakeImage(4, 4, PixelFormatA8R8G8B8, kOpaqueRed));
    Bitmap* second = Kept(MakeImage(4, 4, PixelFormatA8R8G8B8, kOpaqueRed));
    // Gives the first bitmap its texture while creation still works. The fault that follows is
    // permanent, so the second one cannot get one.
    Draw(first);
    plat::InjectGraphicsFault(plat::GraphicsFault::CreateTexture, -1);
    const QuadRecordEx quad = MakeQuadEx(0, 0, 8, 8, Color32(255, 255, 255, 128), 4, 4);
    device->BeginFrame();
    ClearCalls();
    device->DrawQuadsEx(0, first, second, 1, &quad);
    // The same pair swapped: a missing texture stops the quad whether it is the first or the
    // second.
    device->DrawQuadsEx(0, second, first, 1, &quad);
    device->EndFrame();
    EXPECT_TRUE(Calls("DrawIndexedPrimitive(").empty());
    EXPECT_EQ(Impl().currentTexture, nullptr);
    EXPECT_EQ(Impl().stages[0].word, kStageDiffuse) << "no texture left bound";
}

} // namespace
} // namespace rendertest
