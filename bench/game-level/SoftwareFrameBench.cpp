// The game drawn by Mesa's software renderer on SDL's offscreen driver at 1,024 x 768: the main
// menu and the level test2 of the generated set, each over blocks of frames that take turns
// between a fragment program for each set of stage settings and the one program that can run
// all eight stages, so that both are measured side by side in one run. Counters per frame, for
// each program: CPU of the whole process (the renderer's threads with it) and of the main
// thread, frames per second of wall time, and the main thread's minor page faults. A frame of
// each scene is drawn both ways and read back; "samePicture" is 1 when the bytes agree, and
// both pictures are saved as PNG files under the working folder.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/integration/GameRun.h"

#include "Engine/runtime/resources/Image.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/hud/Hud.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/system/WinProcess.h"
#include "Platform/window/WindowConfig.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int WarmFrames = 20;   // every program the scene uses is built by then
constexpr int BlockFrames = 10;  // frames drawn with one program before the other takes over
constexpr int Blocks = 8;

double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long MainThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

struct Sample {
    double process = 0, thread = 0, wall = 0;
    long faults = 0;
    int frames = 0;
};

struct Meter {
    Sample byProgram[2];  // 0: a program per stage set, 1: the program for all eight stages
    double process = 0, thread = 0, wall = 0;
    long faults = 0;
    bool started = false;

    void Start()
    {
        process = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        thread = Seconds(CLOCK_THREAD_CPUTIME_ID);
        wall = Seconds(CLOCK_MONOTONIC);
        faults = MainThreadFaults();
        started = true;
    }
    // The frame since the last call, booked to the program that drew it.
    void Book(int program)
    {
        Sample& s = byProgram[program];
        s.process += Seconds(CLOCK_PROCESS_CPUTIME_ID) - process;
        s.thread += Seconds(CLOCK_THREAD_CPUTIME_ID) - thread;
        s.wall += Seconds(CLOCK_MONOTONIC) - wall;
        s.faults += MainThreadFaults() - faults;
        ++s.frames;
        Start();
    }
};

Image CaptureWith(gamerun::ScriptedGame& game, bool allStages)
{
    plat::GetGraphicsConfig().allStagesProgram = allStages;
    Image frame;
    game.CaptureScreen(IntRect(0, 0, 1024, 768), IntPoint(1024, 768), frame);
    return frame;
}

bool Attached(const Widget* widget)
{
    return widget && widget->GetParent();
}

// Runs the game until ready(game) holds, then measures; arguments go to the game.
void MeasureScene(benchmark::State& state, const char* name, std::vector<const char*> arguments,
                  std::function<bool(gamerun::ScriptedGame&)> ready)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    gamerun::UseOffscreenGame();
    plat::SetDesktopModeOverride({1024, 768, 32, 60});
    plat::GetGraphicsConfig().adapters[0].desktopMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    static std::vector<const char*> argv;
    argv.assign({"StoneVillage"});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    plat::SetProcessArguments(static_cast<int>(argv.size()), argv.data());
    const fs::path root = fs::temp_directory_path() / ("bench-software-frame-" + std::string(name));

    Meter meter;
    bool same = false;
    for (auto _ : state) {
        gamerun::GameFolder folder(root);
        int measured = -1;
        gamerun::ScriptedGame game(100000, [&](gamerun::ScriptedGame& g) {
            if (measured < 0) {
                if (!g.WaitingForLoader() && ready(g))
                    measured = 0;
                return;
            }
            const int frame = measured++;
            if (frame >= WarmFrames) {
                const int block = (frame - WarmFrames) / BlockFrames;
                if (meter.started)
                    meter.Book(plat::GetGraphicsConfig().allStagesProgram ? 1 : 0);
                else
                    meter.Start();
                if (block >= Blocks) {
                    const Image own = CaptureWith(g, false);
                    const Image all = CaptureWith(g, true);
                    same = own.width == all.width && own.height == all.height && own.pixels.GetCount() > 0 &&
                           std::equal(own.pixels.begin(), own.pixels.end(), all.pixels.begin());
                    rendertest::SaveFrame(own, fs::current_path().string(), std::string(name) + "-own-programs.png");
                    rendertest::SaveFrame(all, fs::current_path().string(), std::string(name) + "-all-stages.png");
                    g.Close();
                    return;
                }
                plat::GetGraphicsConfig().allStagesProgram = block % 2 == 1;
            }
        });
        game.renderEveryFrame = true;
        game.Run();
    }
    state.counters["programsBuilt"] = plat::GraphicsProgramsBuilt();
    gamerun::EndOffscreenGame();
    const char* names[2] = {"own", "all"};
    for (int p = 0; p < 2; ++p) {
        const Sample& s = meter.byProgram[p];
        const double frames = s.frames > 0 ? s.frames : 1;
        state.counters[std::string(names[p]) + "_cpu_ms"] = s.process / frames * 1e3;
        state.counters[std::string(names[p]) + "_main_ms"] = s.thread / frames * 1e3;
        state.counters[std::string(names[p]) + "_fps"] = s.wall > 0 ? frames / s.wall : 0;
        state.counters[std::string(names[p]) + "_faults"] = static_cast<double>(s.faults) / frames;
    }
    state.counters["samePicture"] = same ? 1 : 0;
}

void BM_SoftwareFrameMainMenu(benchmark::State& state)
{
    MeasureScene(state, "menu", {}, [](gamerun::ScriptedGame& g) {
        return g.screensCreated && Attached(g.mainMenuScreen) && !Attached(g.mainMenuScreen->GetFade());
    });
}

void BM_SoftwareFrameTest2(benchmark::State& state)
{
    MeasureScene(state, "test2", {"-level", "test2"}, [](gamerun::ScriptedGame& g) {
        LevelScreen* level = g.currentLevel;
        return level && !g.menuLevelRunning && level->hud && Attached(level->hud) && !level->IsFadeShown();
    });
}

BENCHMARK(BM_SoftwareFrameMainMenu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SoftwareFrameTest2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
