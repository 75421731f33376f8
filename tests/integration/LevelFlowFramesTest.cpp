// The road of the levels drawn on OpenGL (SDL's offscreen driver) and saved as PNG files for a
// person to look at: the main menu over its village, the first level, its score, the global map,
// the second level in rain under the pause menu; then a developer's last level in snow and the
// credits after the closing level. A few pixels are checked in each. A short run shows that
// rendering only the frames a test saves keeps their bytes.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/integration/GameRun.h"

#include "Engine/runtime/app/DeviceFactory.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/effects/ScreenFade.h"
#include "Game/effects/Thunderstorm.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/GameMenu.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/frontend/CreditsDialog.h"
#include "Game/ui/frontend/LevelEndScreen.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/VirtualKeys.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace gamerun {
namespace {

using rendertest::Channel;
using rendertest::RgbAt;

bool Attached(const Widget* widget)
{
    return widget && widget->GetParent();
}

int Brightness(uint32_t rgb)
{
    return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0);
}

Image Capture(ScriptedGame& game)
{
    Image frame;
    game.CaptureScreen(IntRect(0, 0, 1024, 768), IntPoint(1024, 768), frame);
    return frame;
}

// Input through the shell's dispatch, one event a frame: the widgets see a move at their next
// update, so a press waits a frame behind its move.
class Hand {
public:
    explicit Hand(ScriptedGame& game) : game(game) {}
    bool Busy() const { return !queue.empty(); }
    void Step()
    {
        if (!queue.empty()) {
            queue.front()();
            queue.pop_front();
        }
    }
    void Click(int x, int y)
    {
        queue.push_back([this, x, y] { game.DispatchMouseMove(x, y); });
        queue.push_back([this, x, y] { game.DispatchMouseMove(x + 1, y); });
        queue.push_back([this, x, y] { game.DispatchMouseDown(x + 1, y, 1); });
        queue.push_back([this, x, y] { game.DispatchMouseUp(x + 1, y, 1); });
    }
    // The press goes to the hovered widget: the hand moves until it is this one.
    void ClickOn(const Widget* widget)
    {
        const Vector2 origin = widget->ScreenToLocal(0, 0);
        const int x = static_cast<int>(-origin.x + widget->GetWidth() / 2);
        const int y = static_cast<int>(-origin.y + widget->GetHeight() / 2);
        queue.push_back([this, widget, x, y] {
            game.DispatchMouseMove(x + game.PlayedFrames() % 2, y);
            if (!widget->hovered)
                queue.push_front([] {});
        });
        queue.push_back([this, x, y] { game.DispatchMouseDown(x, y, 1); });
        queue.push_back([this, x, y] { game.DispatchMouseUp(x, y, 1); });
    }

private:
    ScriptedGame& game;
    std::deque<std::function<void()>> queue;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Raining(const LevelScreen& level)
{
    return level.thunderstorm && level.thunderstorm->showering && level.thunderstorm->CountActiveDrops() > 100;
}

class LevelFlowFramesTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        plat::ResetGraphicsConfig();
        plat::GetGraphicsConfig().backend = plat::GraphicsBackend::OpenGL;
        plat::UseSdlWindowBackend();
        plat::ResetWindowLayer();
        ResetDeviceFactory();
        // Large frames on the fake clock: the road takes fewer frames.
        plat::SetFakeClock(1000, true);
        CareerLevels.Clear();
        LevelsLoaded = false;
    }
    void TearDown() override
    {
        plat::SetProcessArguments(0, nullptr);
        plat::RestoreRealClock();
        plat::ClearDesktopModeOverride();
        plat::ResetGraphicsConfig();
        plat::UseHeadlessWindowBackend();
        plat::ResetWindowLayer();
    }
    static std::string Folder() { return fs::path(ZV_TEST_SCRATCH).string(); }
    static void Save(std::map<std::string, Image>& frames)
    {
        for (const auto& [name, frame] : frames) {
            ASSERT_EQ(frame.width, 1024) << name;
            rendertest::SaveFrame(frame, Folder(), "flow-" + name + ".png");
        }
    }
};

TEST_F(LevelFlowFramesTest, PlayThroughTheFirstLevelTheMapAndTheSecondInRain)
{
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "flow-frames-play");
    std::map<std::string, Image> frames;
    int step = 0;
    float wonAt = -1;
    std::unique_ptr<Hand> hand;
    const int code = ScriptedGame(3000, [&](ScriptedGame& g) {
        // Each frame a tenth of a second, the most the shell steps; none while the loader works,
        // so that the pictures do not depend on how long it takes.
        if (!g.WaitingForLoader())
            plat::AdvanceFakeClock(90);
        if (!hand)
            hand = std::make_unique<Hand>(g);
        if (hand->Busy()) {
            hand->Step();
            return;
        }
        MainMenuScreen* menu = g.mainMenuScreen;
        LevelScreen* level = g.currentLevel;
        switch (step) {
        case 0:
            if (Attached(menu) && Attached(menu->GetNameDialog()) && menu->GetNameDialog()->GetPhase() >= 1.2f) {
                for (const char16_t c : std::u16string(u"Tester"))
                    g.DispatchChar(c);
                g.DispatchKeyDown(VK_RETURN);
                step = 1;
            }
            break;
        case 1:
            if (!Attached(menu->GetNameDialog()) && g.currentProfile && !menu->GetFade()->GetParent() &&
                g.menuLevelRunning && g.PlayedFrames() % 30 == 0) {
                frames["menu"] = Capture(g);
                hand->ClickOn(menu->GetButton(MainMenuScreen::PlayId));
                step = 2;
            }
            break;
        case 2:
            if (level && !g.menuLevelRunning && !level->IsFadeShown()) {
                frames["test1"] = Capture(g);
                step = 3;
            }
            break;
        case 3:
            // The caption is spelt and the score counts up; then Enter is Next.
            if (level && level->completionStarted) {
                if (wonAt < 0)
                    wonAt = level->levelClock;
                // The dialog has faded in and its lines have counted up.
                const LevelEndScreen* end = level->levelEndScreen;
                if (Attached(end) && end->alpha >= 1 && end->phase >= 5.5f && !frames.count("score"))
                    frames["score"] = Capture(g);
                if (frames.count("score") && g.PlayedFrames() % 20 == 0)
                    g.DispatchKeyDown(VK_RETURN);
            } else if (!level && Attached(g.globalMapScreen) && g.globalMapScreen->state == 0 && g.PlayedFrames() % 30 == 0) {
                frames["map"] = Capture(g);
                const IntPoint pin = CareerLevels[1].mapPos;
                hand->Click(pin.x - static_cast<int>(g.globalMapScreen->scrollX), pin.y - 30);
                step = 4;
            }
            break;
        case 4:
            if (level && !level->IsFadeShown() && level->levelClock > 1.1f && Raining(*level)) {
                g.DispatchKeyDown(VK_ESCAPE);
                step = 5;
            }
            break;
        case 5:
            if (level->gameMenu->IsShown() && level->gameMenu->GetPhase() >= 1.0f) {
                frames["test2-rain-pause"] = Capture(g);
                step = 6;
                g.QuitWithCode(0);
            }
            break;
        default:
            break;
        }
    }, ScriptedGame::StepOf(step)).Run();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(step, 6);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    Save(frames);
    for (const char* name : {"menu", "test1", "score", "map", "test2-rain-pause"})
        ASSERT_TRUE(frames.count(name)) << name;
    // The village shows behind the menu, and the level is drawn, not black.
    EXPECT_GT(Brightness(RgbAt(frames["menu"], 512, 600)), 60);
    EXPECT_GT(Brightness(RgbAt(frames["test1"], 512, 384)), 60);
    // The score dialog's panel stands out against the level around it.
    EXPECT_NE(RgbAt(frames["score"], 512, 300), RgbAt(frames["test1"], 512, 300));
    EXPECT_GT(Brightness(RgbAt(frames["map"], 512, 384)), 60);
    // The pause menu darkens the level beside its panel.
    EXPECT_LT(Brightness(RgbAt(frames["test2-rain-pause"], 100, 384)), Brightness(RgbAt(frames["test1"], 100, 384)));
}

TEST_F(LevelFlowFramesTest, TheLastLevelInSnowThenTheCredits)
{
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "flow-frames-last", [](std::string xml) {
        return SetVersionAttribute(xml, "product", "cheatsEnabled", "true");
    });
    static const char* argv[] = {"StoneVillage", "-level", "test3"};
    plat::SetProcessArguments(3, argv);
    std::map<std::string, Image> frames;
    int step = 0;
    const int code = ScriptedGame(600, [&](ScriptedGame& g) {
        // Each frame a tenth of a second, the most the shell steps; none while the loader works,
        // so that the pictures do not depend on how long it takes.
        if (!g.WaitingForLoader())
            plat::AdvanceFakeClock(90);
        LevelScreen* level = g.currentLevel;
        switch (step) {
        case 0:
            if (level && !level->IsFadeShown() && level->levelClock > 3 && Raining(*level)) {
                frames["test3-snow"] = Capture(g);
                step = 1;
            } else if (level && level->completionStarted && g.PlayedFrames() % 20 == 0) {
                g.DispatchKeyDown(VK_RETURN);
            }
            break;
        case 1:
            // Enter through the level end; the closing level's caption, then the credits.
            if (level && level->creditsDialog && Attached(level->creditsDialog) &&
                level->creditsDialog->GetPhase() >= 1.0f) {
                frames["credits"] = Capture(g);
                step = 2;
                g.QuitWithCode(0);
            } else if (level && level->completionStarted && g.PlayedFrames() % 20 == 0 &&
                       !(level->creditsDialog && Attached(level->creditsDialog))) {
                g.DispatchKeyDown(VK_RETURN);
            }
            break;
        default:
            break;
        }
    }, ScriptedGame::StepOf(step)).Run();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    Save(frames);
    ASSERT_TRUE(frames.count("test3-snow"));
    ASSERT_TRUE(frames.count("credits"));
    EXPECT_GT(Brightness(RgbAt(frames["test3-snow"], 512, 384)), 30);
    EXPECT_NE(RgbAt(frames["credits"], 512, 300), RgbAt(frames["test3-snow"], 512, 300));
}

// The device renders only the frames a run reads back; the game draws every frame either way.
// The same short run, rendered in every frame and only in its saved ones, saves the same bytes.
TEST_F(LevelFlowFramesTest, RenderingOnlyTheSavedFramesSavesTheSameBytes)
{
    static const char* argv[] = {"StoneVillage", "-level", "test3"};
    std::map<bool, std::map<std::string, std::string>> saved;
    for (const bool everyFrame : {true, false}) {
        SCOPED_TRACE(everyFrame ? "every frame rendered" : "only the saved frames rendered");
        const std::string mode = everyFrame ? "every" : "saved";
        GameFolder folder(fs::path(ZV_TEST_SCRATCH) / ("rendering-" + mode), [](std::string xml) {
            return SetVersionAttribute(xml, "product", "cheatsEnabled", "true");
        });
        CareerLevels.Clear();
        LevelsLoaded = false;
        plat::SetFakeClock(1000, true);
        plat::SetProcessArguments(3, argv);
        std::map<std::string, Image> frames;
        int step = 0;
        ScriptedGame game(400, [&](ScriptedGame& g) {
            if (!g.WaitingForLoader())
                plat::AdvanceFakeClock(90);
            LevelScreen* level = g.currentLevel;
            if (step == 0 && level && !level->IsFadeShown() && level->levelClock > 3 && Raining(*level)) {
                frames["snow"] = Capture(g);
                g.DispatchKeyDown(VK_ESCAPE);
                step = 1;
            } else if (step == 1 && level->gameMenu->IsShown() && level->gameMenu->GetPhase() >= 1.0f) {
                frames["pause"] = Capture(g);
                step = 2;
                g.QuitWithCode(0);
            }
        }, ScriptedGame::StepOf(step));
        game.renderEveryFrame = everyFrame;
        EXPECT_EQ(game.Run(), 0);
        EXPECT_EQ(step, 2);
        for (const auto& [name, frame] : frames) {
            ASSERT_EQ(frame.width, 1024) << name;
            const std::string file = "rendering-" + mode + "-" + name + ".png";
            rendertest::SaveFrame(frame, Folder(), file);
            saved[everyFrame][name] = ReadText(fs::path(Folder()) / file);
        }
        ASSERT_TRUE(frames.count("snow") && frames.count("pause"));
        EXPECT_GT(Brightness(RgbAt(frames["snow"], 512, 384)), 30);
    }
    ASSERT_EQ(saved[true].size(), 2u);
    for (const auto& [name, bytes] : saved[true])
        EXPECT_TRUE(bytes == saved[false][name]) << name << ": the PNG files differ";
}

} // namespace
} // namespace gamerun
