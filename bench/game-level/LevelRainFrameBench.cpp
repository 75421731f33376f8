// One frame of the game with the stress level running in rain: MyGameApp's update and draw, on
// a headless application through the recording device, the shower forced on. The device's call
// log is cleared between frames, outside the timed part; its cost is measured apart.

#include "bench/game-level/StressMap.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/effects/Thunderstorm.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tools/BalanceFile.h"
#include "tools/DefinitionFiles.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

struct RainScene {
    RainScene()
    {
        folder = fs::temp_directory_path() / ("bench-level-rain-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Data" / "Levels");
        previous = fs::current_path();
        fs::current_path(folder);
        WriteText("Data/BalanceSettings.xml", BalanceXml());
        WriteText("Data/Props.xml", PropsXml());
        Balance::Load("Data/BalanceSettings.xml");
        LoadDecorDefinitions("Data/Props.xml");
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
        WriteText("Data/Levels/stress_rain.xml", map);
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
        ClearDecorDefinitions();
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void Frame()
    {
        device.ForgetCalls();
        audio.played.clear();
        app.Update(0.01f);
        app.Draw();
    }

    fs::path folder, previous;
    gametest::GameTestApp app;
    graphicstest::RecordingGraphics device{&app};
    gametest::RecordingAudio audio;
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
