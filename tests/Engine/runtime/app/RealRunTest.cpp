// One real run: the SDL window layer on SDL's offscreen driver, the real clock and the engine's
// default devices. A small program entry opens the window, runs a few hundred frames, quits and
// shuts down; the log file must hold the whole run.

#include "Engine/foundation/Log.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/app/DeviceFactory.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

constexpr int kFrames = 250;

// What a game does on top of the shell, in miniature: it creates its window during
// initialization, and quits after a number of frames.
class MiniGame : public GameAppBase {
public:
    MiniGame()
    {
        windowTitle = u"Shell real run";
        virtualWidth = 640;
        virtualHeight = 480;
    }

    void Initialize() override
    {
        GameAppBase::Initialize();
        CreateAppWindow();
        SetWindowed(windowed);
        // The graphics device places and shows the window; the engine's null device does not.
        ShowWindow(GetWindowHandle(), SW_SHOW);
        UpdateClientRect();
        Log("  window %d x %d, %s\n", GetClientRect().width, GetClientRect().height,
            IsWindowed() ? "windowed" : "full screen");
    }

    void Update(float dt) override
    {
        GameAppBase::Update(dt);
        if (IsInactive())
            ++inactiveFrames;
        if (++frames == kFrames) {
            Log("  %d frames, %.0f frames per second\n", frames, GetAverageFps());
            QuitWithCode(0);
        }
    }

    void Uninitialize() override
    {
        Log("Shutting down.\n");
        GameAppBase::Uninitialize();
    }

    int frames = 0;
    int inactiveFrames = 0;
};

// The program entry of the run.
int RunMiniGame(int argc, const char* const* argv)
{
    plat::SetProcessArguments(argc, argv);
    MiniGame game;
    const int code = game.Run();
    EXPECT_EQ(game.frames, kFrames);
    // The shown window has the focus, so the limiter holds the active rate, never the inactive 30.
    EXPECT_EQ(game.inactiveFrames, 0);
    // A frame of whole milliseconds sleeps one millisecond short of the 10 ms period, on any
    // machine: the limiter only ever adds time.
    EXPECT_LT(game.GetAverageFps(), 115.0f);
    return code;
}

TEST(RealRunTest, OffscreenWindowRunsFramesAndShutsDownCleanly)
{
    const std::filesystem::path appData = std::filesystem::path(ZV_TEST_SCRATCH) / "RealRun";
    std::filesystem::remove_all(appData);
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    setenv("XDG_DATA_HOME", appData.c_str(), 1);
    plat::UseSdlWindowBackend();
    ResetDeviceFactory();

    const char* argv[] = {"test_engine_app", "-windowed"};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunMiniGame(2, argv), 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(ms.count(), kFrames * 9) << "the frame limiter holds 100 frames per second";

    const std::string exeName = std::filesystem::path(GetExePath().CStr()).stem().string();
    const std::filesystem::path logPath = appData / "ZorvatGames" / "Product" / (exeName + ".log.txt");
    std::ifstream in(logPath, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The graphics device logs its start-up first.
    EXPECT_EQ(log.rfind("Initializing Direct3D...\n", 0), 0u) << log;
    EXPECT_NE(log.find("\n\n  window 640 x 480, windowed\nInitialized in "), std::string::npos) << log;
    EXPECT_NE(log.find("  250 frames, "), std::string::npos) << log;
    EXPECT_NE(log.find(" frames per second\nShutting down.\n"), std::string::npos) << log;
    std::printf("---- %s\n%s----\n", logPath.c_str(), log.c_str());

    EXPECT_EQ(plat::GetTimerPeriodRequests(), 0);
    EXPECT_EQ(std::filesystem::current_path(), workingFolder);
    plat::SetProcessArguments(0, nullptr);
    plat::UseHeadlessWindowBackend();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(appData);
}

} // namespace
