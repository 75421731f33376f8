// A village level in the real game (headless window backend, fake clock): the game runs to its
// main menu, and a level built in code as the map reader will build it (the test1 ground, a main
// building, huts, a windmill, a well, trees, a waiting site, filled counters) takes the menu's
// place and starts. The first second's clicks are caught by the hint-arrow layer; a later click
// on the ground leaves one ripple for half a second; the placement tool's ghost follows the
// mouse, blocked over the main building and free beside it, with its road plan; a click buys a
// flower bed at once and a hut as a site; every pay day plays its sound; arrows and rings fade in
// and out. The log holds no problem line.

#include "tests/integration/GameRun.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/effects/HighlightRing.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelEventListener.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Platform/window/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace gamerun {
namespace {

constexpr int MainBuildingType = 0, HutType = 1, WindmillType = 6, WellType = 7, FlowerbedType = 10;
constexpr int TreeType = 56;

bool Attached(const Widget* widget)
{
    return widget && widget->GetParent();
}

// Writes down the buildings whose construction finished.
class ConstructionLog : public LevelEventListener {
public:
    void OnConstructionEvent(int32_t code, Building* building) override
    {
        if (code == LevelEvent::Constructed)
            constructed.push_back(building);
    }
    std::vector<Building*> constructed;
};

Building* Place(LevelScreen* level, int type, int x, int y, const char* name)
{
    Building* building = CreateBuilding(type);
    building->name = name;
    level->AddEntity(building);
    building->SetSquare(x, y);
    building->PlaceOnMap();
    return building;
}

// The level of the test, as its map would give it.
LevelScreen* BuildVillage()
{
    auto* level = new LevelScreen();
    level->SetRect(0, 0, 1024, 768);
    level->SetBackgroundImage("Levels/test1/Background");
    Place(level, MainBuildingType, 11, 12, "main");
    Place(level, HutType, 6, 8, "hut1");
    Place(level, HutType, 8, 16, "hut2");
    Place(level, WindmillType, 15, 7, "windmill");
    Place(level, WellType, 16, 17, "well");
    for (int i = 0; i < 4; ++i)
        Place(level, TreeType, 3 + 2 * i, 21, "tree");
    Building* site = CreateBuilding(HutType);
    site->name = "site";
    site->isConstructionRequired = true;
    level->AddEntity(site);
    site->SetSquare(18, 12);
    site->PlaceOnMap();
    // A road along the huts' row, for new buildings to join.
    for (int x = 2; x <= 10; ++x)
        level->SetRoad(level->GetCell(x, 10), true);
    // Its map would give it goals; without any it would be won at once.
    level->doNotComplete = true;
    level->counters[ResourceGold].amount = 500;
    level->counters[ResourceWood].amount = 500;
    level->counters[ResourceFood].amount = 100;
    return level;
}

// The screen point of a cell's centre, as whole pixels.
IntPoint CellPoint(LevelScreen* level, float x, float y)
{
    const Vector2 p = level->GridToScreen(x + 0.5f, y + 0.5f);
    return IntPoint(static_cast<int>(p.x), static_cast<int>(p.y));
}

class LevelWorldTest : public HeadlessGameTest {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card here; the mixer still runs
        HeadlessGameTest::SetUp();
    }
};

TEST_F(LevelWorldTest, AVillageLevelCountsPaysPlacesAndShowsItsHintsInTheRealGame)
{
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "LevelWorld");
    LevelScreen* level = nullptr;
    ConstructionLog constructions;
    Building* flowerbed = nullptr;
    int step = 0, wait = 0, goldBefore = 0, woodBefore = 0, daysSeen = 0, goldSoundsBefore = 0;
    bool typed = false;
    float ripplesGoneBy = 0, dayStartClock = 0;

    const int code = [&] {
        ScriptedGame game(7000, [&](ScriptedGame& g) {
            MainMenuScreen* menu = g.mainMenuScreen;
            WidgetManager* root = g.GetWidgetManager();
            switch (step) {
            case 0: {  // the first start asks for the player's name
                if (!Attached(menu))
                    return;
                TextInputDialog* name = menu->GetNameDialog();
                if (!typed && Attached(name) && name->GetPhase() >= 1.2f) {
                    g.Type("Tester");
                    typed = true;
                } else if (typed && Attached(name) && name->GetText() == WString(u"Tester")) {
                    g.PressKey(VK_RETURN);
                } else if (typed && !Attached(name) && g.currentProfile) {
                    step = 1;
                }
                break;
            }
            case 1:  // the village takes the menu's place, as a career level would
                g.HearSounds();
                HideMainMenu();
                g.menuLevelRunning = false;
                g.careerMode = true;
                level = BuildVillage();
                level->AddEventListener(&constructions);
                root->AddChild(level);
                level->StartLevel();
                step = 2;
                break;
            case 2:  // within the first second the hint-arrow layer swallows the click
                if (level->IsFadeShown() || level->levelClock < 0.3f)
                    return;
                ASSERT_LT(level->levelClock, 1.0f);
                g.Click(500, 300);
                step = 3;
                wait = 0;
                break;
            case 3:
                if (++wait < 4)
                    return;
                EXPECT_EQ(level->hintArrowLayer->ripples.GetCount(), 0) << "the first second's click did nothing";
                EXPECT_TRUE(level->IsWaitingForFirstClick());
                step = 4;
                break;
            case 4: {  // later a ground click leaves one ripple, gone half a second after
                if (level->levelClock <= 1.1f)
                    return;
                const IntPoint p = CellPoint(level, 12, 19);
                g.Click(p.x, p.y);
                step = 5;
                wait = 0;
                break;
            }
            case 5:
                if (level->hintArrowLayer->ripples.GetCount() == 0 && ++wait < 6)
                    return;
                EXPECT_EQ(level->hintArrowLayer->ripples.GetCount(), 1);
                ripplesGoneBy = level->levelClock + 0.55f;
                step = 6;
                break;
            case 6:
                if (level->levelClock < ripplesGoneBy)
                    return;
                EXPECT_EQ(level->hintArrowLayer->ripples.GetCount(), 0) << "gone after half a second";
                // A flower bed's ghost over the main building.
                level->BeginPlacingBuilding(CreateBuilding(FlowerbedType), -1);
                {
                    const IntPoint p = CellPoint(level, 11, 12);
                    g.MoveMouse(p.x, p.y);
                }
                step = 7;
                wait = 0;
                break;
            case 7: {
                if (++wait < 3)
                    return;
                Building* ghost = level->placementGhost;
                ASSERT_NE(ghost, nullptr);
                EXPECT_TRUE(ghost->isPlacementBlocked) << "over the main building";
                EXPECT_TRUE(ghost->isUnplaced) << "a ghost draws at alpha 150";
                const IntPoint p = CellPoint(level, 12, 6);
                g.MoveMouse(p.x, p.y);
                step = 8;
                wait = 0;
                break;
            }
            case 8: {
                if (++wait < 3)
                    return;
                Building* ghost = level->placementGhost;
                ASSERT_NE(ghost, nullptr);
                EXPECT_FALSE(ghost->isPlacementBlocked) << "free beside it";
                goldBefore = level->counters[ResourceGold].amount;
                woodBefore = level->counters[ResourceWood].amount;
                flowerbed = ghost;
                const IntPoint p = CellPoint(level, 12, 6);
                g.Click(p.x, p.y);
                step = 9;
                wait = 0;
                break;
            }
            case 9: {
                if (++wait < 4)
                    return;
                const ResourceSet price = GetBuildingCost(FlowerbedType);
                EXPECT_EQ(level->counters[ResourceGold].amount, goldBefore - price.GetAmount(ResourceGold));
                EXPECT_EQ(flowerbed->state, StateNormal) << "planted at once";
                EXPECT_FALSE(flowerbed->isUnplaced);
                EXPECT_EQ(constructions.constructed, std::vector<Building*>{flowerbed});
                // The tool goes on with another bed; a right click puts it away.
                level->SetTool(LevelScreen::ToolNone);
                // A hut is bought as a site that waits for its builders.
                level->BeginPlacingBuilding(CreateBuilding(HutType), -1);
                const IntPoint p = CellPoint(level, 8, 12);
                g.MoveMouse(p.x, p.y);
                step = 10;
                wait = 0;
                break;
            }
            case 10: {
                if (++wait < 3)
                    return;
                Building* hut = level->placementGhost;
                ASSERT_NE(hut, nullptr);
                EXPECT_FALSE(hut->isPlacementBlocked);
                EXPECT_FALSE(level->roadPlan.IsEmpty()) << "new buildings are joined to the roads";
                goldBefore = level->counters[ResourceGold].amount;
                woodBefore = level->counters[ResourceWood].amount;
                flowerbed = hut;
                const IntPoint p = CellPoint(level, 8, 12);
                g.Click(p.x, p.y);
                step = 11;
                wait = 0;
                break;
            }
            case 11: {
                if (++wait < 30)
                    return;
                Building* hut = flowerbed;
                const ResourceSet price = GetBuildingCost(HutType);
                EXPECT_LE(level->counters[ResourceGold].amount, goldBefore - price.GetAmount(ResourceGold))
                    << "the price, and the road joining it";
                EXPECT_EQ(level->counters[ResourceWood].amount, woodBefore - price.GetAmount(ResourceWood));
                EXPECT_EQ(hut->state, StateConstructing);
                EXPECT_EQ(hut->progress, 0) << "no progress without builders";
                EXPECT_EQ(constructions.constructed.size(), 1u);
                // Pay days: one every PayDayTime seconds of played time.
                daysSeen = level->dayCount;
                dayStartClock = level->levelClock;
                goldSoundsBefore = g.TimesHeard("Sounds/GoldIncome");
                level->hintArrowLayer->ShowArrow("600,300,90");
                level->hintArrowLayer->ShowHighlightRing("Entity.windmill");
                // Clicking a building ends the wait for the first click: the days begin.
                auto* windmill = static_cast<Building*>(level->FindEntityByName("windmill"));
                const Vector2 at = windmill->GetFootprintCentreOnScreen();
                g.Click(static_cast<int>(at.x), static_cast<int>(at.y) - 10);
                step = 12;
                break;
            }
            case 12:
                if (level->IsWaitingForFirstClick())
                    return;
                dayStartClock = level->levelClock;
                step = 120;
                break;
            case 120:
                if (level->levelClock - dayStartClock < 2.5f * static_cast<float>(Balance::PayDayTime))
                    return;
                EXPECT_EQ(level->dayCount - daysSeen, 2) << "two or three pay days in 2.5 days, by the fraction";
                // Each pay day rings, and its gold gain rings too.
                EXPECT_EQ(g.TimesHeard("Sounds/GoldIncome") - goldSoundsBefore, 2 * (level->dayCount - daysSeen));
                ASSERT_EQ(level->hintArrowLayer->arrows.GetCount(), 1);
                EXPECT_FLOAT_EQ(level->hintArrowLayer->arrows[0].alpha, 1.0f) << "faded in";
                ASSERT_EQ(level->hintArrowLayer->rings.GetCount(), 1);
                EXPECT_FLOAT_EQ(level->hintArrowLayer->rings[0]->alpha, 1.0f);
                level->hintArrowLayer->HideArrow("600,300,90");
                level->hintArrowLayer->HideHighlightRing("Entity.windmill");
                dayStartClock = level->levelClock;
                step = 13;
                break;
            case 13:
                if (level->levelClock - dayStartClock < 1.0f)
                    return;
                EXPECT_EQ(level->hintArrowLayer->rings.GetCount(), 0) << "faded out and gone";
                EXPECT_TRUE(level->hintArrowLayer->arrows.IsEmpty() ||
                            level->hintArrowLayer->arrows[0].alpha == 0.0f)
                    << "faded out";
                level->RemoveEventListener(&constructions);
                root->RemoveChild(level);
                delete level;
                level = nullptr;
                step = 14;
                g.Close();
                break;
            default:
                break;
            }
        }, ScriptedGame::StepOf(step));
        return game.Run();
    }();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(step, 14);
    const std::string log = folder.ReadLog();
    EXPECT_EQ(ProblemLines(log), std::vector<std::string>()) << log;
}

}  // namespace
}  // namespace gamerun
