// Frames of a level on OpenGL (SDL's offscreen driver), drawn through the GUI root: entities on
// all five draw layers and overlapping buildings with creatures before, inside and on their
// corners, each a labelled picture the size of its placement; and the level's opening fade at
// 0, 0.35 and 0.7 s. The frames are saved as PNG files in the scratch folder and checked at
// chosen pixels.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelTopLayer.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <cstring>
#include <map>

namespace leveltest {
namespace {

using rendertest::NearRgb;
using rendertest::RgbAt;

constexpr float Cell = 40;  // pixels per grid unit in these pictures

// 3 x 5 dot glyphs for the labels.
const std::map<char, const char*> Glyphs = {
    {'0', "###"
          "#.#"
          "#.#"
          "#.#"
          "###"},
    {'1', ".#."
          "##."
          ".#."
          ".#."
          "###"},
    {'2', "###"
          "..#"
          "###"
          "#.."
          "###"},
    {'3', "###"
          "..#"
          ".##"
          "..#"
          "###"},
    {'4', "#.#"
          "#.#"
          "###"
          "..#"
          "..#"},
    {'B', "##."
          "#.#"
          "##."
          "#.#"
          "##."},
    {'C', "###"
          "#.."
          "#.."
          "#.."
          "###"},
    {'L', "#.."
          "#.."
          "#.."
          "#.."
          "###"},
    {'-', "..."
          "..."
          "###"
          "..."
          "..."},
};

void DrawLabel(Canvas& canvas, const std::string& text, float x, float y, Color32 color)
{
    constexpr float dot = 3;
    for (char c : text) {
        const auto glyph = Glyphs.find(c);
        if (glyph != Glyphs.end())
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (glyph->second[row * 3 + col] == '#')
                        canvas.DrawImageStretched(nullptr, x + col * dot, y + row * dot, dot, dot, color);
        x += 4 * dot;
    }
}

// An entity drawn as a filled box over its placement with a dark frame and its label.
class PictureEntity : public TestEntity {
public:
    PictureEntity(const char* label, Color32 fill) : label(label), fill(fill) {}
    void DrawBody(Canvas& canvas) override
    {
        const float w = rect.width, h = rect.height;
        canvas.DrawImageStretched(nullptr, 0, 0, w, h, Color32(20, 20, 20, 255));
        canvas.DrawImageStretched(nullptr, 2, 2, w - 4, h - 4, fill);
        DrawLabel(canvas, label, 4, 4, Color32(255, 255, 255, 255));
    }
    std::string label;
    Color32 fill;
};

// A box that walks right while its level updates it.
class WalkingPicture : public PictureEntity {
public:
    using PictureEntity::PictureEntity;
    void OnUpdate(float dt) override { SetPosition(rect.x + 200 * dt, rect.y); }
};

class LevelGlFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gametest::GameGlWindow::Select();
        app = std::make_unique<gametest::GameTestApp>();
        app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ASSERT_TRUE(gl.Open(*app, 1024, 768));
        device = gl.device;
        level = std::make_unique<LevelScreen>();
        level->SetRect(0, 0, 1024, 768);
        // Without goals a level completes at once; the tests keep theirs open.
        level->doNotComplete = true;
    }

    void TearDown() override
    {
        if (level && level->GetParent())
            level->GetParent()->RemoveChild(level.get());
        level.reset();
        app->GetWidgetManager()->FlushDeferredDeletes();
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
    }

    PictureEntity& Picture(const char* label, Color32 fill, float x, float y, float w, float h, int layer = 0)
    {
        auto* e = new PictureEntity(label, fill);
        e->name = label;
        level->AddEntity(e);
        e->SetPlacement(x, y, layer, w, h);
        e->depthY = y;
        const bool point = w == 0 && h == 0;
        if (point)
            e->SetRect(x * Cell - 9, y * Cell - 30, 18, 30);
        else
            e->SetRect(x * Cell, y * Cell, w * Cell, h * Cell);
        return *e;
    }

    // The firework sprites, the flash and the flowers of the generated data set.
    void LoadCelebrationImages()
    {
        ResourceManager& resources = *app->GetResourceManager();
        resources.SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        const auto image = [&](const char* name, const char* group) {
            return resources.GetBitmapInGroup(name, group, true);
        };
        ResInGame.lightFireWork = image("Images/Particles/LightFireWork", InGameGroup);
        ResInGame.lightCompleted2 = image("Images/Particles/LightCompleted2", InGameGroup);
        ResLevelEndScreen.flowers = image("Images/Interface/LevelEnd/Flowers", LevelEndScreenGroup);
        ResInGame.fxLevelCompleteFlash =
            resources.GetAnimation("Animation/Effects/FX_LevelComplete_Flash", InGameGroup);
    }

    Image DrawFrame(const std::string& name) { return gl.DrawFrame(*app->GetWidgetManager(), ZV_TEST_SCRATCH, name, Color32(90, 140, 60, 255)); }

    static void Expect(const Image& frame, int x, int y, uint32_t rgb, const char* what, int tolerance = 6)
    {
        EXPECT_TRUE(NearRgb(RgbAt(frame, x, y), rgb, tolerance))
            << what << " at " << x << "," << y << ": 0x" << std::hex << RgbAt(frame, x, y) << " instead of 0x" << rgb;
    }

    std::unique_ptr<gametest::GameTestApp> app;
    gametest::GameGlWindow gl;
    GraphicsD3D8* device = nullptr;  // gl's
    std::unique_ptr<LevelScreen> level;
};

TEST_F(LevelGlFrameTest, FiveLayersAndBuildingsWithCreaturesDrawInDepthOrder)
{
    app->GetWidgetManager()->AddChild(level.get());
    app->GetWidgetManager()->RemoveChild(level->fade);  // the opening fade is another frame's
    // One column of boxes overlapping downwards, one per layer: the later layer covers the
    // earlier wherever they meet, whatever their list order.
    const Color32 colors[5] = {Color32(200, 40, 40, 255), Color32(220, 140, 30, 255), Color32(220, 220, 40, 255),
                               Color32(40, 160, 220, 255), Color32(160, 60, 200, 255)};
    const char* labels[5] = {"L-2", "L-1", "L0", "L1", "L2"};
    for (int i = 4; i >= 0; --i)
        Picture(labels[i], colors[i], 1 + i * 0.5f, 1 + i * 0.5f, 2, 2, i - 2);

    // Two buildings of the middle layer, each reaching above-left of the other, and creatures.
    Picture("B1", Color32(120, 120, 120, 255), 10, 2, 3, 3);
    Picture("B2", Color32(170, 170, 170, 255), 12, 1, 3, 3);
    Picture("C1", Color32(40, 200, 90, 255), 9.5f, 3.5f, 0, 0);   // left of B1: behind it
    Picture("C2", Color32(40, 90, 200, 255), 11.5f, 3.5f, 0, 0);  // inside B1: in front
    Picture("C3", Color32(230, 230, 230, 255), 10, 2, 0, 0);      // on B1's corner: list order
    level->Update(0.01f);
    const Image frame = DrawFrame("level-layers.png");

    for (int i = 0; i < 4; ++i) {
        // Where box i + 1 covers box i and box i + 2 does not reach, below the label.
        const int start = static_cast<int>((1 + (i + 1) * 0.5f) * Cell);
        const Color32 c = colors[i + 1];
        Expect(frame, start + 12, start + 25, (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b, labels[i + 1]);
    }
    Expect(frame, 460, 132, 0x285AC8, "C2 over B1");
    Expect(frame, 380, 134, 0x28C85A, "C1 beside B1");
    Expect(frame, 500, 190, 0x787878, "B1");
}

TEST_F(LevelGlFrameTest, TheOpeningFadeGoesFromBlackToClearInSevenTenths)
{
    Picture("B1", Color32(250, 250, 250, 255), 5, 5, 4, 4);
    app->GetWidgetManager()->AddChild(level.get());
    struct Step {
        float after;
        const char* name;
        int grey;  // the white box behind the veil
    };
    float done = 0;
    for (const Step& s : {Step{0, "level-fade-0.png", 0}, Step{0.35f, "level-fade-035.png", 125},
                          Step{0.7f, "level-fade-070.png", 250}}) {
        while (done + 1e-4f < s.after) {
            app->GetWidgetManager()->Update(0.05f);
            done += 0.05f;
        }
        const Image frame = DrawFrame(s.name);
        Expect(frame, 7 * 40, 7 * 40, (uint32_t(s.grey) << 16) | (uint32_t(s.grey) << 8) | uint32_t(s.grey), s.name, 8);
    }
}

TEST_F(LevelGlFrameTest, TheWonLevelDimsAndCelebratesWithFlowersAndFireworks)
{
    LoadCelebrationImages();
    ASSERT_NE(ResInGame.lightFireWork, nullptr);
    ASSERT_NE(ResLevelEndScreen.flowers, nullptr);

    Picture("B1", Color32(170, 120, 70, 255), 4, 4, 4, 3);
    Picture("B2", Color32(120, 120, 170, 255), 14, 8, 3, 3);
    app->GetWidgetManager()->AddChild(level.get());
    app->GetWidgetManager()->RemoveChild(level->fade);
    const Image before = DrawFrame("level-won-before.png");
    level->elapsedPlayTime = 10;  // within the expert time: flowers fall
    level->levelComplete = true;
    float done = 0;
    for (const auto& [after, name] : {std::pair{0.5f, "level-won-050.png"}, {1.5f, "level-won-150.png"},
                                      {3.0f, "level-won-300.png"}}) {
        while (done + 1e-4f < after) {
            app->GetWidgetManager()->Update(0.02f);
            done += 0.02f;
        }
        const Image frame = DrawFrame(name);
        if (after >= 1.5f) {
            // The meadow in a corner no burst reaches, darkened by the overlay.
            EXPECT_LT(rendertest::Channel(RgbAt(frame, 2, 765), 8), rendertest::Channel(RgbAt(before, 2, 765), 8))
                << name;
        }
    }
    EXPECT_TRUE(level->completionStarted);
    EXPECT_TRUE(level->IsScriptPaused());
    level.reset();
    ResetResourceCatalog();
}

// Paused, the level holds its map objects where they are while a burst in its top layer, fed
// through the tick list, moves on.
TEST_F(LevelGlFrameTest, APausedLevelHoldsItsObjectsWhileABurstMovesOn)
{
    LoadCelebrationImages();
    ASSERT_NE(ResInGame.lightFireWork, nullptr);
    auto* walker = new WalkingPicture("W", Color32(200, 60, 60, 255));
    level->AddEntity(walker);
    walker->SetPlacement(3, 3, 0, 2, 2);
    walker->SetRect(3 * Cell, 3 * Cell, 2 * Cell, 2 * Cell);
    app->GetWidgetManager()->AddChild(level.get());
    app->GetWidgetManager()->RemoveChild(level->fade);
    ParticleEmitter burst(4, nullptr);
    burst.SetPosition(700, 400);
    level->topLayer->AddChild(&burst);
    burst.Start();
    for (int i = 0; i < 10; ++i)
        app->GetWidgetManager()->Update(0.02f);
    EXPECT_GT(walker->rect.x, 3 * Cell) << "the running level moves it";

    level->Pause();
    const float x = walker->rect.x;
    const Image first = DrawFrame("level-paused-0.png");
    for (int i = 0; i < 25; ++i)
        app->GetWidgetManager()->Update(0.02f);
    const Image later = DrawFrame("level-paused-050.png");
    EXPECT_FLOAT_EQ(walker->rect.x, x);
    const int wx = static_cast<int>(x) + Cell;
    const int wy = 4 * Cell;
    EXPECT_EQ(RgbAt(later, wx, wy), RgbAt(first, wx, wy)) << "the paused box stays";
    int changed = 0;
    for (int py = 150; py < 650; py += 5)
        for (int px = 450; px < 950; px += 5)
            changed += RgbAt(later, px, py) != RgbAt(first, px, py);
    EXPECT_GT(changed, 100) << "the burst moved on behind the pause";
    level->Resume();
    level->topLayer->RemoveChild(&burst);
    level.reset();
    ResetResourceCatalog();
}

} // namespace
} // namespace leveltest
