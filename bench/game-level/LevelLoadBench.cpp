// Loading a level from its map: LevelScreen::CreateFromLevelName through StartLevel, for the data
// set's test2 and for a stress map written here (a tree on every free buildable cell, 100 decor,
// 50 piles and chests, 20 characters and emitters, cell lists over a third of the grid and 50
// goals). No image is decoded in the timed part: the maps' images are not in the bench's
// folder, so each lookup ends at once. The XML reader's own pass over each file is measured
// apart, as its share of the load. Closing the level is not timed.

#include "Engine/foundation/XmlReader.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tools/BalanceFile.h"
#include "tools/DefinitionFiles.h"
#include "tools/LevelMaps.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The map point at the centre of a grid cell, as the level's grid lays cells out.
std::string At(int x, int y)
{
    const double cx = x + 0.5, cy = y + 0.5;
    return std::to_string(static_cast<int>(200 + cx * 54 - cy * 25)) + " " +
           std::to_string(static_cast<int>(-248 + cx * 15 + cy * 31));
}

std::string StressMap(LevelScreen& grid)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Map decorSetting=\"Forest\" initialResources=\"Gold:100\">\n";
    xml += "<Building type=\"MainBuilding\" square=\"10 10\"/>\n";
    const int w = grid.GetGridWidth(), h = grid.GetGridHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool underMain = x >= 10 && x < 13 && y >= 10 && y < 13;
            if (grid.GetCell(x, y)->buildable && !underMain)
                xml += "<Building type=\"TreeForest1\" square=\"" + std::to_string(x) + " " + std::to_string(y) + "\"/>\n";
        }
    const char* const decors[] = {"Common.Props.Lantern.01", "Common.Effect.LightFly", "Common.Effect.Butterfly",
                                  "Common.Animals.Lizard", "Common.Animals.Seagull"};
    for (int i = 0; i < 100; ++i)
        xml += std::string("<Decor name=\"") + decors[i % 5] + "\" position=\"" + At(5 + i % 15, 6 + i % 17) + "\"/>\n";
    for (int i = 0; i < 50; ++i)
        xml += i % 2 ? "<CollectableResources resourceType=\"gold\" count=\"10\" position=\"" + At(5 + i % 14, 8 + i % 13) + "\"/>\n"
                     : "<ItemsChest resourcesCount=\"Food:5,Wood:5\" position=\"" + At(6 + i % 13, 7 + i % 15) + "\"/>\n";
    for (int i = 0; i < 10; ++i) {
        xml += "<Npc id=\"npc" + std::to_string(i) + "\" class=\"farmer\" position=\"" + At(8 + i, 9) +
               "\"><script>say Hello\nwait 2\nsay Bye</script></Npc>\n";
        xml += "<EnemyEmitter id=\"e" + std::to_string(i) + "\" class=\"Robber\" period=\"60 90\" position=\"" +
               At(8 + i, 20) + "\"/>\n";
    }
    // A third of the grid in each of the four lists.
    const char* const lists[] = {"Roads", "ForbiddenSquares", "NotForConstructionSquares", "BonusCornSquares"};
    const int third = w * h / 3;
    for (const char* list : lists) {
        std::string cells;
        for (int i = 0; i < third; ++i)
            cells += std::to_string(i % w) + " " + std::to_string(i / w) + " ";
        xml += std::string("<") + list + " count=\"" + std::to_string(third) + "\">" + cells + "</" + list + ">\n";
    }
    xml += "<Goals>\n";
    for (int i = 0; i < 50; ++i)
        xml += "<CollectResources id=\"g" + std::to_string(i) + "\" count=\"Gold:" + std::to_string(10 + i) + "\"/>\n";
    xml += "</Goals>\n</Map>\n";
    return xml;
}

struct LoadScene {
    LoadScene()
    {
        folder = fs::temp_directory_path() / ("bench-level-load-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Data" / "Levels");
        previous = fs::current_path();
        fs::current_path(folder);
        WriteText("Data/BalanceSettings.xml", BalanceXml());
        WriteText("Data/Props.xml", PropsXml());
        Balance::Load("Data/BalanceSettings.xml");
        LoadDecorDefinitions("Data/Props.xml");
        for (const LevelMapFile& map : LevelMaps())
            WriteText("Data/Levels/" + map.name + ".xml", map.text);
        app.UseGraphics(&device);
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        {
            LevelScreen grid;
            WriteText("Data/Levels/stress.xml", StressMap(grid));
        }
        app.GetWidgetManager()->FlushDeferredDeletes();
    }
    ~LoadScene()
    {
        ClearDecorDefinitions();
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void Close(LevelScreen* level)
    {
        delete level;
        app.GetWidgetManager()->FlushDeferredDeletes();
    }

    fs::path folder, previous;
    gametest::GameTestApp app;
    graphicstest::RecordingGraphics device{&app};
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
