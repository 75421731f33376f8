// Frames of the level's day and its footprints on OpenGL (SDL's offscreen driver) with the
// generated data set: the ground at two stages of the day cycle, and human and dino prints, fresh
// and fading, on plain, snow and tropic ground. Saved as PNG files in the scratch folder and
// checked by the pixels around chosen points.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"

#include <cmath>

namespace leveltest {
namespace {

using rendertest::Channel;
using rendertest::RgbAt;

class LevelEconomyFramesTest : public ::testing::Test {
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
        const char* const prints[] = {"HumanFootstep", "EnemyFootstep", "DinoFootstep", "PigFootstep",
                                      "ChickenFootstep"};
        for (int i = 0; i < 5; ++i)
            ResInGame.footsteps[i] =
                resources.GetBitmapInGroup((std::string("Images/Peoples/") + prints[i]).c_str(), InGameGroup, true);
        ASSERT_NE(ResInGame.footsteps[0], nullptr);
        ASSERT_NE(ResInGame.footsteps[2], nullptr);
    }

    void TearDown() override
    {
        CloseLevel();
        ResetResourceCatalog();
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
    }

    // A level on the plain test ground, shown without its opening fade.
    LevelScreen& Open(int decorSetting)
    {
        CloseLevel();
        level = std::make_unique<LevelScreen>();
        level->SetRect(0, 0, 1024, 768);
        level->decorSetting = decorSetting;
        level->SetBackgroundImage("Levels/test2/Background");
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
    Image DrawFrame(const std::string& name) { return gl.DrawFrame(*app->GetWidgetManager(), ZV_TEST_SCRATCH, name); }
    static int Sum(const Image& f, int x, int y)
    {
        const uint32_t rgb = RgbAt(f, x, y);
        return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0);
    }
    // How much two frames differ over the box around a point: the summed channel difference.
    static long Difference(const Image& a, const Image& b, int cx, int cy, int half = 30)
    {
        long total = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x)
                total += std::abs(Sum(a, x, y) - Sum(b, x, y));
        return total;
    }

    std::unique_ptr<gametest::GameTestApp> app;
    gametest::GameGlWindow gl;
    GraphicsD3D8* device = nullptr;  // gl's
    std::unique_ptr<LevelScreen> level;
};

TEST_F(LevelEconomyFramesTest, TheDayTintsTheGroundStageByStage)
{
    LevelScreen& l = Open(1);
    l.waitingForFirstClick = false;
    l.expertTime = 100;
    const Color32 colours[] = {{255, 255, 255, 255}, {110, 120, 220, 255}};
    for (int i = 0; i < 2; ++i) {
        l.dayColors.Add(colours[i]);
        l.stageLengths.Add(50.0f * static_cast<float>(i + 1));
        l.blendTimes.Add(10);
    }
    l.dayCycleOn = true;
    l.stageIndex = 0;
    l.stageTimer = 50;
    l.ambientColor = colours[0];
    const Image day = DrawFrame("day-stage-0.png");
    l.UpdateDaylight(45);  // half through the blend
    const Image dusk = DrawFrame("day-stage-0-blend.png");
    l.UpdateDaylight(5);
    l.UpdateDaylight(40);  // into the last stage's blend, which holds its own colour
    EXPECT_EQ(l.stageIndex, 1);
    EXPECT_EQ(l.ambientColor.r, 110);
    const Image night = DrawFrame("day-stage-1.png");

    const uint32_t d = RgbAt(day, 200, 600), b = RgbAt(dusk, 200, 600), n = RgbAt(night, 200, 600);
    // The tint multiplies: red falls most, blue least.
    EXPECT_NEAR(Channel(n, 16), Channel(d, 16) * 110 / 255, 4);
    EXPECT_NEAR(Channel(n, 0), Channel(d, 0) * 220 / 255, 4);
    EXPECT_LT(Channel(n, 16), Channel(b, 16));
    EXPECT_LT(Channel(b, 16), Channel(d, 16));
}

TEST_F(LevelEconomyFramesTest, FootprintsFreshAndFadingOnPlainSnowAndTropicGround)
{
    struct Ground {
        int decorSetting;
        const char* name;
    };
    const Ground grounds[] = {{1, "plain"}, {2, "snow"}, {4, "tropic"}};
    std::vector<Image> printed;
    for (const Ground& g : grounds) {
        LevelScreen& l = Open(g.decorSetting);
        const Image bare = DrawFrame(std::string("footprints-") + g.name + "-bare.png");
        // A walk of human prints to the right, fresh, and a dino's pair going up, fading.
        for (int i = 0; i < 4; ++i)
            l.AddFootprint(200.0f + 40.0f * i, 300.0f + (i % 2) * 12.0f, 0, i % 2 == 1, 0);
        for (int i = 0; i < 2; ++i) {
            Footprint& print = l.AddFootprint(600.0f + 14.0f * i, 320.0f - 40.0f * i, 90, i == 1, 2);
            print.alpha = 70;
        }
        const Image frame = DrawFrame(std::string("footprints-") + g.name + ".png");
        const long fresh = Difference(bare, frame, 200, 300);
        const long fading = Difference(bare, frame, 600, 320);
        EXPECT_GT(fresh, 0) << g.name;
        EXPECT_GT(fading, 0) << g.name;
        EXPECT_EQ(Difference(bare, frame, 420, 600), 0) << g.name << ": elsewhere the ground alone";
        printed.push_back(frame);
    }
    // Each ground takes its own frame of the strip.
    EXPECT_GT(Difference(printed[0], printed[1], 200, 300), 0);
    EXPECT_GT(Difference(printed[0], printed[2], 200, 300), 0);
    EXPECT_GT(Difference(printed[1], printed[2], 200, 300), 0);
}

} // namespace
} // namespace leveltest
