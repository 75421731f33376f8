// The CPU cost of one busy HUD frame through the recording device: six goals (two of them
// completing with their bursts running), three spark trails in flight, all five tooltips up and
// every counter flashing with its "+N". The update, the draw and the draw without texts are
// measured apart; the texts' share is the difference of the last two.

#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelScreen.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/ui/hud/GoalWidget.h"
#include "Game/ui/hud/GoalsPanel.h"
#include "Game/ui/hud/Hud.h"
#include "bench/game-ui/BenchFont.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tests/Game/ui/HudCatalog.h"
#include "tests/Game/ui/UiCatalog.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times the HUD's update and draw on a level built by hand. HudScene's constructor fills the
// global resource tables, adds six goals, attaches the level's HUD and runs frames until the busy
// state stands; each benchmark then repeats Update, Draw or both. KeepBusy rewrites the timers and
// alphas that an update would run down, so every update starts from nearly the same load. The
// fonts and catalogs are globals, so scenes must not overlap.
constexpr float FrameTime = 0.01f;

struct HudScene {
    // Gives the scene a way to tick the level's listeners alone, without running the rest of a
    // level's update.
    struct Level : LevelScreen {
        void TickOnly(float dt) { TickListeners(dt); }
    };

    HudScene()
    {
        folder = std::filesystem::temp_directory_path() / ("bench_game_ui_hud_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "Fonts");
        std::ofstream(folder / "Fonts" / "TrebuchetMSBold10.xml") << BenchFontFile();
        ResourceManager& resources = *app.GetResourceManager();
        resources.SetBasePath((folder.string() + "/").c_str());
        fontImage = graphicstest::MakeBitmap("Fonts/TrebuchetMSBold10", 256, 120);
        resources.AddToGroup(fontImage.release(), "");
        // All three globals share one font, which lets the benchmark without texts restore them
        // from a single saved pointer.
        FontTrebuchetMSBold10 = FontGoal = FontResource = resources.GetFont("Fonts/TrebuchetMSBold10");
        uitest::FillUiCatalog(resources, images);
        uitest::FillHudCatalog(resources, images);
        LocalizedText::Add("Hud.Tip.ResourcesGold", u"Gold");
        LocalizedText::Add("ConstructionTip.PerDay", u"per day");
        UiTextTable::Load();
        app.UseAudio(&audio);
        app.UseGraphics(&device);
        app.productSettings = VersionSettings();
        app.productSettings.cheatsEnabled = true;
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        level = std::make_unique<Level>();
        level->expertTime = 300;
        level->elapsedPlayTime = 100;
        // The goals must exist before the first Frame, because KeepBusy launches its trails with
        // goals[0].
        for (int i = 0; i < 6; ++i) {
            Goal* goal = new Goal(level.get(), GoalCollectResources);
            goal->started = true;
            goal->shortTitle = WString(u"Gather 100 wood");
            goal->title = WString(u"Gather a hundred logs of wood before the winter comes");
            level->goals.Add(goal);
        }
        app.GetWidgetManager()->AddChild(level->hud);
        // 120 steps of 0.01 s give the HUD 1.2 s with all goals open before two of them complete.
        for (int i = 0; i < 120; ++i)
            Frame();
        level->secondClock = 10;
        level->goals[1]->state = Goal::Complete;
        level->goals[4]->state = Goal::Complete;
        // One frame between the state change and the emitters below, so the HUD has been updated
        // with the two completed goals first.
        Frame();
        for (int i = 0; i < 3; ++i)
            level->hud->FlyGoalIcon(200.0f + 100 * i, 400, Hud::IconTargetX, Hud::IconTargetY, level->goals[0]);
        for (Goal* goal : level->goals) {
            // A goal may have no widget. The emitter is started on every goal that has one, not
            // just on the two completed.
            if (goal->widget)
                goal->widget->progressEmitter->Start();
        }
        Frame();
    }
    // The tree lets go of the HUD before the level is deleted, and the catalog is reset while the
    // bitmaps it was filled with still live in `images`.
    ~HudScene()
    {
        app.GetWidgetManager()->RemoveAllChildren(false, false);
        level.reset();
        ResetResourceCatalog();
        LocalizedText::Clear();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // What the frame holds steady: tooltips up, counters flashing with their "+N", the trails
    // restarted once they land.
    void KeepBusy()
    {
        for (int i = 0; i < Hud::TipCount; ++i) {
            level->hud->tipShown[i] = true;
            level->hud->tipAlpha[i] = 1;
        }
        // These values are set before the tick, so however long the benchmark runs, each update
        // begins at 0.3 and 1.0 and the flashes do not expire.
        for (int type : {0, 1, 2}) {
            level->flashTimers[type] = 0.3f;
            level->lastChanges[type] = 30;
            level->changeTextTimers[type] = 1.0f;
        }
        // Tops up to three and removes nothing. The loop ends only because each FlyGoalIcon call
        // adds an entry to flyingIcons.
        while (level->hud->flyingIcons.GetCount() < 3)
            level->hud->FlyGoalIcon(300, 400, Hud::IconTargetX, Hud::IconTargetY, level->goals[0]);
    }
    void Update()
    {
        // KeepBusy comes first, so the ticks below work on the refreshed timers; its small cost is
        // part of the measured update.
        KeepBusy();
        level->TickOnly(FrameTime);
        app.GetWidgetManager()->Update(FrameTime);
    }
    void Draw()
    {
        // Drops the previous frame's record, so memory stays level and the batches counter covers
        // one draw.
        device.ForgetCalls();
        app.GetWidgetManager()->DrawAll();
    }
    void Frame()
    {
        Update();
        Draw();
    }

    gametest::GameTestApp app;
    gametest::RecordingAudio audio;
    graphicstest::RecordingGraphics device{&app};
    std::filesystem::path folder;
    std::unique_ptr<Bitmap> fontImage;
    std::vector<std::unique_ptr<Bitmap>> images;
    std::unique_ptr<Level> level;
};

void BM_HudFrameUpdate(benchmark::State& state)
{
    HudScene scene;
    for (auto _ : state)
        scene.Update();
    // The number in flight after the last update, to show that the measured load was really there.
    state.counters["trails"] = scene.level->hud->flyingIcons.GetCount();
}
BENCHMARK(BM_HudFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_HudFrameDraw(benchmark::State& state)
{
    HudScene scene;
    // Once is enough: Draw advances no time, so every iteration sees the same state. It also
    // restores what the constructor's last frame ran down.
    scene.KeepBusy();
    for (auto _ : state)
        scene.Draw();
    state.counters["batches"] = static_cast<double>(scene.device.Draws().size());
}
BENCHMARK(BM_HudFrameDraw)->Unit(benchmark::kMicrosecond);

// The same draw with every font gone: what the texts cost is the difference.
void BM_HudFrameDrawWithoutTexts(benchmark::State& state)
{
    HudScene scene;
    scene.KeepBusy();
    Font* font = FontTrebuchetMSBold10;
    // Cleared only after the scene is built, since its setup and settling frames use the fonts.
    FontTrebuchetMSBold10 = FontGoal = FontResource = nullptr;
    for (auto _ : state)
        scene.Draw();
    // Put back before the scene's destructor runs, so teardown finds the globals as the
    // constructor left them.
    FontTrebuchetMSBold10 = FontGoal = FontResource = font;
}
BENCHMARK(BM_HudFrameDrawWithoutTexts)->Unit(benchmark::kMicrosecond);

void BM_HudFrame(benchmark::State& state)
{
    HudScene scene;
    for (auto _ : state)
        scene.Frame();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

} // namespace
