// A level left mid-play comes back as it was, through the real game over one user folder across
// runs. Run 1, with the developer keys and "-level test1": a road laid, a construction started,
// F5, more play, the window closed. Run 2: Play resumes test1 as it was at the close, F8 as it
// was at F5, and so do the pause menu's quit and its back to the map; it ends on the main menu.
// Run 3: the menu's village comes back as it was at that exit, and the level's save, cut in half,
// is set aside while the level starts from its map. Run 4: Play while the loader still holds the
// in-game pictures resumes the save, which stays as it is until the level is saved again.
// Another test draws the level at the close and after its resume on OpenGL (SDL's offscreen
// driver) for a person to look at.
//
// A level's state is taken while the level is held still (its game speed 0, so its updates take
// no time): at a close the state taken before the request is the state saved, and a resumed
// level is held until the test has taken its state.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/integration/GameRun.h"

#include "Engine/runtime/app/DeviceFactory.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/effects/ScreenFade.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/GameMenu.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/VirtualKeys.h"
#include "Platform/window/WindowConfig.h"
#include "tests/Game/support/LevelStateText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace gamerun {
namespace {

constexpr int HutType = 1;

bool Attached(const Widget* widget)
{
    return widget && widget->GetParent();
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One run of the game: its actions in turn, each before a frame until it answers true, after the
// input it queued has been given one event a frame.
class SaveRunGame : public ScriptedGame {
public:
    using Action = std::function<bool(SaveRunGame& game)>;
    SaveRunGame(int frameLimit, std::vector<Action> list, bool holdLoader = false)
        : ScriptedGame(
              frameLimit, [this](ScriptedGame&) { Next(); },
              [this] { return "action " + std::to_string(reached) + " of " + std::to_string(actions.size()); }),
          loaderHeld(holdLoader), actions(std::move(list))
    {
    }

    bool Finished() const { return reached == actions.size(); }
    size_t Reached() const { return reached; }
    void ReleaseLoader() { loaderHeld.store(false, std::memory_order_release); }

    // Input through the shell's dispatch, one event a frame: the widgets see a move at their next
    // update, so a press waits a frame behind its move.
    void Later(std::function<void()> event) { queue.push_back(std::move(event)); }
    void ClickAt(int x, int y)
    {
        Later([this, x, y] { DispatchMouseMove(x, y); });
        Later([this, x, y] { DispatchMouseMove(x + 1, y); });
        Later([this, x, y] { DispatchMouseDown(x + 1, y, 1); });
        Later([this, x, y] { DispatchMouseUp(x + 1, y, 1); });
    }
    void ClickOn(const Widget* widget)
    {
        const Vector2 origin = widget->ScreenToLocal(0, 0);
        ClickAt(static_cast<int>(-origin.x + widget->GetWidth() / 2), static_cast<int>(-origin.y + widget->GetHeight() / 2));
    }

protected:
    void BeforeInGameLoading() override
    {
        while (loaderHeld.load(std::memory_order_acquire) && !IsQuitRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

private:
    void Next()
    {
        // While the loader runs, the shell gives it twice each frame's working time instead of
        // holding the frame rate: on the fake clock a frame takes no time unless it is given some.
        if (!IsLoadingDone())
            plat::AdvanceFakeClock(10);
        if (!queue.empty()) {
            queue.front()();
            queue.pop_front();
        } else if (reached < actions.size() && actions[reached](*this)) {
            ++reached;
        }
    }

    std::atomic<bool> loaderHeld;
    std::vector<Action> actions;
    size_t reached = 0;
    std::deque<std::function<void()>> queue;
};

using Action = SaveRunGame::Action;

std::string RunningLevel(const SaveRunGame& game)
{
    return game.currentLevel ? game.GetCurrentLevelDescription().name.CStr() : "";
}

// The canonical state of a level, taken while it is held still.
std::string StateOf(LevelScreen& level)
{
    return gametest::LevelStateText(level);
}

// A level's updates take no time while it is held; a level started while the next one is held
// starts held (it takes the normal speed from the balance values when it is attached).
float normalSpeedKept = -1;
void Hold(LevelScreen& level)
{
    level.gameSpeed = 0;
}
void HoldNextLevel()
{
    if (Balance::GameSpeedMultiplierNormal != 0)
        normalSpeedKept = Balance::GameSpeedMultiplierNormal;
    Balance::GameSpeedMultiplierNormal = 0;
}
void Release(SaveRunGame& game, LevelScreen& level)
{
    if (normalSpeedKept >= 0)
        Balance::GameSpeedMultiplierNormal = normalSpeedKept;
    normalSpeedKept = -1;
    LevelScreen::SpeedOfSetting(game.gameSpeedIndex, level.gameSpeed);
}

// The level running as `name`, past its fade-in and the first second that swallows clicks; it is
// kept from winning by goals that hold from the start.
Action Ready(const std::string& name)
{
    return [name](SaveRunGame& g) {
        LevelScreen* level = g.currentLevel;
        if (!level || g.menuLevelRunning || RunningLevel(g) != name)
            return false;
        level->doNotComplete = true;
        return !level->IsFadeShown() && level->levelClock > 1.1f;
    };
}

Action PlayFor(float seconds)
{
    auto until = std::make_shared<float>(-1.0f);
    return [=](SaveRunGame& g) {
        if (*until < 0)
            *until = g.currentLevel->levelClock + seconds;
        return g.currentLevel->levelClock >= *until;
    };
}

// Three cells of road dragged with the road tool over free land of the village.
Action LayRoad()
{
    auto phase = std::make_shared<int>(0);
    auto start = std::make_shared<IntPoint>(-1, -1);
    return [=](SaveRunGame& g) {
        LevelScreen& level = *g.currentLevel;
        if (*phase == 0) {
            for (int y = 0; y < level.GetGridHeight() && start->x < 0; ++y)
                for (int x = 0; x + 2 < level.GetGridWidth() && start->x < 0; ++x)
                    if (FreeLand(level, x, y) && FreeLand(level, x + 1, y) && FreeLand(level, x + 2, y))
                        *start = IntPoint(x, y);
            if (start->x < 0) {
                ADD_FAILURE() << "no free land for a road";
                return true;
            }
            level.SetTool(LevelScreen::ToolRoads);
            const IntPoint from = CellPoint(level, start->x, start->y);
            const IntPoint to = CellPoint(level, start->x + 2, start->y);
            g.Later([&g, from] { g.DispatchMouseMove(from.x, from.y); });
            g.Later([&g, from] { g.DispatchMouseDown(from.x, from.y, 1); });
            g.Later([&g, to] { g.DispatchMouseMove(to.x, to.y); });
            g.Later([&g, to] { g.DispatchMouseMove(to.x + 1, to.y); });
            g.Later([&g, to] { g.DispatchMouseUp(to.x + 1, to.y, 1); });
            *phase = 1;
            return false;
        }
        if (++*phase < 4)
            return false;
        for (int x = start->x; x <= start->x + 2; ++x)
            EXPECT_TRUE(level.GetCell(x, start->y)->IsRoad()) << x << ", " << start->y;
        level.SetTool(LevelScreen::ToolNone);
        return true;
    };
}

// A hut bought on the first free spot the placement ghost accepts: a site under construction.
Action StartConstruction()
{
    struct Progress {
        Building* hut = nullptr;
        std::vector<IntPoint> spots;
        size_t spot = 0;
        int wait = 0;
        bool bought = false;
    };
    auto p = std::make_shared<Progress>();
    return [=](SaveRunGame& g) {
        LevelScreen& level = *g.currentLevel;
        if (!p->hut) {
            for (int y = 0; y < level.GetGridHeight(); ++y)
                for (int x = 0; x < level.GetGridWidth(); ++x)
                    if (FreeLand(level, x, y) && FreeLand(level, x + 1, y) && FreeLand(level, x, y + 1))
                        p->spots.push_back(IntPoint(x, y));
            p->hut = CreateBuilding(HutType);
            level.BeginPlacingBuilding(p->hut, -1);
            p->wait = 0;
        } else if (p->bought) {
            if (p->hut->state == StateConstructing || ++p->wait > 60) {
                EXPECT_EQ(p->hut->state, StateConstructing) << "a site waiting for its builders";
                EXPECT_FALSE(p->hut->isUnplaced);
                level.SetTool(LevelScreen::ToolNone);
                return true;
            }
            return false;
        } else if (++p->wait < 3) {
            return false;
        } else if (level.placementGhost == p->hut && !p->hut->isPlacementBlocked) {
            const IntPoint at = CellPoint(level, p->spots[p->spot - 1].x, p->spots[p->spot - 1].y);
            g.ClickAt(at.x - 1, at.y);
            p->bought = true;
            p->wait = 0;
            return false;
        }
        if (p->spot >= p->spots.size()) {
            ADD_FAILURE() << "no spot for a hut among " << p->spots.size();
            return true;
        }
        const IntPoint at = CellPoint(level, p->spots[p->spot].x, p->spots[p->spot].y);
        ++p->spot;
        g.DispatchMouseMove(at.x, at.y);
        p->wait = 0;
        return false;
    };
}

// A click on the map's chest of a single item: it opens, hands the item over through the new-item
// pop-up, which holds the level until it closes by itself.
Action OpenItemChest()
{
    struct Progress {
        CollectableResources* chest = nullptr;
        int chestId = -1;
        int item = 0;
        bool shown = false;
        int frames = 0;
    };
    auto p = std::make_shared<Progress>();
    return [=](SaveRunGame& g) {
        LevelScreen& level = *g.currentLevel;
        if (!p->chest) {
            for (LevelEntity* entity : level.collectables) {
                auto* pile = static_cast<CollectableResources*>(entity);
                if (pile->isChest && pile->HoldsSingleItem() && pile->visible && !pile->IsCollected())
                    p->chest = pile;
            }
            if (!p->chest) {
                ADD_FAILURE() << "no chest of a single item on the map";
                return true;
            }
            p->item = p->chest->resources[0].type;
            p->chestId = p->chest->id;
            EXPECT_FALSE(g.currentProfile->HasItem(p->item));
            const Vector2 at = p->chest->mapPosition;
            g.ClickAt(static_cast<int>(at.x), static_cast<int>(at.y) - 10);
            return false;
        }
        AwardPopup* popup = level.awardPopup;
        if (++p->frames > 2000) {
            ADD_FAILURE() << "the chest's pop-up did not come and go";
            return true;
        }
        if (!p->shown) {
            p->shown = popup && popup->active && popup->GetParent();
            if (p->shown) {
                EXPECT_TRUE(g.currentProfile->HasItem(p->item)) << "the item is the player's";
                EXPECT_TRUE(level.IsPaused()) << "the pop-up holds the level";
            }
            return false;
        }
        if (popup->active)
            return false;
        // The emptied chest fades and leaves; a save holds no fading chest.
        return std::none_of(level.entities.begin(), level.entities.end(),
                            [&](const LevelEntity* entity) { return entity->id == p->chestId; });
    };
}

// The running level's state taken while it is held, then the key or request that saves it.
Action HoldAndTake(std::string& state, std::function<void(SaveRunGame&)> then)
{
    return [&state, then](SaveRunGame& g) {
        Hold(*g.currentLevel);
        state = StateOf(*g.currentLevel);
        then(g);
        return true;
    };
}

// A level resumed from its save, held since it started: its state is `expected`.
Action Resumed(const std::string& what, const std::string& expected, bool menu = false)
{
    return [=, &expected](SaveRunGame& g) {
        LevelScreen* level = g.currentLevel;
        if (!level || g.menuLevelRunning != menu || (!menu && RunningLevel(g) != "test1"))
            return false;
        EXPECT_TRUE(level->restoredFromSave) << what;
        const std::string state = StateOf(*level);
        EXPECT_TRUE(state == expected) << what << ": " << gametest::FirstDifference(expected, state);
        Release(g, *level);
        return true;
    };
}

// The pause menu opened with Escape, shown in full.
Action PauseMenu()
{
    auto pressed = std::make_shared<bool>(false);
    return [=](SaveRunGame& g) {
        LevelScreen& level = *g.currentLevel;
        if (!*pressed) {
            g.DispatchKeyDown(VK_ESCAPE);
            g.DispatchKeyUp(VK_ESCAPE);
            *pressed = true;
            return false;
        }
        return level.gameMenu->IsShown() && level.gameMenu->GetPhase() >= 1.0f;
    };
}

bool MenuReady(SaveRunGame& g)
{
    MainMenuScreen* menu = g.mainMenuScreen;
    return Attached(menu) && g.currentProfile && !menu->GetFade()->GetParent() && g.menuLevelRunning &&
           g.currentLevel && !Attached(menu->GetNameDialog());
}

// The main menu's Play, with the level it starts held.
Action Play()
{
    return [](SaveRunGame& g) {
        if (!MenuReady(g))
            return false;
        HoldNextLevel();
        g.ClickOn(g.mainMenuScreen->GetButton(MainMenuScreen::PlayId));
        return true;
    };
}

class SaveRunTest : public HeadlessGameTest {
protected:
    void TearDown() override
    {
        if (normalSpeedKept >= 0)
            Balance::GameSpeedMultiplierNormal = normalSpeedKept;
        normalSpeedKept = -1;
        plat::SetProcessArguments(0, nullptr);
        HeadlessGameTest::TearDown();
    }
    // Each run reads the level list as a new process would.
    static void Arguments(std::initializer_list<const char*> list)
    {
        CareerLevels.Clear();
        LevelsLoaded = false;
        static std::vector<const char*> argv;
        argv.assign({"StoneVillage"});
        argv.insert(argv.end(), list.begin(), list.end());
        plat::SetProcessArguments(static_cast<int>(argv.size()), argv.data());
    }
    static GameFolder::Edit Cheats()
    {
        return [](std::string xml) { return SetVersionAttribute(xml, "product", "cheatsEnabled", "true"); };
    }
    // Runs the game through the actions; true when it went through all of them and ended well.
    static bool Run(std::vector<Action> actions, bool holdLoader = false)
    {
        SaveRunGame game(3000, std::move(actions), holdLoader);
        const int code = game.Run();
        EXPECT_TRUE(game.Finished()) << "stopped before action " << game.Reached();
        return code == 0 && game.Finished();
    }
    // The save folder of the run's only player.
    static fs::path SaveFolder(const GameFolder& folder)
    {
        for (const auto& entry : fs::directory_iterator(folder.UserFolder()))
            if (entry.is_directory() && entry.path().filename().string().size() == 8)
                return entry.path();
        return folder.UserFolder() / "no-player";
    }
};

TEST_F(SaveRunTest, ALevelLeftMidPlayComesBackAsItWasAndADamagedSaveIsSetAside)
{
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "SaveRun", Cheats());
    std::string atF5, atClose, atPauseQuit, atBackToMap, atMenuExit, atLastClose;

    // Run 1: a developer's start of test1.
    Arguments({"-level", "test1"});
    ASSERT_TRUE(Run({
        Ready("test1"),
        LayRoad(),
        StartConstruction(),
        OpenItemChest(),
        [&](SaveRunGame& g) {
            g.DispatchKeyDown(VK_F5);
            EXPECT_TRUE(fs::exists(SaveFolder(folder) / "test1.sav")) << "F5 saved";
            g.DispatchKeyDown('2');  // food
            return true;
        },
        PlayFor(2.0f),
        HoldAndTake(atClose, [](SaveRunGame& g) { g.Close(); }),
    }));
    const fs::path saves = SaveFolder(folder);
    ASSERT_TRUE(fs::exists(saves / "test1.sav"));

    // Run 2: Play, F8, the pause menu's quit and its back to the map, each resumed.
    Arguments({});
    ASSERT_TRUE(Run({
        Play(),
        Resumed("after the window's close", atClose),
        Ready("test1"),
        HoldAndTake(atF5, [](SaveRunGame& g) { g.DispatchKeyDown(VK_F5); }),
        [&](SaveRunGame& g) {
            Release(g, *g.currentLevel);
            g.DispatchKeyDown('2');  // food, so that the level at F8 differs from F5
            return true;
        },
        PlayFor(1.0f),
        [&](SaveRunGame& g) {
            EXPECT_FALSE(StateOf(*g.currentLevel) == atF5);
            HoldNextLevel();
            g.DispatchKeyDown(VK_F8);
            return true;
        },
        Resumed("after F8", atF5),
        Ready("test1"),
        PlayFor(1.0f),
        // Taken before the pause menu opens: its pause is not the level's own and is not saved.
        HoldAndTake(atPauseQuit, [](SaveRunGame&) {}),
        PauseMenu(),
        [](SaveRunGame& g) {
            g.currentLevel->gameMenu->OnClick(GameMenu::ExitConfirmedId);
            return true;
        },
        Play(),
        Resumed("after the pause menu's quit", atPauseQuit),
        Ready("test1"),
        PlayFor(1.0f),
        HoldAndTake(atBackToMap, [](SaveRunGame&) {}),
        PauseMenu(),
        [](SaveRunGame& g) {
            g.currentLevel->gameMenu->OnClick(GameMenu::BackToMapConfirmedId);
            return true;
        },
        [](SaveRunGame& g) {
            GlobalMapScreen* map = g.globalMapScreen;
            if (g.currentLevel || !Attached(map) || map->state != 0)
                return false;
            HoldNextLevel();
            const IntPoint pin = CareerLevels[0].mapPos;
            g.ClickAt(pin.x - static_cast<int>(map->scrollX), pin.y - 30);
            return true;
        },
        Resumed("after the way back to the map", atBackToMap),
        Ready("test1"),
        PauseMenu(),
        [](SaveRunGame& g) {
            g.currentLevel->gameMenu->OnClick(GameMenu::ExitConfirmedId);
            return true;
        },
        [&](SaveRunGame& g) {
            if (!MenuReady(g) || g.currentLevel->levelClock < 2)
                return false;
            Hold(*g.currentLevel);
            atMenuExit = StateOf(*g.currentLevel);
            g.Close();
            return true;
        },
    }));
    ASSERT_TRUE(fs::exists(saves / "menu.sav")) << "the village saved at the exit";

    // Run 3: the village as it was; the level's save cut in half is set aside.
    const std::string whole = ReadBytes(saves / "test1.sav");
    const std::string half = whole.substr(0, whole.size() / 2);
    std::ofstream(saves / "test1.sav", std::ios::binary) << half;
    ASSERT_TRUE(Run({
        [](SaveRunGame& g) {
            // Held from its start: the balance values are in once the menu's groups are.
            if (!g.IsMainMenuLoaded())
                return false;
            HoldNextLevel();
            return true;
        },
        Resumed("the village at the next start", atMenuExit, true),
        Play(),
        [&](SaveRunGame& g) {
            LevelScreen* level = g.currentLevel;
            if (!level || g.menuLevelRunning)
                return false;
            EXPECT_FALSE(level->restoredFromSave) << "the level from its map";
            EXPECT_EQ(ReadBytes(saves / "test1.sav.bad"), half) << "the damaged bytes are kept";
            EXPECT_FALSE(fs::exists(saves / "test1.sav"));
            Release(g, *level);
            return true;
        },
        Ready("test1"),
        PlayFor(1.0f),
        HoldAndTake(atLastClose, [](SaveRunGame& g) { g.Close(); }),
    }));
    const std::string log = folder.ReadLog();
    const std::string save = (saves / "test1.sav").string();
    EXPECT_NE(log.find("error: the save file '" + save + "' could not be restored; it is kept as '" + save +
                       ".bad' and the level starts from its map.\n"),
              std::string::npos)
        << log;

    // Run 4: Play while the loader holds the in-game pictures back.
    const std::string saved = ReadBytes(saves / "test1.sav");
    ASSERT_TRUE(Run(
        {
            [](SaveRunGame& g) {
                if (!MenuReady(g))
                    return false;
                EXPECT_FALSE(g.IsInGameLoaded()) << "held back";
                return true;
            },
            Play(),
            [&](SaveRunGame& g) {
                if (!g.pendingLevelStart)
                    return false;
                EXPECT_TRUE(g.pendingFromSave);
                EXPECT_EQ(ReadBytes(saves / "test1.sav"), saved);
                g.ReleaseLoader();
                return true;
            },
            Resumed("after waiting for the pictures", atLastClose),
            Ready("test1"),
            PlayFor(1.0f),
            [&](SaveRunGame& g) {
                EXPECT_EQ(ReadBytes(saves / "test1.sav"), saved) << "unchanged until the next save";
                g.Close();
                return true;
            },
        },
        true));
    EXPECT_NE(ReadBytes(saves / "test1.sav"), saved) << "saved again at the close";

    std::vector<std::string> problems = ProblemLines(log);
    // The cut save's: the reader's own error, then the one that names both files.
    problems.erase(std::remove_if(problems.begin(), problems.end(),
                                  [](const std::string& line) {
                                      return line.find("test1.sav.bad") != std::string::npos ||
                                             line == "error: Error reading game state dump.";
                                  }),
                   problems.end());
    EXPECT_EQ(problems, std::vector<std::string>());
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>()) << "the last run";
}

// The level drawn on OpenGL when the window closes and after Play has resumed it.
class SaveRunFramesTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        plat::ResetGraphicsConfig();
        plat::GetGraphicsConfig().backend = plat::GraphicsBackend::OpenGL;
        plat::UseSdlWindowBackend();
        plat::ResetWindowLayer();
        ResetDeviceFactory();
        plat::SetFakeClock(1000, true);
    }
    void TearDown() override
    {
        if (normalSpeedKept >= 0)
            Balance::GameSpeedMultiplierNormal = normalSpeedKept;
        normalSpeedKept = -1;
        plat::SetProcessArguments(0, nullptr);
        plat::RestoreRealClock();
        plat::ClearDesktopModeOverride();
        plat::ResetGraphicsConfig();
        plat::UseHeadlessWindowBackend();
        plat::ResetWindowLayer();
    }
};

Image Capture(ScriptedGame& game)
{
    Image frame;
    game.CaptureScreen(IntRect(0, 0, 1024, 768), IntPoint(1024, 768), frame);
    return frame;
}

TEST_F(SaveRunFramesTest, TheLevelAtTheCloseAndAfterItsResume)
{
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "SaveRunFrames", [](std::string xml) {
        return SetVersionAttribute(xml, "product", "cheatsEnabled", "true");
    });
    std::map<std::string, Image> frames;
    // Each frame is a tenth of a second on the fake clock: the run takes fewer frames.
    const auto tenth = [](Action action) {
        return [action](SaveRunGame& g) {
            plat::AdvanceFakeClock(90);
            return action(g);
        };
    };
    static const char* first[] = {"StoneVillage", "-level", "test1"};
    CareerLevels.Clear();
    LevelsLoaded = false;
    plat::SetProcessArguments(3, first);
    {
        SaveRunGame game(200, {tenth(Ready("test1")), tenth(LayRoad()), tenth(StartConstruction()), tenth(PlayFor(1.0f)),
                          tenth([&](SaveRunGame& g) {
                              frames["save-at-close"] = Capture(g);
                              g.Quit();
                              return true;
                          })});
        EXPECT_EQ(game.Run(), 0);
        ASSERT_TRUE(game.Finished()) << game.Reached();
    }
    static const char* second[] = {"StoneVillage"};
    CareerLevels.Clear();
    LevelsLoaded = false;
    plat::SetProcessArguments(1, second);
    {
        SaveRunGame game(200, {tenth(Play()),
                          tenth([](SaveRunGame& g) {
                              if (!g.currentLevel || g.menuLevelRunning)
                                  return false;
                              EXPECT_TRUE(g.currentLevel->restoredFromSave);
                              Release(g, *g.currentLevel);
                              return true;
                          }),
                          tenth(Ready("test1")),
                          // The HUD slides in after the fade.
                          tenth(PlayFor(1.5f)),
                          tenth([&](SaveRunGame& g) {
                              frames["save-resumed"] = Capture(g);
                              g.Quit();
                              return true;
                          })});
        EXPECT_EQ(game.Run(), 0);
        ASSERT_TRUE(game.Finished()) << game.Reached();
    }
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    for (const char* name : {"save-at-close", "save-resumed"}) {
        ASSERT_TRUE(frames.count(name)) << name;
        ASSERT_EQ(frames[name].width, 1024);
        rendertest::SaveFrame(frames[name], fs::path(ZV_TEST_SCRATCH).string(), std::string(name) + ".png");
    }
}

} // namespace
} // namespace gamerun
