// The game's first start drawn on OpenGL (SDL's offscreen driver): the frames a player sees are
// read back at chosen moments, checked at chosen pixels and saved as PNG files under the test's
// scratch folder for a person to look at: a splash image, the loading display half way when the
// loader is still at work after the splash, the main menu with the name dialog, with the welcome line and with the quit question, and a wide
// screen with its side fillers. Input reaches the game through the shell's input dispatch,
// where the window's messages arrive. The game runs on the fake clock.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/integration/GameRun.h"

#include "Engine/runtime/app/DeviceFactory.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/frontend/SplashScreen.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/VirtualKeys.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// A frame of the whole back buffer.
Image Capture(ScriptedGame& game, int width, int height)
{
    Image frame;
    game.CaptureScreen(IntRect(0, 0, width, height), IntPoint(width, height), frame);
    return frame;
}

int Brightness(uint32_t rgb)
{
    return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0);
}

class GameFramesTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card here; the mixer still runs
        plat::SetFakeClock(1000, true);
        plat::ResetGraphicsConfig();
        plat::GetGraphicsConfig().backend = plat::GraphicsBackend::OpenGL;
        plat::UseSdlWindowBackend();
        plat::ResetWindowLayer();
        ResetDeviceFactory();
    }

    void TearDown() override
    {
        plat::RestoreRealClock();
        plat::ClearDesktopModeOverride();
        plat::ResetGraphicsConfig();
        plat::UseHeadlessWindowBackend();
        plat::ResetWindowLayer();
    }

    static std::string Folder() { return (fs::path(ZV_TEST_SCRATCH) / "frames").string(); }
};

TEST_F(GameFramesTest, TheFirstStartAsAPlayerSeesIt)
{
    // Twice the real count of the start-up load: the bar stops half way once the menu is in.
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "frames-game", [](std::string xml) {
        return SetVersionAttribute(xml, "product", "numCommonResoures", "962");
    });
    std::map<std::string, Image> frames;
    int step = 0;
    const int code = ScriptedGame(1000, [&](ScriptedGame& game) {
        SplashScreen* splash = game.splashScreen;
        MainMenuScreen* menu = game.mainMenuScreen;
        switch (step) {
        case 0:  // the first splash image fully shown: its fade ends once past 0.999
            if (Attached(splash) && splash->GetImageIndex() == 0 && splash->GetImageAlpha() >= 0.999f) {
                frames["splash"] = Capture(game, 1024, 768);
                game.DispatchKeyDown(VK_SPACE);  // cuts the hold
                step = 1;
            }
            break;
        case 1:
            if (Attached(splash) && splash->GetImageAlpha() >= 0.999f && splash->GetImageIndex() == 1)
                game.DispatchKeyDown(VK_SPACE);
            // The loading display, its bar filled as far as the menu's groups take it.
            if (Attached(splash) && splash->AreImagesDone() && splash->GetImageIndex() < 0 &&
                game.IsMainMenuLoaded() && !game.screensCreated) {
                frames["loading"] = Capture(game, 1024, 768);
                step = 2;
            } else if (game.screensCreated && !frames.count("loading")) {
                step = 2;  // the menu came first: nothing half way to see
            }
            break;
        case 2:
            if (Attached(menu) && Attached(menu->GetNameDialog()) && menu->GetNameDialog()->GetPhase() >= 1.2f) {
                frames["name-dialog"] = Capture(game, 1024, 768);
                for (const char16_t c : std::u16string(u"Tester"))
                    game.DispatchChar(c);
                game.DispatchKeyDown(VK_RETURN);
                step = 3;
            }
            break;
        case 3:
            if (!Attached(menu->GetNameDialog()) && game.currentProfile) {
                frames["welcome"] = Capture(game, 1024, 768);
                game.DispatchMouseMove(967, 737);  // Exit
                step = 4;
            }
            break;
        case 4:  // the press goes to the hovered button: move again until it is Exit
            if (menu->GetButton(MainMenuScreen::ExitId)->hovered) {
                game.DispatchMouseDown(967, 737, 1);
                step = 40;
            } else {
                game.DispatchMouseMove(967 + game.PlayedFrames() % 2, 737);
            }
            break;
        case 40:
            game.DispatchMouseUp(967, 737, 1);
            step = 5;
            break;
        case 5:
            if (menu->GetQuitDialog() && menu->GetQuitDialog()->GetPhase() >= 1.2f) {
                frames["quit-dialog"] = Capture(game, 1024, 768);
                game.DispatchKeyDown(VK_RETURN);  // Yes
                step = 6;
            }
            break;
        default:
            break;
        }
    }, ScriptedGame::StepOf(step)).Run();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(step, 6);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    for (const auto& [name, frame] : frames) {
        ASSERT_EQ(frame.width, 1024) << name;
        rendertest::SaveFrame(frame, Folder(), name + ".png");
    }

    ASSERT_TRUE(frames.count("splash"));
    EXPECT_GT(Brightness(RgbAt(frames["splash"], 512, 384)), 60) << "the splash image shows";

    if (frames.count("loading")) {
        const Image& loading = frames["loading"];
        // The bar's frame starts at x 258 (512 - 512 / 2 + 2); its filled part runs 463 pixels
        // from x 280, half of it here: bright filling on the left, the empty bar on the right.
        const int filled = Brightness(RgbAt(loading, 280 + 60, 653 + 18));
        const int empty = Brightness(RgbAt(loading, 280 + 400, 653 + 18));
        EXPECT_GT(filled, empty + 60) << filled << " against " << empty;
    }

    ASSERT_TRUE(frames.count("name-dialog"));
    ASSERT_TRUE(frames.count("welcome"));
    ASSERT_TRUE(frames.count("quit-dialog"));
    // The dialog darkens the menu beside its panel; without it the menu is back at full light.
    // (500, 120) is on the title stone.
    const int dimmed = Brightness(RgbAt(frames["name-dialog"], 500, 120));
    const int plain = Brightness(RgbAt(frames["welcome"], 500, 120));
    EXPECT_LT(dimmed, plain - 40) << dimmed << " against " << plain;
    EXPECT_LT(Brightness(RgbAt(frames["quit-dialog"], 500, 120)), plain - 40);
    // The closed dialog leaves nothing behind where its panel stood: the village behind the menu
    // shows there at full light.
    EXPECT_GT(Brightness(RgbAt(frames["welcome"], 512, 360)), Brightness(RgbAt(frames["name-dialog"], 512, 360)) + 40);
}

// A screen wider than 4:3: the game area keeps its shape, and the fillers stand beside it.
TEST_F(GameFramesTest, AWideScreenShowsTheSideFillers)
{
    plat::SetDesktopModeOverride({1366, 768, 32, 60});
    plat::GraphicsConfig& config = plat::GetGraphicsConfig();
    config.displayFromSdl = false;
    config.adapters[0].desktopMode = {1366, 768, 60, D3DFMT_X8R8G8B8};
    config.adapters[0].modes.push_back(config.adapters[0].desktopMode);
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "frames-wide");
    Image wide;
    const int code = ScriptedGame(1500, [&](ScriptedGame& game) {
        MainMenuScreen* menu = game.mainMenuScreen;
        if (Attached(menu) && Attached(menu->GetNameDialog()) && menu->GetNameDialog()->GetPhase() >= 1.2f) {
            wide = Capture(game, 1366, 768);
            game.QuitWithCode(0);
        }
    }).Run();
    EXPECT_EQ(code, 0);
    ASSERT_EQ(wide.width, 1366);
    rendertest::SaveFrame(wide, Folder(), "wide.png");
    // The borders are 171 pixels each; the fillers (192 wide) stand against the game area, so
    // both borders show filler art, darkened with the dialog, not plain black.
    EXPECT_GT(Brightness(RgbAt(wide, 100, 384)), 0);
    EXPECT_GT(Brightness(RgbAt(wide, 1366 - 100, 384)), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

} // namespace
} // namespace gamerun
