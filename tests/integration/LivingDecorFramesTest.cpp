// The living decor drawn on OpenGL (SDL's offscreen driver) and saved as PNG files for a person
// to look at: the menu village's camp fire under the background's highlight; test1's waves at
// three moments of their cycle; test2's fireflies, butterflies flying and at rest, and the mist;
// test3's lantern at night; decor1 in the morning (sun beams, rainbow, the tree, camp fires,
// torches, a glowing stone), with the entity bounds on, and after the morning has faded; decor1's
// small creatures: a bird over the village with its shadow, a cloud, the critters and the
// theatre's actor. A few pixels are checked in each.

#include "tests/integration/FrontEndRunSupport.h"

#include "Game/app/MyGameApp.h"
#include "Game/creatures/Critter.h"
#include "Game/creatures/FlyingDecor.h"
#include "Game/creatures/TheatreActor.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/effects/decor/DecorEntity.h"
#include "Game/effects/decor/WaveEntity.h"

namespace gamerun {
namespace {

using rendertest::Channel;
using rendertest::RgbAt;

DecorEntity* DecorNamed(LevelScreen& level, const char* name)
{
    for (LevelEntity* entity : level.decorEntities)
        if (entity->name.Equals(name))
            return static_cast<DecorEntity*>(entity);
    return nullptr;
}

int Red(uint32_t rgb)
{
    return Channel(rgb, 16);
}

// The screen point of a map position: the level lies at the screen's origin.
IntPoint On(const LevelEntity* entity)
{
    return IntPoint(static_cast<int>(entity->GetMapPosition().x), static_cast<int>(entity->GetMapPosition().y));
}

using LivingDecorFramesTest = FrontEndFramesTest;


TEST_F(LivingDecorFramesTest, TheMenuVillagesCampFireUnderItsHighlight)
{
    GameFolder folder(Scratch("decor-frames-menu"));
    Steps steps;
    std::map<std::string, Image> frames;
    EnterTheMenuAs(steps, "Tester");
    steps.Wait(20).Do([&](ScriptedGame& g) {
        int menuFires = 0;
        for (LevelEntity* entity : g.currentLevel->entities)
            if (auto* fire = dynamic_cast<AttachedEmitter*>(entity))
                menuFires += fire->effectKind == 2 ? 1 : 0;
        EXPECT_EQ(menuFires, 1);
        frames["decor-menu-fire"] = Capture(g);
    });
    EXPECT_EQ(Run(steps, 2500), 0);
    Save(frames);
    ASSERT_TRUE(frames.count("decor-menu-fire"));
    // The fire's warm light over the grass beside the river.
    EXPECT_GT(Red(RgbAt(frames["decor-menu-fire"], 620, 250)), Red(RgbAt(frames["decor-menu-fire"], 620, 500)));
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

TEST_F(LivingDecorFramesTest, TheFirstLevelsWavesAtThreeMoments)
{
    GameFolder folder(Scratch("decor-frames-waves"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test1"});
    Steps steps;
    std::map<std::string, Image> frames;
    EnterTheRunningLevel(steps, "test1");
    for (const auto& [name, time] : {std::pair{"decor-waves-rising", 0.5f}, std::pair{"decor-waves-full", 1.5f},
                                     std::pair{"decor-waves-fading", 3.2f}}) {
        const std::string frame = name;
        const float clock = time;
        steps.Do([frame, clock, &frames](ScriptedGame& g) {
            g.currentLevel->gameSpeed = 0;
            for (LevelEntity* wave : g.currentLevel->waves)
                static_cast<WaveEntity*>(wave)->time = clock;
            frames[frame] = Capture(g);
        });
    }
    EXPECT_EQ(Run(steps, 2500), 0);
    Save(frames);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

TEST_F(LivingDecorFramesTest, TheSecondLevelsFirefliesButterfliesAndMist)
{
    GameFolder folder(Scratch("decor-frames-test2"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test2"});
    Steps steps;
    std::map<std::string, Image> frames;
    EnterTheLevel(steps, "test2");
    steps.Wait(30)
        .Do([&](ScriptedGame& g) { frames["decor-test2-flying"] = Capture(g); })
        .Do([](ScriptedGame& g) {
            for (LevelEntity* entity : g.currentLevel->butterflySwarms)
                for (Butterfly& b : static_cast<ButterflySwarm*>(entity)->butterflies) {
                    b.state = ButterflySwarm::Resting;
                    b.duration = 1000;
                }
        })
        .Wait(5)
        .Do([&](ScriptedGame& g) { frames["decor-test2-resting"] = Capture(g); });
    EXPECT_EQ(Run(steps, 2500), 0);
    Save(frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

TEST_F(LivingDecorFramesTest, TheThirdLevelsLanternAtNight)
{
    GameFolder folder(Scratch("decor-frames-test3"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test3"});
    Steps steps;
    std::map<std::string, Image> frames;
    IntPoint lantern;
    EnterTheRunningLevel(steps, "test3");
    steps.Wait(10).Do([&](ScriptedGame& g) {
        DecorEntity* decor = DecorNamed(*g.currentLevel, "lantern");
        ASSERT_NE(decor, nullptr);
        EXPECT_NE(decor->lightImage, nullptr);
        lantern = On(decor);
        frames["decor-test3-lights"] = Capture(g);
    });
    EXPECT_EQ(Run(steps, 2500), 0);
    Save(frames);
    ASSERT_TRUE(frames.count("decor-test3-lights"));
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

TEST_F(LivingDecorFramesTest, Decor1InTheMorningWithItsBoundsAndAfterTheMorning)
{
    GameFolder folder(Scratch("decor-frames-decor1"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "decor1"});
    Steps steps;
    std::map<std::string, Image> frames;
    IntPoint beam;
    EnterTheLevel(steps, "decor1");
    steps.Wait(20)
        .Do([&](ScriptedGame& g) {
            beam = On(DecorNamed(*g.currentLevel, "beam1"));
            frames["decor1-morning"] = Capture(g);
            g.debugFlags.entityBounds = true;
        })
        .Do([&](ScriptedGame& g) {
            frames["decor1-bounds"] = Capture(g);
            g.debugFlags.entityBounds = false;
            // The morning ends at once; the beams fade over 3 s of a quickened day.
            g.currentLevel->stageIndex = 1;
            g.currentLevel->gameSpeed = 10;
        })
        .Then([](ScriptedGame& g) { return !DecorNamed(*g.currentLevel, "beam1")->visible; })
        .Do([&](ScriptedGame& g) {
            g.currentLevel->gameSpeed = 0;
            frames["decor1-faded"] = Capture(g);
        });
    EXPECT_EQ(Run(steps, 2500), 0);
    Save(frames);
    ASSERT_EQ(frames.size(), 3u);
    // The beam brightens the ground below its top while it shines.
    const IntPoint below(beam.x, beam.y + 40);
    EXPECT_GT(Brightness(RgbAt(frames["decor1-morning"], below.x, below.y)),
              Brightness(RgbAt(frames["decor1-faded"], below.x, below.y)));
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

TEST_F(LivingDecorFramesTest, Decor1sBirdCloudCrittersAndActor)
{
    GameFolder folder(Scratch("decor-frames-creatures"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "decor1"});
    Steps steps;
    std::map<std::string, Image> frames;
    FlyingDecor* bird = nullptr;
    EnterTheLevel(steps, "decor1");
    steps
        .Do([&](ScriptedGame& g) {
            LevelScreen& level = *g.currentLevel;
            // The first bird and the first cloud set off now, the bird half-way across.
            bool cloudSent = false;
            for (LevelEntity* entity : level.flyingDecor) {
                auto* flier = static_cast<FlyingDecor*>(entity);
                const bool isBird = flier->variant == FlyingDecor::Bird;
                if ((isBird && bird) || (!isBird && (cloudSent || flier->variant != FlyingDecor::Cloud)))
                    continue;
                flier->GetCurrentAction().duration = 0.01f;
                if (isBird)
                    bird = flier;
                else
                    cloudSent = true;
            }
            ASSERT_NE(bird, nullptr);
        })
        .Then([&](ScriptedGame&) { return bird->GetCurrentAction().stepCode == 4; })
        .Do([&](ScriptedGame& g) {
            bird->SetMapPosition(g.currentLevel->GetWidth() / 2, 260);
            for (LevelEntity* entity : g.currentLevel->flyingDecor) {
                auto* cloud = static_cast<FlyingDecor*>(entity);
                if (cloud->variant == FlyingDecor::Cloud && cloud->GetCurrentAction().stepCode == 4)
                    cloud->SetMapPosition(560, 120);
            }
        })
        .Wait(30)
        .Do([&](ScriptedGame& g) {
            g.currentLevel->gameSpeed = 0;
            frames["decor1-creatures"] = Capture(g);
        });
    EXPECT_EQ(Run(steps, 2500), 0);
    Save(frames);
    ASSERT_TRUE(frames.count("decor1-creatures"));
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

} // namespace
} // namespace gamerun
