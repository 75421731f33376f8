// The road of a level through the real game on the headless window backend: a developer's
// "-level" starts the last career level, whose win leads through the closing level to the global
// map; a refused name leaves the player on the main menu; and a new player's Play runs the first
// level, whose end brings the map back with the next level's pin, which a click starts, and the
// pause menu's Back to map leaves the second. Enter answers the level end and the credits.

#include "tests/integration/GameRun.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/effects/ScreenFade.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/GameMenu.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Platform/system/WinProcess.h"
#include "Platform/window/VirtualKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace gamerun {
namespace {

bool Attached(const Widget* widget)
{
    return widget && widget->GetParent();
}

// The map's level pins; the hidden-object sites follow them.
int LevelPins(const GlobalMapScreen& map)
{
    return static_cast<int>(std::count_if(map.pins.begin(), map.pins.end(), [](const GlobalMapPin& pin) {
        return pin.kind == PinCompleted || pin.kind == PinExpert || pin.kind == PinCurrent;
    }));
}

std::string RunningLevel(ScriptedGame& game)
{
    return game.currentLevel ? game.GetCurrentLevelDescription().name.CStr() : "";
}

class LevelFlowRunTest : public HeadlessGameTest {
protected:
    // The level list lives for the process; each run here reads it as a new process would.
    void SetUp() override
    {
        HeadlessGameTest::SetUp();
        CareerLevels.Clear();
        LevelsLoaded = false;
    }
    void TearDown() override
    {
        plat::SetProcessArguments(0, nullptr);
        HeadlessGameTest::TearDown();
    }
    static void Arguments(std::initializer_list<const char*> list)
    {
        static std::vector<const char*> argv;
        argv.assign({"StoneVillage"});
        argv.insert(argv.end(), list.begin(), list.end());
        plat::SetProcessArguments(static_cast<int>(argv.size()), argv.data());
    }
    static GameFolder::Edit Cheats()
    {
        return [](std::string xml) { return SetVersionAttribute(xml, "product", "cheatsEnabled", "true"); };
    }
    static std::vector<std::string> Problems(const GameFolder& folder)
    {
        return ProblemLines(folder.ReadLog());
    }
};

TEST_F(LevelFlowRunTest, ADevelopersLastLevelLeadsThroughTheClosingLevelToTheMap)
{
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "LevelFlowLast", Cheats());
    Arguments({"-level", "test3"});
    int step = 0;
    const int code = [&] {
        ScriptedGame game(5000, [&](ScriptedGame& g) {
            if (step == 0 && g.currentLevel) {
                EXPECT_EQ(RunningLevel(g), "test3");
                EXPECT_TRUE(g.careerMode);
                EXPECT_FALSE(Attached(g.mainMenuScreen)) << "straight into the level";
                ASSERT_NE(g.currentProfile, nullptr);
                EXPECT_EQ(g.currentProfile->name, u"Default");
                step = 1;
            } else if (step == 1 && g.currentLevel && g.currentLevel->completionStarted) {
                // Won by its own goals. The score and the letters take their time; Enter is
                // Next once they are done.
                for (Goal* goal : g.currentLevel->goals)
                    EXPECT_EQ(goal->state, Goal::Complete) << goal->id.CStr();
                if (g.PlayedFrames() % 20 == 0)
                    g.PressKey(VK_RETURN);
                if (g.gameEndRunning)
                    step = 2;
            } else if (step == 2 && g.gameEndRunning && g.currentLevel) {
                EXPECT_EQ(g.currentProfile->numCareerLevelsCompleted, 3);
                EXPECT_EQ(g.currentProfile->currentCareerLevel, 2) << "the last level stays current";
                LevelResult result;
                EXPECT_TRUE(g.currentProfile->GetCareerResult(2, result));
                step = 3;
            } else if (step == 3 && g.currentLevel && g.currentLevel->completionStarted) {
                // The closing level's caption, then the credits: Enter answers each.
                if (g.PlayedFrames() % 20 == 0)
                    g.PressKey(VK_RETURN);
            } else if (step == 3 && !g.currentLevel) {
                step = 4;
            } else if (step == 4 && !g.currentLevel && Attached(g.globalMapScreen) &&
                       g.globalMapScreen->state == 0) {
                EXPECT_FALSE(g.globalMapScreen->IsBusy());
                EXPECT_EQ(LevelPins(*g.globalMapScreen), 3) << "every level won";
                step = 5;
                g.Close();
            }
        }, ScriptedGame::StepOf(step));
        return game.Run();
    }();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(step, 5);
    EXPECT_EQ(Problems(folder), std::vector<std::string>());
}

TEST_F(LevelFlowRunTest, ARefusedLevelNameLeavesThePlayerOnTheMenu)
{
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "LevelFlowRefused", Cheats());
    Arguments({"-level", "../test3"});
    bool menu = false;
    const int code = [&] {
        ScriptedGame game(1500, [&](ScriptedGame& g) {
            if (Attached(g.mainMenuScreen) && !menu) {
                menu = true;
                EXPECT_TRUE(g.menuLevelRunning) << "the menu over its village";
                g.Close();
            }
        });
        return game.Run();
    }();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(menu);
    const std::vector<std::string> problems = Problems(folder);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("error: -level '../test3' refused", 0), 0u) << problems[0];
}

TEST_F(LevelFlowRunTest, ANewPlayersFirstLevelEndsOnTheMapWhoseNextPinStartsTheSecond)
{
    for (const bool memoryEfficient : {false, true}) {
        SCOPED_TRACE(memoryEfficient ? "memory-efficient" : "normal");
        GameFolder folder(fs::path(ZV_TEST_SCRATCH) / (memoryEfficient ? "LevelFlowPlayLean" : "LevelFlowPlay"),
                          [memoryEfficient](std::string xml) {
                              return SetVersionAttribute(xml, "product", "memoryEfficientLoading",
                                                         memoryEfficient ? "true" : "false");
                          });
        Arguments({});
        int step = 0;
        bool typed = false;
        const int code = [&] {
            ScriptedGame game(25000, [&](ScriptedGame& g) {
                MainMenuScreen* menu = g.mainMenuScreen;
                if (step == 0) {
                    if (!Attached(menu))
                        return;
                    TextInputDialog* name = menu->GetNameDialog();
                    if (!typed && Attached(name) && name->GetPhase() >= 1.2f) {
                        g.Type("Tester");
                        typed = true;
                    } else if (typed && Attached(name) && name->GetText() == WString(u"Tester")) {
                        g.PressKey(VK_RETURN);
                    } else if (typed && !Attached(name) && g.currentProfile && !menu->GetFade()->GetParent()) {
                        g.Click(816 + 90, 498 + 60);  // Play
                        step = 1;
                    }
                } else if (step == 1 && g.currentLevel && !g.menuLevelRunning) {
                    EXPECT_EQ(RunningLevel(g), "test1");
                    EXPECT_FALSE(Attached(menu));
                    // Every goal holds from the start: the level is won once it has faded in.
                    EXPECT_FALSE(g.currentLevel->levelComplete);
                    step = 2;
                } else if (step == 2 && Attached(g.globalMapScreen)) {
                    // Up as the level fades out; in memory-efficient mode once it has closed.
                    step = 3;
                } else if (step == 2 && g.currentLevel && g.currentLevel->completionStarted) {
                    for (Goal* goal : g.currentLevel->goals)
                        EXPECT_EQ(goal->state, Goal::Complete) << goal->id.CStr();
                    if (g.PlayedFrames() % 20 == 0)
                        g.PressKey(VK_RETURN);  // Next, once the score has counted up
                } else if (step == 3 && !g.currentLevel && Attached(g.globalMapScreen) &&
                           g.globalMapScreen->state == 0) {
                    GlobalMapScreen& map = *g.globalMapScreen;
                    EXPECT_EQ(g.currentProfile->numCareerLevelsCompleted, 1);
                    ASSERT_EQ(LevelPins(map), 2);
                    EXPECT_EQ(map.pins[1].kind, PinCurrent);
                    const IntPoint pin = CareerLevels[1].mapPos;
                    g.Click(pin.x - static_cast<int>(map.scrollX), pin.y - 30);
                    step = 4;
                } else if (step == 4 && g.currentLevel && RunningLevel(g) == "test2") {
                    EXPECT_FALSE(Attached(g.globalMapScreen));
                    EXPECT_EQ(g.currentProfile->currentCareerLevel, 1);
                    if (!g.currentLevel->IsFadeShown() && g.currentLevel->levelClock > 1.1f) {
                        g.PressKey(VK_ESCAPE);  // the pause menu
                        step = 5;
                    }
                } else if (step == 5 && g.currentLevel->gameMenu->IsShown() &&
                           g.currentLevel->gameMenu->GetPhase() >= 1.0f) {
                    // Back to map, answered Yes: the map comes up under the unfinished level's
                    // fade, or once the level has closed in memory-efficient mode.
                    g.currentLevel->gameMenu->OnClick(GameMenu::BackToMapConfirmedId);
                    EXPECT_EQ(Attached(g.globalMapScreen), !memoryEfficient);
                    step = 6;
                } else if (step == 6 && !g.currentLevel && Attached(g.globalMapScreen) &&
                           g.globalMapScreen->state == 0) {
                    EXPECT_EQ(g.currentProfile->numCareerLevelsCompleted, 1) << "nothing won";
                    EXPECT_EQ(g.globalMapScreen->chosenLevel, 1);
                    step = 7;
                    g.Close();
                }
            }, ScriptedGame::StepOf(step));
            return game.Run();
        }();
        EXPECT_EQ(code, 0);
        EXPECT_EQ(step, 7);
        EXPECT_EQ(Problems(folder), std::vector<std::string>());
    }
}

} // namespace
} // namespace gamerun
