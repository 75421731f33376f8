// Loading a level from its map: LevelScreen::CreateFromLevelName through StartLevel, for the data
// set's test2 and for a stress map written here (a tree on every free buildable cell, 100 decor,
// 50 piles and chests, 20 characters and emitters, cell lists over a third of the grid and 50
// goals). No image is decoded in the timed part: the maps' images are not in the bench's
// folder, so each lookup ends at once. The XML reader's own pass over each file is measured
// apart, as its share of the load. Closing the level is not timed.

#include "bench/game-level/BenchFolder.h"
#include "bench/game-level/StressMap.h"

#include "Engine/foundation/XmlReader.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tools/LevelMaps.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct LoadScene {
    LoadScene()
    {
        for (const LevelMapFile& map : LevelMaps())
            BenchFolder::Write("Data/Levels/" + map.name + ".xml", map.text);
        app.UseGraphics(&device);
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        {
            LevelScreen grid;
            BenchFolder::Write("Data/Levels/stress.xml", StressMap(grid));
        }
        app.GetWidgetManager()->FlushDeferredDeletes();
    }
    void Close(LevelScreen* level)
    {
        delete level;
        app.GetWidgetManager()->FlushDeferredDeletes();
    }

    gametest::GameTestApp app;
    graphicstest::RecordingGraphics device{&app};
    // Last: made after the application and gone before it, as the set-up expects.
    BenchFolder data{"load"};
};

void LoadLevel(benchmark::State& state, const char* name)
{
    LoadScene scene;
    int entities = 0;
    for (auto _ : state) {
        LevelScreen* level = LevelScreen::CreateFromLevelName(name, scene.app);
        state.PauseTiming();
        if (!level) {
            state.SkipWithError("the map did not load");
            break;
        }
        entities = static_cast<int>(level->entities.size());
        scene.Close(level);
        state.ResumeTiming();
    }
    state.counters["entities"] = entities;
}

// Every node and every attribute of the file, as the map reader meets them.
void ReadXmlOnly(benchmark::State& state, const char* name)
{
    LoadScene scene;
    const String path = String("Data/Levels/") + name + ".xml";
    for (auto _ : state) {
        XmlReader reader(path);
        int seen = 0;
        while (reader.Read()) {
            const XmlAttributeList& attributes = reader.GetAttributes();
            for (int i = 0; i < attributes.GetCount(); ++i)
                seen += attributes[i].value.GetLength();
            if (reader.GetNodeType() == XmlNodeType::Text)
                seen += reader.GetValue().GetLength();
        }
        benchmark::DoNotOptimize(seen);
    }
}

void BM_LoadTest2(benchmark::State& state) { LoadLevel(state, "test2"); }
void BM_LoadStressMap(benchmark::State& state) { LoadLevel(state, "stress"); }
void BM_XmlReaderTest2(benchmark::State& state) { ReadXmlOnly(state, "test2"); }
void BM_XmlReaderStressMap(benchmark::State& state) { ReadXmlOnly(state, "stress"); }
BENCHMARK(BM_LoadTest2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XmlReaderTest2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadStressMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XmlReaderStressMap)->Unit(benchmark::kMicrosecond);

} // namespace
