// GameAppBase::Run: Initialize, the main loop and Uninitialize, and the two top-level handlers
// with their boxes (written to standard error by the headless window layer).

#include "ShellTestSupport.h"

#include "Engine/foundation/Exception.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

namespace {

using shelltest::Events;
using shelltest::EventsStartingWith;
using shelltest::RecordingAudio;
using shelltest::TestApp;

class RunTest : public shelltest::ShellTest {
protected:
    std::string Log() const { return ReadFile(UserDataFolder() / "Game.log.txt"); }
};

TEST_F(RunTest, RunsUntilQuitThenUninitializesAndReturnsTheExitCode)
{
    TestApp app;
    int updates = 0;
    float firstDt = -1;
    app.onUpdate = [&](float dt) {
        if (updates++ == 0)
            firstDt = dt;
        if (updates == 5)
            app.QuitWithCode(4);
    };
    EXPECT_EQ(app.Run(), 4);
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(firstDt, 0.0f);
    EXPECT_EQ(EventsStartingWith("app "), (std::vector<std::string>{"app AfterRunLoop", "app Uninitialize"}));
    EXPECT_EQ(Log().rfind("Initialized in ", 0), 0u) << Log();
    EXPECT_NE(Log().find(" ms.\n\n"), std::string::npos);
}

TEST_F(RunTest, QuitEndsWithCodeZero)
{
    TestApp app;
    app.onUpdate = [&](float) { app.Quit(); };
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(RunTest, ExceptionFromUpdateReachesTheTopLevelHandler)
{
    RecordingAudio::onUpdate = [] { throw Exception("audio broke"); };
    TestApp app;
    testing::internal::CaptureStderr();
    const int code = app.Run();
    const std::string box = testing::internal::GetCapturedStderr();

    EXPECT_NE(code, 0) << "a fatal failure is never reported as success";
    EXPECT_TRUE(GameAppBase::FatalErrorShown);
    EXPECT_NE(box.find("Unhandled exception"), std::string::npos) << box;
    EXPECT_NE(box.find("Message:\n  audio broke\n\nOccured:\n    at GameAppBase::Update\n"), std::string::npos) << box;
    EXPECT_NE(Log().find("error: audio broke\n"), std::string::npos) << Log();
    EXPECT_TRUE(EventsStartingWith("app ").empty()) << "neither AfterRunLoop nor Uninitialize runs";
}

TEST_F(RunTest, HandlerKeepsAnExitCodeAQuitPathSet)
{
    TestApp app;
    app.onUpdate = [&](float) {
        app.QuitWithCode(9);
        throw Exception("late");
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.Run(), 9);
    testing::internal::GetCapturedStderr();
}

TEST_F(RunTest, AssertionFailureShowsItsOwnBox)
{
    TestApp app;
    app.onUpdate = [](float) { throw AssertionFailedException("count > 0", "Level.cpp", 42); };
    testing::internal::CaptureStderr();
    const int code = app.Run();
    const std::string box = testing::internal::GetCapturedStderr();

    EXPECT_NE(code, 0);
    EXPECT_FALSE(GameAppBase::FatalErrorShown);
    EXPECT_NE(box.find("Assertion failed"), std::string::npos) << box;
    EXPECT_NE(box.find("Expression:  count > 0\nFile: Level.cpp\nLine: 42\n\nOccured:\n"), std::string::npos) << box;
    EXPECT_NE(Log().find("error: count > 0\n"), std::string::npos);
}

TEST_F(RunTest, InitializeFailureIsShownWithItsTrace)
{
    plat::FailNextRegisterClass();
    TestApp app;
    testing::internal::CaptureStderr();
    EXPECT_NE(app.Run(), 0);
    const std::string box = testing::internal::GetCapturedStderr();
    EXPECT_NE(box.find("RegisterClass() failed.\n\nOccured:\n    at GameAppBase::SystemInitialize\n"
                       "    at GameAppBase::Initialize\n"),
              std::string::npos)
        << box;
}

TEST_F(RunTest, PaintsAreLeftToTheDefaultProcedureOnceTheBoxIsUp)
{
    TestApp app;
    app.Initialize();
    app.CreateAppWindow();
    Events().clear();
    GameAppBase::WindowProc(app.GetWindowHandle(), WM_PAINT, 0, 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"graphics BeginFrame", "graphics EndFrame"})) << "paint draws, no Present";
    GameAppBase::FatalErrorShown = true;
    Events().clear();
    GameAppBase::WindowProc(app.GetWindowHandle(), WM_PAINT, 0, 0);
    EXPECT_TRUE(Events().empty());
}

} // namespace
