/*
 * Composes the main menu from the generated sample pictures and checks that the pieces fit
 * together on a 1024 by 768 screen. The button and leaf tables and the offsets from kBx and kBy
 * are shared by ComposeMenu, which layers the pictures into a raster, and by the tests, which
 * probe single pictures at screen points through AlphaAt. One test writes the composed menus as
 * PNG files to be judged by eye, while the others measure opacity, brightness and colour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tools/ImageEncoders.h"
#include "tools/OutputTree.h"

// The main menu's pieces as the menu draws them: positions, pivots and hit
// areas are the menu's layout, written here independently of the generator.
namespace {

const std::string kMenu = "Images/Interface/MainMenu/";
constexpr int kBx = 58, kBy = 347; // where the characters stand

// Alpha of a picture drawn at (x, y), at a screen point; 0 outside it.
int AlphaAt(const DecodedImage& img, int x, int y, int sx, int sy)
{
    // With the eyes' substrate drawn at (286, 454), screen point (300, 460) becomes its pixel (14,
    // 6).
    const int lx = sx - x, ly = sy - y;
    // The bounds are tested before At is called, so callers may probe points beyond a picture and
    // read them as transparent.
    return lx >= 0 && ly >= 0 && lx < img.width && ly < img.height ? img.At(lx, ly).a : 0;
}

struct Button
{
    const char* id;
    int x, y;                   // position on screen
    // Play's area of 165 by 84 at (12, 19) therefore covers x 828 to 992 and y 517 to 600 on
    // screen.
    int hitX, hitY, hitW, hitH; // hit area, in the button
};

const Button kButtons[] = {
    {"Play", 816, 498, 12, 19, 165, 84},
    {"Options", 781, 608, 9, 9, 184, 54},
    {"ChangePlayer", 739, 671, 11, 10, 153, 51},
    {"Exit", 927, 712, 8, 7, 70, 37},
};

struct Leaf
{
    // Both the position and the pivot are screen coordinates. The first leaf, drawn at (126, 215)
    // with its pivot at (156, 219), turns about its own pixel (30, 4).
    int x, y, pivotX, pivotY;
};

// The index picks the picture through LeafName, so reordering the rows would pair pictures with
// the wrong places.
const Leaf kLeaves[9] = {{126, 215, 156, 219}, {22, 180, 122, 209}, {41, 198, 136, 218},
                         {160, 194, 162, 197}, {83, 203, 153, 213}, {160, 153, 163, 199},
                         {141, 123, 147, 193}, {14, 128, 128, 196}, {118, 180, 121, 194}};

std::string LeafName(int i)
{
    // Index 0 gives PalmLeave_01 and index 8 gives PalmLeave_09; even the longest int would fit
    // the 32 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "PalmLeave_%02d", i + 1);
    return kMenu + name;
}

// The menu at rest over a sky standing for the village behind it.
Raster ComposeMenu(const std::string& language, bool blinking)
{
    const std::string local = "Local/" + language + "/" + kMenu;
    Raster screen(1024, 768);
    screen.VerticalGradient(0, 0, 1024, 768, MakeRgba(120, 180, 230), MakeRgba(200, 230, 190));
    // Each call paints over what is already there, so the order of the calls below is the stacking
    // order. A picture that fails to load is left out without failing anything here.
    const auto draw = [&](const std::string& name, int x, int y) {
        const DecodedImage img = LoadSampleImage(name);
        if (img.ok)
            screen.Over(ToRaster(img), x, y);
    };
    // The panel is loaded here for its height, which sets it flush with the bottom edge: 270 rows
    // put its top at 498.
    const DecodedImage panel = LoadSampleImage(kMenu + "Panel");
    draw(kMenu + "Panel", 0, 768 - panel.height);
    draw(kMenu + "Characters", kBx, kBy);
    // White, then pupils, then head: the eyes are seen through the head's holes, and the eyelid
    // has to come after the head to close them.
    draw(kMenu + "DinoEyesSubstrate", kBx + 228, kBy + 107);
    draw(kMenu + "DinoEye1", kBx + 237, kBy + 121);
    draw(kMenu + "DinoEye2", kBx + 266, kBy + 109);
    draw(kMenu + "DinoHead", kBx + 220, kBy + 82);
    if (blinking)
        draw(kMenu + "DinoEyelid", kBx + 227, kBy + 103);
    draw(kMenu + "DinoPaw1", kBx + 201, kBy + 208);
    draw(kMenu + "DinoPaw2", kBx + 267, kBy + 199);
    if (blinking)
        draw(kMenu + "HeroEyelid", kBx + 157, kBy + 46);
    draw(kMenu + "HeroHand1", kBx + 110, kBy);
    draw(kMenu + "HeroHand2", kBx + 193, kBy + 105);
    draw(kMenu + "PalmTop", 2, 113);
    for (int i = 0; i < 9; ++i)
        draw(LeafName(i), kLeaves[i].x, kLeaves[i].y);
    draw(local + "GameName", 349, 3);
    for (const Button& b : kButtons)
        draw(local + "Button" + b.id + "_normal", b.x, b.y);
    return screen;
}

// A part of a picture, enlarged (nearest neighbour) to be looked at closely.
Raster Zoom(const Raster& r, int x, int y, int w, int h, int factor)
{
    // Integer division repeats each source pixel factor times both ways: at factor 3, columns 0 to
    // 2 read x and column 3 reads x + 1. Reads past the right or bottom edge repeat the last
    // pixel; x and y must not be negative.
    Raster out(w * factor, h * factor);
    for (int oy = 0; oy < out.Height(); ++oy)
        for (int ox = 0; ox < out.Width(); ++ox)
            out.At(ox, oy) = r.At(std::min(r.Width() - 1, x + ox / factor), std::min(r.Height() - 1, y + oy / factor));
    return out;
}

} // namespace

TEST(MainMenuArt, ComposedMenuIsWrittenToBeLookedAt)
{
    OutputTree out(ZV_TEST_SCRATCH);
    for (const char* language : {"english", "russian"}) {
        out.Write(std::string("main-menu-") + language + ".png",
                  EncodePng(ComposeMenu(language, false), ImageFormat::PngRgb));
    }
    const Raster blinking = ComposeMenu("english", true);
    out.Write("main-menu-blink.png", EncodePng(blinking, ImageFormat::PngRgb));
    // The crop starts 100 to the right of the characters' origin, so it takes in both the hero's
    // lid at 157 and the dino's eyes from 228; the result is 720 by 480.
    out.Write("main-menu-faces.png", EncodePng(Zoom(ComposeMenu("english", false), kBx + 100, kBy, 240, 160, 3),
                                               ImageFormat::PngRgb));
    out.Write("main-menu-faces-blink.png", EncodePng(Zoom(blinking, kBx + 100, kBy, 240, 160, 3), ImageFormat::PngRgb));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(ZV_TEST_SCRATCH) / "main-menu-english.png"));
}

TEST(MainMenuArt, PanelSpansTheBottomWithADarkPlateBehindTheWelcomeLine)
{
    const DecodedImage panel = LoadSampleImage(kMenu + "Panel");
    ASSERT_TRUE(panel.ok);
    EXPECT_EQ(panel.width, 1024);
    EXPECT_EQ(768 - panel.height, 498);
    // The welcome line is white, centred in (404, 727, 285, 25).
    const int top = 768 - panel.height;
    // Full opacity is required along with darkness, since otherwise the scene behind would show
    // through and the measured colour wouldn't be the one seen. Screen row 727 is panel row 229
    // when the top is at 498.
    for (int x = 404; x < 404 + 285; x += 5)
        for (int y = 727; y < 727 + 25; y += 4) {
            const Rgba& p = panel.At(x, y - top);
            EXPECT_EQ(p.a, 255) << x << "," << y;
            EXPECT_LT(Luminance(p), 120) << x << "," << y;
        }
    // The bottom row is ground across the whole width.
    for (int x = 0; x < 1024; x += 8)
        EXPECT_EQ(panel.At(x, panel.height - 1).a, 255) << x;
}

TEST(MainMenuArt, ButtonsCoverTheirHitAreasInThreePlainlyDifferentStates)
{
    for (const char* language : {"english", "russian"})
        for (const Button& b : kButtons) {
            SCOPED_TRACE(std::string(language) + " " + b.id);
            const std::string base = "Local/" + std::string(language) + "/" + kMenu + "Button" + b.id;
            std::vector<DecodedImage> states;
            for (const char* state : {"_normal", "_pressed", "_over"})
                states.push_back(LoadSampleImage(base + state));
            for (const DecodedImage& img : states) {
                ASSERT_TRUE(img.ok);
                EXPECT_EQ(img.width, states[0].width);
                EXPECT_EQ(img.height, states[0].height);
                // These two must stop the test on failure, because the loops below fetch pixels up
                // to these bounds in each state.
                ASSERT_GE(img.width, b.hitX + b.hitW);
                ASSERT_GE(img.height, b.hitY + b.hitH);
                EXPECT_LE(b.x + img.width, 1024);
                EXPECT_LE(b.y + img.height, 768);
                for (int y = b.hitY; y < b.hitY + b.hitH; ++y)
                    for (int x = b.hitX; x < b.hitX + b.hitW; ++x)
                        ASSERT_EQ(img.At(x, y).a, 255) << x << "," << y;
            }
            // Mean colour distance over the hit area between each two states.
            for (size_t i = 0; i < states.size(); ++i)
                for (size_t j = i + 1; j < states.size(); ++j) {
                    // The distance adds the differences of red, green and blue, so a uniform
                    // change of 14 in each gives 42 and passes, while 13 gives 39 and fails.
                    double sum = 0;
                    int n = 0;
                    for (int y = b.hitY; y < b.hitY + b.hitH; ++y)
                        for (int x = b.hitX; x < b.hitX + b.hitW; ++x, ++n) {
                            const Rgba &p = states[i].At(x, y), &q = states[j].At(x, y);
                            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                        }
                    EXPECT_GT(sum / n, 40) << i << " vs " << j;
                }
        }
    // The two languages write different words.
    const DecodedImage en = LoadSampleImage("Local/english/" + kMenu + "ButtonPlay_normal");
    const DecodedImage ru = LoadSampleImage("Local/russian/" + kMenu + "ButtonPlay_normal");
    ASSERT_TRUE(en.ok && ru.ok && en.pixels.size() == ru.pixels.size());
    int differ = 0;
    // The comparison yields 0 or 1, so this counts pixels whose red or green differs; blue is not
    // compared.
    for (size_t i = 0; i < en.pixels.size(); ++i)
        differ += en.pixels[i].r != ru.pixels[i].r || en.pixels[i].g != ru.pixels[i].g;
    EXPECT_GT(differ, 100);
}

// The eyes are drawn under the head: in every pose the pupil's middle shows
// through a hole of the head and lies on the white beneath; the eyelid
// closes both holes.
TEST(MainMenuArt, DinoEyesShowThroughTheHeadInEveryPoseAndTheLidClosesThem)
{
    const DecodedImage substrate = LoadSampleImage(kMenu + "DinoEyesSubstrate"),
                       head = LoadSampleImage(kMenu + "DinoHead"),
                       lid = LoadSampleImage(kMenu + "DinoEyelid"), eye1 = LoadSampleImage(kMenu + "DinoEye1"),
                       eye2 = LoadSampleImage(kMenu + "DinoEye2");
    ASSERT_TRUE(substrate.ok && head.ok && lid.ok && eye1.ok && eye2.ok);
    const int sx = kBx + 228, sy = kBy + 107, hx = kBx + 220, hy = kBy + 82, lx = kBx + 227, ly = kBy + 103;
    // Takes the eye's top-left corner on screen and tests the layers at the pupil's middle.
    // Positions are truncated to whole pixels, so a corner at 324.5 is tested as 324.
    const auto expectVisible = [&](const DecodedImage& eye, double x, double y, const char* what) {
        const int cx = static_cast<int>(x) + eye.width / 2, cy = static_cast<int>(y) + eye.height / 2;
        EXPECT_GT(eye.At(eye.width / 2, eye.height / 2).a, 200) << what;
        EXPECT_EQ(AlphaAt(substrate, sx, sy, cx, cy), 255) << what << " on the white";
        EXPECT_LT(AlphaAt(head, hx, hy, cx, cy), 60) << what << " through the head";
        EXPECT_GT(AlphaAt(lid, lx, ly, cx, cy), 200) << what << " under the lid";
    };
    expectVisible(eye1, kBx + 237, kBy + 121, "pose 0, first eye");
    expectVisible(eye2, kBx + 266, kBy + 109, "pose 0, second eye");
    expectVisible(eye1, kBx + 232, kBy + 119, "pose 1, first eye");
    expectVisible(eye2, kBx + 263, kBy + 105, "pose 1, second eye");
    for (int deg = 0; deg < 360; deg += 15) {
        const double a = deg * M_PI / 180;
        const std::string what = "looking at " + std::to_string(deg);
        // Screen y grows downwards, hence the minus: at 90 degrees the first eye moves up from 467
        // to 463. It follows a circle of radius 4, while the second follows a narrow ellipse, 1.5
        // to each side and 2.5 up and down.
        expectVisible(eye1, kBx + 235 + 4 * std::cos(a), kBy + 120 - 4 * std::sin(a), what.c_str());
        expectVisible(eye2, kBx + 265 + 1.5 * std::cos(a), kBy + 108 - 2.5 * std::sin(a), what.c_str());
    }
    // Nothing of the whites shows past the closed lid.
    for (int y = 0; y < substrate.height; ++y)
        for (int x = 0; x < substrate.width; ++x)
            if (substrate.At(x, y).a > 128 && AlphaAt(head, hx, hy, sx + x, sy + y) < 128) {
                // Outside the head picture AlphaAt gives 0, so whites sticking out past its edge
                // have to be covered as well.
                ASSERT_GT(AlphaAt(lid, lx, ly, sx + x, sy + y), 200) << x << "," << y;
            }
}

TEST(MainMenuArt, HeroEyelidCoversTheEyesOfTheCharacters)
{
    const DecodedImage characters = LoadSampleImage(kMenu + "Characters"), lid = LoadSampleImage(kMenu + "HeroEyelid");
    ASSERT_TRUE(characters.ok && lid.ok);
    // Without a count, a picture in which no pixel passes the white test would satisfy the loop
    // without a single check.
    int whites = 0;
    for (int y = 0; y < characters.height; ++y)
        for (int x = 0; x < characters.width; ++x) {
            const Rgba& p = characters.At(x, y);
            const bool white = p.a == 255 && p.r > 235 && p.g > 235 && p.b > 225;
            // Eye whites in the hero's face, where the lid is drawn.
            if (white && x >= 140 && x < 200 && y >= 30 && y < 70) {
                ++whites;
                EXPECT_GT(AlphaAt(lid, 157, 46, x, y), 200) << x << "," << y;
            }
        }
    EXPECT_GT(whites, 20);
}

// What turns about a pivot starts at it, and is attached to something there.
TEST(MainMenuArt, MovingPartsHangFromTheirPivots)
{
    struct Part
    {
        std::string name;
        int x, y;           // where it is drawn
        int pivotX, pivotY; // what it turns about
        std::string carrier;
        int carrierX, carrierY;
    };
    std::vector<Part> parts = {
        {kMenu + "DinoPaw1", kBx + 201, kBy + 208, kBx + 207, kBy + 212, kMenu + "Characters", kBx, kBy},
        {kMenu + "DinoPaw2", kBx + 267, kBy + 199, kBx + 276, kBy + 204, kMenu + "Characters", kBx, kBy},
        {kMenu + "HeroHand1", kBx + 110, kBy, kBx + 121, kBy + 72, kMenu + "Characters", kBx, kBy},
        {kMenu + "DinoHead", kBx + 220, kBy + 82, kBx + 251, kBy + 143, kMenu + "Characters", kBx, kBy},
        {kMenu + "PalmTop", 2, 113, 36, 534, kMenu + "Panel", 0, 498},
    };
    for (int i = 0; i < 9; ++i)
        parts.push_back({LeafName(i), kLeaves[i].x, kLeaves[i].y, kLeaves[i].pivotX, kLeaves[i].pivotY,
                         kMenu + "PalmTop", 2, 113});
    // Searches a square of 2 * radius + 1 pixels a side, 25 pixels for radius 2 and 81 for radius
    // 4. A pivot just outside the picture still counts when an opaque pixel is within reach.
    const auto opaqueNear = [](const DecodedImage& img, int x, int y, int sx, int sy, int radius) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (AlphaAt(img, x, y, sx + dx, sy + dy) == 255)
                    return true;
        return false;
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.name);
        const DecodedImage part = LoadSampleImage(p.name), carrier = LoadSampleImage(p.carrier);
        ASSERT_TRUE(part.ok && carrier.ok);
        EXPECT_TRUE(opaqueNear(part, p.x, p.y, p.pivotX, p.pivotY, 2));
        EXPECT_TRUE(opaqueNear(carrier, p.carrierX, p.carrierY, p.pivotX, p.pivotY, 4));
    }
}
