// The OpenGL backend drawn for real and read back pixel by pixel.

#include "GraphicsTestSupport.h"

#include <cmath>

namespace gfxtest {
namespace {

// Draws small scenes on the OpenGL backend through the Direct3D 8 interface, reads pixels back and
// compares them with colours worked out on the CPU. Coverage and one-to-one copies are compared
// exactly, while blends and stage formulas go through ExpectNear. Expected unit values become
// bytes through Channel, which clamps before rounding, so a sum of 1.2 gives 255 and not 306.
// Device state carries over between draws, so a loop over cases sets what each case varies and,
// where old pixels would matter, clears the target first.
int Channel(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// Allows one step of difference per channel, since the blending and interpolation hardware may
// round a value differently from the double arithmetic behind the expected colour.
void ExpectNear(uint32_t actual, Rgba expected, const std::string& what)
{
    const Rgba a = Unpack(actual);
    EXPECT_NEAR(a.r, expected.r, 1) << what << " (red)";
    EXPECT_NEAR(a.g, expected.g, 1) << what << " (green)";
    EXPECT_NEAR(a.b, expected.b, 1) << what << " (blue)";
    EXPECT_NEAR(a.a, expected.a, 1) << what << " (alpha)";
}

// Casts before shifting, because an alpha of 128 or more shifted by 24 would not fit a signed int.
// Nothing is masked, so each argument must lie in 0 to 255. Argb(255, 16, 239, 37) gives
// 0xFF10EF25.
D3DCOLOR Argb(int a, int r, int g, int b)
{
    return (static_cast<D3DCOLOR>(a) << 24) | (static_cast<D3DCOLOR>(r) << 16) | (static_cast<D3DCOLOR>(g) << 8) |
           static_cast<D3DCOLOR>(b);
}

TEST_F(GlTest, PreTransformedQuadCoversExactlyItsPixels)
{
    UseVertexColour(device);
    DrawQuads(Quad(10, 20, 5, 3, 0xFFFF0000));
    const std::vector<uint32_t> pixels = ReadBack();
    // The scan takes in two pixels before and three pixels after the quad on both axes. A
    // placement error that lights an extra row or column, or misses one, therefore shows up.
    for (int y = 18; y < 26; ++y)
        for (int x = 8; x < 18; ++x) {
            const bool inside = x >= 10 && x < 15 && y >= 20 && y < 23;
            EXPECT_EQ(pixels[static_cast<size_t>(y) * kWidth + x], inside ? 0xFFFF0000u : 0xFF000000u)
                << "pixel " << x << "," << y;
        }
}

TEST_F(GlTest, TexelsMapOneToOneUnderPointAndLinearFiltering)
{
    // The texels all differ, so a shifted, mirrored or transposed image cannot pass. Texel 7, for
    // example, has red 112, green 143 and blue 259 & 255 = 3.
    std::vector<uint32_t> texels(16);
    for (int i = 0; i < 16; ++i)
        texels[i] = Argb(255, i * 16, 255 - i * 16, (i * 37) & 255);
    IDirect3DTexture8* texture = MakeTexture(4, 4, texels);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // Linear filtering returns a texel unchanged only when the sample falls on its centre.
    // Demanding equality here as well proves the alignment, which point filtering alone would
    // forgive.
    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
        DrawQuads(Quad(8, 8, 4, 4, 0xFFFFFFFF));
        const std::vector<uint32_t> pixels = ReadBack();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(pixels[static_cast<size_t>(8 + y) * kWidth + 8 + x], texels[y * 4 + x])
                    << "filter " << filter << " texel " << x << "," << y;
    }
    texture->Release();
}

TEST_F(GlTest, LinesUseTheirEndPointsWithoutOffset)
{
    UseVertexColour(device);
    std::vector<QuadVertex> line(2);
    line[0] = {5, 5, 0, 1, 0xFF00FF00, 0, 0, 0};
    line[1] = {15, 5, 0, 1, 0xFF00FF00, 0, 0, 0};
    DrawLines(line);
    const std::vector<uint32_t> pixels = ReadBack();
    // The end pixels at 5 and 15 are left out, so the check does not depend on which ends the line
    // rasterizer includes.
    for (int x = 6; x < 15; ++x)
        EXPECT_EQ(pixels[5 * kWidth + x], 0xFF00FF00u) << "x " << x;
    // The rows directly above and below must stay black, which shows that the line is one pixel
    // thick and was not moved by the shift that quads need.
    EXPECT_EQ(pixels[4 * kWidth + 10], 0xFF000000u);
    EXPECT_EQ(pixels[6 * kWidth + 10], 0xFF000000u);
}

TEST_F(GlTest, CullModesFollowScreenWinding)
{
    // The renderer's corner order (top-left, bottom-left, bottom-right) turns
    // counter-clockwise on the screen.
    UseVertexColour(device);
    // The culled draw comes first. After a visible one the pixel would already be white, and a
    // quad that vanished could not be told from one that was drawn.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    DrawQuads(Quad(2, 2, 4, 4, 0xFFFFFFFF));
    EXPECT_EQ(PixelAt(3, 3), 0xFF000000u);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    DrawQuads(Quad(2, 2, 4, 4, 0xFFFFFFFF));
    EXPECT_EQ(PixelAt(3, 3), 0xFFFFFFFFu);
}

struct BlendCase {
    const char* name;
    BOOL enable;
    DWORD src, dest;
};

TEST_F(GlTest, BlendModesCombineSourceAndDestination)
{
    const BlendCase cases[] = {{"none", FALSE, D3DBLEND_ONE, D3DBLEND_ZERO},
                               {"alpha", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                               {"additive", TRUE, D3DBLEND_ONE, D3DBLEND_ONE},
                               {"multiply", TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO}};
    // The values make each mode give a distinct result. Red under alpha blending is 200 * 96/255 +
    // 40 * 159/255, about 100; blue under additive blending is 80 + 200 and saturates at 255;
    // green under multiply is 100 * 120/255, about 47.
    const Rgba d{40, 120, 200, 255}, s{200, 100, 80, 96};
    UseVertexColour(device);
    for (const BlendCase& c : cases) {
        // Each case needs the known destination colour back, since the previous case has left its
        // own result there.
        ClearTo(Argb(d.a, d.r, d.g, d.b));
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.enable);
        device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        device->SetRenderState(D3DRS_SRCBLEND, c.src);
        device->SetRenderState(D3DRS_DESTBLEND, c.dest);
        DrawQuads(Quad(0, 0, 8, 8, Argb(s.a, s.r, s.g, s.b)));
        // Computes one channel from its source and destination bytes, choosing the formula by the
        // source factor. Alpha takes the same path as the colours: 96 over 255 gives 96 * 96/255 +
        // 159, about 195.
        auto mix = [&](int sv, int dv) {
            const double S = sv / 255.0, D = dv / 255.0, sa = s.a / 255.0;
            if (!c.enable)
                return Channel(S);
            if (c.src == D3DBLEND_SRCALPHA)
                return Channel(S * sa + D * (1 - sa));
            if (c.src == D3DBLEND_ONE)
                return Channel(S + D);
            return Channel(S * D);
        };
        ExpectNear(PixelAt(4, 4), {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), mix(s.a, d.a)}, c.name);
    }
}

TEST_F(GlTest, AlphaTestComparesRoundedAlphaWithReference)
{
    struct Case {
        DWORD func;
        bool less, equal, greater; // drawn when alpha is below, at, above the reference
    };
    const Case cases[] = {{D3DCMP_EQUAL, false, true, false},     {D3DCMP_NOTEQUAL, true, false, true},
                          {D3DCMP_LESS, true, false, false},      {D3DCMP_LESSEQUAL, true, true, false},
                          {D3DCMP_GREATER, false, false, true},   {D3DCMP_GREATEREQUAL, false, true, true},
                          {D3DCMP_ALWAYS, true, true, true}};
    UseVertexColour(device);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 128);
    for (const Case& c : cases) {
        ClearTo(0xFF000000);
        device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        // One value on each side of the reference and one exactly on it. Alpha reaches the test as
        // a fraction such as 128/255, so EQUAL can hit its middle quad only if the value is
        // rounded back to a byte before the comparison.
        const int alphas[3] = {127, 128, 129};
        const bool drawn[3] = {c.less, c.equal, c.greater};
        // The three quads sit side by side at x = 0, 4 and 8, so one clear serves all of them and
        // the loop below samples x = 1, 5 and 9.
        for (int i = 0; i < 3; ++i)
            DrawQuads(Quad(static_cast<float>(i * 4), 0, 4, 4, Argb(alphas[i], 255, 255, 255)));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Unpack(PixelAt(i * 4 + 1, 1)).r, drawn[i] ? 255 : 0)
                << "function " << c.func << " alpha " << alphas[i];
    }
}

// One stage word of the renderer's encoding, as Direct3D stage states.
void ApplyWord(IDirect3DDevice8* device, DWORD stage, DWORD word)
{
    // The zeros fill operation codes that have no meaning here. Zero is no D3DTOP value, as
    // D3DTOP_DISABLE is 1, so words must keep to the filled entries.
    static const DWORD ops[16] = {D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, 0,
                                  D3DTOP_ADD,     0, 0, 0, 0, 0, 0, 0, D3DTOP_BLENDCURRENTALPHA, 0, 0};
    static const DWORD args[4] = {D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_SPECULAR, D3DTA_TEXTURE};
    // The low byte describes colour and the high byte alpha, each with four bits of operation and
    // two bits for each argument. In 0x7173 the low byte 0x73 is operation 3, modulate, with
    // arguments 3 and 1, texture and diffuse; the high byte 0x71 selects its first argument, the
    // texture alpha.
    device->SetTextureStageState(stage, D3DTSS_COLOROP, ops[word & 15]);
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, args[(word >> 4) & 3]);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, args[(word >> 6) & 3]);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, ops[(word >> 8) & 15]);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, args[(word >> 12) & 3]);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, args[(word >> 14) & 3]);
}

struct Colours {
    double t[4], d[4], s[4]; // r, g, b, a in 0..1
};

// Pairs up to two stage words with the colour they should produce. textureOnStage1 must be set
// when the second word reads the texture argument, because each stage samples its own binding.
struct StageCase {
    const char* name;
    DWORD words[2];     // 0 = disabled
    bool textureOnStage1;
    Rgba (*expected)(const Colours&);
};

Rgba Of(double r, double g, double b, double a) { return {Channel(r), Channel(g), Channel(b), Channel(a)}; }

TEST_F(GlTest, TextureStageWordsMatchTheirFormulas)
{
    const StageCase cases[] = {
        {"0x7373", {0x7373, 0}, false,
         [](const Colours& c) { return Of(c.t[0] * c.d[0], c.t[1] * c.d[1], c.t[2] * c.d[2], c.t[3] * c.d[3]); }},
        {"0x7173", {0x7173, 0}, false,
         [](const Colours& c) { return Of(c.t[0] * c.d[0], c.t[1] * c.d[1], c.t[2] * c.d[2], c.t[3]); }},
        {"0x2173+0x732D", {0x2173, 0x732D}, true,
         [](const Colours& c) {
             // Stage 0 puts the specular alpha into the current alpha, and stage 1 uses it to
             // blend the specular colour over texture times diffuse. Stage 1 then computes alpha
             // anew from the texture, which is why the texture is bound there too. Red comes to 50
             // * 100/255 + 198.4 * 155/255, about 140.
             const double a = c.s[3];
             auto lerp = [&](int i) { return c.s[i] * a + c.t[i] * c.d[i] * (1 - a); };
             return Of(lerp(0), lerp(1), lerp(2), c.t[3] * c.d[3]);
         }},
        {"0x7373+0x0125", {0x7373, 0x0125}, false,
         [](const Colours& c) {
             // The second word adds colour only; its alpha half passes the current alpha on. Blue
             // reaches 23.5 + 250 and is clamped to 255, so saturation is covered too.
             return Of(c.t[0] * c.d[0] + c.s[0], c.t[1] * c.d[1] + c.s[1], c.t[2] * c.d[2] + c.s[2], c.t[3] * c.d[3]);
         }},
        {"0x7373+0x0123", {0x7373, 0x0123}, false,
         [](const Colours& c) {
             return Of(c.t[0] * c.d[0] * c.s[0], c.t[1] * c.d[1] * c.s[1], c.t[2] * c.d[2] * c.s[2], c.t[3] * c.d[3]);
         }},
        {"0x4242", {0x4242, 0}, false, [](const Colours& c) { return Of(c.d[0], c.d[1], c.d[2], c.d[3]); }},
        {"disabled", {0, 0}, false, [](const Colours& c) { return Of(c.d[0], c.d[1], c.d[2], c.d[3]); }},
    };
    const Rgba t{220, 140, 60, 200}, d{230, 180, 100, 160}, s{50, 90, 250, 100};
    const Colours c{{t.r / 255.0, t.g / 255.0, t.b / 255.0, t.a / 255.0},
                    {d.r / 255.0, d.g / 255.0, d.b / 255.0, d.a / 255.0},
                    {s.r / 255.0, s.g / 255.0, s.b / 255.0, s.a / 255.0}};
    // All texels are equal, so neither filtering nor texture coordinates can influence the result.
    IDirect3DTexture8* texture = MakeTexture(4, 4, std::vector<uint32_t>(16, Argb(t.a, t.r, t.g, t.b)));
    for (const StageCase& sc : cases) {
        ClearTo(0);
        device->SetTexture(0, texture);
        device->SetTexture(1, sc.textureOnStage1 ? texture : nullptr);
        ApplyWord(device, 0, sc.words[0]);
        ApplyWord(device, 1, sc.words[1]);
        // Ends the cascade after two stages at the latest, whatever stage 2 held before.
        ApplyWord(device, 2, 0);
        DrawQuads(Quad(0, 0, 8, 8, Argb(d.a, d.r, d.g, d.b), Argb(s.a, s.r, s.g, s.b)));
        ExpectNear(PixelAt(3, 3), sc.expected(c), sc.name);
    }
    // The device holds a reference to a bound texture, so both stages are emptied before the test
    // gives up its own.
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    texture->Release();
}

TEST_F(GlTest, ConvertedBlockAndMipMappedTexturesReachTheScreen)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);

    // A DXT1 texture filled through D3DX from 32-bit pixels, drawn 1:1.
    IDirect3DTexture8* dxt = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &dxt), D3D_OK);
    IDirect3DSurface8* level = nullptr;
    dxt->GetSurfaceLevel(0, &level);
    const std::vector<uint32_t> orange(16, 0xFFF08010);
    const RECT all{0, 0, 4, 4};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(level, nullptr, nullptr, orange.data(), D3DFMT_A8R8G8B8, 16, nullptr, &all,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    level->Release();
    device->SetTexture(0, dxt);
    DrawQuads(Quad(0, 0, 4, 4, 0xFFFFFFFF));
    // Red 240 becomes step 29 of 31 and expands to 239, green 128 becomes step 32 of 63 and
    // expands to 130, and blue 16 becomes step 2 of 31 and stays 16.
    ExpectNear(PixelAt(1, 1), {239, 130, 16, 255}, "DXT1"); // 0xF08010 at 5-6-5 bits

    // A full chain whose small levels D3DXFilterTexture made: drawn on one pixel, the
    // 1 x 1 level shows the average of the red and blue halves.
    IDirect3DTexture8* mipped = nullptr;
    // A level count of 0 asks for the full chain, here 16, 8, 4, 2 and 1 texels wide.
    ASSERT_EQ(device->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mipped), D3D_OK);
    std::vector<uint32_t> halves(256);
    for (int i = 0; i < 256; ++i)
        halves[i] = (i % 16) < 8 ? 0xFFFF0000 : 0xFF0000FF;
    mipped->GetSurfaceLevel(0, &level);
    const RECT big{0, 0, 16, 16};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(level, nullptr, nullptr, halves.data(), D3DFMT_A8R8G8B8, 64, nullptr, &big,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    level->Release();
    ASSERT_EQ(D3DXFilterTexture(mipped, nullptr, D3DX_DEFAULT, D3DX_DEFAULT), D3D_OK);
    device->SetTexture(0, mipped);
    // Sixteen texels fall on one pixel in each direction, and log2(16) = 4 picks the last level.
    // Point mip filtering keeps the level above it from mixing in.
    DrawQuads(Quad(20, 20, 1, 1, 0xFFFFFFFF));
    const Rgba small = Unpack(PixelAt(20, 20));
    // The exact mean is 127.5, and rounding may add a little at each of the four halvings.
    EXPECT_NEAR(small.r, 128, 2);
    EXPECT_NEAR(small.b, 128, 2);
    device->SetTexture(0, nullptr);
    dxt->Release();
    mipped->Release();
}

TEST_F(GlTest, ClearRectanglesAndRenderTargetCapture)
{
    // The right and bottom edges are exclusive: x = 11 is the last column cleared and x = 12 stays
    // black.
    D3DRECT r{4, 4, 12, 10};
    ASSERT_EQ(device->Clear(1, &r, D3DCLEAR_TARGET, 0xFF2040FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(PixelAt(4, 4), 0xFF2040FFu);
    EXPECT_EQ(PixelAt(11, 9), 0xFF2040FFu);
    EXPECT_EQ(PixelAt(12, 9), 0xFF000000u);

    // Capture the whole target at half size: each pixel averages a 2 x 2 block.
    IDirect3DSurface8* target = nullptr;
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
    ASSERT_EQ(device->CreateImageSurface(kWidth / 2, kHeight / 2, D3DFMT_R8G8B8, &image), D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(image, nullptr, nullptr, target, nullptr, nullptr, D3DX_FILTER_TRIANGLE, 0),
              D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(image->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Pixel (2, 2) of the half-size image averages target pixels 4 and 5 on both axes, which lie
    // wholly inside the cleared rectangle. Rows are stepped by Pitch because they may be padded,
    // and the three bytes of a pixel are stored blue first.
    const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + 2 * locked.Pitch;
    EXPECT_EQ(row[2 * 3 + 0], 0xFF);
    EXPECT_EQ(row[2 * 3 + 1], 0x40);
    EXPECT_EQ(row[2 * 3 + 2], 0x20);
    // Pixel (6, 2) averages columns 12 and 13, just outside the rectangle, so a filter reaching
    // too far would leave colour here.
    const uint8_t* outside = static_cast<const uint8_t*>(locked.pBits) + 2 * locked.Pitch + 6 * 3;
    EXPECT_EQ(outside[0], 0);
    image->UnlockRect();
    image->Release();
    target->Release();
}

TEST_F(GlTest, PresentBlitsWithoutDisturbingTheBackBuffer)
{
    UseVertexColour(device);
    DrawQuads(Quad(0, 0, 4, 4, 0xFF00FF00));
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(PixelAt(1, 1), 0xFF00FF00u);
    // A source rectangle needs a copying swap chain.
    const RECT half{0, 0, kWidth / 2, kHeight / 2};
    EXPECT_EQ(device->Present(&half, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(GlTest, FramesLeftUnrenderedAreAnsweredButLeaveTheBackBufferAsItWas)
{
    UseVertexColour(device);
    DrawQuads(Quad(0, 0, 4, 4, 0xFF00FF00));
    // From here on calls are still checked and answered but draw nothing. The rectangle cleared
    // below covers both sampled pixels, so a clear that went through would turn the green one red.
    plat::GetGraphicsConfig().renderFrames = false;
    D3DRECT r{0, 0, 8, 8};
    EXPECT_EQ(device->Clear(1, &r, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    DrawQuads(Quad(4, 4, 4, 4, 0xFF0000FF));
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Checked as ever: a bad call still fails.
    const RECT half{0, 0, kWidth / 2, kHeight / 2};
    EXPECT_EQ(device->Present(&half, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(PixelAt(1, 1), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(5, 5), 0xFF000000u);
    // The switch lives in the global configuration, so it is turned back on; the draw after it
    // shows that the device works again at once.
    plat::GetGraphicsConfig().renderFrames = true;
    DrawQuads(Quad(4, 4, 4, 4, 0xFF0000FF));
    EXPECT_EQ(PixelAt(5, 5), 0xFF0000FFu);
}

TEST_F(GlTest, SavesAFrameToLookAt)
{
    std::vector<uint32_t> texels(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texels[y * 16 + x] = ((x / 4 + y / 4) & 1) ? 0xFFFFD040 : 0x80204080;
    IDirect3DTexture8* texture = MakeTexture(16, 16, texels);
    ClearTo(0xFF303030);
    UseVertexColour(device);
    DrawQuads(Quad(2, 2, 20, 12, 0xFFC02020));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTexture(0, texture);
    // Modulating with a white vertex colour leaves the texture as it is, so the squares with alpha
    // 0x80 let the background and the red quad shine through.
    ApplyWord(device, 0, 0x7373);
    DrawQuads(Quad(12, 8, 32, 32, 0xFFFFFFFF));
    UseVertexColour(device);
    std::vector<QuadVertex> lines(2);
    lines[0] = {0, 44, 0, 1, 0xFF40FF40, 0, 0, 0};
    lines[1] = {63, 44, 0, 1, 0xFF4040FF, 0, 0, 0};
    DrawLines(lines);
    SavePng("frame.png");
    // Pixel (3, 3) lies in the red quad but outside the textured one, which starts at (12, 8), so
    // blending does not touch it. The rest of the picture is meant for the eye.
    EXPECT_EQ(PixelAt(3, 3), 0xFFC02020u);
    texture->Release();
}

} // namespace
} // namespace gfxtest
