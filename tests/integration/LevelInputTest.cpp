// A level played through the real game's window layer (headless backend, fake clock): the game
// runs to its main menu, a level built in code as the map reader would build it is attached and
// started in the menu's place, and scripted mouse and keys act on it. A click selects a map
// object and fires its "Entity.Clicked.<name>" trigger; a press and a move pick up a creature;
// Escape drops it again; the road tool lays a road and pays for it; the level completes and its
// quitting fade-out ends on the main menu. The log holds no problem line.

#include "tests/integration/GameRun.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/DraggableEntity.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/Trigger.h"
#include "Game/ui/controls/GameMenu.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/VirtualKeys.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace gamerun {
namespace {

// A map object the size of a small hut that the player may select.
class Totem : public LevelEntity {
public:
    Totem() : LevelEntity(EntityDecor) { selectable = true; }
};

// A creature the player may carry.
class Walker : public DraggableEntity {
public:
    Walker() : DraggableEntity(EntityHuman) {}
    void OnDragEnded() override { ++drops; }
    int drops = 0;
};

class LevelInputTest : public HeadlessGameTest {};

bool Attached(const Widget* widget)
{
    return widget && widget->GetParent();
}

TEST_F(LevelInputTest, ClicksDragsKeysAndTheRoadToolReachTheLevelThroughTheWindow)
{
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "LevelInput");
    LevelScreen* level = nullptr;
    Totem* totem = nullptr;
    Walker* walker = nullptr;
    Trigger* clicked = nullptr;
    int step = 0, wait = 0;
    bool typed = false;
    Vector2 roadFrom, roadTo;

    const int code = [&] {
        ScriptedGame game(2000, [&](ScriptedGame& g) {
            MainMenuScreen* menu = g.mainMenuScreen;
            WidgetManager* root = g.GetWidgetManager();
            if (step == 0) {
                // The first start asks for the player's name.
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
            } else if (step == 1) {
                // The level, built in code, takes the menu's place as a career level would.
                HideMainMenu();
                g.menuLevelRunning = false;
                g.careerMode = true;
                level = new LevelScreen();
                level->SetRect(0, 0, 1024, 768);
                // Without goals a level completes at once; the tests keep theirs open.
                level->doNotComplete = true;
                totem = new Totem();
                totem->name = "Totem";
                level->AddEntity(totem);
                totem->SetSize(60, 60);
                totem->SetAnchorOffset(30, 60);
                totem->SetMapPosition(300, 300);
                walker = new Walker();
                walker->name = "Walker";
                level->AddEntity(walker);
                walker->SetSize(40, 40);
                walker->SetAnchorOffset(20, 40);
                walker->SetMapPosition(600, 300);
                level->counters[ResourceGold].amount = 100;
                clicked = level->CreateTriggerFromSpec("Entity.Clicked.Totem");
                root->AddChild(level);
                level->StartLevel();
                step = 20;
            } else if (step == 20) {
                // The opening fade covers the level until it ends, and the hint-arrow layer
                // swallows the clicks of the first second.
                if (!level->IsFadeShown() && level->levelClock > 1.1f) {
                    g.Click(300, 270);
                    step = 2;
                    wait = 0;
                }
            } else if (step == 2 && ++wait > 3) {
                EXPECT_TRUE(totem->IsSelected());
                ASSERT_NE(clicked, nullptr);
                EXPECT_TRUE(clicked->IsFired());
                EXPECT_FALSE(level->IsWaitingForFirstClick()) << "the click ended the wait";
                g.MoveMouse(600, 280);
                step = 3;
            } else if (step == 3) {
                plat::headless::PressButton(g.GetWindowHandle(), 1);
                step = 4;
            } else if (step == 4) {
                g.MoveMouse(650, 330);
                step = 5;
                wait = 0;
            } else if (step == 5 && ++wait > 2) {
                EXPECT_TRUE(walker->IsDragging());
                EXPECT_EQ(level->draggedEntity, walker);
                g.PressKey(VK_ESCAPE);
                step = 6;
                wait = 0;
            } else if (step == 6 && ++wait > 2) {
                EXPECT_FALSE(walker->IsDragging()) << "Escape dropped it";
                EXPECT_EQ(level->draggedEntity, nullptr);
                EXPECT_EQ(walker->drops, 1);
                // Escape also opened the pause menu, which is continued at once.
                EXPECT_TRUE(level->gameMenu->IsShown());
                level->gameMenu->OnClick(GameMenu::ContinueId);
                plat::headless::ReleaseButton(g.GetWindowHandle(), 1);
                level->SetTool(LevelScreen::ToolRoads);
                roadFrom = level->GridToScreen(6.5f, 18.5f);
                roadTo = level->GridToScreen(10.5f, 18.5f);
                g.MoveMouse(static_cast<int>(roadFrom.x), static_cast<int>(roadFrom.y));
                step = 7;
            } else if (step == 7) {
                plat::headless::PressButton(g.GetWindowHandle(), 1);
                step = 8;
            } else if (step == 8) {
                g.MoveMouse(static_cast<int>(roadTo.x), static_cast<int>(roadTo.y));
                step = 9;
            } else if (step == 9) {
                plat::headless::ReleaseButton(g.GetWindowHandle(), 1);
                step = 10;
                wait = 0;
            } else if (step == 10 && ++wait > 2) {
                for (int x = 6; x <= 10; ++x)
                    EXPECT_TRUE(level->GetCell(x, 18)->IsRoad()) << x;
                EXPECT_EQ(level->counters[ResourceGold].amount,
                          100 - 5 * Balance::RoadCost.GetAmount(ResourceGold));
                EXPECT_GT(Balance::RoadCost.GetAmount(ResourceGold), 0);
                level->SetTool(LevelScreen::ToolNone);
                // Every goal done: the level completes.
                level->levelComplete = true;
                step = 11;
            } else if (step == 11 && level->completionStarted) {
                EXPECT_TRUE(level->IsScriptPaused()) << "the won level stops the day";
                level->StartFade(LevelScreen::FadeQuit, nullptr);
                step = 12;
            } else if (step == 12 && Attached(menu)) {
                // The fade-out ended on the main menu, over its village again; the application
                // closed the won level.
                EXPECT_NE(g.currentLevel, level);
                EXPECT_TRUE(g.menuLevelRunning);
                level = nullptr;
                step = 13;
                g.Close();
            }
        }, ScriptedGame::StepOf(step));
        return game.Run();
    }();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(step, 13);
    const std::string log = folder.ReadLog();
    EXPECT_EQ(ProblemLines(log), std::vector<std::string>()) << log;
}

}  // namespace
}  // namespace gamerun
