// The CPU cost of one level frame with 500 map objects, most on the middle layer, 50 of them
// walking: LevelScreen::Update and WidgetManager::DrawAll through the recording device (its
// call log is dropped outside the timed part). The counter "sortPasses" is the depth sort's
// passes over all five lists in the last frame.

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tests/Game/support/SampleGround.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr float Cell = 30;

// A sprite the size of its placement (a small figure for a point).
class Sprite : public LevelEntity {
public:
    Sprite(Bitmap* image, bool walking)
        : LevelEntity(walking ? EntityHuman : EntityBuilding), image(image), walking(walking)
    {
    }

    void OnUpdate(float dt) override
    {
        if (!walking)
            return;
        // Round and round a small circle of cells: the list order changes a little every frame.
        phase += dt;
        const float x = centreX + std::cos(phase) * 2, y = centreY + std::sin(phase) * 2;
        SetPlacement(x, y, layer, 0, 0);
        SetMapPosition(x * Cell, y * Cell);
    }

    void DrawBody(Canvas& canvas) override
    {
        canvas.DrawImageStretched(image, 0, 0, rect.width, rect.height, Color32(255, 255, 255, 255));
    }

    Bitmap* image;
    bool walking;
    float phase = 0;
    float centreX = 0;
    float centreY = 0;
};

struct LevelScene {
    LevelScene()
    {
        std::srand(11);
        app.UseGraphics(&device);
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        image = graphicstest::MakeBitmap("Images/Bench/Sprite", 64, 64);
        level = std::make_unique<LevelScreen>();
        level->SetRect(0, 0, 1024, 768);
        app.GetWidgetManager()->AddChild(level.get());
        app.GetWidgetManager()->RemoveChild(level->fade);
        level->waitingForFirstClick = false;
        // Without goals a level completes at once; the measured one keeps playing.
        level->doNotComplete = true;
        // Buildings take cells of their own, as on a level's grid; walkers go anywhere.
        bool taken[40][40] = {};
        auto fits = [&](int x, int y, int w, int h) {
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i)
                    if (i >= 40 || j >= 40 || taken[j][i])
                        return false;
            return true;
        };
        for (int i = 0; i < 500; ++i) {
            const bool walking = i < 50;
            auto* sprite = new Sprite(image.get(), walking);
            const int layer = i % 20 == 0 ? -1 : i % 20 == 1 ? 1 : 0;
            float x = static_cast<float>(RandomInt(40)), y = static_cast<float>(RandomInt(40));
            level->AddEntity(sprite);
            if (walking) {
                sprite->centreX = x;
                sprite->centreY = y;
                sprite->phase = RandomFloat(0, 6.28f);
                sprite->SetAnchorOffset(8, 24);
                sprite->SetSize(16, 24);
                sprite->SetPlacement(x, y, layer, 0, 0);
            } else {
                int cx = 0, cy = 0, cw = 1, ch = 1;
                do {
                    cx = RandomInt(40);
                    cy = RandomInt(40);
                    cw = 1 + RandomInt(2);
                    ch = 1 + RandomInt(2);
                } while (!fits(cx, cy, cw, ch));
                for (int j = cy; j < cy + ch; ++j)
                    for (int k = cx; k < cx + cw; ++k)
                        taken[j][k] = true;
                const float w = static_cast<float>(cw), h = static_cast<float>(ch);
                x = static_cast<float>(cx);
                y = static_cast<float>(cy);
                sprite->SetSize(w * Cell, h * Cell);
                sprite->SetPlacement(x, y, layer, w, h);
            }
            sprite->SetMapPosition(x * Cell, y * Cell);
        }
        // Settled, as a running level is.
        for (int i = 0; i < 10; ++i)
            Frame();
    }

    ~LevelScene()
    {
        gametest::CloseLevel(app, level);
    }

    void Frame()
    {
        device.ForgetCalls();
        level->Update(0.01f);
        app.GetWidgetManager()->DrawAll();
    }

    gametest::GameTestApp app;
    graphicstest::RecordingGraphics device{&app};
    std::unique_ptr<Bitmap> image;
    std::unique_ptr<LevelScreen> level;
};

void BM_LevelFrame500Entities(benchmark::State& state)
{
    LevelScene scene;

    for (auto _ : state) {
        state.PauseTiming();
        scene.device.ForgetCalls();
        state.ResumeTiming();
        scene.level->Update(0.01f);
        scene.app.GetWidgetManager()->DrawAll();
    }
    state.counters["sortPasses"] = static_cast<double>(scene.level->lastSortPasses);
    state.counters["entities"] = static_cast<double>(scene.level->entities.size());
}
BENCHMARK(BM_LevelFrame500Entities)->Unit(benchmark::kMicrosecond);

} // namespace

// The folder's one main is in PathFindingBench.cpp.
