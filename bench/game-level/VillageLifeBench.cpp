// The living village's costs, on a level built in code on test1's ground with the generated
// data set: 150 buildings and 200 humans, 150 of them walking about and 50 in work loops at a
// pig farm, huts and a cave site. Measured side by side with the same level without humans: the
// creatures' updates in a frame, their drawing through the recording device, one PlanTask(0),
// one wander start (its crowding over every human), and a call for constructors with 100 idle
// candidates (the counter "paths" is its path searches). The counter "worst_ms" of the wander and
// the call is their slowest run, against the 10 ms of a frame.

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/creatures/Human.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tests/Game/support/SampleGround.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Village {
    explicit Village(bool withHumans)
    {
        std::srand(23);
        app.UseGraphics(&device);
        level = gametest::OpenSampleGround(app, ZV_SAMPLE_DATA_DIR);
        app.GetWidgetManager()->AddChild(level.get());
        app.GetWidgetManager()->RemoveChild(level->fade);
        PlaceBuildings();
        if (withHumans)
            PlaceHumans();
        for (int i = 0; i < 20; ++i)
            Frame();
    }
    ~Village()
    {
        gametest::CloseLevel(app, level);
        LoadCommonResources(nullptr);
        ResetResourceCatalog();
    }

    Building* Place(int type, int x, int y)
    {
        Building* building = CreateBuilding(type);
        level->AddEntity(building);
        building->SetSquare(x, y);
        building->PlaceOnMap();
        return building;
    }
    void PlaceBuildings()
    {
        Place(0, 13, 3);
        farm = Place(16, 4, 4);
        // A site that takes every helper who comes.
        Balance::GetBuildingSettings(1).upgrades[0].maxConstructors = 200;
        site = Place(1, 17, 5);
        site->StartActionUnpaid(StateConstructing);
        int placed = 3;
        // Wells, one cell each, in a loose grid with room to walk between them.
        for (int y = 9; y < level->GetGridHeight() - 2 && placed < 150; y += 2)
            for (int x = 1; x < level->GetGridWidth() - 1 && placed < 150; x += 2) {
                if (level->GetCell(x, y)->building)
                    continue;
                Place(7, x, y);
                ++placed;
            }
        level->UpdateReachableArea();
    }
    void PlaceHumans()
    {
        for (int i = 0; i < 200; ++i) {
            auto* human = new Human(u"Mister X", i % 2, nullptr);
            level->AddEntity(human);
            const int x = 2 * (1 + RandomInt((level->GetGridWidth() - 2) / 2));
            const int y = 10 + 2 * RandomInt((level->GetGridHeight() - 12) / 2);
            human->StartAt(level->GridToScreen(x + 0.5f, y + 0.5f));
            humans.push_back(human);
        }
        // 50 in work loops: two at the farm, the rest helping to build.
        for (int i = 0; i < 50; ++i)
            humans[i]->PlanTask(i < 2 ? 4 : 7, i < 2 ? farm : site);
    }
    void Frame()
    {
        device.ForgetCalls();
        level->Update(0.01f);
        app.GetWidgetManager()->DrawAll();
    }

    gametest::GameTestApp app;
    graphicstest::RecordingGraphics device{&app};
    std::unique_ptr<LevelScreen> level;
    std::vector<Human*> humans;
    Building* farm = nullptr;
    Building* site = nullptr;
};

// The creatures' own updates of one frame: the whole level's update less the same level's
// without humans is the other figure to read beside it.
void BM_CreaturesUpdate(benchmark::State& state)
{
    Village village(state.range(0) != 0);
    for (auto _ : state) {
        village.level->Update(0.01f);
        benchmark::DoNotOptimize(village.level->levelClock);
    }
    state.SetLabel(state.range(0) ? "200 humans" : "no humans");
}
BENCHMARK(BM_CreaturesUpdate)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_CreaturesDraw(benchmark::State& state)
{
    Village village(state.range(0) != 0);
    for (auto _ : state) {
        village.device.ForgetCalls();
        village.app.GetWidgetManager()->DrawAll();
    }
    state.SetLabel(state.range(0) ? "200 humans" : "no humans");
}
BENCHMARK(BM_CreaturesDraw)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PlanIdle(benchmark::State& state)
{
    Village village(true);
    Human* human = village.humans.back();
    for (auto _ : state)
        human->PlanTask(0, nullptr);
}
BENCHMARK(BM_PlanIdle)->Unit(benchmark::kMicrosecond);

// One wander start: the crowding over every human, the candidates, the path to the one chosen.
void BM_WanderStart(benchmark::State& state)
{
    Village village(true);
    Human* human = village.humans.back();
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        human->ClearActions();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        human->StartNextAction();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_WanderStart)->Unit(benchmark::kMicrosecond);

// A call for constructors with 100 idle candidates, each of whom needs a path.
void BM_CallConstructors(benchmark::State& state)
{
    Village village(true);
    Building* site = village.site;
    if (!site->BordersRegion(0) || site->GetMaxConstructors() < 100)
        state.SkipWithError("the site does not call");
    std::vector<Human*> idle(village.humans.begin() + 50, village.humans.begin() + 150);
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (Human* human : village.humans)
            if (human->GetCurrentAction().taskKind == 7)
                human->PlanTask(0, nullptr);
        for (Human* human : village.humans)
            if (std::find(idle.begin(), idle.end(), human) == idle.end())
                human->AddStatus(Human::StatusStrike);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        site->CallConstructors();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        for (Human* human : village.humans)
            human->RemoveStatus(Human::StatusStrike, false, true);
        state.ResumeTiming();
    }
    state.counters["paths"] = static_cast<double>(idle.size());
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_CallConstructors)->Unit(benchmark::kMillisecond);

} // namespace
