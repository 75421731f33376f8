// Real frames on the OpenGL backend (SDL's offscreen driver): quads in every blend mode and
// colour effect, two-texture quads and lines, read back with ReadBackBuffer and compared with
// the colours their formulas give. The frame is saved as renderer-frame.png in the scratch
// folder for a person to look at.

#include "FrameImages.h"
#include "RendererTestSupport.h"

#include "Engine/runtime/resources/Image.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace rendertest {
namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 64;
// The frame is a grid of 128 / 16 = 8 columns and 64 / 16 = 4 rows, one drawing per cell.
constexpr int kCell = 16;

// Channels on the 0 to 255 scale, kept as floats so that the expected colours are not rounded
// between steps.
struct Rgb {
    float r, g, b;
};

Rgb Of(Color32 c)
{
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}

// Goes from a at t = 0 to b at t = 1: 40 and 200 mixed at 128 / 255 give about 120.3.
Rgb Mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The division makes 255 the neutral factor: 40 times 200 gives about 31.4, and white leaves the
// other colour as it is.
Rgb Times(Rgb a, Rgb b)
{
    return {a.r * b.r / 255.0f, a.g * b.g / 255.0f, a.b * b.b / 255.0f};
}

// Sums stop at 255 as they do in the frame: 200 + 128 gives 255, not 328.
Rgb Plus(Rgb a, Rgb b)
{
    return {std::min(a.r + b.r, 255.0f), std::min(a.g + b.g, 255.0f), std::min(a.b + b.b, 255.0f)};
}

// Weighted brightness in all three channels; (200, 100, 50) gives 60 + 59 + 5.5 = 124.5.
Rgb Gray(Rgb a)
{
    const float g = 0.3f * a.r + 0.59f * a.g + 0.11f * a.b;
    return {g, g, g};
}

uint32_t Argb(Color32 c)
{
    return c.ToArgb();
}

class GlFrameTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        OpenGlWindow(kWidth, kHeight);
    }

    // The quad filling cell (column, row), its texels spanning a 4 x 4 texture.
    static QuadRecord Cell(int column, int row, Color32 color, Color32 effectColor = Color32())
    {
        // Cell (3, 1) has its top left corner at (48, 16).
        return MakeQuad(static_cast<float>(column * kCell), static_cast<float>(row * kCell), kCell, kCell, color, 4,
                        4, effectColor);
    }

    static QuadRecordEx CellEx(int column, int row, Color32 color, Color32 effectColor = Color32())
    {
        return MakeQuadEx(static_cast<float>(column * kCell), static_cast<float>(row * kCell), kCell, kCell, color, 4,
                          4, effectColor);
    }

    // Draws the quad alone with the given states, as the Canvas hands a batch over.
    void DrawCell(Material* texture, const QuadRecord& quad, int blend, int effect = 0, int alphaFunction = 0,
                  int alphaReference = 0, Material* mask = nullptr)
    {
        // The device keeps its states between draws, so each one is set here, also to 0 or null.
        // Otherwise a cell would inherit the alpha test or mask of the one before.
        device->SetAlphaTest(alphaFunction, alphaReference);
        device->SetBlendMode(blend);
        device->SetColorEffect(effect);
        device->SetMaskTexture(mask);
        device->DrawQuads(texture, 1, &quad);
    }

    // Sets neither alpha test nor mask texture; both stay as the last DrawCell left them. In the
    // test below that is off and null for each of these draws, which depends on the order of the
    // cells.
    void DrawCellEx(int mode, Material* first, Material* second, const QuadRecordEx& quad, int blend, int effect = 0)
    {
        device->SetBlendMode(blend);
        device->SetColorEffect(effect);
        device->DrawQuadsEx(mode, first, second, 1, &quad);
    }

    // Bytes 2, 1 and 0 are red, green and blue; alpha is left out.
    static Rgb PixelAt(const Image& image, int x, int y)
    {
        const uint8_t* p = image.pixels.GetData() + (static_cast<size_t>(y) * image.width + x) * 4;
        return {static_cast<float>(p[2]), static_cast<float>(p[1]), static_cast<float>(p[0])};
    }

    static void ExpectNear(Rgb actual, Rgb expected, const std::string& what)
    {
        // Three steps of 255 leave room for rounding in the 8-bit frame, while the colours told
        // apart here differ by far more.
        constexpr float kTolerance = 3.0f;
        EXPECT_NEAR(actual.r, expected.r, kTolerance) << what;
        EXPECT_NEAR(actual.g, expected.g, kTolerance) << what;
        EXPECT_NEAR(actual.b, expected.b, kTolerance) << what;
    }
};

TEST_F(GlFrameTest, EveryBlendModeColourEffectAndTwoTextureModeDrawsItsFormula)
{
    const Color32 background(40, 80, 160, 255);
    const Color32 halfTexel(200, 100, 50, 128);
    const Color32 opaqueTexel(200, 100, 50, 255);
    const Color32 effect(128, 255, 64, 64);
    const Color32 white(255, 255, 255, 255);
    // The half and opaque textures differ in alpha alone, so the single expected colour t serves
    // for both.
    Bitmap* half = AddTexture(4, 4, Argb(halfTexel));
    Bitmap* opaque = AddTexture(4, 4, Argb(opaqueTexel));
    Bitmap* red = AddTexture(4, 4, 0xFFFF0000);
    Bitmap* green = AddTexture(4, 4, 0xFF00FF00);
    Bitmap* clearGreen = AddTexture(4, 4, 0x0000FF00);

    const Rgb bg = Of(background), t = Of(opaqueTexel), e = Of(effect);
    // The last two are equal by value but come from different places: effectAlpha from the effect
    // colour, fade from the alpha of the vertex colour fadeColour further down.
    const float halfAlpha = 128.0f / 255.0f, effectAlpha = 64.0f / 255.0f, fade = 64.0f / 255.0f;
    // Red falls to 255 - 64 = 191 and green rises to 64.
    const Rgb crossfade = Mix(Of(Color32(255, 0, 0, 255)), Of(Color32(0, 255, 0, 255)), fade);

    struct Expected {
        int column, row;
        Rgb colour;
        const char* what;
    };
    std::vector<Expected> expected;
    std::vector<std::function<void()>> draws;
    // Records the expected colour together with the drawing, which runs later, inside the frame.
    // The lambdas hold references to locals, so those must live until the draws have run.
    auto cell = [&](int column, int row, Rgb colour, const char* what, std::function<void()> draw) {
        expected.push_back({column, row, colour, what});
        draws.push_back(std::move(draw));
    };

    // Row 0: the blend modes, untextured quads, a tinted quad and the alpha test both ways.
    cell(0, 0, t, "blend none", [&] { DrawCell(half, Cell(0, 0, white), BLEND_NONE); });
    // The texel's alpha of 128 is the weight: red becomes 40 + 160 * 128 / 255, about 120.3.
    cell(1, 0, Mix(bg, t, halfAlpha), "blend alpha", [&] { DrawCell(half, Cell(1, 0, white), BLEND_ALPHA); });
    cell(2, 0, Plus(bg, t), "blend additive", [&] { DrawCell(half, Cell(2, 0, white), BLEND_ADDITIVE); });
    cell(3, 0, Times(bg, t), "blend multiply", [&] { DrawCell(half, Cell(3, 0, white), BLEND_MULTIPLY); });
    cell(4, 0, Of(Color32(10, 200, 30, 255)), "untextured",
         [&] { DrawCell(nullptr, Cell(4, 0, Color32(10, 200, 30, 255)), BLEND_NONE); });
    cell(5, 0, Mix(bg, Of(white), halfAlpha), "untextured alpha",
         [&] { DrawCell(nullptr, Cell(5, 0, Color32(255, 255, 255, 128)), BLEND_ALPHA); });
    // The vertex colour multiplies the texel: red is 200 * 128 / 255, about 100.4, and the other
    // channels are unchanged.
    cell(6, 0, Times(t, Of(Color32(128, 255, 255, 255))), "vertex colour",
         [&] { DrawCell(opaque, Cell(6, 0, Color32(128, 255, 255, 255)), BLEND_NONE); });
    // The texel's alpha of 128 is not greater than 200, so the background must remain. Cell (6, 2)
    // is the counterpart: with a reference of 100 the same texel passes.
    cell(7, 0, bg, "alpha test rejects",
         [&] { DrawCell(half, Cell(7, 0, white), BLEND_ALPHA, 0, ALPHA_TEST_GREATER, 200); });

    // Row 1: the colour effects on an opaque texture, unblended.
    cell(0, 1, t, "effect none", [&] { DrawCell(opaque, Cell(0, 1, white, effect), BLEND_NONE, 0); });
    // The effect colour's own alpha is the weight: red moves from 200 towards 128 by 64 / 255, to
    // about 181.9.
    cell(1, 1, Mix(t, e, effectAlpha), "effect blend",
         [&] { DrawCell(opaque, Cell(1, 1, white, effect), BLEND_NONE, COLOR_EFFECT_BLEND); });
    cell(2, 1, Plus(t, e), "effect add",
         [&] { DrawCell(opaque, Cell(2, 1, white, effect), BLEND_NONE, COLOR_EFFECT_ADD); });
    cell(3, 1, Times(t, e), "effect multiply",
         [&] { DrawCell(opaque, Cell(3, 1, white, effect), BLEND_NONE, COLOR_EFFECT_MULTIPLY); });
    cell(4, 1, Gray(t), "grayscale",
         [&] { DrawCell(opaque, Cell(4, 1, white, effect), BLEND_NONE, COLOR_EFFECT_GRAYSCALE); });
    // Gray is made first and the effect is applied to the result: red is 124.5 + 3.5 * 64 / 255,
    // about 125.4. The next two cells keep the same order.
    cell(5, 1, Mix(Gray(t), e, effectAlpha), "grayscale blend",
         [&] { DrawCell(opaque, Cell(5, 1, white, effect), BLEND_NONE, 0x8001); });
    cell(6, 1, Plus(Gray(t), e), "grayscale add",
         [&] { DrawCell(opaque, Cell(6, 1, white, effect), BLEND_NONE, 0x8002); });
    cell(7, 1, Times(Gray(t), e), "grayscale multiply",
         [&] { DrawCell(opaque, Cell(7, 1, white, effect), BLEND_NONE, 0x8004); });

    // Row 2: two textures.
    const Color32 fadeColour(255, 255, 255, 64);
    cell(0, 2, crossfade, "crossfade", [&] { DrawCellEx(0, red, green, CellEx(0, 2, fadeColour), BLEND_NONE); });
    // The second texel has alpha 0 and must add nothing, so red stays at 255 and does not fall to
    // 191 in spite of the fade.
    cell(1, 2, Of(Color32(255, 0, 0, 255)), "crossfade into a transparent texel",
         [&] { DrawCellEx(0, red, clearGreen, CellEx(1, 2, fadeColour), BLEND_NONE); });
    // The effect comes after the crossfade: (191, 64, 0) plus (128, 255, 64) gives (255, 255, 64).
    cell(2, 2, Plus(crossfade, e), "crossfade add",
         [&] { DrawCellEx(0, red, green, CellEx(2, 2, fadeColour, effect), BLEND_NONE, COLOR_EFFECT_ADD); });
    // In mode 1 the colour comes from the first texture and the alpha from the second. With the
    // first one's alpha of 255 the background would not show through.
    cell(3, 2, Mix(bg, t, halfAlpha), "alpha mask",
         [&] { DrawCellEx(1, opaque, half, CellEx(3, 2, white), BLEND_ALPHA); });
    // The crossfade must arrive unmultiplied: red is 191, where multiplying with the background
    // would leave about 30.
    cell(4, 2, crossfade, "two textures never multiply",
         [&] { DrawCellEx(0, red, green, CellEx(4, 2, fadeColour), BLEND_MULTIPLY); });
    // A mask texture set on the device makes a plain DrawQuads give the same crossfade as mode 0
    // of DrawQuadsEx.
    cell(5, 2, crossfade, "mask texture on a quad batch",
         [&] { DrawCell(red, Cell(5, 2, fadeColour), BLEND_NONE, 0, 0, 0, green); });
    cell(6, 2, Mix(bg, t, halfAlpha), "alpha test passes",
         [&] { DrawCell(half, Cell(6, 2, white), BLEND_ALPHA, 0, ALPHA_TEST_GREATER, 100); });
    // Stays empty, to show the cleared background and that the neighbouring cell does not spill
    // over.
    cell(7, 2, bg, "nothing drawn", [] {});

    // Row 3: a line across the row's middle over a solid background strip.
    const Color32 yellow(255, 255, 0, 255);
    cell(3, 3, Of(yellow), "line", [&] {
        // Row 3 spans y 48 to 64, so 56 is its middle. The line crosses the full width, though it
        // is checked in column 3. Its colour is opaque, so the blending and alpha test left by
        // cell (6, 2) would not change it.
        const LineRecord line{Vector2(0, 56), Vector2(kWidth, 56), yellow, yellow};
        device->DrawLines(1, &line);
    });

    device->BeginFrame();
    device->Clear(background);
    for (const auto& draw : draws)
        draw();
    const Image frame = FinishFrame();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    ASSERT_EQ(frame.pixelFormat, PixelFormatA8R8G8B8);
    // Saved before the colours are compared, so that a failing frame can be looked at too. Zoom 4
    // makes it 512 x 256.
    SaveFrame(frame, ZV_TEST_SCRATCH, "renderer-frame.png", 4);

    for (const Expected& x : expected) {
        // Samples the centre of the cell, away from its edges: column 3 gives 3 * 16 + 8 = 56.
        const int px = x.column * kCell + kCell / 2;
        const int py = x.row == 3 ? 56 : x.row * kCell + kCell / 2;
        ExpectNear(PixelAt(frame, px, py), x.colour, x.what);
    }
    // Four pixels above the line the background must be untouched.
    ExpectNear(PixelAt(frame, 64, 52), bg, "beside the line");
    // Quads cover exactly their cells: the pixels on both sides of a cell edge differ.
    ExpectNear(PixelAt(frame, 79, 8), Of(Color32(10, 200, 30, 255)), "last column of a cell");
    // Column 5 starts at x = 5 * 16 = 80, so 79 still belongs to cell 4. A quad shifted by one
    // pixel would fail one of these two checks.
    ExpectNear(PixelAt(frame, 80, 8), Mix(bg, Of(white), halfAlpha), "first column of the next");
}

TEST_F(GlFrameTest, ReadBackScalesTheSourceRectangleToTheImageSize)
{
    Bitmap* red = AddTexture(4, 4, 0xFFFF0000);
    device->BeginFrame();
    device->Clear(Color32(0, 0, 255, 255));
    device->SetBlendMode(BLEND_NONE);
    // Red covers the left half over the blue clear colour, which leaves one sharp edge at x = 64.
    const QuadRecord quad = MakeQuad(0, 0, kWidth / 2, kHeight, Color32(255, 255, 255, 255), 4, 4);
    device->DrawQuads(red, 1, &quad);
    device->EndFrame();

    // At half size the edge lies at x = 32; the samples at 8 and 56 stand for frame columns around
    // 16 and 112.
    const Image half = ReadFrame(kWidth / 2, kHeight / 2);
    ASSERT_EQ(half.width, kWidth / 2);
    ASSERT_EQ(half.height, kHeight / 2);
    ExpectNear(PixelAt(half, 8, 8), {255, 0, 0}, "left half");
    ExpectNear(PixelAt(half, 56, 8), {0, 0, 255}, "right half");

    Image part;
    // The source spans x 56 to 72 at its own size, so the edge falls on x = 8 of the image.
    // Samples 2 and 13 lie well to either side.
    device->ReadBackBuffer(part, IntRect(kWidth / 2 - 8, 0, 16, 16), IntPoint(16, 16));
    ASSERT_EQ(part.width, 16);
    ExpectNear(PixelAt(part, 2, 2), {255, 0, 0}, "left of the edge");
    ExpectNear(PixelAt(part, 13, 2), {0, 0, 255}, "right of the edge");
}

TEST_F(GlFrameTest, WriteBackBufferCopiesIntoTheImageAndNeverPastIt)
{
    device->BeginFrame();
    device->Clear(Color32(255, 0, 0, 255));
    device->EndFrame();
    struct Case {
        int format;
        int bytes;
        IntRect target;
    };
    const Case cases[] = {
        {PixelFormatA8R8G8B8, 4, IntRect(4, 4, 8, 8)},   // hangs over the right and bottom edges
        {PixelFormatR8G8B8, 3, IntRect(-3, -2, 6, 5)},   // over the left and top edges
        {PixelFormatA8R8G8B8, 4, IntRect(20, 0, 4, 4)},  // entirely outside
        {PixelFormatR8G8B8, 3, IntRect(2, 2, 4, 4)},     // inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.target.x << "," << c.target.y);
        Image image;
        image.width = 8;
        image.height = 8;
        image.pixelFormat = c.format;
        // The filler 0x11 differs from both byte values of the red being copied, 0 and 255, so
        // written and untouched bytes can be told apart.
        image.pixels.SetCount(8 * 8 * c.bytes, 0x11);
        device->WriteBackBuffer(image, IntRect(0, 0, 16, 16), c.target);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // The part of the target that lies within the image: for (-3, -2, 6, 5) columns 0
                // to 2 and rows 0 to 2, for (20, 0, 4, 4) no pixel at all.
                const bool inside = c.target.Contains(x, y);
                // Rows are packed without padding, also at three bytes per pixel, where a row
                // takes 24 bytes.
                const uint8_t* p = image.pixels.GetData() + (y * 8 + x) * c.bytes;
                // Red in memory order blue, green, red.
                const uint8_t want[3] = {static_cast<uint8_t>(inside ? 0 : 0x11), static_cast<uint8_t>(inside ? 0 : 0x11),
                                         static_cast<uint8_t>(inside ? 255 : 0x11)};
                // Compares the three colour bytes; the fourth byte of the 32-bit format is not
                // checked.
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(p[k], want[k]) << x << "," << y;
            }
        }
    }
    Image other;
    other.width = other.height = 4;
    other.pixelFormat = PixelFormatR5G6B5;
    // Two bytes per pixel with a filler of their own, so that a write into the first byte would
    // show.
    other.pixels.SetCount(4 * 4 * 2, 0x22);
    device->WriteBackBuffer(other, IntRect(0, 0, 4, 4), IntRect(0, 0, 4, 4));
    EXPECT_EQ(other.pixels[0], 0x22) << "other formats are left alone";
}

} // namespace
} // namespace rendertest
