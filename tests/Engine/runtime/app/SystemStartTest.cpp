// What the shell reads at construction, sets up in Initialize and tears down in Uninitialize.

#include "ShellTestSupport.h"

#include "Engine/foundation/Log.h"
#include "Engine/foundation/OsServices.h"
#include "Platform/system/WinShell.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

namespace {

using shelltest::Events;
using shelltest::EventsStartingWith;
using shelltest::TestApp;

// Walks the application shell through construction, Initialize, CreateAppWindow and Uninitialize.
// The tests build a TestApp on the stack, set its public fields before the call that uses them,
// then look at getters, files on disk or the shared event list. The plat:: switches decide what
// the desktop, Windows version, registry and failing system calls look like, so they are set
// before the call under test. GameAppBase::Instance, the current directory and the environment
// belong to the whole process, so tests that need several applications build them one after
// another in separate scopes.
class SystemStartTest : public shelltest::ShellTest {};

// Initialize is not called here, so this is the state the constructor alone leaves: both managers
// exist, while graphics, audio and the window are still null.
TEST_F(SystemStartTest, ConstructorSplitsTheExecutablePathAndMovesThere)
{
    TestApp app;
    EXPECT_STREQ(app.GetExeName().CStr(), "Game");
    // The getter's folder ends in a slash, which path::string() does not give for the fixture's
    // folder, so one is added before comparing.
    EXPECT_EQ(std::string(app.GetExeFolder().CStr()), GameFolder().string() + "/");
    EXPECT_EQ(std::filesystem::current_path(), GameFolder());
    EXPECT_EQ(GameAppBase::Instance, &app);
    EXPECT_NE(app.GetWidgetManager(), nullptr);
    EXPECT_NE(app.GetResourceManager(), nullptr);
    EXPECT_EQ(app.GetGraphics(), nullptr);
    EXPECT_EQ(app.GetAudio(), nullptr);
    EXPECT_EQ(app.GetWindowHandle(), nullptr);
    // Construction leaves one timer period request open; UninitializeTearsDownInOrder checks that
    // the count returns to 0.
    EXPECT_EQ(plat::GetTimerPeriodRequests(), 1);
}

// The constructor does the reading, so the desktop mode, version and registry have to be set
// before each TestApp is built.
TEST_F(SystemStartTest, ConstructorReadsTheDesktopModeAndWindowsVersion)
{
    plat::SetDesktopModeOverride({1600, 900, 16, 60});
    plat::SetPlatformVersion(5, 1);
    plat::RemoveRegistryValue("SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION", "CurrentVersion");
    {
        TestApp app;
        EXPECT_EQ(app.GetDesktopWidth(), 1600);
        EXPECT_EQ(app.GetDesktopHeight(), 900);
        EXPECT_EQ(app.GetDesktopBpp(), 16);
        EXPECT_FALSE(app.IsWinVersion6OrLater()) << "the version query alone decides without the registry value";
    }
    // Either source is enough: query 5 with registry "6.0" is true, and so is query 6 with
    // registry "5.1". A failing query counts for nothing, so 6 that fails with no registry value
    // gives false. The registry text counts by its leading number: "10.0" passes, though as text
    // it would sort below "6", and "7,1" passes as 7, while "x6" and ", 7" do not start with a
    // digit and give false.
    struct VersionCase {
        int queryMajor;
        bool queryFails;
        const char* registry;  // null: no value
        bool expected;
    } cases[] = {
        {5, false, "6.0", true},       {6, false, nullptr, true},  {5, true, "10.0", true},
        {6, true, nullptr, false},     {5, false, "5.2", false},   {6, false, "5.1", true},
        {5, false, "x6", false},       {5, false, ", 7", false},   {5, false, "7,1", true},
    };
    for (const VersionCase& c : cases) {
        plat::SetPlatformVersion(c.queryMajor, 0);
        plat::SetPlatformVersionQueryFails(c.queryFails);
        // A case without a value has to remove it, because the "6.0" written by the first case
        // would otherwise still answer for the second.
        if (c.registry)
            plat::SetRegistryString("SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION", "CurrentVersion", c.registry);
        else
            plat::RemoveRegistryValue("SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION", "CurrentVersion");
        TestApp app;
        EXPECT_EQ(app.IsWinVersion6OrLater(), c.expected)
            << "query " << c.queryMajor << (c.queryFails ? " (fails)" : "") << ", registry "
            << (c.registry ? c.registry : "none");
    }
}

TEST_F(SystemStartTest, UserDataFolderIsAppDataCompanyAndProduct)
{
    TestApp app;
    app.Initialize();
    EXPECT_EQ(std::string(GetUserDataFolder().CStr()), UserDataFolder().string() + "/");
}

// An empty product name, an empty company name and a missing home directory each lead to the
// executable folder. The scopes make sure one application is gone before the next is built.
TEST_F(SystemStartTest, UserDataFolderFallsBackToTheExecutableFolder)
{
    {
        TestApp app;
        app.productName = "";
        app.Initialize();
        EXPECT_EQ(std::string(GetUserDataFolder().CStr()), GameFolder().string() + "/");
    }
    {
        TestApp app;
        app.companyName = "";
        app.Initialize();
        EXPECT_EQ(std::string(GetUserDataFolder().CStr()), GameFolder().string() + "/");
    }
    {
        // No home anywhere: neither HOME nor the user database names one.
        const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
        // Both variables have to go: XDG_DATA_HOME names a data folder by itself, and HOME is the
        // base for the default one.
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
        plat::SetUserDatabaseFailure(true);
        // Swallows what Initialize writes to stderr in this setup. GetCapturedStderr ends the
        // capture and its text is dropped; googletest allows one stderr capture at a time, so the
        // two calls must stay paired.
        testing::internal::CaptureStderr();
        TestApp app;
        app.Initialize();
        testing::internal::GetCapturedStderr();
        // Switched back before the check, so the simulated failure does not outlast this case.
        plat::SetUserDatabaseFailure(false);
        EXPECT_EQ(std::string(GetUserDataFolder().CStr()), GameFolder().string() + "/") << "no application-data folder";
        if (!home.empty())
            setenv("HOME", home.c_str(), 1);
    }
}

TEST_F(SystemStartTest, FirstRunMakesTheUserDataFolderAndKeepsItsLog)
{
    // The folder must be absent at the start, or the test would not show that the run creates it.
    ASSERT_FALSE(std::filesystem::exists(UserDataFolder()));
    {
        TestApp app;
        app.Initialize();
        Log("first line %d\n", 1);
        app.Uninitialize();
        Log("after uninitialize\n");
    }
    // Comparing the whole file also proves that the line logged after Uninitialize was not
    // written.
    EXPECT_EQ(ReadFile(UserDataFolder() / "Game.log.txt"), "first line 1\n");
}

// Each pass reads the file while its application is still alive, so a logged line must be on disk
// without waiting for shutdown. If the second run appended, the file would hold "run one" and "run
// two" and the comparison would fail.
TEST_F(SystemStartTest, SecondRunTruncatesTheLog)
{
    for (const char* line : {"run one\n", "run two\n"}) {
        TestApp app;
        app.Initialize();
        Log("%s", line);
        EXPECT_EQ(ReadFile(UserDataFolder() / "Game.log.txt"), line);
    }
}

// The flag is set before Initialize, which is where the log's place is chosen. The writer's own
// path is compared as well as the file's content.
TEST_F(SystemStartTest, LogGoesToTheGameFolderWhenAsked)
{
    TestApp app;
    app.writeLogToGameFolder = true;
    app.Initialize();
    Log("beside the game\n");
    EXPECT_EQ(ReadFile(GameFolder() / "Game.log.txt"), "beside the game\n");
    EXPECT_EQ(std::string(app.GetLogFileWriter().GetPath().CStr()), (GameFolder() / "Game.log.txt").string());
}

// Logs in four states: no application, constructed, initialized and destroyed. Only the third may
// reach the file. Uninitialize is not called, so the destructor alone has to end the logging.
TEST_F(SystemStartTest, NothingIsLoggedBeforeTheLogIsOpenOrWithoutAnApplication)
{
    Log("no application\n");
    {
        TestApp app;
        Log("before initialize\n");
        app.Initialize();
        Log("logged\n");
    }
    Log("application gone\n");
    EXPECT_EQ(ReadFile(UserDataFolder() / "Game.log.txt"), "logged\n");
}

TEST_F(SystemStartTest, AnUnwritableLogIsSkippedSilently)
{
    // A folder in the log file's place: nothing can be opened there.
    std::filesystem::create_directories(UserDataFolder() / "Game.log.txt");
    // An exception from Initialize or Log would fail the test; the check at the end shows that the
    // folder in the log's place was left alone.
    TestApp app;
    app.Initialize();
    Log("lost\n");
    EXPECT_TRUE(std::filesystem::is_directory(UserDataFolder() / "Game.log.txt"));
}

TEST_F(SystemStartTest, InitializeRegistersTheClassAndCreatesDevicesButNoWindow)
{
    TestApp app;
    app.Initialize();
    EXPECT_EQ(Events(), (std::vector<std::string>{"graphics created", "audio created"}));
    EXPECT_NE(app.GetGraphics(), nullptr);
    EXPECT_NE(app.GetAudio(), nullptr);
    EXPECT_EQ(app.GetWindowHandle(), nullptr);
    // Registering a class name a second time makes RegisterClassW return 0, so a failure here
    // proves that Initialize registered it.
    WNDCLASSW again{};
    again.lpfnWndProc = &GameAppBase::WindowProc;
    again.lpszClassName = u"ZORVATGAMES_FRAMEWORK_WINDOW";
    EXPECT_EQ(RegisterClassW(&again), 0) << "the class is registered already";
}

TEST_F(SystemStartTest, UninitializeTearsDownInOrder)
{
    std::filesystem::path start = std::filesystem::current_path();
    TestApp app;
    app.virtualWidth = 320;
    app.virtualHeight = 200;
    app.Initialize();
    app.CreateAppWindow();
    // Kept in a local because Uninitialize clears the application's handle, and IsWindow must
    // still be asked about the old window afterwards.
    HWND hwnd = app.GetWindowHandle();
    ASSERT_TRUE(IsWindow(hwnd));
    // Drops the events of startup, so the list compared below holds the teardown alone, in order:
    // the application's own hook first, then graphics, then audio.
    Events().clear();
    app.Uninitialize();
    EXPECT_EQ(Events(), (std::vector<std::string>{"app Uninitialize", "graphics deleted", "audio deleted"}));
    EXPECT_EQ(app.GetWidgetManager(), nullptr);
    EXPECT_EQ(app.GetResourceManager(), nullptr);
    EXPECT_EQ(app.GetGraphics(), nullptr);
    EXPECT_EQ(app.GetAudio(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(app.GetWindowHandle(), nullptr);
    app.DispatchKeyDown('K');  // the deleted widget manager has left the input listeners
    EXPECT_EQ(plat::GetTimerPeriodRequests(), 0);
    EXPECT_EQ(std::filesystem::current_path().string() + "/", std::string(app.startFolder.CStr()));
    // The reverse of the check after Initialize: registration can succeed only if the name is free
    // again. The class made here is then removed, so that a later Initialize can register the
    // name.
    WNDCLASSW again{};
    again.lpfnWndProc = &GameAppBase::WindowProc;
    again.lpszClassName = u"ZORVATGAMES_FRAMEWORK_WINDOW";
    EXPECT_NE(RegisterClassW(&again), 0) << "the class was unregistered";
    UnregisterClassW(again.lpszClassName, nullptr);
}

// The trace lists the innermost function first, one line for each level the exception passed
// through. The failure is armed before Initialize because the class is registered inside it.
TEST_F(SystemStartTest, RegisterClassFailureThrowsWithTheTrace)
{
    plat::FailNextRegisterClass();
    TestApp app;
    try {
        app.Initialize();
        FAIL() << "no exception";
    } catch (Exception& e) {
        EXPECT_STREQ(e.GetMessage().CStr(), "RegisterClass() failed.");
        EXPECT_STREQ(e.GetTrace().CStr(), "    at GameAppBase::SystemInitialize\n    at GameAppBase::Initialize\n");
    }
}

TEST_F(SystemStartTest, WindowIsCentredWindowedOrTopmostFullScreen)
{
    plat::SetDesktopModeOverride({1920, 1080, 32, 60});
    TestApp app;
    app.virtualWidth = 1024;
    app.virtualHeight = 768;
    app.windowTitle = u"Title";
    app.Initialize();

    app.CreateAppWindow();
    HWND windowedHwnd = app.GetWindowHandle();
    plat::headless::WindowInfo info = plat::headless::DescribeWindow(windowedHwnd);
    EXPECT_EQ(info.client.right - info.client.left, 1024);
    EXPECT_EQ(info.client.bottom - info.client.top, 768);
    EXPECT_FALSE(info.visible) << "the graphics device shows it";
    EXPECT_TRUE(info.decorated);
    EXPECT_FALSE(info.topmost);
    EXPECT_EQ(info.title, "Title");
    // AdjustWindowRect grows a client rectangle at the origin by the frame, so outer.left is the
    // offset from the client's left edge to the window's. Adding it to the client position gives
    // the window's left edge, which must be half of what 1920 leaves beside the full outer width.
    RECT outer{0, 0, 1024, 768};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_EQ(info.client.left + outer.left, (1920 - (outer.right - outer.left)) / 2);
    // The window carries the application's pointer in its user data, which links a message for
    // this window to the object.
    EXPECT_EQ(GameAppBase::Instance, reinterpret_cast<GameAppBase*>(GetWindowLongPtrW(windowedHwnd, GWLP_USERDATA)));

    // A second CreateAppWindow replaces the window. In full screen the client starts at 0 and is
    // as wide as the virtual screen, 1024, not the desktop's 1920.
    app.windowed = false;
    app.CreateAppWindow();
    EXPECT_FALSE(IsWindow(windowedHwnd)) << "the old window goes first";
    info = plat::headless::DescribeWindow(app.GetWindowHandle());
    EXPECT_TRUE(info.topmost);
    EXPECT_TRUE(info.visible);
    EXPECT_FALSE(info.decorated);
    EXPECT_EQ(info.client.left, 0);
    EXPECT_EQ(info.client.right, 1024);
}

// Zero and a negative size both count as no size, so 0 by -5 becomes 640 by 480.
TEST_F(SystemStartTest, WindowOfNoVirtualSizeIs640x480AndCreationFailureThrows)
{
    TestApp app;
    app.virtualWidth = 0;
    app.virtualHeight = -5;
    app.Initialize();
    app.CreateAppWindow();
    const RECT client = plat::headless::DescribeWindow(app.GetWindowHandle()).client;
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);

    // Armed after the first window exists, so the second call fails while replacing it. The handle
    // must then be null and not still name the earlier window.
    plat::FailNextCreateWindow();
    try {
        app.CreateAppWindow();
        FAIL() << "no exception";
    } catch (Exception& e) {
        EXPECT_STREQ(e.GetMessage().CStr(), "CreateWindowEx() failed.");
    }
    EXPECT_EQ(app.GetWindowHandle(), nullptr);
}

} // namespace
