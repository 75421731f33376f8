// A village of the generated data set, built in code: the test1 ground with its water, 150
// buildings of mixed types and states, 300 footprints, 8 hint arrows, 4 rings, 20 click ripples
// and the day cycle running. Measured: the level's per-frame step (the level with every
// building's update and both overlay layers) and one whole frame, updated and drawn. The frame
// runs twice: through a device that only counts what it is given (the renderer's own cost) and
// through the recording device, whose call log is what tests read (its cost is the difference).

#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/GridCell.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tests/Game/support/SampleGround.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Counts the batches and quads it is given and keeps nothing.
class CountingGraphics : public GraphicsInterface {
public:
    using GraphicsInterface::GraphicsInterface;
    void DrawQuads(Material* /*texture*/, int count, const QuadRecord* /*quads*/) override
    {
        ++batches;
        quads += count;
    }
    void DrawQuadsEx(int /*mode*/, Material* /*texture0*/, Material* /*texture1*/, int count,
                     const QuadRecordEx* /*quads*/) override
    {
        ++batches;
        quads += count;
    }
    void DrawLines(int count, const LineRecord* /*lines*/) override
    {
        ++batches;
        quads += count;
    }
    void Forget() { batches = quads = 0; }

    long batches = 0;
    long quads = 0;
};

// Mostly small: a real village has many trees and decorations among its houses.
constexpr int Types[] = {1, 7, 10, 14, 56, 57, 8, 9, 11, 6, 10, 56, 14, 7, 3, 56};

template <class Device>
struct Village {
    Village()
    {
        std::srand(19);
        app.UseGraphics(&device);
        level = gametest::OpenSampleGround(app, ZV_SAMPLE_DATA_DIR, false);
        PlaceBuildings();
        for (int i = 0; i < 300; ++i)
            level->AddFootprint(RandomFloat(0, 1024), RandomFloat(0, 600), RandomFloat(0, 360), i % 2 == 0, i % 5);
        app.GetWidgetManager()->AddChild(level.get());
        level->StartLevel();
        app.GetWidgetManager()->RemoveChild(level->fade);
        level->waitingForFirstClick = false;
        // Without goals a level completes at once; the measured one keeps playing.
        level->doNotComplete = true;
        for (int i = 0; i < 8; ++i)
            level->hintArrowLayer->ShowArrow(FormatString("%d,%d,%d", 100 + 100 * i, 200 + 30 * i, 90 * (i % 4)));
        for (int i = 0; i < 4; ++i)
            level->hintArrowLayer->ShowHighlightRing(FormatString("%d,%d,80,50", 200 + 150 * i, 400));
        // Settled, as a running level is.
        for (int i = 0; i < 60; ++i)
            Frame();
    }

    ~Village()
    {
        gametest::CloseLevel(app, level);
        ResetResourceCatalog();
    }

    void PlaceBuildings()
    {
        Building* main = CreateBuilding(0);
        level->AddEntity(main);
        main->SetSquare(11, 12);
        main->PlaceOnMap();
        // Row by row over the grid, each building on the first square where it fits.
        int placed = 1;
        for (int y = 0; y < level->GetGridHeight() && placed < 150; ++y)
            for (int x = 0; x < level->GetGridWidth() && placed < 150; ++x) {
                Building* building = CreateBuilding(Types[placed % std::size(Types)]);
                level->AddEntity(building);
                building->SetSquare(x, y);
                if (building->isPlacementBlocked) {
                    level->RemoveEntity(building, true);
                    continue;
                }
                building->isConstructionRequired = placed % 9 == 0;
                building->PlaceOnMap();
                // Some stand as sites under construction, some as burnt-out ruins.
                if (placed % 7 == 0) {
                    building->state = StateConstructing;
                    building->stage = 0;
                    building->UpdateImages();
                } else if (placed % 11 == 0) {
                    building->isBurnOut = true;
                    building->UpdateImages();
                }
                ++placed;
            }
        buildings = placed;
    }

    // The ripples live half a second: a running frame keeps twenty of them.
    void TopUpRipples()
    {
        HintArrowLayer* layer = level->hintArrowLayer;
        while (layer->ripples.GetCount() < 20)
            layer->AddClickRipple(RandomFloat(100, 900), RandomFloat(100, 600));
    }

    void Step() { app.GetWidgetManager()->Update(0.016f); }

    void Frame()
    {
        Step();
        app.GetWidgetManager()->DrawAll();
    }

    gametest::GameTestApp app;
    Device device{&app};
    std::unique_ptr<LevelScreen> level;
    int buildings = 0;
};

void BM_VillageStep(benchmark::State& state)
{
    Village<CountingGraphics> village;
    for (auto _ : state) {
        state.PauseTiming();
        village.TopUpRipples();
        state.ResumeTiming();
        village.Step();
    }
    state.counters["buildings"] = village.buildings;
    state.counters["footprints"] = village.level->footprints.GetCount();
}
BENCHMARK(BM_VillageStep)->Unit(benchmark::kMicrosecond);

void BM_VillageFrameRenderer(benchmark::State& state)
{
    Village<CountingGraphics> village;
    for (auto _ : state) {
        state.PauseTiming();
        village.TopUpRipples();
        village.device.Forget();
        state.ResumeTiming();
        village.Frame();
    }
    state.counters["batches"] = static_cast<double>(village.device.batches);
    state.counters["quads"] = static_cast<double>(village.device.quads);
}
BENCHMARK(BM_VillageFrameRenderer)->Unit(benchmark::kMicrosecond);

void BM_VillageFrameRecorded(benchmark::State& state)
{
    Village<graphicstest::RecordingGraphics> village;
    for (auto _ : state) {
        state.PauseTiming();
        village.TopUpRipples();
        village.device.ForgetCalls();
        state.ResumeTiming();
        village.Frame();
    }
    state.counters["calls"] = static_cast<double>(village.device.calls.size());
}
BENCHMARK(BM_VillageFrameRecorded)->Unit(benchmark::kMicrosecond);

} // namespace
