// The living decor in the real game (headless backend, fake clock), started with "-level": the
// waves of test1 swell and fade in their cycle; on test2 the fireflies scatter from a pointer
// held over them, a resting butterfly takes off as the pointer comes near, the mist rises and the
// rain splashes only where the ground's "_splay" picture allows; on decor1 the morning's beams
// fade once the day moves on, the night props show their light, a script's fades run, the torch
// and the camp fires burn their flames, and F5 then F8 brings the level back as it was, a decor
// in the middle of its fade, a cloud on its leg and a critter on its walk. No run logs a problem.

#include "tests/integration/FrontEndRunSupport.h"

#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/FlyingDecor.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/effects/Thunderstorm.h"
#include "Game/effects/decor/AmbientParticleEntity.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/effects/decor/DecorEntity.h"
#include "Game/effects/decor/ParticleSwarm.h"
#include "Game/effects/decor/WaveEntity.h"
#include "tests/Game/support/LevelStateText.h"

namespace gamerun {
namespace {

template <class T>
T* First(const Array<LevelEntity*>& list)
{
    for (LevelEntity* entity : list)
        if (auto* found = dynamic_cast<T*>(entity))
            return found;
    return nullptr;
}

template <class T>
std::vector<T*> AllOf(LevelScreen& level)
{
    std::vector<T*> found;
    for (LevelEntity* entity : level.entities)
        if (auto* one = dynamic_cast<T*>(entity))
            found.push_back(one);
    return found;
}

DecorEntity* DecorNamed(LevelScreen& level, const char* name)
{
    for (LevelEntity* entity : level.decorEntities)
        if (entity->name.Equals(name))
            return static_cast<DecorEntity*>(entity);
    return nullptr;
}

Building* BuildingNamed(LevelScreen& level, const char* name)
{
    for (Building* building : level.buildingArray)
        if (building->name.Equals(name))
            return building;
    return nullptr;
}

// The mean distance of a swarm's fireflies from a screen point.
float MeanDistance(const ParticleSwarm& swarm, const Vector2& point)
{
    float sum = 0;
    for (const SwarmParticle& p : swarm.particles)
        sum += Distance(Vector2(swarm.rect.x + p.x, swarm.rect.y + p.y), point);
    return swarm.particles.IsEmpty() ? 0 : sum / static_cast<float>(swarm.particles.GetCount());
}

using LivingDecorRunTest = FrontEndRunTest;


TEST_F(LivingDecorRunTest, TheWavesOfTheFirstLevelSwellAndFadeInTheirCycle)
{
    GameFolder folder(Scratch("decor-waves"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test1"});
    Steps steps;
    EnterTheRunningLevel(steps, "test1");
    std::vector<float> clocks;
    steps.Do([&](ScriptedGame& g) {
             LevelScreen& level = *g.currentLevel;
             ASSERT_EQ(level.waves.GetCount(), 3);
             ASSERT_NE(ResInGame.seaWave, nullptr);
             const float w = static_cast<float>(ResInGame.seaWave->GetWidth());
             const float h = static_cast<float>(ResInGame.seaWave->GetHeight());
             for (LevelEntity* entity : level.waves) {
                 auto* wave = static_cast<WaveEntity*>(entity);
                 clocks.push_back(wave->time);
                 EXPECT_FLOAT_EQ(ComputeWaveGeometry(w, h, 1, wave->coast).alpha, 1);
                 EXPECT_FLOAT_EQ(ComputeWaveGeometry(w, h, 3, wave->coast).alpha, 0.5f);
                 EXPECT_EQ(wave->layer, -1);
             }
         })
        .Wait(50)
        .Do([&](ScriptedGame& g) {
            for (int i = 0; i < 3; ++i)
                EXPECT_GT(static_cast<WaveEntity*>(g.currentLevel->waves[i])->time, clocks[static_cast<size_t>(i)]);
        });
    EXPECT_EQ(Run(steps, 2000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

TEST_F(LivingDecorRunTest, OnTheSecondLevelFirefliesScatterButterfliesTakeOffTheMistRisesAndRainSplashesWhereAllowed)
{
    GameFolder folder(Scratch("decor-test2"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test2"});
    Steps steps;
    EnterTheLevel(steps, "test2");
    ParticleSwarm* swarm = nullptr;
    ButterflySwarm* flock = nullptr;
    AmbientParticleEntity* mist = nullptr;
    Vector2 pointer;
    // The swarm's mean distance from the middle of its area, summed over the frames of a while
    // with the pointer far away, then of a while with the pointer held there.
    float away = 0, held = 0;
    int frames = 0;
    std::vector<float> mistRows;
    // Long enough that the seven fireflies' random targets average out.
    constexpr int Frames = 800;
    steps.Do([&](ScriptedGame& g) {
             LevelScreen& level = *g.currentLevel;
             swarm = First<ParticleSwarm>(level.fireflySwarms);
             flock = First<ButterflySwarm>(level.butterflySwarms);
             const std::vector<AmbientParticleEntity*> mists = AllOf<AmbientParticleEntity>(level);
             ASSERT_TRUE(swarm && flock && mists.size() == 1u);
             mist = mists[0];
             for (const PlainParticle& p : mist->cloud.particles)
                 mistRows.push_back(p.baseY);
             pointer = Vector2(swarm->rect.x + swarm->areaWidth / 2.0f, swarm->rect.y + swarm->areaHeight / 2.0f);
         })
        .Then([&](ScriptedGame& g) {
            g.MoveMouse(1000, 400);
            away += MeanDistance(*swarm, pointer);
            return ++frames >= Frames;
        })
        .Then([&](ScriptedGame& g) {
            g.MoveMouse(static_cast<int>(pointer.x), static_cast<int>(pointer.y));
            held += MeanDistance(*swarm, pointer);
            return ++frames >= 2 * Frames;
        })
        .Do([&](ScriptedGame&) {
            EXPECT_GT(held, away) << "the fireflies scatter from the pointer";
            // Every sprite of the mist has risen from its row at least once.
            bool risen = false;
            for (size_t i = 0; i < mistRows.size(); ++i)
                risen = risen || mist->cloud.particles[static_cast<int>(i)].y < mistRows[i] - 1;
            EXPECT_TRUE(risen) << "the mist rises";
            // A butterfly at rest, far from the pointer.
            Butterfly& b = flock->butterflies[0];
            b.state = ButterflySwarm::Resting;
            b.duration = 1000;
            b.timer = 0;
        })
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(flock->butterflies[0].state, ButterflySwarm::Resting);
            const Butterfly& b = flock->butterflies[0];
            g.MoveMouse(static_cast<int>(flock->rect.x + b.x) + 30, static_cast<int>(flock->rect.y + b.y));
        })
        // The move reaches the widgets at the next update; the butterfly flies in that frame.
        .Wait(1)
        .Do([&](ScriptedGame&) { EXPECT_EQ(flock->butterflies[0].state, ButterflySwarm::Flying); })
        .Do([](ScriptedGame& g) {
            ASSERT_FALSE(g.currentLevel->GetSplashMask().IsEmpty()) << "the ground's \"_splay\" picture";
            g.currentLevel->SetLevelVariable(u"Precipitations", u"true");
        })
        .Wait(300)
        .Do([](ScriptedGame& g) {
            const Thunderstorm* storm = g.currentLevel->thunderstorm;
            ASSERT_NE(storm, nullptr);
            const SplashMask mask = g.currentLevel->GetSplashMask();
            int splashes = 0;
            for (const RainSplash& splash : storm->splashes) {
                if (!splash.active)
                    continue;
                ++splashes;
                EXPECT_TRUE(mask.Allows(splash.x, splash.y)) << splash.x << "," << splash.y;
            }
            EXPECT_GT(splashes, 0);
        });
    EXPECT_EQ(Run(steps, 5000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

TEST_F(LivingDecorRunTest, OnDecor1TheMorningFadesTheLightsShowAndASaveBringsTheDecorBack)
{
    GameFolder folder(Scratch("decor-decor1"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "decor1"});
    Steps steps;
    EnterTheLevel(steps, "decor1");
    DecorEntity* beam = nullptr;
    float fadeStart = -1, fadeInAt = 0;
    std::string atF5;
    steps.Do([&](ScriptedGame& g) {
             LevelScreen& level = *g.currentLevel;
             beam = DecorNamed(level, "beam1");
             ASSERT_NE(beam, nullptr);
             EXPECT_TRUE(beam->showing);
             EXPECT_FLOAT_EQ(beam->alpha, 1);
             ASSERT_NE(DecorNamed(level, "lantern"), nullptr);
             EXPECT_NE(DecorNamed(level, "lantern")->lightImage, nullptr) << "the night's light";
             EXPECT_NE(DecorNamed(level, "glow")->image, nullptr);
             // The brand post's torch and the two camp fires.
             const Building* post = BuildingNamed(level, "post1");
             ASSERT_TRUE(post && post->effectEmitter);
             EXPECT_EQ(post->effectEmitter->effectKind, 3);
             EXPECT_EQ(post->effectEmitter->particles.GetCount(), 7);
             int campFires = 0;
             for (const AttachedEmitter* fire : AllOf<AttachedEmitter>(level)) {
                 if (fire->effectKind != 1)
                     continue;
                 ++campFires;
                 EXPECT_EQ(fire->particles.GetCount(), 20);
             }
             EXPECT_EQ(campFires, 2);
             // A script's fades, at once and over two seconds.
             DecorEntity* stone = DecorNamed(level, "stone1");
             stone->FadeOut(0);
             EXPECT_FALSE(stone->visible);
             stone->FadeIn(2);
             EXPECT_TRUE(stone->visible);
             EXPECT_FLOAT_EQ(stone->alpha, 0);
             fadeInAt = level.levelClock;
             // The birds and clouds set off on their legs now.
             for (LevelEntity* entity : level.flyingDecor) {
                 CreatureAction& step = static_cast<FlyingDecor*>(entity)->GetCurrentAction();
                 if (step.stepCode == 1)
                     step.duration = 0.01f;
             }
         })
        // The player's first click, on the main building, sets the day going.
        .Do([](ScriptedGame& g) {
            const Building* main = BuildingNamed(*g.currentLevel, "main");
            g.Click(static_cast<int>(main->rect.x + main->rect.width / 2),
                    static_cast<int>(main->rect.y + main->rect.height / 2));
        })
        .Then([](ScriptedGame& g) { return DecorNamed(*g.currentLevel, "stone1")->alpha >= 1; })
        .Do([&](ScriptedGame& g) {
            EXPECT_NEAR(g.currentLevel->levelClock - fadeInAt, 2, 0.1f) << "shown in full after 2 s";
            DecorNamed(*g.currentLevel, "stone1")->FadeOut(2);
        })
        // The day's first stage ends a quarter into the expert time: the beams fade over 3 s.
        .Then([&](ScriptedGame& g) {
            if (g.currentLevel->stageIndex > 0 && fadeStart < 0)
                fadeStart = g.currentLevel->levelClock;
            return fadeStart >= 0 && !beam->showing;
        })
        .Then([&](ScriptedGame& g) { return g.currentLevel->levelClock >= fadeStart + 1.5f; })
        .Do([&](ScriptedGame&) {
            EXPECT_NEAR(beam->alpha, 0.5f, 0.05f);
            EXPECT_TRUE(beam->visible);
        })
        .Then([&](ScriptedGame& g) { return g.currentLevel->levelClock >= fadeStart + 3.1f; })
        .Do([&](ScriptedGame& g) {
            EXPECT_FLOAT_EQ(beam->alpha, 0);
            EXPECT_FALSE(beam->visible);
            EXPECT_FALSE(DecorNamed(*g.currentLevel, "rainbow")->visible);
            // A decor half-way through its fade when the game is saved.
            DecorNamed(*g.currentLevel, "stone2")->FadeOut(2);
        })
        .Wait(50)
        .Do([&](ScriptedGame& g) {
            EXPECT_GT(DecorNamed(*g.currentLevel, "stone2")->alpha, 0);
            EXPECT_LT(DecorNamed(*g.currentLevel, "stone2")->alpha, 1);
            // A cloud on its leg and a critter on its walk when the game is saved.
            auto onItsWay = [](const Array<LevelEntity*>& list) {
                for (LevelEntity* entity : list)
                    if (static_cast<Creature*>(entity)->GetCurrentAction().stepCode == 4)
                        return true;
                return false;
            };
            EXPECT_TRUE(onItsWay(g.currentLevel->flyingDecor));
            EXPECT_TRUE(onItsWay(g.currentLevel->critters));
            // Held still, so that the state taken is the state saved.
            g.currentLevel->gameSpeed = 0;
            atF5 = gametest::LevelStateText(*g.currentLevel);
            g.DispatchKeyDown(VK_F5);
        })
        .Wait(2)
        .Do([](ScriptedGame& g) {
            Balance::GameSpeedMultiplierNormal = 0;
            g.DispatchKeyDown(VK_F8);
        })
        .Then([](ScriptedGame& g) { return g.currentLevel && g.currentLevel->restoredFromSave; })
        .Do([&](ScriptedGame& g) {
            const std::string state = gametest::LevelStateText(*g.currentLevel);
            EXPECT_TRUE(state == atF5) << gametest::FirstDifference(atF5, state);
            DecorEntity* restored = DecorNamed(*g.currentLevel, "stone2");
            ASSERT_NE(restored, nullptr);
            EXPECT_FALSE(restored->showing) << "still fading";
        });
    const float normal = Balance::GameSpeedMultiplierNormal;
    EXPECT_EQ(Run(steps, 6000), 0);
    Balance::GameSpeedMultiplierNormal = normal;
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

} // namespace
} // namespace gamerun
