// Saving and restoring a full level: the largest map of the data set, filled through the
// level's own operations to about 60 buildings (half of them construction sites, one being
// built), 40 piles and chests, 300 road cells, 30 triggers, 10 arrows, 10 rings and 20 goals.
// SaveLevelToDump alone; CreateFromSave of its file to a started level; and, beside it,
// CreateFromLevelName of the same map. No image is decoded: the maps' images are not in the
// bench's folder. Closing a level is not timed.

#include "bench/game-level/BenchFolder.h"

#include "Engine/foundation/GameStateDump.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/Goal.h"
#include "Game/goals/GoalFactory.h"
#include "Game/goals/ResourceSet.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tools/LevelMaps.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Upper bounds, not promises: the placing loops also stop at the grid's end, so a small or crowded
// map gets fewer. The counters of BM_SaveFullLevel show what the level really holds.
constexpr int Buildings = 60;
constexpr int Piles = 40;
constexpr int RoadCells = 300;
constexpr int Triggers = 30;
constexpr int Overlays = 10;
constexpr int Goals = 20;
// A small house and a tent: one-cell footprints that fit between the map's own buildings.
constexpr int BuildingTypes[2] = {3, 8};

// x and y must lie inside the grid, since the cell is used without a null check; the callers' loop
// bounds keep to that.
bool IsFree(LevelScreen& level, int x, int y)
{
    const GridCell* cell = level.GetCell(x, y);
    return cell->buildable && !cell->forbidden && !cell->building && !cell->IsRoad();
}

// Visits every second cell of every second row and leaves the outermost cells alone, so the added
// one-cell buildings never touch each other. Even counts become construction sites of type 3, odd
// ones finished buildings of type 8: 60 placed means 30 sites.
void AddBuildings(LevelScreen& level)
{
    int made = 0;
    for (int y = 1; y < level.GetGridHeight() - 1 && made < Buildings; y += 2) {
        for (int x = 1; x < level.GetGridWidth() - 1 && made < Buildings; x += 2) {
            if (!IsFree(level, x, y))
                continue;
            Building* building = CreateBuilding(BuildingTypes[made % 2]);
            level.AddEntity(building);
            building->isConstructionRequired = made % 2 == 0;
            building->SetSquare(x, y);
            building->PlaceOnMap();
            ++made;
        }
    }
    // Tries the waiting sites in turn and stops at the first that accepts, so at most one is
    // started here; a site that refuses is passed over.
    for (Building* building : level.buildingArray)
        if (building->IsWaitingSite() && building->StartActionUnpaid(StateConstructing))
            break;
}

// Fills from the second-last row upwards, while the buildings fill from the top, so the two meet
// only on a crowded map. IsFree skips cells already built on, which is why the buildings come
// first.
void AddPiles(LevelScreen& level)
{
    int made = 0;
    for (int y = level.GetGridHeight() - 2; y > 0 && made < Piles; --y) {
        for (int x = 0; x < level.GetGridWidth() && made < Piles; x += 2) {
            if (!IsFree(level, x, y))
                continue;
            auto* pile = new CollectableResources(level.GetCell(x, y), nullptr);
            // The first argument cycles through 0, 1, 2 and the second grows by one: the pile with
            // made = 7 gets (1, 17). Every fourth, from 0 to 36, becomes a chest, 10 of the 40.
            pile->AddResources(ResourceSet(made % 3, 10 + made));
            if (made % 4 == 0)
                pile->MakeItemsChest();
            // The half cell aims at the middle: cell (4, 7) is placed at grid point (4.5, 7.5).
            pile->SetMapPosition(level.GridToScreen(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            level.AddEntity(pile);
            ++made;
        }
    }
}

// Takes cells row by row from the top, with no gaps. It must follow AddBuildings and AddPiles,
// because IsFree rejects road cells and roads laid earlier would use up their places. Cells that
// are already road count towards the total too.
void AddRoads(LevelScreen& level)
{
    int laid = 0;
    for (int y = 0; y < level.GetGridHeight() && laid < RoadCells; ++y)
        for (int x = 0; x < level.GetGridWidth() && laid < RoadCells; ++x)
            if (!level.GetCell(x, y)->forbidden && !level.GetCell(x, y)->building) {
                level.SetRoad(level.GetCell(x, y), true);
                ++laid;
            }
    level.PickRoadTileVariants();
}

void AddScript(LevelScreen& level)
{
    const char* const specs[3] = {"Construction.Selected", "Level.PuzzleSolved", "Item.PickingUp"};
    for (int i = 0; i < Triggers; ++i)
        level.CreateTriggerFromSpec(specs[i % 3]);
    for (int i = 0; i < Overlays; ++i) {
        // Steps of 80 from 100 to 820, inside the 1024-wide screen. For i = 3 the arrow's text is
        // "340,300,30" and the ring's "340,400,60,40".
        const std::string x = std::to_string(100 + 80 * i);
        level.hintArrowLayer->ShowArrow((x + ",300," + std::to_string(10 * i)).c_str());
        level.hintArrowLayer->ShowHighlightRing((x + ",400,60,40").c_str());
    }
    // The bound is the level's own goal count, so goals that came with the map count towards the
    // 20. The kind wraps round at GoalKindCount.
    for (int kind = 0; level.goals.GetCount() < Goals; ++kind)
        level.goals.Add(CreateGoalOfKind(kind % GoalKindCount, &level));
    level.SetFlag("bench");
}

// The members are built before the constructor's body runs, so the working folder is already the
// temporary one when the maps are written. A level made from a scene must go through Close before
// the scene ends.
struct DumpScene {
    DumpScene()
    {
        // The length of the map's text stands for its size; on a tie the earlier map stays.
        size_t largest = 0;
        for (const LevelMapFile& map : LevelMaps()) {
            BenchFolder::Write("Data/Levels/" + map.name + ".xml", map.text);
            if (map.text.size() > largest) {
                largest = map.text.size();
                mapName = map.name;
            }
        }
        app.UseGraphics(&device);
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
    }
    // Returns null when the map does not load; otherwise the caller owns the level and hands it to
    // Close. The order of the four steps matters, as each one takes cells that the previous ones
    // left.
    LevelScreen* FullLevel()
    {
        LevelScreen* level = LevelScreen::CreateFromLevelName(mapName.c_str(), app);
        if (!level)
            return nullptr;
        AddBuildings(*level);
        AddPiles(*level);
        AddRoads(*level);
        AddScript(*level);
        app.GetWidgetManager()->Update(0.05f);
        return level;
    }
    void Close(LevelScreen* level)
    {
        delete level;
        // Frees what the level's destruction queued, so that it is not carried into the next
        // iteration.
        app.GetWidgetManager()->FlushDeferredDeletes();
    }

    std::string mapName;
    gametest::GameTestApp app;
    graphicstest::RecordingGraphics device{&app};
    // Last: made after the application and gone before it, as the set-up expects.
    BenchFolder data{"dump"};
};

void BM_SaveFullLevel(benchmark::State& state)
{
    DumpScene scene;
    LevelScreen* level = scene.FullLevel();
    if (!level) {
        state.SkipWithError("the map did not load");
        return;
    }
    for (auto _ : state)
        level->SaveLevelToDump();
    // Read after the loop, so this is the size of the last dump. The counts that follow include
    // what the map itself brought.
    state.counters["bytes"] = level->GetDump().GetBytes().GetCount();
    state.counters["entities"] = static_cast<double>(level->entities.size());
    state.counters["buildings"] = level->buildingArray.GetCount();
    state.counters["piles"] = static_cast<double>(level->collectables.size());
    state.counters["triggers"] = level->GetTriggers().GetCount();
    state.counters["goals"] = level->goals.GetCount();
    int roads = 0;
    for (int y = 0; y < level->GetGridHeight(); ++y)
        for (int x = 0; x < level->GetGridWidth(); ++x)
            roads += level->GetCell(x, y)->IsRoad();
    state.counters["roads"] = roads;
    scene.Close(level);
}

// Saves the level, closes it, and times restores of the save to a started level.
void TimeRestores(benchmark::State& state, DumpScene& scene, LevelScreen* saved, const char* path)
{
    // Takes over the saved level: it is closed before the result of the write is checked, so it is
    // freed on both paths and the caller must not touch it again.
    saved->SaveLevelToDump();
    const bool written = saved->GetDump().SaveToFile(path);
    scene.Close(saved);
    if (!written) {
        state.SkipWithError("the save was not written");
        return;
    }
    for (auto _ : state) {
        LevelScreen* level = LevelScreen::CreateFromSave(path, scene.app);
        // Stops the clock before the check and the close, leaving only the restore measured.
        state.PauseTiming();
        if (!level) {
            state.SkipWithError("the save did not restore");
            break;
        }
        scene.Close(level);
        state.ResumeTiming();
    }
}

// What SaveGame does once the folder exists: the dump, the file, its sync and the rename.
void BM_SaveGameFile(benchmark::State& state)
{
    DumpScene scene;
    LevelScreen* level = scene.FullLevel();
    if (!level) {
        state.SkipWithError("the map did not load");
        return;
    }
    for (auto _ : state) {
        level->SaveLevelToDump();
        // Each iteration writes the same name again, relative to the temporary folder. A failure
        // breaks out of the loop rather than returning, so the level is still closed below.
        if (!level->GetDump().SaveToFile("full.sav")) {
            state.SkipWithError("the save was not written");
            break;
        }
    }
    scene.Close(level);
}

// The restore of the map as it loads, beside the map's own load below: the same content.
void BM_RestoreSameMap(benchmark::State& state)
{
    DumpScene scene;
    LevelScreen* fresh = LevelScreen::CreateFromLevelName(scene.mapName.c_str(), scene.app);
    if (!fresh) {
        state.SkipWithError("the map did not load");
        return;
    }
    // Nothing was added to this level, so its save holds just what the map gave.
    TimeRestores(state, scene, fresh, "fresh.sav");
}

void BM_RestoreFullLevel(benchmark::State& state)
{
    DumpScene scene;
    LevelScreen* full = scene.FullLevel();
    if (!full) {
        state.SkipWithError("the map did not load");
        return;
    }
    // The scene must outlive this call: the restored levels run in its application, and the save
    // lies in its folder.
    TimeRestores(state, scene, full, "full.sav");
}

void BM_LoadSameMap(benchmark::State& state)
{
    // The scene writes the map files once, before the loop, so an iteration covers only the load
    // from the file.
    DumpScene scene;
    for (auto _ : state) {
        LevelScreen* level = LevelScreen::CreateFromLevelName(scene.mapName.c_str(), scene.app);
        state.PauseTiming();
        if (!level) {
            state.SkipWithError("the map did not load");
            break;
        }
        scene.Close(level);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SaveFullLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveGameFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestoreFullLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestoreSameMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSameMap)->Unit(benchmark::kMicrosecond);

} // namespace
