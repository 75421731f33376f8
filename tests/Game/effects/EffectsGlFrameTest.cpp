// The effects drawn on OpenGL (SDL's offscreen driver) with the generated data set's sprites:
// the won level's five fireworks emitters as the level makes them, the falling flowers one and a
// half seconds after they appear, and the fireworks display after two seconds. Each frame is read
// back, saved as a PNG file under the test's scratch folder and checked where the effect must
// show.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/support/GameTestApp.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/FallingFlowers.h"
#include "Game/effects/Fireworks.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/level/LevelScreen.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using rendertest::Channel;
using rendertest::RgbAt;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A plain colour behind the effect.
class Backdrop : public Widget {
public:
    explicit Backdrop(Color32 colour) : colour(colour) { SetRect(0, 0, kWidth, kHeight); }
    void OnDraw(Canvas& canvas) override { canvas.DrawImageStretched(nullptr, 0, 0, kWidth, kHeight, colour); }
    Color32 colour;
};

// The fireworks display as a widget, since nothing in the game shows it.
class FireworksWidget : public Widget {
public:
    FireworksWidget() { display.Reset(); }
    void OnUpdate(float dt) override { display.Update(dt); }
    void OnDraw(Canvas& canvas) override { display.Draw(canvas); }
    Fireworks display;
};

int Brightness(uint32_t rgb)
{
    return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0);
}

// The brightest pixel within `reach` of (x, y).
uint32_t BrightestNear(const Image& frame, float x, float y, int reach)
{
    uint32_t best = 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
            if (px < 0 || py < 0 || px >= frame.width || py >= frame.height)
                continue;
            const uint32_t rgb = RgbAt(frame, px, py);
            if (Brightness(rgb) > Brightness(best))
                best = rgb;
        }
    return best;
}

class EffectsGlFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        gametest::GameGlWindow::Select();
        ASSERT_TRUE(gl.Open(app, kWidth, kHeight));
        device = gl.device;
        Root().rect = Rect(0, 0, kWidth, kHeight);
        // Without goals a level completes at once; the tests keep theirs open.
        level.doNotComplete = true;
        LoadSprites();
        stage.rect = Rect(0, 0, kWidth, kHeight);
        Root().AddChild(&stage);
        app.currentLevel = &level;
        crt::srand(2024);
    }

    void TearDown() override
    {
        Root().RemoveAllChildren(false, true);
        app.currentLevel = nullptr;
        ResetResourceCatalog();
        gl.ReleaseDevice(app);
        gl.Close();
    }

    // The catalogue's effect images from the generated set, as the game fetches them.
    void LoadSprites()
    {
        ResourceManager& resources = *app.GetResourceManager();
        resources.SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        const auto image = [&](const char* name, const char* group) {
            Bitmap* bitmap = resources.GetBitmapInGroup(name, group, true);
            EXPECT_NE(bitmap, nullptr) << name;
            return bitmap;
        };
        ResInGame.lightFireWork = image("Images/Particles/LightFireWork", InGameGroup);
        ResInGame.lightCompleted2 = image("Images/Particles/LightCompleted2", InGameGroup);
        ResLevelEndScreen.flowers = image("Images/Interface/LevelEnd/Flowers", LevelEndScreenGroup);
        ResInGame.fxLevelCompleteFlash =
            resources.GetAnimation("Animation/Effects/FX_LevelComplete_Flash", InGameGroup);
        ASSERT_NE(ResInGame.fxLevelCompleteFlash, nullptr);
        ASSERT_FALSE(ResInGame.fxLevelCompleteFlash->IsEmpty());
    }

    WidgetManager& Root() { return *app.GetWidgetManager(); }

    // A widget the test keeps until after the tree has let go of it.
    template <class W, class... Args>
    W& Make(Args&&... args)
    {
        widgets.push_back(std::make_unique<W>(std::forward<Args>(args)...));
        return static_cast<W&>(*widgets.back());
    }

    void Run(float seconds, float dt = 0.01f)
    {
        for (float t = 0; t < seconds - dt * 0.5f; t += dt) {
            level.Update(dt);
            Root().Update(dt);
        }
    }

    Image DrawFrame(const char* file)
    {
        device->BeginFrame();
        device->Clear(Color32::Black(255));
        Root().DrawAll();
        device->EndFrame();
        Image frame;
        device->ReadBackBuffer(frame, IntRect(0, 0, kWidth, kHeight), IntPoint(kWidth, kHeight));
        device->Present();
        EXPECT_EQ(frame.width, kWidth);
        rendertest::SaveFrame(frame, ZV_TEST_SCRATCH, file);
        return frame;
    }

    gametest::GameTestApp app;
    gametest::GameGlWindow gl;
    GraphicsD3D8* device = nullptr;  // gl's; the application only borrows it
    LevelScreen level;
    Widget stage;  // the effects' parent: the level draws only its map objects' layers
    std::vector<std::unique_ptr<Widget>> widgets;
};

TEST_F(EffectsGlFrameTest, TheWonLevelsFiveFireworksBurstInTheirColours)
{
    stage.AddChild(&Make<Backdrop>(Color32(12, 16, 48, 255)));
    std::vector<ParticleEmitter*> fireworks;
    for (int i = 0; i < 5; ++i) {
        auto* emitter = &Make<ParticleEmitter>(4, nullptr);
        emitter->SetPosition(static_cast<float>(RandomInt(kWidth - 200) + 100),
                             static_cast<float>(RandomInt(kHeight - 200) + 100));
        stage.AddChild(emitter);
        emitter->Start();
        emitter->SetElapsed(-RandomFloat(0.2f, 1.5f) * static_cast<float>(i));
        int mask[3] = {1, 1, 1};
        mask[RandomInt(3)] = 0;
        if (RandomInt(3) == 0)
            mask[RandomInt(3)] = 0;
        emitter->SetColor(Color32((RandomInt(150) + 100) * mask[0], (RandomInt(150) + 100) * mask[1],
                                  (RandomInt(150) + 100) * mask[2], 255));
        emitter->SetRepeat(100, 0.1f);
        fireworks.push_back(emitter);
    }
    Run(2.5f);
    const Image frame = DrawFrame("level-fireworks.png");

    // The white heads of the living sparks, over their trails round each burst's origin.
    int bursting = 0;
    for (ParticleEmitter* emitter : fireworks) {
        int alive = 0, lit = 0;
        for (const EmitterParticle& p : emitter->set.particles) {
            if (emitter->waiting || p.age <= 0 || p.age >= p.life)
                continue;
            ++alive;
            lit += Brightness(BrightestNear(frame, emitter->rect.x + p.x, emitter->rect.y + p.y, 1)) > 350;
        }
        if (alive == 0)
            continue;
        ++bursting;
        EXPECT_GT(lit, alive * 3 / 4) << "at " << emitter->rect.x << "," << emitter->rect.y;
    }
    EXPECT_GE(bursting, 2);
    EXPECT_EQ(RgbAt(frame, 2, 2), 0x0C1030u) << "the night behind";
}

TEST_F(EffectsGlFrameTest, FlowersFallOverTheDarkenedLevelAfterOneAndAHalfSeconds)
{
    stage.AddChild(&Make<Backdrop>(Color32(110, 170, 90, 255)));
    FallingFlowers& flowers = Make<FallingFlowers>(false);
    Root().AddChild(&flowers);
    Run(1.5f, 0.02f);
    const Image frame = DrawFrame("falling-flowers.png");

    // The meadow darkened by alpha 50 wherever no flower is.
    const uint32_t dark = 0x000000u | static_cast<uint32_t>(110 * 205 / 255) << 16 |
                          static_cast<uint32_t>(170 * 205 / 255) << 8 | static_cast<uint32_t>(90 * 205 / 255);
    int shown = 0, checked = 0;
    for (const FallingFlower& f : flowers.flowers) {
        if (!f.active || f.x < 10 || f.x > kWidth - 10 || f.y < 10 || f.y > kHeight - 10)
            continue;
        ++checked;
        shown += !rendertest::NearRgb(RgbAt(frame, static_cast<int>(f.x), static_cast<int>(f.y)), dark, 6);
    }
    EXPECT_GE(checked, 5);
    EXPECT_EQ(shown, checked) << "every flower's heart shows";
    int clear = 0;
    for (int y = 5; y < kHeight; y += 37)
        for (int x = 5; x < kWidth; x += 41)
            clear += rendertest::NearRgb(RgbAt(frame, x, y), dark, 3);
    EXPECT_GT(clear, 200) << "the darkened meadow between the flowers";
}

TEST_F(EffectsGlFrameTest, TheFireworksDisplayAfterTwoSeconds)
{
    crt::srand(3);  // two bursts at once
    auto* display = &Make<FireworksWidget>();
    Root().AddChild(display);
    Run(2.0f);
    const Image frame = DrawFrame("fireworks-display.png");

    ASSERT_EQ(display->display.bursts.GetCount(), 2);
    for (const FireworkBurst& burst : display->display.bursts) {
        if (burst.progress > 0.8f)
            continue;  // too faint to tell
        int lit = 0;
        for (const FireworkSpark& spark : burst.sparks)
            lit += Brightness(BrightestNear(frame, spark.x + 16, spark.y + 16, 2)) > 150;
        EXPECT_GT(lit, 40) << "burst at " << burst.x << "," << burst.y << " progress " << burst.progress;
    }
    EXPECT_EQ(RgbAt(frame, 0, 0) & 0xFFFFFF, 0u);
}

} // namespace
