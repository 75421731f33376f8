// D3DX surface loads, mip-map filtering and captures, on the recording backend.

#include "GraphicsTestSupport.h"

#include "Platform/graphics/PixelFormat.h"
#include "Platform/graphics/Resample.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gfxtest {
namespace {

using plat::gfx::PixelRect;

// The texture formats with the largest error a channel may show in each, and
// whether they keep alpha.
struct FormatInfo {
    D3DFORMAT format;
    // About half a step of the coarsest channel: 5 bits give steps of 255 / 31 = 8.2, so 4; 4 bits
    // give steps of 17, so 9; the 2 bits of blue in R3G3B2 give steps of 85, so 43.
    int tolerance;
    // True also for formats with a single alpha bit, such as A1R5G5B5 and DXT1. That is enough
    // here because the test image has no alpha between 0 and 255.
    bool alpha;
};

const FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, 0, true},  {D3DFMT_X8R8G8B8, 0, false}, {D3DFMT_R8G8B8, 0, false},
    {D3DFMT_R5G6B5, 4, false},   {D3DFMT_X1R5G5B5, 4, false}, {D3DFMT_A1R5G5B5, 4, true},
    {D3DFMT_A4R4G4B4, 9, true},  {D3DFMT_X4R4G4B4, 9, false}, {D3DFMT_R3G3B2, 43, false},
    {D3DFMT_A8R3G3B2, 43, true}, {D3DFMT_DXT1, 4, true},      {D3DFMT_DXT2, 4, true},
    {D3DFMT_DXT3, 4, true},      {D3DFMT_DXT4, 4, true},      {D3DFMT_DXT5, 4, true},
};

// The image formats of the engine's decoders (codes 1 to 13) as surface formats.
const D3DFORMAT kImageFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                   D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4, D3DFMT_DXT1,  D3DFMT_DXT2,
                                   D3DFMT_DXT3,     D3DFMT_DXT4,     D3DFMT_DXT5};

// A format missing from the table gets the entry of A8R8G8B8, the strictest one with no tolerance.
// The image formats above are all listed, so the load test does not get that far.
const FormatInfo& Info(D3DFORMAT format)
{
    for (const FormatInfo& f : kFormats)
        if (f.format == format)
            return f;
    return kFormats[0];
}

// 8 x 8 in four uniform 4 x 4 quarters (so that every block format holds it well):
// three opaque colours and transparent black.
uint32_t TestPixel(int x, int y)
{
    static const uint32_t quarters[4] = {0xFFD02810, 0xFF20B040, 0x00000000, 0xFF3060F0};
    // Valid for 0 to 7 in both directions. Pixel (5, 2) gives 0 * 2 + 1, the second colour at the
    // top right; (1, 6) gives 1 * 2 + 0, the transparent quarter at the bottom left.
    return quarters[(y / 4) * 2 + x / 4];
}

// Helpers that create a texture, load into its level 0 and read it back, either converted to
// 32-bit pixels or as raw bytes. Textures come back with a reference that the test must release.
class D3DXLoadTest : public RecordingTest {
protected:
    // With levels at 0 Direct3D makes the whole mip chain down to 1 x 1.
    IDirect3DTexture8* Texture(UINT w, UINT h, D3DFORMAT format, UINT levels = 1)
    {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, levels, 0, format, D3DPOOL_MANAGED, &t), D3D_OK);
        return t;
    }

    std::vector<uint32_t> Pixels(IDirect3DTexture8* t, UINT level = 0)
    {
        D3DSURFACE_DESC desc;
        t->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(t->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint32_t> out(desc.Width * desc.Height);
        // Goes by the locked pitch, which may be wider than a row's pixels, and converts to
        // A8R8G8B8, so that textures of different formats can be compared with one image.
        plat::gfx::ReadPixels(desc.Format, static_cast<const uint8_t*>(locked.pBits), locked.Pitch,
                              {0, 0, static_cast<int>(desc.Width), static_cast<int>(desc.Height)}, out.data(), true);
        t->UnlockRect(level);
        return out;
    }

    // Level 0 as stored: its rows of pixels or blocks, pitch and all.
    std::vector<uint8_t> Bytes(IDirect3DTexture8* t)
    {
        D3DSURFACE_DESC desc;
        t->GetLevelDesc(0, &desc);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(t->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        const auto* bits = static_cast<const uint8_t*>(locked.pBits);
        // In the DXT formats the pitch spans a row of 4 x 4 blocks, so it is multiplied by the
        // rows of blocks and not by the height in pixels.
        const size_t size = static_cast<size_t>(locked.Pitch) * plat::gfx::RowCount(desc.Format, desc.Height);
        std::vector<uint8_t> out(bits, bits + size);
        t->UnlockRect(0);
        return out;
    }

    // A null destRect means the whole level. The final 0 passed to D3DX switches its colour key
    // off; otherwise matching pixels would turn transparent black.
    HRESULT Load(IDirect3DTexture8* t, const RECT* destRect, const void* src, D3DFORMAT format, UINT pitch,
                 const RECT& srcRect, DWORD filter)
    {
        IDirect3DSurface8* level = nullptr;
        t->GetSurfaceLevel(0, &level);
        const HRESULT hr = D3DXLoadSurfaceFromMemory(level, nullptr, destRect, src, format, pitch, nullptr, &srcRect,
                                                     filter, 0);
        // GetSurfaceLevel added a reference; without this the texture would outlive its own
        // Release.
        level->Release();
        return hr;
    }
};

// Goes through 13 source formats times 15 texture formats. The source bytes are made with
// WritePixels, so an error may come from that step as well as from the load.
TEST_F(D3DXLoadTest, EveryImageFormatLoadsIntoEveryTextureFormat)
{
    std::vector<uint32_t> image(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image[y * 8 + x] = TestPixel(x, y);
    const RECT whole{0, 0, 8, 8};
    for (D3DFORMAT source : kImageFormats) {
        const UINT pitch = plat::gfx::RowPitch(source, 8);
        std::vector<uint8_t> bytes(plat::gfx::SurfaceBytes(source, 8, 8));
        plat::gfx::WritePixels(source, bytes.data(), pitch, 8, 8, {0, 0, 8, 8}, image.data());
        for (const FormatInfo& dest : kFormats) {
            IDirect3DTexture8* t = Texture(8, 8, dest.format);
            ASSERT_EQ(Load(t, nullptr, bytes.data(), source, pitch, whole, D3DX_FILTER_NONE), D3D_OK);
            const std::vector<uint32_t> got = Pixels(t);
            // Both conversions lose precision, so their errors add up: R5G6B5 into A4R4G4B4 may be
            // off by 4 + 9 = 13.
            const int tolerance = Info(source).tolerance + dest.tolerance;
            // One format without alpha on the way is enough to make every pixel opaque, so the
            // transparent quarter then reads back as opaque black.
            const bool alphaKept = Info(source).alpha && dest.alpha;
            for (int i = 0; i < 64; ++i) {
                const uint32_t want = image[i];
                EXPECT_EQ(got[i] >> 24, alphaKept ? want >> 24 : 255u)
                    << "from " << source << " to " << dest.format << " pixel " << i;
                // Blue, green and red; alpha was compared above without tolerance.
                for (int shift = 0; shift < 24; shift += 8)
                    EXPECT_NEAR(static_cast<int>((got[i] >> shift) & 255), static_cast<int>((want >> shift) & 255),
                                tolerance)
                        << "from " << source << " to " << dest.format << " pixel " << i;
            }
            t->Release();
        }
    }
}

TEST_F(D3DXLoadTest, PointFilterStretchesOnePixelOverTheSurface)
{
    IDirect3DTexture8* t = Texture(16, 8, D3DFMT_A4R4G4B4);
    // White first, so that a pixel the stretch leaves out shows up as not 0. The pitch of 64 is 16
    // pixels of 4 bytes.
    const std::vector<uint32_t> white(16 * 8, 0xFFFFFFFF);
    const RECT all{0, 0, 16, 8};
    ASSERT_EQ(Load(t, nullptr, white.data(), D3DFMT_A8R8G8B8, 64, all, D3DX_FILTER_NONE), D3D_OK);
    const uint32_t zero = 0;
    const RECT one{0, 0, 1, 1};
    ASSERT_EQ(Load(t, nullptr, &zero, D3DFMT_A8R8G8B8, 4, one, D3DX_FILTER_POINT), D3D_OK);
    for (uint32_t p : Pixels(t))
        EXPECT_EQ(p, 0u);
    t->Release();
}

// Builds the expected bytes by the long way, resampling the pixel to the rectangle's size and
// writing that over a copy of the surface, and wants the load to match them byte for byte. A
// shortcut for one-pixel sources therefore must not differ from the general path, not even in the
// kept part of a cut block.
TEST_F(D3DXLoadTest, OnePixelOverARectangleWritesWhatResamplingWrites)
{
    // Surface sizes with rectangles over all of them, inside them and through half blocks.
    struct Area {
        UINT width, height;
        RECT dest;
    };
    // 13 x 7 and 6 x 5 do not divide into whole 4 x 4 blocks. The rectangle from (1, 1) to (6, 4)
    // cuts blocks on several sides, and the one starting at x = 2 halves the first column of
    // blocks.
    const Area areas[] = {{64, 64, {0, 0, 64, 64}}, {13, 7, {0, 0, 13, 7}}, {6, 5, {1, 1, 6, 4}},
                          {1, 1, {0, 0, 1, 1}},     {8, 8, {2, 0, 8, 8}}};
    const uint32_t colours[] = {0x00000000, 0xFFD02810, 0x80204060};
    const DWORD filters[] = {D3DX_FILTER_NONE, D3DX_FILTER_POINT,   D3DX_FILTER_LINEAR,
                             D3DX_FILTER_BOX,  D3DX_FILTER_TRIANGLE, D3DX_DEFAULT,
                             D3DX_FILTER_POINT | D3DX_FILTER_DITHER};
    const RECT one{0, 0, 1, 1};
    for (const FormatInfo& format : kFormats)
        for (const Area& area : areas)
            for (uint32_t colour : colours)
                for (DWORD filter : filters) {
                    IDirect3DTexture8* t = Texture(area.width, area.height, format.format);
                    // Bytes already there, which blocks cut by the rectangle keep in part.
                    D3DLOCKED_RECT locked;
                    ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
                    const size_t size =
                        static_cast<size_t>(locked.Pitch) * plat::gfx::RowCount(format.format, area.height);
                    // Gives 11, 48, 85 and so on. As 37 is odd, the values repeat only after 256
                    // bytes, so a byte changed or moved by mistake is likely to be noticed.
                    for (size_t i = 0; i < size; ++i)
                        static_cast<uint8_t*>(locked.pBits)[i] = static_cast<uint8_t>(i * 37 + 11);
                    t->UnlockRect(0);
                    // Taken before the load, so that both sides start from the same bytes.
                    std::vector<uint8_t> want = Bytes(t);

                    // A RECT holds its right and bottom edges, a PixelRect a size: {1, 1, 6, 4}
                    // becomes 5 x 3 pixels at (1, 1).
                    const PixelRect d{area.dest.left, area.dest.top, area.dest.right - area.dest.left,
                                      area.dest.bottom - area.dest.top};
                    std::vector<uint32_t> stretched(static_cast<size_t>(d.width) * d.height);
                    // D3DX_DEFAULT is not passed on to Resample: for a surface load it stands for
                    // the triangle filter, while FilterTexture below takes it as the box filter.
                    plat::gfx::Resample(&colour, 1, 1, stretched.data(), d.width, d.height,
                                        filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : filter);
                    // The pitch is still good after the unlock, unlike pBits, as long as the level
                    // keeps its layout.
                    plat::gfx::WritePixels(format.format, want.data(), static_cast<UINT>(locked.Pitch), area.width,
                                           area.height, d, stretched.data());

                    ASSERT_EQ(Load(t, &area.dest, &colour, D3DFMT_A8R8G8B8, 4, one, filter), D3D_OK);
                    const std::vector<uint8_t> got = Bytes(t);
                    // Reports the first byte that differs instead of one failure for every byte.
                    const auto differ = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
                    EXPECT_TRUE(differ.first == got.end())
                        << "format " << format.format << ", " << area.width << " x " << area.height << ", colour 0x"
                        << std::hex << colour << ", filter 0x" << filter << std::dec << ": byte "
                        << differ.first - got.begin();
                    t->Release();
                }
}

TEST_F(D3DXLoadTest, UnscaledCopyCutsOrPadsWithTransparentBlack)
{
    std::vector<uint32_t> small(4 * 4, 0xFF112233), big(16 * 16, 0xFF445566);
    IDirect3DTexture8* t = Texture(8, 8, D3DFMT_A8R8G8B8);
    ASSERT_EQ(Load(t, nullptr, small.data(), D3DFMT_A8R8G8B8, 16, RECT{0, 0, 4, 4}, D3DX_FILTER_NONE), D3D_OK);
    std::vector<uint32_t> got = Pixels(t);
    EXPECT_EQ(got[0], 0xFF112233u);
    EXPECT_EQ(got[3 * 8 + 3], 0xFF112233u);
    // The first pixel to the right of the copied 4 x 4 corner. Without a destRect the whole level
    // is the target, so what the source does not cover is cleared, not kept.
    EXPECT_EQ(got[3 * 8 + 4], 0u);
    EXPECT_EQ(got[7 * 8 + 7], 0u);
    // The reverse case: of the 16 x 16 source just the top-left 8 x 8 fits, and nothing is scaled
    // down.
    ASSERT_EQ(Load(t, nullptr, big.data(), D3DFMT_A8R8G8B8, 64, RECT{0, 0, 16, 16}, D3DX_FILTER_NONE), D3D_OK);
    got = Pixels(t);
    EXPECT_EQ(got[7 * 8 + 7], 0xFF445566u);
    // Into a same-size rectangle at the top-left (a bitmap's load): the rest stays.
    const RECT destRect{0, 0, 4, 4};
    ASSERT_EQ(Load(t, &destRect, small.data(), D3DFMT_A8R8G8B8, 16, RECT{0, 0, 4, 4}, D3DX_FILTER_NONE), D3D_OK);
    got = Pixels(t);
    EXPECT_EQ(got[0], 0xFF112233u);
    EXPECT_EQ(got[7 * 8 + 7], 0xFF445566u);
    t->Release();
}

TEST_F(D3DXLoadTest, BadArgumentsAndInjectedFailuresAreReported)
{
    IDirect3DTexture8* t = Texture(8, 8, D3DFMT_A8R8G8B8);
    const uint32_t pixel = 0;
    // A source rectangle of width 0.
    EXPECT_EQ(Load(t, nullptr, &pixel, D3DFMT_A8R8G8B8, 4, RECT{0, 0, 0, 1}, D3DX_FILTER_POINT), D3DERR_INVALIDCALL);
    EXPECT_EQ(Load(t, nullptr, &pixel, D3DFMT_UNKNOWN, 4, RECT{0, 0, 1, 1}, D3DX_FILTER_POINT), D3DERR_INVALIDCALL);
    // Reaches one pixel past the 8 x 8 surface on the right and at the bottom.
    const RECT outside{4, 4, 9, 9};
    EXPECT_EQ(Load(t, &outside, &pixel, D3DFMT_A8R8G8B8, 4, RECT{0, 0, 1, 1}, D3DX_FILTER_POINT), D3DERR_INVALIDCALL);
    // Armed after the bad calls, so that the next, valid call is the one to use up the single
    // failure; the same call then succeeds.
    plat::InjectGraphicsFault(plat::GraphicsFault::LoadSurfaceFromMemory, 1, E_FAIL);
    EXPECT_EQ(Load(t, nullptr, &pixel, D3DFMT_A8R8G8B8, 4, RECT{0, 0, 1, 1}, D3DX_FILTER_POINT), E_FAIL);
    EXPECT_EQ(Load(t, nullptr, &pixel, D3DFMT_A8R8G8B8, 4, RECT{0, 0, 1, 1}, D3DX_FILTER_POINT), D3D_OK);
    t->Release();
}

TEST_F(D3DXLoadTest, FilterTextureBoxFiltersEveryLevel)
{
    IDirect3DTexture8* t = Texture(4, 4, D3DFMT_A8R8G8B8, 0);
    // 4 x 4, 2 x 2 and 1 x 1.
    ASSERT_EQ(t->GetLevelCount(), 3u);
    std::vector<uint32_t> level0(16);
    // White where both comparisons agree, in the top-left and bottom-right quarters. Each 2 x 2
    // box then has one colour, so level 1 comes out exact.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            level0[y * 4 + x] = (x < 2) == (y < 2) ? 0xFFFFFFFF : 0xFF000000;
    ASSERT_EQ(Load(t, nullptr, level0.data(), D3DFMT_A8R8G8B8, 16, RECT{0, 0, 4, 4}, D3DX_FILTER_NONE), D3D_OK);
    ASSERT_EQ(D3DXFilterTexture(t, nullptr, D3DX_DEFAULT, D3DX_DEFAULT), D3D_OK);
    const std::vector<uint32_t> level1 = Pixels(t, 1), level2 = Pixels(t, 2);
    EXPECT_EQ(level1, (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF}));
    ASSERT_EQ(level2.size(), 1u);
    // Two white and two black pixels average 127.5; either way of rounding will do.
    EXPECT_NEAR(static_cast<int>(level2[0] & 0xFF), 128, 1);
    t->Release();
}

TEST_F(D3DXLoadTest, CaptureScalesTheBackBufferWithATriangleFilter)
{
    // On the recording backend the back buffer is its bytes; a clear fills them.
    const D3DRECT left{0, 0, 320, 480};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    device->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFFFFFF, 1, 0);
    IDirect3DSurface8* target = nullptr;
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
    // Three pixels over a width of 640 take 213.3 source pixels each. The middle one is centred on
    // x = 320, where white meets black, so it weighs both alike and gets 127.5, rounded up to 128.
    // A triangle reaching one such step to either side of the first centre, 106.7, ends just at
    // 320, so the outer pixels stay pure.
    ASSERT_EQ(device->CreateImageSurface(3, 1, D3DFMT_A8R8G8B8, &image), D3D_OK);
    const RECT source{0, 0, 640, 480};
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(image, nullptr, nullptr, target, nullptr, &source, D3DX_FILTER_TRIANGLE, 0),
              D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(image->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* p = static_cast<const uint32_t*>(locked.pBits);
    EXPECT_EQ(p[0], 0xFFFFFFFFu);
    EXPECT_EQ(p[1] & 0xFF, 128u); // half white, half black
    EXPECT_EQ(p[2], 0xFF000000u);
    image->UnlockRect();
    image->Release();
    // GetRenderTarget handed out a reference, and one still held would make a later device reset
    // fail.
    target->Release();
}

} // namespace
} // namespace gfxtest
