// One frame of the game with the stress level running in rain: MyGameApp's update and draw, on
// a headless application through the recording device, the shower forced on. The device's call
// log is cleared between frames, outside the timed part; its cost is measured apart.

#include "bench/game-level/BenchFolder.h"
#include "bench/game-level/StressMap.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/effects/Thunderstorm.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct RainScene {
    RainScene()
    {
        app.UseGraphics(&device);
        app.UseAudio(&audio);
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        std::string map;
        {
            LevelScreen grid;
            map = StressMap(grid);
        }
        // The same map in a wet season.
        const std::string root = "<Map ";
        map.insert(map.find(root) + root.size(), "rainProbability=\"100\" ");
        BenchFolder::Write("Data/Levels/stress_rain.xml", map);
        app.GetWidgetManager()->FlushDeferredDeletes();
        level = LevelScreen::CreateFromLevelName("stress_rain", app);
        if (level) {
            // Its goals hold from the start: kept running, it never ends.
            level->doNotComplete = true;
            // Showering from the first update for the whole run, as a script's shower does.
            if (level->thunderstorm) {
                level->thunderstorm->forced = true;
                level->thunderstorm->showering = false;
            }
        }
        // Faded in and settled, the drops falling everywhere.
        for (int i = 0; i < 300; ++i)
            Frame();
    }
    ~RainScene()
    {
        delete level;
        app.GetWidgetManager()->FlushDeferredDeletes();
    }
    void Frame()
    {
        device.ForgetCalls();
        audio.played.clear();
        app.Update(0.01f);
        app.Draw();
    }

    gametest::GameTestApp app;
    graphicstest::RecordingGraphics device{&app};
    gametest::RecordingAudio audio;
    // Last: made after the application and gone before it, as the set-up expects.
    BenchFolder data{"rain"};
    LevelScreen* level = nullptr;
};

void BM_GameFrameStressLevelInRain(benchmark::State& state)
{
    RainScene scene;
    if (!scene.level || !scene.level->thunderstorm) {
        state.SkipWithError("the stress level did not start with its rain");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene.device.ForgetCalls();
        scene.audio.played.clear();
        state.ResumeTiming();
        scene.app.Update(0.01f);
        scene.app.Draw();
    }
    state.counters["entities"] = static_cast<double>(scene.level->entities.size());
    state.counters["drops"] = static_cast<double>(scene.level->thunderstorm->CountActiveDrops());
    size_t quads = 0;
    for (const graphicstest::RecordingGraphics::Call& call : scene.device.calls)
        quads += call.quads.size() + call.quadsEx.size();
    state.counters["calls"] = static_cast<double>(scene.device.calls.size());
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_GameFrameStressLevelInRain)->Unit(benchmark::kMicrosecond);

// What clearing one frame's call log costs, on its own: a frame is drawn, untimed, before each
// (a fixed count of runs, since the untimed frames dwarf the timed part).
void BM_ClearCallLogOfRainFrame(benchmark::State& state)
{
    RainScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.app.Update(0.01f);
        scene.app.Draw();
        state.ResumeTiming();
        scene.device.ForgetCalls();
    }
}
BENCHMARK(BM_ClearCallLogOfRainFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
