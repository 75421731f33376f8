// The pause menu in the real game on the headless window backend, every choice clicked as the
// player clicks it: a new player's first level is won by its own goals, the map's next pin starts
// the second, whose pause menu continues, restarts, goes back to the map (after a No, then a Yes)
// and exits to the main menu (the same way), whose Exit ends the game. Also a cut copy of the
// first level's map, which leaves the player on the map with nothing recorded.

#include "tests/integration/GameRun.h"

#include "tools/LevelMaps.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/buildings/Building.h"
#include "Game/effects/ScreenFade.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/GameMenu.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Platform/system/WinProcess.h"
#include "Platform/window/VirtualKeys.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace gamerun {
namespace {

// A widget counts as on screen here when it has a parent in the widget tree. Null gives false, so
// callers can pass screens that do not exist yet.
bool Attached(const Widget* widget)
{
    return widget && widget->GetParent();
}

// The level's description is asked for only while a level exists; without one the name is empty
// and compares unequal to a real level's name.
std::string RunningLevel(ScriptedGame& game)
{
    return game.currentLevel ? game.GetCurrentLevelDescription().name.CStr() : "";
}

// The result refers into the list that LevelMaps gives, without copying the text.
const std::string& MapText(const std::string& name)
{
    for (const LevelMapFile& map : LevelMaps())
        if (map.name == name)
            return map.text;
    // An unknown name fails the test but does not stop it, so a static empty string gives the
    // caller something valid to refer to. Its element counts then all come out as 0.
    ADD_FAILURE() << "no map " << name;
    static const std::string none;
    return none;
}

// How often an element opens in a map's text.
int Elements(const std::string& map, const std::string& element)
{
    int count = 0;
    // The space after the name keeps longer names apart: "<CollectableResources " does not match
    // "<CollectableResourcesEmitter ". An element written without attributes, such as "<Npc/>", is
    // not counted.
    for (size_t at = map.find("<" + element + " "); at != std::string::npos;
         at = map.find("<" + element + " ", at + 1))
        ++count;
    return count;
}

// Counts the self-closing tags between the Goals tags, then takes off those marked dontAutoStart.
// Three goals of which one carries the mark give 2.
int GoalsKept(const std::string& map)
{
    const size_t from = map.find("<Goals>");
    const size_t to = map.find("</Goals>");
    // A map without a complete Goals section keeps no goals. Returning here also keeps npos out of
    // the substr below.
    if (from == std::string::npos || to == std::string::npos)
        return 0;
    const std::string goals = map.substr(from, to - from);
    int count = 0;
    for (size_t at = goals.find("/>"); at != std::string::npos; at = goals.find("/>", at + 1))
        ++count;
    // A goal that waits for a character's word and that no character names goes at the start.
    int dropped = 0;
    for (size_t at = goals.find("dontAutoStart=\"true\""); at != std::string::npos;
         at = goals.find("dontAutoStart=\"true\"", at + 1))
        ++dropped;
    return count - dropped;
}

// The running level's objects by kind, as its map lists them.
void ExpectCountsOfMap(const LevelScreen& level, const std::string& name)
{
    // Adds the level's name to any failure reported below, since the same checks run for test1 and
    // test2.
    SCOPED_TRACE("level " + name);
    const std::string& map = MapText(name);
    EXPECT_EQ(level.buildingArray.GetCount(), Elements(map, "Building"));
    // The map's humans are the main building's first residents; every dwelling fills up.
    size_t housed = 0;
    for (const Building* building : level.buildingArray)
        housed += building->tenants.size();
    EXPECT_EQ(static_cast<size_t>(level.humans.GetCount()), housed);
    // Only a lower bound, because the dwellings bring in residents beyond those the map lists.
    EXPECT_GE(level.humans.GetCount(), Elements(map, "Human"));
    EXPECT_EQ(level.waves.GetCount(), Elements(map, "SeaWave") + Elements(map, "CoastWave"));
    // Beside the map's piles, those the producers dropped since the start.
    int dropped = 0;
    // An owner marks a pile that a producer dropped. The cast is unchecked, so it relies on this
    // list holding only CollectableResources objects, the chests included.
    for (const LevelEntity* entity : level.collectables)
        dropped += static_cast<const CollectableResources*>(entity)->owner ? 1 : 0;
    EXPECT_EQ(static_cast<int>(level.collectables.size()),
              Elements(map, "CollectableResources") + Elements(map, "ItemsChest") + dropped);
    EXPECT_EQ(static_cast<int>(level.collectableEmitters.size()), Elements(map, "CollectableResourcesEmitter"));
    EXPECT_EQ(level.npcs.GetCount(), Elements(map, "Npc"));
    EXPECT_EQ(level.enemyEmitters.GetCount(), Elements(map, "EnemyEmitter"));
    EXPECT_EQ(level.wayPoints.GetCount(), Elements(map, "WayPoint"));
    EXPECT_EQ(level.peopleSpawnPoints.GetCount(), Elements(map, "TovansEmitter"));
    EXPECT_EQ(level.goals.GetCount(), GoalsKept(map));
}

// A left click at the middle of a widget, wherever it sits on the screen.
void ClickOn(ScriptedGame& game, const Widget* widget)
{
    // A failed ASSERT leaves only this helper: the calling step carries on and no click is sent.
    ASSERT_NE(widget, nullptr);
    // The screen's corner in the widget's own coordinates is the widget's position negated. A
    // widget at (300, 200) sized 100 by 40 gives (-300, -200), and the click lands at (350, 220).
    const Vector2 origin = widget->ScreenToLocal(0, 0);
    game.Click(static_cast<int>(-origin.x + widget->GetWidth() / 2), static_cast<int>(-origin.y + widget->GetHeight() / 2));
}

// Each test starts with an empty level list and no process arguments, because these are globals
// that outlive a single game.
class LevelPauseRunTest : public HeadlessGameTest {
protected:
    void SetUp() override
    {
        HeadlessGameTest::SetUp();
        CareerLevels.Clear();
        // Cleared together with the list, so that an emptied list is not taken for a loaded one.
        LevelsLoaded = false;
        plat::SetProcessArguments(0, nullptr);
    }
    static GameFolder::Edit Lean(bool memoryEfficient)
    {
        // The flag is captured by value because the edit runs after this function has returned. It
        // rewrites one attribute of the version XML and hands back the changed text.
        return [memoryEfficient](std::string xml) {
            return SetVersionAttribute(xml, "product", "memoryEfficientLoading", memoryEfficient ? "true" : "false");
        };
    }
};

// The first start's name, then Play: true once Play was clicked.
bool EnterNameAndPlay(ScriptedGame& g, bool& typed)
{
    // Called once per scripted frame and does at most one thing per call. What was already done is
    // kept in the caller's typed flag, so the name is entered only once.
    MainMenuScreen* menu = g.mainMenuScreen;
    if (!Attached(menu))
        return false;
    TextInputDialog* name = menu->GetNameDialog();
    // The dialog must be well into its opening before the keys are sent.
    if (!typed && Attached(name) && name->GetPhase() >= 1.2f) {
        g.Type("Tester");
        typed = true;
    } else if (typed && Attached(name) && name->GetText() == WString(u"Tester")) {
        // Enter waits until the whole name shows in the field, so a half-typed name is not
        // accepted.
        g.PressKey(VK_RETURN);
    } else if (typed && !Attached(name) && g.currentProfile && !menu->GetFade()->GetParent()) {
        // Play is clicked only after the dialog is gone, the profile exists and the menu's fade
        // has left the tree.
        ClickOn(g, menu->GetButton(MainMenuScreen::PlayId));
        return true;
    }
    return false;
}

// The map counts as ready only with no level running, the screen in the widget tree and its state
// at 0. Clicks on pins wait for this.
bool MapAtRest(ScriptedGame& g)
{
    return !g.currentLevel && Attached(g.globalMapScreen) && g.globalMapScreen->state == 0;
}

void ClickPin(ScriptedGame& g, int level)
{
    // Pin positions belong to the map, not the screen, so the horizontal scroll is taken off. A
    // pin at (700, 400) with the map scrolled by 200 is clicked at (500, 370), 30 pixels above its
    // point.
    const IntPoint pin = CareerLevels[level].mapPos;
    g.Click(pin.x - static_cast<int>(g.globalMapScreen->scrollX), pin.y - 30);
}

// A level that has faded in and left its first second: the menu takes Escape.
bool Settled(ScriptedGame& g)
{
    // The main menu can run a level of its own, which menuLevelRunning rules out.
    return g.currentLevel && !g.menuLevelRunning && !g.currentLevel->IsFadeShown() &&
           g.currentLevel->levelClock > 1.1f;
}

// Being shown is not enough: the opening phase must reach 1 before the buttons are clicked.
// Without a level or a menu the answer is false.
bool MenuOpen(ScriptedGame& g)
{
    GameMenu* menu = g.currentLevel ? g.currentLevel->gameMenu : nullptr;
    return menu && menu->IsShown() && menu->GetPhase() >= 1.0f;
}

// Back to map and exit both ask through this one dialog of the pause menu, so a second question
// must wait until the first has closed. Null when no level runs.
MessageDialog* Question(ScriptedGame& g)
{
    return g.currentLevel ? g.currentLevel->gameMenu->GetConfirmDialog() : nullptr;
}

// True once the question has fully opened and its buttons can be clicked.
bool Asked(ScriptedGame& g)
{
    MessageDialog* dialog = Question(g);
    return dialog && dialog->IsShown() && dialog->GetPhase() >= 1.0f;
}

// The whole walk runs twice, with memory-efficient loading off and on. Each frame the script looks
// at the current step, and moves on only when the game has reached the state that step waits for.
TEST_F(LevelPauseRunTest, EveryPauseMenuChoiceThenTheMainMenusExit)
{
    for (const bool memoryEfficient : {false, true}) {
        SCOPED_TRACE(memoryEfficient ? "memory-efficient" : "normal");
        // SetUp runs once per test, not once per pass, so the second pass must clear what the
        // first game loaded.
        CareerLevels.Clear();
        LevelsLoaded = false;
        GameFolder folder(fs::path(ZV_TEST_SCRATCH) / (memoryEfficient ? "PauseRunLean" : "PauseRun"),
                          Lean(memoryEfficient));
        enum Step {
            Naming, FirstLevel, FirstLevelWon, MapAfterWin, SecondLevel, Continue, Continued, Restart, Restarted,
            BackToMapNo, BackToMapAsked, BackToMapYes, MapAfterLeaving, SecondAgain, ExitNo, ExitAsked, ExitYes,
            MainMenu, QuitAsked, Done
        };
        // An int rather than a Step, because two steps have a second half stored as the negated
        // value: -BackToMapYes is -11 and -ExitYes is -16.
        int step = Naming;
        bool typed = false;
        float clockBeforeRestart = 0;
        int frameOfStep = 0;
        // Also notes the frame of the change, from which the pause at the top of the script is
        // counted. A step begun at frame 100 is first looked at in frame 104.
        auto next = [&](ScriptedGame& g, int to) {
            step = to;
            frameOfStep = g.frame;
        };
        // The game lives inside this lambda, so it is destroyed before the log is read below.
        const int code = [&] {
            ScriptedGame game(26000, [&](ScriptedGame& g) {
                // Read afresh each frame, since restarting or leaving replaces the level and a
                // kept pointer would go stale.
                LevelScreen* level = g.currentLevel;
                // Clicks take two frames to land: each step waits a few before it looks again.
                if (g.frame < frameOfStep + 4)
                    return;
                switch (step) {
                case Naming:
                    if (EnterNameAndPlay(g, typed))
                        next(g, FirstLevel);
                    break;
                case FirstLevel:
                    // Play has taken effect once a level runs that is not the menu's own.
                    if (level && !g.menuLevelRunning) {
                        EXPECT_EQ(RunningLevel(g), "test1");
                        EXPECT_FALSE(Attached(g.mainMenuScreen));
                        EXPECT_TRUE(Attached(level));
                        ExpectCountsOfMap(*level, "test1");
                        next(g, FirstLevelWon);
                    }
                    break;
                case FirstLevelWon:
                    // Won by its own goals once the fade-in is over; Enter is Next on the score.
                    if (level && level->completionStarted) {
                        for (Goal* goal : level->goals)
                            EXPECT_EQ(goal->state, Goal::Complete) << goal->id.CStr();
                        // Enter is repeated every 20 played frames, since the score may not be
                        // ready for it when completion starts.
                        if (g.PlayedFrames() % 20 == 0)
                            g.PressKey(VK_RETURN);
                    } else if (MapAtRest(g)) {
                        next(g, MapAfterWin);
                    }
                    break;
                case MapAfterWin: {
                    PlayerProfile& profile = *g.currentProfile;
                    // Levels count from 0: one win makes index 1 the current level, with a result
                    // at index 0 and none at index 1.
                    EXPECT_EQ(profile.numCareerLevelsCompleted, 1);
                    EXPECT_EQ(profile.currentCareerLevel, 1);
                    LevelResult result;
                    EXPECT_TRUE(profile.GetCareerResult(0, result));
                    EXPECT_TRUE(result.isExpertResult);
                    EXPECT_FALSE(profile.GetCareerResult(1, result));
                    ClickPin(g, 1);
                    next(g, SecondLevel);
                    break;
                }
                case SecondLevel:
                    if (Settled(g)) {
                        EXPECT_EQ(RunningLevel(g), "test2");
                        EXPECT_FALSE(Attached(g.globalMapScreen));
                        ExpectCountsOfMap(*level, "test2");
                        EXPECT_EQ(level->pauseCounter, 0);
                        g.PressKey(VK_ESCAPE);
                        next(g, Continue);
                    }
                    break;
                case Continue:
                    if (MenuOpen(g)) {
                        // The open menu holds exactly one pause. The count was 0 before Escape and
                        // must be 0 again after Continue.
                        EXPECT_EQ(level->pauseCounter, 1);
                        ClickOn(g, level->gameMenu->continueButton);
                        next(g, Continued);
                    }
                    break;
                case Continued:
                    // The level runs again at once; Escape opens the menu once it has closed.
                    EXPECT_FALSE(level->gameMenu->IsShown());
                    EXPECT_EQ(level->pauseCounter, 0);
                    EXPECT_FALSE(level->IsPaused());
                    if (level->gameMenu->GetPhase() <= 0) {
                        // Kept to tell the restarted level from the old one. It is above 1.1, as
                        // the level had settled before, which leaves room for the new clock to
                        // pass Settled while still below it.
                        clockBeforeRestart = level->levelClock;
                        g.PressKey(VK_ESCAPE);
                        next(g, Restart);
                    }
                    break;
                case Restart:
                    if (MenuOpen(g)) {
                        ClickOn(g, level->gameMenu->restartButton);
                        next(g, Restarted);
                    }
                    break;
                case Restarted:
                    // The level anew: its clock starts again, nothing paused, nothing won.
                    if (level && level->levelClock < clockBeforeRestart && Settled(g)) {
                        EXPECT_EQ(RunningLevel(g), "test2");
                        ExpectCountsOfMap(*level, "test2");
                        EXPECT_EQ(level->pauseCounter, 0);
                        EXPECT_FALSE(level->gameMenu->IsShown());
                        EXPECT_EQ(g.currentProfile->numCareerLevelsCompleted, 1);
                        g.PressKey(VK_ESCAPE);
                        next(g, BackToMapNo);
                    }
                    break;
                case BackToMapNo:
                    if (MenuOpen(g)) {
                        ClickOn(g, level->gameMenu->backToMapButton);
                        next(g, BackToMapAsked);
                    }
                    break;
                case BackToMapAsked:
                    if (Asked(g)) {
                        ClickOn(g, Question(g)->GetSecondButton());  // No
                        next(g, BackToMapYes);
                    }
                    break;
                case BackToMapYes:
                    // No keeps the menu and the pause; the same question then takes Yes.
                    if (!Question(g)->IsShown() && MenuOpen(g)) {
                        // Still 1: answering No neither releases the pause nor adds another.
                        EXPECT_EQ(level->pauseCounter, 1);
                        ClickOn(g, level->gameMenu->backToMapButton);
                        // Set directly rather than through next, so the frame wait is not renewed;
                        // Asked does the waiting until the dialog has opened again.
                        step = -BackToMapYes;
                    }
                    break;
                case -BackToMapYes:
                    if (Asked(g)) {
                        ClickOn(g, Question(g)->GetFirstButton());  // Yes
                        next(g, MapAfterLeaving);
                    }
                    break;
                case MapAfterLeaving:
                    if (MapAtRest(g)) {
                        EXPECT_EQ(g.currentProfile->numCareerLevelsCompleted, 1) << "nothing won";
                        EXPECT_EQ(g.currentProfile->currentCareerLevel, 1);
                        LevelResult result;
                        EXPECT_FALSE(g.currentProfile->GetCareerResult(1, result));
                        // Leaving keeps the second level chosen on the map, so the same pin starts
                        // it again.
                        EXPECT_EQ(g.globalMapScreen->chosenLevel, 1);
                        ClickPin(g, 1);
                        next(g, SecondAgain);
                    }
                    break;
                case SecondAgain:
                    if (Settled(g)) {
                        EXPECT_EQ(RunningLevel(g), "test2");
                        g.PressKey(VK_ESCAPE);
                        next(g, ExitNo);
                    }
                    break;
                case ExitNo:
                    if (MenuOpen(g)) {
                        ClickOn(g, level->gameMenu->exitButton);
                        next(g, ExitAsked);
                    }
                    break;
                case ExitAsked:
                    if (Asked(g)) {
                        ClickOn(g, Question(g)->GetSecondButton());  // No
                        next(g, ExitYes);
                    }
                    break;
                case ExitYes:
                    // The No must have closed the question first, or the Yes below could land on
                    // the old dialog.
                    if (!Question(g)->IsShown() && MenuOpen(g)) {
                        ClickOn(g, level->gameMenu->exitButton);
                        step = -ExitYes;
                    }
                    break;
                case -ExitYes:
                    if (Asked(g)) {
                        ClickOn(g, Question(g)->GetFirstButton());  // Yes
                        next(g, MainMenu);
                    }
                    break;
                case MainMenu: {
                    MainMenuScreen* menu = g.mainMenuScreen;
                    // A level may run behind the main menu, but only the menu's own. The fade must
                    // be gone before Exit is clicked.
                    if (Attached(menu) && !menu->GetFade()->GetParent() && (!level || g.menuLevelRunning)) {
                        EXPECT_FALSE(Attached(g.globalMapScreen));
                        EXPECT_EQ(g.currentProfile->numCareerLevelsCompleted, 1);
                        EXPECT_EQ(g.currentProfile->currentCareerLevel, 1);
                        ClickOn(g, menu->GetButton(MainMenuScreen::ExitId));
                        next(g, QuitAsked);
                    }
                    break;
                }
                case QuitAsked: {
                    // This question belongs to the main menu, not to the pause menu's confirm
                    // dialog.
                    MessageDialog* quit = g.mainMenuScreen->GetQuitDialog();
                    if (quit && quit->IsShown() && quit->GetPhase() >= 1.0f) {
                        ClickOn(g, quit->GetFirstButton());  // Yes: the game ends
                        next(g, Done);
                    }
                    break;
                }
                default:
                    break;
                }
            }, ScriptedGame::StepOf(step));
            return game.Run();
        }();
        EXPECT_EQ(code, 0);
        // An exit code of 0 alone would not show that the script got through all its steps.
        EXPECT_EQ(step, Done);
        EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    }
}

// The game folder's levels, each linked, but the first level's map cut before its goals.
void CutFirstMap(const GameFolder& folder)
{
    const fs::path levels = folder.Root() / "Data" / "Levels";
    // The folder's Levels entry is a symbolic link. Its target is read first, because the next
    // line removes the link; the target itself stays untouched.
    const fs::path source = fs::read_symlink(levels);
    fs::remove(levels);
    fs::create_directories(levels);
    for (const fs::directory_entry& entry : fs::directory_iterator(source))
        fs::create_symlink(entry.path(), levels / entry.path().filename());
    std::string cut;
    for (const LevelMapFixture& fixture : LevelMapFixtures())
        if (fixture.name == "cut")
            cut = fixture.text;
    // Stops before test1.xml is replaced if no fixture is named "cut" or its text is empty.
    ASSERT_FALSE(cut.empty());
    // The link has to go before the write: opening it for output would follow it and overwrite the
    // source map.
    fs::remove(levels / "test1.xml");
    std::ofstream(levels / "test1.xml", std::ios::binary) << cut;
}

TEST_F(LevelPauseRunTest, ACutFirstMapLeavesTheNewPlayerOnTheMapWithNothingRecorded)
{
    // The map is cut after the folder is set up and before the game starts, so the game finds only
    // the damaged copy.
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "PauseRunCut", Lean(false));
    CutFirstMap(folder);
    bool typed = false;
    int step = 0;
    const int code = [&] {
        ScriptedGame game(22000, [&](ScriptedGame& g) {
            if (step == 0 && EnterNameAndPlay(g, typed)) {
                step = 1;
            } else if (step == 1 && g.PlayedFrames() % 10 == 0 && MapAtRest(g) && !g.mainMenuScreen->GetParent()) {
                EXPECT_FALSE(g.currentLevel);
                PlayerProfile& profile = *g.currentProfile;
                EXPECT_EQ(profile.numCareerLevelsCompleted, 0);
                EXPECT_EQ(profile.currentCareerLevel, 0);
                LevelResult result;
                EXPECT_FALSE(profile.GetCareerResult(0, result));
                // Guards the pins[0] read below; on failure the script returns for that frame.
                ASSERT_GE(g.globalMapScreen->pins.GetCount(), 1);
                EXPECT_EQ(g.globalMapScreen->pins[0].kind, PinCurrent);
                step = 2;
                // Nothing in this walk ends the game by itself, so the script closes it once the
                // checks are done.
                g.Close();
            }
        }, ScriptedGame::StepOf(step));
        return game.Run();
    }();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(step, 2);
    // The log must hold this one problem line and no other, so a second error or a repeat of this
    // one also fails.
    EXPECT_EQ(ProblemLines(folder.ReadLog()),
              std::vector<std::string>{"error: 'Data/Levels/test1.xml': damaged level map; the level is not started."});
}

} // namespace
} // namespace gamerun
