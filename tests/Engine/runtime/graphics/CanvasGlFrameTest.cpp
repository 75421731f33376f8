// One frame of the Canvas on OpenGL (SDL's offscreen driver) with bitmaps loaded from image files
// through the resource manager and made into device textures by the texture cache: whole,
// translucent, tinted, stretched, turned, crossfaded and block-compressed images, a solid
// rectangle, a line, a rectangle outline and a circle, on hardware with any texture size, with
// powers of two only and with square powers of two only. The frame is read back, compared with
// the colours the draws must give and saved as canvas-frame-<case>.png in the scratch folder.

#include "FrameImages.h"
#include "RendererTestSupport.h"
#include "TextureTestSupport.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/ResourceManager.h"

#include <string>

namespace rendertest {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Texture limits that the emulated adapter reports. With 0 there is none, so the three instances
// of the test differ only in how images may be stored as textures.
struct CapsCase {
    const char* name;
    DWORD textureCaps;
};

// GoogleTest finds this overload by the argument's type and prints the name of the case in place
// of its raw bytes.
void PrintTo(const CapsCase& c, std::ostream* out) { *out << c.name; }

// What the frame must show at a point: the colour (0xRRGGBB), within `reach` pixels of it.
struct Expected {
    int x, y;
    uint32_t rgb;
    const char* what;
    // The search covers a square of 2 * reach + 1 pixels a side. With 0 the point itself has to
    // match; the circle uses 1, as rounding may move its outline by a pixel.
    int reach = 0;
    int tolerance = 3;
};

// Blends each channel in whole numbers, where alpha 0 gives `from` and 255 gives `to`. With alpha
// 128, red going from 20 to 255 gives 20 + 235 * 128 / 255 = 137. The signed ints matter, because
// b - a is negative when a channel gets darker.
uint32_t Mix(uint32_t from, uint32_t to, int alpha)
{
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const int a = Channel(from, shift), b = Channel(to, shift);
        out |= static_cast<uint32_t>(a + (b - a) * alpha / 255) << shift;
    }
    return out;
}

class CanvasGlFrameTest : public RendererTest, public testing::WithParamInterface<CapsCase> {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // The limits are in place before the window is opened, so what is set up from there on
        // finds those of this case.
        plat::GetGraphicsConfig().adapters[0].caps.TextureCaps = GetParam().textureCaps | D3DPTEXTURECAPS_MIPMAP;
        OpenGlWindow(kWidth, kHeight);
        // Load writes its files to this same folder, which lets the resource manager find them by
        // their bare names.
        app->GetResourceManager()->SetBasePath(folder.c_str());
    }

    // Takes the picture through a real image file, so decoding is covered too. It relies on the
    // base path from SetUp, and each picture needs a name of its own.
    Bitmap* Load(const char* name, const Raster& picture, ImageFormat format = ImageFormat::PngRgba)
    {
        WriteImageFile(folder, name, picture, format);
        return app->GetResourceManager()->GetBitmap(name);
    }

    static void Check(const Image& frame, const Expected& e)
    {
        // Kept for the failure message, which names the colour at the point itself and not that of
        // a neighbour.
        uint32_t seen = RgbAt(frame, e.x, e.y);
        for (int dy = -e.reach; dy <= e.reach; ++dy)
            for (int dx = -e.reach; dx <= e.reach; ++dx)
                if (NearRgb(RgbAt(frame, e.x + dx, e.y + dy), e.rgb, e.tolerance))
                    return;
        // The coordinates are written before std::hex, which stays in force for the rest of the
        // stream and so covers both colours.
        ADD_FAILURE() << e.what << " at " << e.x << "," << e.y << ": 0x" << std::hex << seen << " instead of 0x"
                      << e.rgb;
    }

    std::string folder = TestFolder();
};

// 12 x 10 in quarters: red top-left, green top-right, blue bottom-left, white bottom-right.
Raster Quarters()
{
    // Red fills the whole picture and the other three quarters are painted over it. 12 x 10 is
    // neither square nor a power of two, so the restricted cases cannot use the size as it is.
    Raster picture(12, 10, MakeRgba(255, 0, 0));
    picture.FillRect(6, 0, 6, 5, MakeRgba(0, 255, 0));
    picture.FillRect(0, 5, 6, 5, MakeRgba(0, 0, 255));
    picture.FillRect(6, 5, 6, 5, MakeRgba(255, 255, 255));
    return picture;
}

TEST_P(CanvasGlFrameTest, BitmapsLinesRectanglesAndCirclesDrawWhereAndHowTheyShould)
{
    const uint32_t background = 0x141E5A, red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
    Bitmap* quarters = Load("quarters", Quarters());
    Bitmap* glass = Load("glass", Raster(8, 8, MakeRgba(255, 255, 0, 128)));
    Bitmap* plain = Load("plain", Raster(8, 8, MakeRgba(255, 255, 255)));
    Bitmap* redSquare = Load("red", Raster(8, 8, MakeRgba(255, 0, 0)));
    Bitmap* greenSquare = Load("green", Raster(8, 8, MakeRgba(0, 255, 0)));
    Bitmap* blocks = Load("blocks", Raster(8, 8, MakeRgba(200, 40, 40)), ImageFormat::DdsDxt1);
    // Ensures that the bitmap is still block-compressed after loading; otherwise the check of its
    // colour would say nothing about such textures.
    ASSERT_EQ(blocks->GetPixelFormat(), PixelFormatDxt1);

    device->BeginFrame();
    device->Clear(Color32(0x14, 0x1E, 0x5A, 255));
    Canvas canvas(app.get());
    // Covers x from 8 to 19 and y from 8 to 17. The table therefore expects white at (19, 17) and
    // background at x = 20 and y = 18.
    canvas.DrawImage(quarters, 8, 8);
    canvas.DrawImage(glass, 30, 8);
    canvas.DrawImageColored(plain, 44, 8, Color32(255, 128, 0, 255));
    canvas.DrawImageStretched(quarters, 60, 8, 24, 20, Color32(255, 255, 255, 255));
    // After the quarter turn the image is 10 wide and 12 high around (110, 20), so its left edge
    // is at x = 105 and (104, 20) shows the background.
    canvas.DrawImageRotatedCentered(quarters, 110, 20, 90, Color32(255, 255, 255, 255));
    canvas.DrawImageStretched(nullptr, 8, 40, 16, 10, Color32(0, 200, 100, 255));
    canvas.DrawRect(Rect(30, 40, 30, 16), Color32(255, 0, 255, 255));
    // The colour's alpha is the share of the second image: 64 of 255 leaves red at 191 and brings
    // green to 64.
    canvas.DrawImageMasked(redSquare, greenSquare, 0, 70, 40, Color32(255, 255, 255, 64));
    // The blocks store colours with 5, 6 and 5 bits, so (200, 40, 40) comes back as about (197,
    // 40, 41). That is the 0xC52829 in the table, which also allows a wider tolerance.
    canvas.DrawImage(blocks, 90, 40);
    canvas.DrawLine(Vector2(0, 64), Vector2(kWidth, 64), Color32(255, 255, 0, 255));
    canvas.DrawCircle(Vector2(110, 92), 20, Color32(0, 255, 255, 255));
    // Has to come before the frame is finished and read back, or the circle, still pending, would
    // not be in the picture.
    canvas.Finish();
    const Image frame = FinishFrame();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    // Saved before the checks, so the picture is there to look at when one of them fails. The case
    // name keeps the instances from overwriting each other.
    SaveFrame(frame, ZV_TEST_SCRATCH, std::string("canvas-frame-") + GetParam().name + ".png", 4);

    // Many points come in pairs, one just inside a shape and one just outside, so a shift or a
    // wrong size by a pixel is noticed as well as a wrong colour.
    const Expected expected[] = {
        {10, 10, red, "image, top-left quarter"},
        {19, 10, green, "image, top-right quarter"},
        {10, 17, blue, "image, bottom-left quarter"},
        {19, 17, white, "image, last pixel"},
        {7, 10, background, "left of the image"},
        {20, 10, background, "right of the image"},
        {19, 18, background, "below the image"},
        {34, 12, Mix(background, 0xFFFF00, 128), "translucent image"},
        {48, 12, 0xFF8000, "tinted image"},
        {62, 10, red, "stretched, top-left"},
        {82, 26, white, "stretched, bottom-right"},
        {84, 10, background, "right of the stretched image"},
        {107, 16, green, "turned: the top-right quarter at the top-left"},
        {107, 24, red, "turned: the top-left quarter at the bottom-left"},
        {113, 16, white, "turned: the bottom-right quarter at the top-right"},
        {113, 24, blue, "turned: the bottom-left quarter at the bottom-right"},
        {104, 20, background, "left of the turned image"},
        {16, 45, 0x00C864, "solid rectangle"},
        {24, 45, background, "right of the solid rectangle"},
        {45, 40, 0xFF00FF, "rectangle, top edge"},
        {30, 48, 0xFF00FF, "rectangle, left edge"},
        {60, 48, 0xFF00FF, "rectangle, right edge"},
        {45, 56, 0xFF00FF, "rectangle, bottom edge"},
        {45, 48, background, "inside the rectangle"},
        {74, 44, Mix(red, green, 64), "crossfade"},
        {94, 44, 0xC52829, "block-compressed image", 0, 6},
        {80, 64, 0xFFFF00, "line"},
        {80, 62, background, "above the line"},
        {130, 92, 0x00FFFF, "circle, right", 1},
        {90, 92, 0x00FFFF, "circle, left", 1},
        {110, 112, 0x00FFFF, "circle, bottom", 1},
        {110, 72, 0x00FFFF, "circle, top", 1},
        {110, 92, background, "centre of the circle"},
    };
    for (const Expected& e : expected)
        Check(frame, e);
    // The images were drawn from device textures, so the count of texture memory must have risen
    // above zero.
    EXPECT_GT(app->GetTextureBytesInUse(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Hardware, CanvasGlFrameTest,
                         testing::Values(CapsCase{"AnySize", 0}, CapsCase{"PowersOfTwo", D3DPTEXTURECAPS_POW2},
                                         CapsCase{"SquarePowersOfTwo",
                                                  D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY}),
                         [](const testing::TestParamInfo<CapsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace rendertest
