// Frames of the level's ground and overlays on OpenGL (SDL's offscreen driver) with the generated
// data set: the "_" alpha ground with its water at two clocks over a box on the lowest draw list;
// the "_splay" ground without water, the same ground on the menu level with water in the "_"
// bay, and level "9" with its streams and waterfall piece; hint arrows in the four directions and
// at a building, with sparkles and the blink pulse, rings, and ripples of several ages. Saved as
// PNG files in the scratch folder and checked at chosen pixels.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/HighlightRing.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelBackground.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <cmath>

namespace leveltest {
namespace {

using rendertest::Channel;
using rendertest::RgbAt;

// A plain box: something lying in the water, or a building an arrow points at.
class BoxEntity : public TestEntity {
public:
    explicit BoxEntity(Color32 fill) : fill(fill) {}
    void DrawBody(Canvas& canvas) override { canvas.DrawImageStretched(nullptr, 0, 0, rect.width, rect.height, fill); }
    Color32 fill;
};

class LevelOverlayFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gametest::GameGlWindow::Select();
        app = std::make_unique<gametest::GameTestApp>();
        app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ASSERT_TRUE(gl.Open(*app, 1024, 768));
        device = gl.device;
        ResourceManager& resources = *app->GetResourceManager();
        resources.SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        ResInGame.fxWater = resources.GetAnimation("Animation/Effects/FX_Water", InGameGroup);
        ResInGame.waterfallWater = resources.GetBitmapInGroup("Images/Particles/waterfall_water", InGameGroup, true);
        ResInGame.lightCompleted2 = resources.GetBitmapInGroup("Images/Particles/LightCompleted2", InGameGroup, true);
        ImgHumanStarHappy = resources.GetBitmapInGroup("Images/Particles/HumanStarHappy", "", true);
        ImgTutorialArrow = resources.GetBitmapInGroup("Images/Interface/TutorialArrow", "", true);
        ResHiddenObjectScreen.mouseDownEmpty =
            resources.GetBitmapInGroup("Images/HiddenObjects/MouseDownEmpty", HiddenObjectScreenGroup, true);
        ASSERT_NE(ResInGame.fxWater, nullptr);
        ASSERT_NE(ImgTutorialArrow, nullptr);
        savedName = DefaultLevelDescription.name;
    }

    void TearDown() override
    {
        CloseLevel();
        DefaultLevelDescription.name = savedName;
        ResetResourceCatalog();
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
    }

    // A level on the ground, shown without its opening fade, under that level name.
    LevelScreen& Open(const char* ground, const char* levelName)
    {
        CloseLevel();
        DefaultLevelDescription.name = levelName;
        level = std::make_unique<LevelScreen>();
        level->SetRect(0, 0, 1024, 768);
        // Without goals a level completes at once; the tests keep theirs open.
        level->doNotComplete = true;
        if (ground)
            level->SetBackgroundImage(ground);
        app->GetWidgetManager()->AddChild(level.get());
        app->GetWidgetManager()->RemoveChild(static_cast<Widget*>(level->fade));
        return *level;
    }
    void CloseLevel()
    {
        if (level && level->GetParent())
            level->GetParent()->RemoveChild(level.get());
        level.reset();
        if (app)
            app->GetWidgetManager()->FlushDeferredDeletes();
    }
    BoxEntity& Box(Color32 fill, const Rect& r, int layer)
    {
        auto* e = new BoxEntity(fill);
        level->AddEntity(e);
        e->SetPlacement(0, 0, layer, 1, 1);
        e->SetRect(r.x, r.y, r.width, r.height);
        return *e;
    }
    void Run(float seconds, float dt = 0.02f)
    {
        for (float t = 0; t < seconds - dt / 2; t += dt)
            app->GetWidgetManager()->Update(dt);
    }

    Image DrawFrame(const std::string& name) { return gl.DrawFrame(*app->GetWidgetManager(), ZV_TEST_SCRATCH, name); }
    static int Red(const Image& f, int x, int y) { return Channel(RgbAt(f, x, y), 16); }
    static int Green(const Image& f, int x, int y) { return Channel(RgbAt(f, x, y), 8); }
    static int Blue(const Image& f, int x, int y) { return Channel(RgbAt(f, x, y), 0); }
    static int Sum(const Image& f, int x, int y) { return Red(f, x, y) + Green(f, x, y) + Blue(f, x, y); }
    static bool Differs(const Image& a, const Image& b, int x, int y, int by = 12)
    {
        return std::abs(Sum(a, x, y) - Sum(b, x, y)) > by;
    }

    std::unique_ptr<gametest::GameTestApp> app;
    gametest::GameGlWindow gl;
    GraphicsD3D8* device = nullptr;  // gl's
    std::unique_ptr<LevelScreen> level;
    String savedName;
};

TEST_F(LevelOverlayFramesTest, TheLakeShowsItsWaterAndWhatLiesInItOnlyWhereTheGroundIsClear)
{
    Open("Levels/test1/Background", "2");
    ASSERT_TRUE(level->waterfallFlag);
    level->waterAlpha = 0.6f;
    // A red box on the lowest list, half in the lake (x 460..820) and half on land.
    Box(Color32(230, 30, 30, 255), Rect(720, 400, 200, 60), -2);
    level->waterfallClock = 0;
    const Image first = DrawFrame("ground-lake-water-0.png");
    level->waterfallClock = 0.5f;
    const Image second = DrawFrame("ground-lake-water-05.png");

    // On land the box is hidden under the ground.
    EXPECT_LT(Red(first, 900, 430), Green(first, 900, 430)) << "grass over the box";
    // In the lake it shows through the water, redder than the water beside it.
    EXPECT_GT(Red(first, 760, 430) - Blue(first, 760, 430), Red(first, 560, 430) - Blue(first, 560, 430) + 20);
    // Land is the ground alone: the same at both clocks.
    EXPECT_FALSE(Differs(first, second, 200, 600, 3));
    int changed = 0;
    for (int x = 480; x < 700; x += 8)
        changed += Differs(first, second, x, 450, 6);
    EXPECT_GT(changed, 0) << "the water moved between the clocks";
}

TEST_F(LevelOverlayFramesTest, TheSplayGroundHasNoWaterTheMenuTakesTheOtherAlphaAndLevelNineItsStreams)
{
    Open("Levels/test2/Background", "2");
    EXPECT_TRUE(level->splayFound);
    const Image splay = DrawFrame("ground-splay.png");
    Open("Levels/test2/Background", "menu");
    EXPECT_FALSE(level->splayFound);
    const Image menu = DrawFrame("ground-splay-menu.png");
    // The bay (820, 200) holds water on the menu level only; the pond (300, 520) shows the bed.
    EXPECT_TRUE(Differs(splay, menu, 820, 200));
    EXPECT_FALSE(Differs(splay, menu, 300, 520, 3)) << "no water in the pond on either";
    EXPECT_FALSE(Differs(splay, menu, 100, 100, 3)) << "land alike";

    Open("Levels/test3/Background", "2");
    const Image plain = DrawFrame("ground-waterfall-level2.png");
    Open("Levels/test3/Background", "9");
    ASSERT_NE(level->waterfallImage, nullptr);
    Run(0.5f);
    const Image nine = DrawFrame("ground-waterfall-level9.png");
    // The streams brighten the gorge; the piece's rocks stand at its sides.
    EXPECT_GT(Sum(nine, 430, 600), Sum(plain, 430, 600) + 30);
    EXPECT_NEAR(Red(nine, 322 + 8, 494 + 120), 110, 12) << "rock of the waterfall piece";
    EXPECT_FALSE(Differs(plain, nine, 100, 100, 3));
}

TEST_F(LevelOverlayFramesTest, ArrowsRingsAndRipplesDrawAboveTheLevel)
{
    Open("Levels/test1/Background", "2");
    BoxEntity& hut = Box(Color32(150, 110, 70, 255), Rect(760, 560, 90, 70), 0);
    hut.name = "Hut";
    Run(0.6f);  // past the first half second: arrows get sparkles
    const Image before = DrawFrame("overlays-before.png");
    HintArrowLayer& layer = *level->hintArrowLayer;
    layer.ShowArrow("200,300,0");
    layer.ShowArrow("420,300,90");
    layer.ShowArrow("620,300,180");
    layer.ShowArrow("820,300,270");
    layer.ShowArrow("Building.Hut");
    layer.ShowHighlightRing("Entity.Hut");
    layer.ShowHighlightRing("300,600,200,100");
    Run(0.6f);
    layer.arrows[1].blinkTimer = 4;  // in the pulse
    for (float age : {0.1f, 0.4f, 0.7f}) {
        layer.AddClickRipple(100 + age * 400, 700);
        layer.ripples[layer.ripples.GetCount() - 1].time = age;
    }
    const Image frame = DrawFrame("overlays-arrows-rings-ripples.png");

    // Each arrow's head lies just behind its tip, against the direction it points.
    struct Body {
        int x, y;
        const char* what;
    };
    for (const Body& b : {Body{200, 275, "down"}, Body{392, 300, "right"}, Body{620, 325, "up"},
                          Body{845, 305, "left"}})
        EXPECT_TRUE(Differs(before, frame, b.x, b.y)) << b.what;
    const Vector2 tip = hut.GetAnchorPoint(0);
    EXPECT_TRUE(Differs(before, frame, static_cast<int>(tip.x), static_cast<int>(tip.y) - 40)) << "at the hut";
    int sparkles = 0;
    for (int k = 0; k < 360; k += 2) {
        const float a = k * 3.14159f / 180;
        sparkles += Differs(before, frame, static_cast<int>(300 + std::cos(a) * 100), static_cast<int>(600 + std::sin(a) * 50), 30);
    }
    EXPECT_GT(sparkles, 5) << "the ring's sparkles";
    EXPECT_TRUE(Differs(before, frame, 100 + 0.4f * 400, 700)) << "a ripple";
}

} // namespace
} // namespace leveltest
