// The CPU cost of one level frame full of living decor, beside the same level without it:
// LevelScreen::Update and WidgetManager::DrawAll through the recording device, with the generated
// set's pictures and animations. The decor: 150 props (20 animated, 10 with night lights, two sun
// beams, a rainbow, a leafy tree), 10 waves, six firefly swarms of 20, four butterfly swarms of 8,
// three mists of 30, eight camp fires, eight torches and four fires of 3 x 3 buildings. The
// counters give the device's batches in a frame and the most one fire sends. Beside them: a frame
// of 30 birds and clouds and 60 critters, each critter on a walk (no path search), and the worst
// start of a critter's wander, whose 100 path searches all fail.

#include "bench/game-level/BenchFolder.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/creatures/Critter.h"
#include "Game/creatures/FlyingDecor.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/effects/ScreenFade.h"
#include "Game/effects/decor/AmbientParticleEntity.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/DecorEntity.h"
#include "Game/effects/decor/ParticleSwarm.h"
#include "Game/effects/decor/WaveEntity.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

enum class Content { None, Decor, Creatures };

struct DecorScene {
    explicit DecorScene(Content content)
    {
        crt::srand(5);
        app.UseGraphics(&device);
        app.UseAudio(&audio);
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ResourceManager* resources = app.GetResourceManager();
        resources->SetBasePath(String(ZV_SAMPLE_DATA_DIR "/"));
        ResInGame.fire = resources->GetBitmap("Images/Particles/Fire");
        ResInGame.smoke = resources->GetBitmap("Images/Particles/Smoke");
        ResInGame.fireLight = resources->GetBitmap("Images/Particles/FireLight");
        ResInGame.seaWave = resources->GetBitmap("Images/Particles/SeaWave");
        ResInGame.lightBug = resources->GetBitmap("Images/Props/Common/LightBug");
        ResInGame.waterfallSmoke = resources->GetBitmap("Images/Particles/WaterfallSmoke");
        for (int i = 0; i < DecorEntity::LeafCount; ++i)
            ResInGame.leaves[i] = resources->GetBitmap(("Images/Props/Common/Levels/Leaves/" + std::to_string(i + 1)).c_str());
        level = std::make_unique<LevelScreen>();
        level->SetRect(0, 0, 1024, 768);
        level->nightMode = true;
        level->waitingForFirstClick = false;
        // Without goals a level completes at once; the measured one keeps playing.
        level->doNotComplete = true;
        app.GetWidgetManager()->AddChild(level.get());
        app.GetWidgetManager()->RemoveChild(level->fade);
        if (level->GetGridWidth() == 0)
            level->BuildGrid();
        if (content == Content::Decor)
            AddDecor();
        else if (content == Content::Creatures)
            AddCreatures();
        // Settled, as a running level is.
        for (int i = 0; i < 20; ++i)
            Frame();
    }

    ~DecorScene()
    {
        app.GetWidgetManager()->RemoveChild(level.get());
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
        ResetResourceCatalog();
    }

    Vector2 Spot(int i, int columns) const
    {
        return Vector2(static_cast<float>(60 + (i % columns) * (900 / columns)),
                       static_cast<float>(120 + (i / columns) * 45 % 560));
    }

    template <class T>
    T* Add(T* entity, const Vector2& at)
    {
        entity->SetMapPosition(at);
        level->AddEntity(entity);
        return entity;
    }

    void Decor(const char* name, const Vector2& at)
    {
        if (const DecorDefinition* definition = FindDecorDefinition(name))
            Add(new DecorEntity(definition), at);
    }

    void AddDecor()
    {
        // 150 props: 20 animated, 10 lanterns whose light shows at night, the sun beams, the
        // rainbow, the tree, and plain props for the rest.
        int placed = 0;
        for (int i = 0; i < 20; ++i)
            Decor("Common.Props.Flag", Spot(placed++, 15));
        for (int i = 0; i < 10; ++i)
            Decor("Common.Props.Lantern.01", Spot(placed++, 15));
        for (const char* name : {"Common.Effect.SunBeam.01", "Common.Effect.SunBeam.02", "Common.Effect.Rainbow",
                                 "Levels.07_Tree"})
            Decor(name, Spot(placed++, 15));
        for (; placed < 150; ++placed)
            Decor(placed % 2 ? "Common.Props.Stone.01" : "Common.Props.GlowStone", Spot(placed, 15));
        for (int i = 0; i < 10; ++i)
            Add(new WaveEntity(static_cast<float>(i * 7), i % 2), Spot(i, 5));
        for (int i = 0; i < 6; ++i)
            Add(new ParticleSwarm(20, 80, 50, 20, 40, 1.5f, 0.2f), Spot(i * 3, 6));
        for (int i = 0; i < 4; ++i)
            Add(new ButterflySwarm(8, 120, 60, 20, 30, FindDecorDefinition("Common.Effect.Butterfly"), 1, 1),
                Spot(i * 5 + 1, 4));
        for (int i = 0; i < 3; ++i)
            Add(new AmbientParticleEntity(30, 120, 20, 50, 50, 1, 0.3f), Spot(i * 7 + 2, 3));
        for (int i = 0; i < 8; ++i)
            Decor("Common.Props.Campfire", Spot(i * 4 + 3, 8));
        for (int i = 0; i < 8; ++i)
            Add(new AttachedEmitter(0.07f, 0.07f, 3, level.get()), Spot(i * 5 + 2, 8));
        // The fires of burning 3 x 3 buildings; without their buildings the level lets them go.
        for (int i = 0; i < 4; ++i)
            Add(new AttachedEmitter(2.4f, 2.4f, 0, level.get()), Spot(i * 9 + 4, 4));
    }

    // 30 birds and clouds crossing the map and 60 critters, each sent on a long walk that needs
    // no path search.
    void AddCreatures()
    {
        for (int i = 0; i < 30; ++i) {
            const char* name = i % 3 == 0 ? "Common.Animals.Seagull" : i % 3 == 1 ? "Common.Effect.Cloud" : "Common.Effect.CloudSplay";
            auto* flier = new FlyingDecor(FindDecorDefinition(name));
            flier->homePoint = Spot(i, 6);
            Add(flier, flier->homePoint)->Start();
            // On its leg at once.
            flier->GetCurrentAction().duration = 0.001f;
        }
        const char* animals[] = {"Common.Animals.Crab", "Common.Animals.Lizard", "Common.Animals.Rabbit",
                                 "Common.Animals.Frog", "Common.Animals.Fish.Small"};
        for (int i = 0; i < 60; ++i) {
            auto* critter = Add(new Critter(FindDecorDefinition(animals[i % 5])), Spot(i, 12));
            critter->moveSpeed = 20;
            const Vector2 far = critter->GetMapPosition() + Vector2(i % 2 ? 5000.0f : -5000.0f, 0);
            critter->actions.Add(CreatureAction(0, nullptr, false, 4, -1, 0, true, far.x, far.y));
            critter->StartNextAction();
        }
    }

    // A critter whose area lies behind a wall of forbidden cells: every destination it picks
    // is free, but no path reaches it.
    Critter* WalledCritter()
    {
        for (int y = 10; y <= 16; ++y)
            for (int x = 10; x <= 16; ++x)
                if (x == 10 || x == 16 || y == 10 || y == 16)
                    level->GetCell(x, y)->forbidden = 1;
        auto* critter = Add(new Critter(FindDecorDefinition("Common.Animals.Crab")), level->GridToScreen(4.5f, 4.5f));
        const Vector2 centre = level->GridToScreen(13.5f, 13.5f);
        critter->SetRoamArea(centre.x, centre.y, 2, 2);
        return critter;
    }

    void Frame()
    {
        device.ForgetCalls();
        level->Update(0.01f);
        app.GetWidgetManager()->DrawAll();
    }

    int Batches() const
    {
        int batches = 0;
        for (const graphicstest::RecordingGraphics::Call& call : device.calls)
            batches += call.text.rfind("DrawQuads", 0) == 0 || call.text.rfind("DrawLines", 0) == 0 ? 1 : 0;
        return batches;
    }

    // The most batches one fire sends, each drawn alone onto a fresh canvas.
    int MostBatchesOfOneFire()
    {
        int most = 0;
        for (LevelEntity* entity : level->entities) {
            auto* fire = dynamic_cast<AttachedEmitter*>(entity);
            if (!fire)
                continue;
            device.ForgetCalls();
            Canvas canvas(&app);
            fire->DrawBody(canvas);
            canvas.Finish();
            most = std::max(most, Batches());
        }
        return most;
    }

    gametest::GameTestApp app;
    graphicstest::RecordingGraphics device{&app};
    gametest::RecordingAudio audio;
    // After the application and gone before it, as the set-up expects.
    BenchFolder data{"decor"};
    std::unique_ptr<LevelScreen> level;
};

void Measure(benchmark::State& state, Content content)
{
    DecorScene scene(content);
    for (auto _ : state) {
        state.PauseTiming();
        scene.device.ForgetCalls();
        state.ResumeTiming();
        scene.level->Update(0.01f);
        scene.app.GetWidgetManager()->DrawAll();
    }
    state.counters["entities"] = static_cast<double>(scene.level->entities.size());
    state.counters["batches"] = static_cast<double>(scene.Batches());
    if (content == Content::Decor)
        state.counters["fireBatchesMax"] = static_cast<double>(scene.MostBatchesOfOneFire());
}

void BM_LevelFrameWithLivingDecor(benchmark::State& state)
{
    Measure(state, Content::Decor);
}
BENCHMARK(BM_LevelFrameWithLivingDecor)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameWithoutLivingDecor(benchmark::State& state)
{
    Measure(state, Content::None);
}
BENCHMARK(BM_LevelFrameWithoutLivingDecor)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameWithFlyingDecorAndCritters(benchmark::State& state)
{
    Measure(state, Content::Creatures);
}
BENCHMARK(BM_LevelFrameWithFlyingDecorAndCritters)->Unit(benchmark::kMicrosecond);

// One wander start that tries its 100 path searches and finds none, against the 10 ms frame.
void BM_CritterWanderStartWithoutAPath(benchmark::State& state)
{
    DecorScene scene(Content::None);
    Critter* critter = scene.WalledCritter();
    for (auto _ : state) {
        state.PauseTiming();
        critter->SetMapPosition(scene.level->GridToScreen(4.5f, 4.5f));
        critter->actions.Clear();
        critter->actions.Add(CreatureAction(0, nullptr, false, 9, -1, 0, false, 0, 0));
        state.ResumeTiming();
        critter->StartNextAction();
    }
    state.counters["walkSteps"] = static_cast<double>(critter->actions.GetCount() - 2);
}
BENCHMARK(BM_CritterWanderStartWithoutAPath)->Unit(benchmark::kMicrosecond);

} // namespace
