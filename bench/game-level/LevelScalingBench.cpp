// How a level's costs grow with its entities: generated maps of 1,000 to 16,000 entities in
// three kinds (static decor; piles and chests; a mixed village of trees, decor, piles, chests
// and critters), each loaded from its map, its first frame, a steady frame (update and draw
// through the recording device) and its close. Every phase is reported in milliseconds of the
// main thread's CPU time, as counters of one iteration; run with --benchmark_repetitions for
// more than one sample. A figure should grow about twice per doubling of the entities.

#include "bench/game-level/BenchFolder.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace {

enum class MapKind { Decor, Piles, Mixed };

constexpr int SteadyFrames = 10;

double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A deterministic spread of points over the grid, a few to a cell once the map is crowded.
struct Scatter {
    unsigned state = 12345;
    int Next(int range)
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<unsigned>(range));
    }
};

// The map point of a grid point, as the level's grid lays cells out.
std::string At(double gx, double gy)
{
    return std::to_string(static_cast<int>(200 + gx * 54 - gy * 25)) + " " +
           std::to_string(static_cast<int>(-248 + gx * 15 + gy * 31));
}

std::string RandomPoint(Scatter& scatter, int w, int h)
{
    return At(2 + scatter.Next((w - 4) * 4) / 4.0 + 0.125, 2 + scatter.Next((h - 4) * 4) / 4.0 + 0.125);
}

std::string Decor(const char* name, const std::string& at)
{
    return std::string("<Decor name=\"") + name + "\" position=\"" + at + "\"/>\n";
}

std::string Pile(int i, const std::string& at)
{
    return i % 2 ? "<CollectableResources resourceType=\"gold\" count=\"10\" position=\"" + at + "\"/>\n"
                 : "<ItemsChest resourcesCount=\"Food:5,Wood:5\" position=\"" + at + "\"/>\n";
}

std::string ScalingMap(LevelScreen& grid, MapKind kind, int count)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Map decorSetting=\"Forest\" initialResources=\"Gold:100\">\n";
    xml += "<Building type=\"MainBuilding\" square=\"10 10\"/>\n";
    const int w = grid.GetGridWidth(), h = grid.GetGridHeight();
    Scatter scatter;
    int made = 1;
    if (kind == MapKind::Mixed) {
        // A tree on every other free cell, critters up to the map's bound, then the rest.
        for (int y = 0; y < h && made < count / 4; ++y)
            for (int x = (y % 2); x < w && made < count / 4; x += 2) {
                const bool underMain = x >= 10 && x < 13 && y >= 10 && y < 13;
                if (grid.GetCell(x, y)->buildable && !underMain) {
                    xml += "<Building type=\"TreeForest1\" square=\"" + std::to_string(x) + " " + std::to_string(y) +
                           "\"/>\n";
                    ++made;
                }
            }
        for (int i = 0; i < count / 16 && i < 1000; ++i, ++made)
            xml += Decor("Common.Animals.Lizard", RandomPoint(scatter, w, h));
    }
    for (int i = 0; made < count; ++i, ++made) {
        const bool pile = kind == MapKind::Piles || (kind == MapKind::Mixed && i % 2 == 1);
        xml += pile ? Pile(i / 2, RandomPoint(scatter, w, h)) : Decor("Common.Props.Lantern.01", RandomPoint(scatter, w, h));
    }
    xml += "<Goals>\n<CollectResources id=\"g\" count=\"Gold:100000\"/>\n</Goals>\n</Map>\n";
    return xml;
}

struct ScalingScene {
    explicit ScalingScene(MapKind kind, int count)
    {
        app.UseGraphics(&device);
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        {
            LevelScreen grid;
            BenchFolder::Write("Data/Levels/scaling.xml", ScalingMap(grid, kind, count));
        }
        app.GetWidgetManager()->FlushDeferredDeletes();
    }

    void Frame(LevelScreen& level)
    {
        device.ForgetCalls();
        level.Update(0.02f);
        app.GetWidgetManager()->DrawAll();
    }

    gametest::GameTestApp app;
    graphicstest::RecordingGraphics device{&app};
    // Last: made after the application and gone before it, as the set-up expects.
    BenchFolder data{"scaling"};
};

void LevelScaling(benchmark::State& state, MapKind kind)
{
    const int count = static_cast<int>(state.range(0));
    ScalingScene scene(kind, count);
    double load = 0, first = 0, steady = 0, close = 0;
    int entities = 0;
    for (auto _ : state) {
        double start = ThreadMilliseconds();
        LevelScreen* level = LevelScreen::CreateFromLevelName("scaling", scene.app);
        load += ThreadMilliseconds() - start;
        if (!level) {
            state.SkipWithError("the map did not load");
            break;
        }
        entities = static_cast<int>(level->entities.size());
        level->waitingForFirstClick = false;
        level->doNotComplete = true;
        start = ThreadMilliseconds();
        scene.Frame(*level);
        first += ThreadMilliseconds() - start;
        start = ThreadMilliseconds();
        for (int frame = 0; frame < SteadyFrames; ++frame)
            scene.Frame(*level);
        steady += (ThreadMilliseconds() - start) / SteadyFrames;
        start = ThreadMilliseconds();
        scene.app.GetWidgetManager()->RemoveChild(level);
        delete level;
        scene.app.GetWidgetManager()->FlushDeferredDeletes();
        close += ThreadMilliseconds() - start;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["entities"] = entities;
    state.counters["load_ms"] = load / n;
    state.counters["first_ms"] = first / n;
    state.counters["steady_ms"] = steady / n;
    state.counters["close_ms"] = close / n;
}

void BM_LevelScalingDecor(benchmark::State& state) { LevelScaling(state, MapKind::Decor); }
void BM_LevelScalingPiles(benchmark::State& state) { LevelScaling(state, MapKind::Piles); }
void BM_LevelScalingMixed(benchmark::State& state) { LevelScaling(state, MapKind::Mixed); }

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int count : {1000, 2000, 4000, 8000, 16000})
        b->Arg(count);
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LevelScalingDecor)->Apply(Sizes);
BENCHMARK(BM_LevelScalingPiles)->Apply(Sizes);
BENCHMARK(BM_LevelScalingMixed)->Apply(Sizes);

} // namespace
