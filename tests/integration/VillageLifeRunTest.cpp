// The living village in the real game (headless backend, fake clock, cheats, "-level village"):
// the homes fill and their people stand in front of them, the pig farm takes its herder and a
// worker inside; everyone moves and nobody stands where it may not; pay days pay exactly the
// incomes; a clicked pile is fetched and reaches the stock at the unload; the huts drop one pile
// each that grows; key "1" brings two newcomers from the entry point, the second a second later;
// humans are carried and dropped, on open ground or gliding off forbidden ground; F8 brings back
// the state of F5. A snowy village crunches as it walks, and the menu's village has its people.

#include "tests/integration/FrontEndRunSupport.h"

#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "Game/goals/CollectableResources.h"
#include "Game/level/LevelEventListener.h"
#include "Platform/window/HeadlessWindow.h"
#include "tests/Game/support/LevelStateText.h"

#include <cstdlib>
#include <map>
#include <set>

namespace gamerun {
namespace {

constexpr int PigFarmType = 16;

Building* Named(LevelScreen& level, const char* name)
{
    return dynamic_cast<Building*>(level.FindEntityByName(name));
}

std::vector<Human*> HumansOf(LevelScreen& level)
{
    std::vector<Human*> humans;
    for (LevelEntity* entity : level.humans)
        humans.push_back(static_cast<Human*>(entity));
    return humans;
}

bool InFootprint(const Building& building, const GridCell* cell)
{
    const GridCell* o = building.originCell;
    return cell && o && cell->x >= o->x && cell->x < o->x + building.footprintWidth && cell->y >= o->y &&
           cell->y < o->y + building.footprintHeight;
}

bool InFrontOf(const Building& building, const GridCell* cell)
{
    const GridCell* o = building.originCell;
    return cell && o && cell->y == o->y + building.footprintHeight && cell->x >= o->x &&
           cell->x < o->x + building.footprintWidth;
}

Vector2 Centre(const Rect& r)
{
    return Vector2(r.x + r.width / 2, r.y + r.height / 2);
}

bool AnyHumanOver(LevelScreen& level, const Vector2& at)
{
    for (Human* human : HumansOf(level))
        if (human->visible && human->rect.Contains(at.x, at.y))
            return true;
    return false;
}

// Writes down the pick-ups.
struct PickUps : LevelEventListener {
    void OnItemEvent(int32_t code, CollectableResources* pile) override
    {
        if (code == 0)
            piles.push_back(pile);
    }
    std::vector<CollectableResources*> piles;
};

class VillageLifeRunTest : public FrontEndRunTest {
protected:
    // The level held still while its state is read, and let go again.
    static void Hold(LevelScreen& level) { level.gameSpeed = 0; }
    static void Release(ScriptedGame& g) { LevelScreen::SpeedOfSetting(g.gameSpeedIndex, g.currentLevel->gameSpeed); }
    static void Press(ScriptedGame& g, const Vector2& at)
    {
        g.MoveMouse(static_cast<int>(at.x), static_cast<int>(at.y));
    }
};

TEST_F(VillageLifeRunTest, TheVillageSettlesWalksEarnsFetchesAndIsCarried)
{
    GameFolder folder(Scratch("village-life"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "village"});
    LevelScreen* level = nullptr;
    Building* farm = nullptr;
    std::map<Human*, Vector2> startPoints;
    PickUps pickUps;
    Steps steps;
    EnterTheLevel(steps, "village");

    // At the start: the homes' tenants are the level's humans, in front of their homes or at the
    // farm, the named ones at their points.
    steps.Do([&](ScriptedGame& g) {
        level = g.currentLevel;
        farm = Named(*level, "pigfarm");
        ASSERT_NE(farm, nullptr);
        size_t housed = 0;
        for (Building* building : level->buildingArray)
            housed += building->tenants.size();
        EXPECT_EQ(level->humans.GetCount(), 4 + 3 * 2);
        EXPECT_EQ(static_cast<size_t>(level->humans.GetCount()), housed);
        EXPECT_EQ(farm->CountWorkers(false), farm->GetMaxWorkers());
        EXPECT_EQ(farm->GetMaxWorkers(), 2);
        ASSERT_NE(farm->herder, nullptr);
        EXPECT_TRUE(InFootprint(*farm, farm->herder->cell)) << "the herder is in the pen";
        for (Human* human : HumansOf(*level)) {
            startPoints[human] = human->GetMapPosition();
            ASSERT_NE(human->home, nullptr);
            const bool named = !human->LevelEntity::name.IsEmpty();
            const bool atFarm = human->GetCurrentAction().taskKind == 4 && human->GetCurrentAction().target == farm;
            EXPECT_TRUE(named || atFarm || InFrontOf(*human->home, human->cell))
                << "a tenant in front of its home";
        }
        level->AddEventListener(&pickUps);
        g.HearSounds();
    });
    // A click on the windmill ends the wait for the first click: the days begin.
    steps.Then([](ScriptedGame& g) { return g.currentLevel->levelClock >= 1.5f; })
        .Do([&](ScriptedGame& g) {
            const Vector2 at = Named(*g.currentLevel, "windmill")->GetFootprintCentreOnScreen();
            g.Click(static_cast<int>(at.x), static_cast<int>(at.y) - 10);
        })
        .Then([](ScriptedGame& g) { return !g.currentLevel->IsWaitingForFirstClick(); });

    // 30 s later everyone visible has moved, and none stands on a footprint it may not cross.
    steps.Then([&](ScriptedGame& g) { return g.currentLevel->levelClock >= 30; })
        .Do([&](ScriptedGame& g) {
            for (Human* human : HumansOf(*g.currentLevel)) {
                if (!human->visible || !startPoints.count(human))
                    continue;
                EXPECT_GT(Distance(human->GetMapPosition(), startPoints[human]), 1.0f) << "it moved";
                const Building* under = human->cell ? human->cell->building : nullptr;
                const bool atWork = under && human->GetCurrentAction().target == under;
                EXPECT_TRUE(!under || under->isWalkable || atWork) << "on a footprint it may not cross";
            }
        });

    // Huts drop a pile each after the drop time, and it grows.
    std::map<Building*, int> hutPiles;
    steps.Then([&](ScriptedGame& g) { return g.currentLevel->levelClock >= 31; })
        .Do([&](ScriptedGame& g) {
            for (const char* name : {"hut1", "hut2", "hut3"}) {
                Building* hut = Named(*g.currentLevel, name);
                int own = 0;
                for (LevelEntity* entity : g.currentLevel->collectables) {
                    auto* pile = static_cast<CollectableResources*>(entity);
                    if (pile->owner == hut) {
                        ++own;
                        hutPiles[hut] = pile->resources.GetAmount(ResourceGold);
                    }
                }
                EXPECT_EQ(own, 1) << name;
            }
        })
        .Then([&](ScriptedGame& g) { return g.currentLevel->levelClock >= 52; })
        .Do([&](ScriptedGame&) {
            for (auto& [hut, amount] : hutPiles) {
                ASSERT_NE(hut->bonusItem, nullptr);
                EXPECT_GT(static_cast<CollectableResources*>(hut->bonusItem)->resources.GetAmount(ResourceGold), amount)
                    << "the pile grows";
            }
        });

    // A pay day: Food rises by the farm's income and Gold by the homes'.
    int days = 0, food = 0, gold = 0, farmIncome = 0, homesIncome = 0;
    steps.Do([&](ScriptedGame& g) { days = g.currentLevel->dayCount; })
        .Then([&](ScriptedGame& g) {
            LevelScreen& l = *g.currentLevel;
            if (l.dayCount == days) {
                food = l.GetResource(ResourceFood);
                gold = l.GetResource(ResourceGold);
                farmIncome = farm->GetIncome();
                homesIncome = 0;
                for (Building* building : l.buildingArray)
                    if (building->type <= 5 && building->GetProducedResource() == ResourceGold)
                        homesIncome += building->GetIncome();
                return false;
            }
            EXPECT_EQ(l.dayCount, days + 1);
            EXPECT_GT(farmIncome, 0);
            EXPECT_EQ(l.GetResource(ResourceFood), food + farmIncome);
            EXPECT_EQ(l.GetResource(ResourceGold), gold + homesIncome);
            return true;
        });

    // A pile clicked through the window: fetched, and its food reaches the stock at the unload,
    // shown at the nearer farm.
    CollectableResources* berries = nullptr;
    Human* collector = nullptr;
    int foodBefore = 0, dayBefore = 0;
    // Clicked when nobody walks over it: a human under the mouse would be picked up instead.
    steps.Do([&](ScriptedGame& g) {
             berries = dynamic_cast<CollectableResources*>(g.currentLevel->FindEntityByName("berries"));
             ASSERT_NE(berries, nullptr);
         })
        .Then([&](ScriptedGame& g) { return berries && !AnyHumanOver(*g.currentLevel, Centre(berries->rect)); })
        .Do([&](ScriptedGame& g) {
            const Vector2 at = Centre(berries->rect);
            g.Click(static_cast<int>(at.x), static_cast<int>(at.y));
        })
        .Wait(3)
        .Do([&](ScriptedGame& g) {
            collector = berries->collector;
            ASSERT_NE(collector, nullptr) << "a collector is sent";
            foodBefore = g.currentLevel->GetResource(ResourceFood);
            dayBefore = g.currentLevel->dayCount;
        })
        .Then([&](ScriptedGame& g) {
            LevelScreen& l = *g.currentLevel;
            const bool carrying = !collector->carried.IsEmpty();
            if (l.dayCount != dayBefore) {
                foodBefore += farm->GetIncome();
                dayBefore = l.dayCount;
            }
            if (carrying || collector->GetCurrentAction().stepCode == Human::StepPickUp ||
                collector->GetCurrentAction().taskKind == Human::TaskCollect) {
                EXPECT_EQ(l.GetResource(ResourceFood), foodBefore) << "only at the unload";
                return !carrying && collector->GetCurrentAction().taskKind != Human::TaskCollect;
            }
            return true;
        })
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(g.currentLevel->GetResource(ResourceFood), foodBefore + 10);
            ASSERT_EQ(pickUps.piles.size(), 1u);
            EXPECT_EQ(pickUps.piles[0], berries);
            EXPECT_EQ(g.currentLevel->FindEntityByName("berries"), nullptr) << "the pile left";
            EXPECT_FALSE(farm->floatingTexts.IsEmpty()) << "a notice on the farm that took it";
        });

    // Key "1": two newcomers from the entry point, the second a second later; both reach the
    // main building.
    std::vector<Human*> newcomers;
    std::map<Human*, const GridCell*> arrivedOn;
    steps.Do([&](ScriptedGame& g) {
             startPoints.clear();
             for (Human* human : HumansOf(*g.currentLevel))
                 startPoints[human] = human->GetMapPosition();
             g.DispatchKeyDown('1');
         })
        .Do([&](ScriptedGame& g) {
            for (Human* human : HumansOf(*g.currentLevel))
                if (!startPoints.count(human))
                    newcomers.push_back(human);
            ASSERT_EQ(newcomers.size(), 2u);
            const IntPoint entry = g.currentLevel->peopleSpawnPoints[0];
            for (Human* human : newcomers)
                EXPECT_LT(Distance(human->GetMapPosition(), Vector2(entry.x, entry.y)), 2.0f) << "at the emitter";
            EXPECT_TRUE(newcomers[0]->visible);
            EXPECT_FALSE(newcomers[1]->visible) << "the second waits a second, hidden";
        })
        .Then([&](ScriptedGame& g) {
            for (Human* human : newcomers)
                if (!arrivedOn.count(human) && human->visible &&
                    human->GetCurrentAction().stepCode != Human::StepCarryRun &&
                    human->GetCurrentAction().stepCode != Human::StepHidden)
                    arrivedOn[human] = human->cell;
            return arrivedOn.size() == newcomers.size() || g.currentLevel->levelClock > 400;
        })
        .Do([&](ScriptedGame& g) {
            for (Human* human : newcomers) {
                ASSERT_TRUE(arrivedOn.count(human));
                EXPECT_TRUE(InFrontOf(*g.currentLevel->mainBuilding, arrivedOn[human])) << "at the main building";
            }
        });

    // Carried and dropped: on open ground it stays; on forbidden ground it glides to a free spot.
    Vector2 openGround, forbidden, grip, mouse;
    Human* carried = nullptr;
    steps.Do([&](ScriptedGame& g) {
        openGround = g.currentLevel->GridToScreen(9.5f, 20.5f);
        forbidden = g.currentLevel->GridToScreen(17.5f, 21.5f);
        ASSERT_TRUE(g.currentLevel->GetCell(17, 21)->forbidden) << "the map's strip of forbidden ground";
    });
    auto centreOf = [](const Human& human) {
        return Vector2(human.rect.x + human.rect.width / 2, human.rect.y + human.rect.height / 2);
    };
    auto carryTo = [&](const Vector2& target) {
        steps.Do([&](ScriptedGame& g) {
                 // An idle human in the open, clear of every building's picture.
                 carried = nullptr;
                 for (Human* human : HumansOf(*g.currentLevel)) {
                     const Vector2 c = centreOf(*human);
                     bool clear = human->visible && human->GetCurrentAction().taskKind == 0 && c.y > 80 && c.y < 650;
                     for (Building* building : g.currentLevel->buildingArray)
                         clear = clear && !building->rect.Contains(c);
                     if (clear)
                         carried = human;
                 }
                 ASSERT_NE(carried, nullptr);
                 mouse = centreOf(*carried);
                 Press(g, mouse);
             })
            .Do([&](ScriptedGame& g) { plat::headless::PressButton(g.GetWindowHandle(), 1); })
            .Do([&](ScriptedGame& g) {
                mouse = mouse + Vector2(0, -8);
                Press(g, mouse);
            })
            .Do([&](ScriptedGame& g) {
                // The topmost human under the mouse is the one lifted; the mouse carries it.
                auto* lifted = dynamic_cast<Human*>(g.currentLevel->draggedEntity);
                ASSERT_NE(lifted, nullptr) << "lifted";
                carried = lifted;
                grip = carried->GetMapPosition();
                mouse = mouse + (target - grip);
                Press(g, mouse);
            })
            .Wait(3)
            .Do([&](ScriptedGame& g) {
                EXPECT_TRUE(carried->IsDragging());
                EXPECT_LT(Distance(carried->GetMapPosition(), target), 2.0f) << "it follows the mouse";
                plat::headless::ReleaseButton(g.GetWindowHandle(), 1);
            })
            .Then([&](ScriptedGame&) { return !carried->IsDragging() && !carried->IsHeld(); });
    };
    carryTo(openGround);
    steps.Do([&](ScriptedGame&) {
        EXPECT_LT(Distance(carried->GetMapPosition(), openGround), 6.0f) << "it lands where it was dropped";
    });
    carryTo(forbidden);
    steps.Do([&](ScriptedGame& g) {
        const Vector2 spot = carried->FindFreeSpotNear(forbidden);
        EXPECT_LT(Distance(carried->GetMapPosition(), spot), 6.0f) << "it glides to the nearest free spot";
        EXPECT_FALSE(g.currentLevel->GetCellAtScreenPoint(carried->GetMapPosition())->forbidden);
    });

    // F5 saves the village; F8 brings it back as it was, creature stacks and all.
    std::string atF5;
    steps.Do([&](ScriptedGame& g) {
             Hold(*g.currentLevel);
             atF5 = gametest::LevelStateText(*g.currentLevel);
             g.DispatchKeyDown(VK_F5);
             Release(g);
         })
        .Wait(50)
        .Do([&](ScriptedGame& g) {
            EXPECT_NE(gametest::LevelStateText(*g.currentLevel), atF5);
            g.currentLevel->RemoveEventListener(&pickUps);
            Balance::GameSpeedMultiplierNormal = 0;
            g.DispatchKeyDown(VK_F8);
        })
        .Then([&](ScriptedGame& g) {
            LevelScreen* restored = g.currentLevel;
            if (!restored || !restored->restoredFromSave)
                return false;
            const std::string state = gametest::LevelStateText(*restored);
            EXPECT_EQ(gametest::FirstDifference(atF5, state), "");
            return true;
        });
    const float normalSpeed = Balance::GameSpeedMultiplierNormal;
    // About 120 s of game time.
    EXPECT_EQ(Run(steps, 25000), 0);
    Balance::GameSpeedMultiplierNormal = normalSpeed;
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

TEST_F(VillageLifeRunTest, OnSnowAWalkerSoundsItsStepsTwicePerWalkCycle)
{
    GameFolder folder(Scratch("winter"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "winter"});
    Human* walker = nullptr;
    int heardBefore = 0, cycles = 0, lastFrame = 0;
    Steps steps;
    EnterTheLevel(steps, "winter");
    steps.Do([&](ScriptedGame& g) {
             // One wanders, the others stand, so that every step heard is the walker's.
             for (Human* human : HumansOf(*g.currentLevel)) {
                 if (!walker && human->LevelEntity::name.IsEmpty() && human->visible)
                     walker = human;
                 else
                     human->canWander = false;
             }
             ASSERT_NE(walker, nullptr);
             g.HearSounds();
         })
        .Then([&](ScriptedGame& g) {
            // The others finish the walks they began, then stand.
            for (Human* human : HumansOf(*g.currentLevel))
                if (human != walker && human->GetCurrentAction().isMove)
                    return false;
            return g.currentLevel->levelClock >= 8;
        })
        .Do([&](ScriptedGame& g) {
            // One long walk across the village, from its west end to its east end.
            LevelScreen& level = *g.currentLevel;
            const Vector2 from = level.GridToScreen(4.5f, 17.5f), to = level.GridToScreen(17.5f, 17.5f);
            walker->SetMapPosition(from);
            walker->actions.SetCount(1);
            Array<Vector2> path;
            ASSERT_TRUE(walker->FindPathTo(path, to.x, to.y, nullptr));
            walker->QueuePath(path, CreatureAction(0, nullptr, false, Human::StepWalk, -1, 0, false, 0, 0));
            walker->StartNextAction();
            heardBefore = g.TimesHeard("Sounds/HumanStepSnow");
        })
        .Then([&](ScriptedGame&) {
            if (walker->GetCurrentAction().stepCode != Human::StepWalk)
                return true;
            if (walker->frameIndex < lastFrame)
                ++cycles;
            lastFrame = walker->frameIndex;
            return false;
        })
        .Do([&](ScriptedGame& g) {
            const int heard = g.TimesHeard("Sounds/HumanStepSnow") - heardBefore;
            EXPECT_GE(cycles, 20);
            EXPECT_LE(std::abs(heard - 2 * cycles), 2) << heard << " steps in " << cycles << " cycles";
        });
    // About 70 s of game time: the others' last walks, then the long one.
    EXPECT_EQ(Run(steps, 15000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

TEST_F(VillageLifeRunTest, TheMenusVillageHasItsTenantsAndItsHerder)
{
    GameFolder folder(Scratch("menu-village"));
    Arguments({});
    Steps steps;
    steps.Then([](ScriptedGame& g) { return g.menuLevelRunning && g.currentLevel && g.currentLevel->levelClock > 1; })
        .Do([](ScriptedGame& g) {
            LevelScreen& level = *g.currentLevel;
            size_t housed = 0;
            for (Building* building : level.buildingArray)
                housed += building->tenants.size();
            EXPECT_GT(level.humans.GetCount(), 0);
            EXPECT_EQ(static_cast<size_t>(level.humans.GetCount()), housed);
            Building* farm = Named(level, "pigfarm");
            ASSERT_NE(farm, nullptr);
            EXPECT_NE(farm->herder, nullptr);
        });
    EXPECT_EQ(Run(steps, 3000), 0);
}

} // namespace
} // namespace gamerun
