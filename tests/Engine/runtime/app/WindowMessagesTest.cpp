// The window procedure's message table, driven through the headless window backend: the
// script stands for the user, the shell's own pump delivers the messages.

#include "ShellTestSupport.h"

#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/WinUser.h"

#include <gtest/gtest.h>

namespace {

using shelltest::Events;
using shelltest::EventsStartingWith;
using shelltest::RecordingListener;
using shelltest::TestApp;
namespace headless = plat::headless;

// An initialized application with a 1024 x 768 virtual screen in a 1280 x 800 client area whose
// viewport, as the graphics device would set it, is (106, 0, 1067, 800).
class WindowMessagesTest : public shelltest::ShellTest {
protected:
    // The viewport keeps the 4:3 shape of the virtual screen: 800 * 1024 / 768 is about 1067 wide,
    // and (1280 - 1067) / 2 leaves 106 on the left. The window must exist before it is resized,
    // and the last Pump delivers what the setup queued, so a test starts with an empty queue.
    void SetUp() override
    {
        ShellTest::SetUp();
        app = std::make_unique<TestApp>();
        app->virtualWidth = 1024;
        app->virtualHeight = 768;
        app->Initialize();
        app->CreateAppWindow();
        hwnd = app->GetWindowHandle();
        ASSERT_NE(hwnd, nullptr);
        app->SetViewport(IntRect(106, 0, 1067, 800));
        headless::ResizeClient(hwnd, 1280, 800);
        app->AddInputListener(&listener);
        Pump();
    }

    // The listener is taken out while the application still exists, and the application goes
    // before the base fixture is torn down.
    void TearDown() override
    {
        app->RemoveInputListener(&listener);
        app.reset();
        ShellTest::TearDown();
    }

    // Pumps the queue and answers the listener's calls since the last pump.
    std::vector<std::string> Pump()
    {
        // Clearing first limits the log to this pump. Events of other kinds stay in it, so a test
        // can still ask for its "app" or "graphics" entries after the call.
        Events().clear();
        app->PumpMessages();
        return EventsStartingWith("input ");
    }

    // Members are destroyed in reverse order, so the listener would go before the application that
    // refers to it; TearDown removes it and resets the application before that can happen.
    std::unique_ptr<TestApp> app;
    HWND hwnd = nullptr;
    RecordingListener listener;
};

// The scale is virtual units for one viewport pixel, so it divides by the viewport's 1067 and 800,
// not by the client width of 1280.
TEST_F(WindowMessagesTest, ClientAreaAndScaleFollowTheWindow)
{
    EXPECT_EQ(app->GetClientRect().width, 1280);
    EXPECT_EQ(app->GetClientRect().height, 800);
    EXPECT_FLOAT_EQ(app->GetScale().x, 1024.0f / 1067.0f);
    EXPECT_FLOAT_EQ(app->GetScale().y, 768.0f / 800.0f);
}

// A position in client pixels and the virtual position the listeners should be told.
struct MouseCase {
    int clientX;
    int clientY;
    int virtualX;
    int virtualY;
};

// The viewport's left edge is subtracted, then the result is scaled and rounded to nearest: client
// x 1 gives -105 * 1024 / 1067 = -100.8, so -101, and 1279 gives 1173 * 1024 / 1067 = 1125.7, so
// 1126. Positions in the side bars are passed on outside 0 to 1023 and not clamped.
TEST_F(WindowMessagesTest, MousePositionsMapThroughTheLetterboxViewport)
{
    const MouseCase cases[] = {
        {106, 0, 0, 0},
        {1, 0, -101, 0},
        {1172, 799, 1023, 767},
        {1279, 400, 1126, 384},
    };
    for (const MouseCase& c : cases) {
        headless::MoveMouse(hwnd, c.clientX, c.clientY);
        headless::PressButton(hwnd, 1);
        headless::ReleaseButton(hwnd, 1);
        const std::string at = std::to_string(c.virtualX) + " " + std::to_string(c.virtualY);
        EXPECT_EQ(Pump(), (std::vector<std::string>{"input move " + at, "input down " + at + " 1", "input up " + at + " 1"}))
            << "client " << c.clientX << ", " << c.clientY;
    }
}

TEST_F(WindowMessagesTest, ButtonsAreNumberedLeftRightMiddle)
{
    // Client x 106 is the viewport's left edge, hence the 0 0 in the events. The move is pumped
    // away first, so the loop sees button events alone.
    headless::MoveMouse(hwnd, 106, 0);
    Pump();
    for (int button = 1; button <= 3; ++button) {
        headless::PressButton(hwnd, button);
        headless::ReleaseButton(hwnd, button);
        const std::string b = std::to_string(button);
        EXPECT_EQ(Pump(), (std::vector<std::string>{"input down 0 0 " + b, "input up 0 0 " + b}));
    }
}

// Capture changes when the pump delivers the button message, not when the script presses, so each
// check follows a Pump.
TEST_F(WindowMessagesTest, PressCapturesTheMouseAndReleaseFreesIt)
{
    headless::MoveMouse(hwnd, 300, 300);
    headless::PressButton(hwnd, 2);
    Pump();
    EXPECT_EQ(GetCapture(), hwnd);
    headless::ReleaseButton(hwnd, 2);
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
}

// One notch is a delta of 120 and the division drops the remainder: -119 gives 0, where rounding
// down would give -1. A turn of less than a notch still reaches the listener, with a count of 0.
TEST_F(WindowMessagesTest, WheelCountsWholeNotchesTowardZero)
{
    const std::pair<int, int> cases[] = {{240, 2}, {120, 1}, {-119, 0}, {-360, -3}, {119, 0}};
    for (const auto& [delta, notches] : cases) {
        headless::TurnWheel(hwnd, delta);
        EXPECT_EQ(Pump(), std::vector<std::string>{"input wheel " + std::to_string(notches)}) << "delta " << delta;
    }
}

TEST_F(WindowMessagesTest, KeysAndCharactersReachTheListeners)
{
    headless::PressKey(hwnd, 'A');
    headless::ReleaseKey(hwnd, 'A');
    // The script takes UTF-8; these two bytes are one character, U+00E9, so a single char event
    // with 233 is expected.
    headless::TypeText(hwnd, "\xC3\xA9");
    EXPECT_EQ(Pump(), (std::vector<std::string>{"input keydown 65", "input keyup 65", "input char 233"}));
}

TEST_F(WindowMessagesTest, KeyStatesAreCopiedAfterThePump)
{
    headless::PressKey(hwnd, 'Q');
    Pump();
    // The high bit, 0x80, marks a key that is down, as in the Windows keyboard state array; the
    // other bits are masked off.
    EXPECT_NE(app->GetKeyStates()[static_cast<int>('Q')] & 0x80, 0);
    headless::ReleaseKey(hwnd, 'Q');
    Pump();
    EXPECT_EQ(app->GetKeyStates()[static_cast<int>('Q')] & 0x80, 0);
}

// The key pair ends in a SetWindowed call on the application, with "full" because the fixture's
// window starts windowed. Return is pressed and released while Alt is held, which makes both of
// its messages system keys.
TEST_F(WindowMessagesTest, AltEnterTogglesTheModeThroughTheSlot)
{
    app->recordSetWindowedOnly = true;
    headless::PressKey(hwnd, VK_MENU);
    headless::PressKey(hwnd, VK_RETURN);
    headless::ReleaseKey(hwnd, VK_RETURN);
    headless::ReleaseKey(hwnd, VK_MENU);
    EXPECT_TRUE(Pump().empty()) << "system keys never reach the listeners";
    EXPECT_EQ(EventsStartingWith("app SetWindowed"), std::vector<std::string>{"app SetWindowed full"});
}

// Without recordSetWindowedOnly the switch goes through to the graphics device. Pump clears the
// log in each round, so each press must cause exactly one SetMode, and the mode change must be
// finished at the end.
TEST_F(WindowMessagesTest, AltEnterTwiceSwitchesToFullScreenAndBack)
{
    for (int i = 0; i < 2; ++i) {
        headless::PressKey(hwnd, VK_MENU);
        headless::PressKey(hwnd, VK_RETURN);
        headless::ReleaseKey(hwnd, VK_RETURN);
        headless::ReleaseKey(hwnd, VK_MENU);
        Pump();
        EXPECT_EQ(EventsStartingWith("graphics SetMode"),
                  std::vector<std::string>{i == 0 ? "graphics SetMode 1024 768 full" : "graphics SetMode 1024 768 windowed"});
    }
    EXPECT_TRUE(app->IsWindowed());
    EXPECT_FALSE(app->IsModeChanging());
}

TEST_F(WindowMessagesTest, MaximizeBoxSwitchesToFullScreen)
{
    app->recordSetWindowedOnly = true;
    headless::Maximize(hwnd);
    Pump();
    EXPECT_EQ(EventsStartingWith("app SetWindowed"), std::vector<std::string>{"app SetWindowed full"});
}

// The default handling of WM_CLOSE destroys the window, so a window that still exists shows that
// the shell answered the message with a quit request instead.
TEST_F(WindowMessagesTest, CloseBoxQuitsButKeepsTheWindow)
{
    headless::ClickCloseBox(hwnd);
    Pump();
    EXPECT_EQ(EventsStartingWith("app Quit"), std::vector<std::string>{"app Quit"});
    EXPECT_TRUE(app->IsQuitRequested());
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(WindowMessagesTest, ActivationSetsInactiveAndCallsTheHooks)
{
    headless::SetFocus(hwnd, false);
    Pump();
    EXPECT_TRUE(app->IsInactive());
    EXPECT_EQ(EventsStartingWith("app On"), std::vector<std::string>{"app OnDeactivate"});
    headless::SetFocus(hwnd, true);
    Pump();
    EXPECT_FALSE(app->IsInactive());
    EXPECT_EQ(EventsStartingWith("app On"), std::vector<std::string>{"app OnActivate"});
}

// Update and Draw are called directly, as a main loop would. Three rounds while minimized must
// pause the audio once, and comparing the whole log proves that no drawing was recorded. Two
// updates after the restore must likewise resume it once.
TEST_F(WindowMessagesTest, MinimizingPausesAudioOnceAndSkipsDrawing)
{
    headless::Minimize(hwnd);
    Events().clear();
    for (int i = 0; i < 3; ++i) {
        app->Update(0.01f);
        app->Draw();
    }
    EXPECT_TRUE(app->IsMinimized());
    EXPECT_EQ(Events(), std::vector<std::string>{"audio PauseAll"});

    headless::Restore(hwnd);
    Events().clear();
    app->Update(0.01f);
    app->Update(0.01f);
    EXPECT_FALSE(app->IsMinimized());
    EXPECT_EQ(EventsStartingWith("audio"), std::vector<std::string>{"audio ResumeAll"});
}

TEST_F(WindowMessagesTest, FullScreenWindowPositionIsForcedToTheOrigin)
{
    // Windows sends WM_WINDOWPOSCHANGING before a move and lets the procedure change the
    // structure, so the result is read back from it.
    WINDOWPOS position{hwnd, nullptr, 40, 50, 100, 100, 0};
    app->windowed = false;
    GameAppBase::WindowProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    EXPECT_EQ(position.x, 0);
    EXPECT_EQ(position.y, 0);

    app->windowed = true;
    // The first call has overwritten x with 0, so it is set again to show that windowed mode
    // leaves it alone.
    position.x = 40;
    GameAppBase::WindowProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    EXPECT_EQ(position.x, 40);
}

TEST_F(WindowMessagesTest, MessagesBeforeTheApplicationPointerGetTheDefaultProcedure)
{
    // Same window class, but the last argument, the creation parameter, is null, so this window
    // has no application pointer to find.
    HWND bare = CreateWindowExW(0, u"ZORVATGAMES_FRAMEWORK_WINDOW", u"bare", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    Events().clear();
    GameAppBase::WindowProc(bare, WM_CLOSE, 0, 0);
    GameAppBase::WindowProc(nullptr, WM_CLOSE, 0, 0);
    EXPECT_TRUE(EventsStartingWith("app Quit").empty());
    EXPECT_FALSE(app->IsQuitRequested());
    // The default procedure destroys a window on WM_CLOSE, so it may be gone already.
    if (IsWindow(bare))
        DestroyWindow(bare);
}

TEST_F(WindowMessagesTest, SetCursorHidesTheShapeInsideTheViewportWhileAnImageIsSet)
{
    Image image;
    image.width = 2;
    image.height = 2;
    image.pixelFormat = PixelFormatA8R8G8B8;
    // 2 by 2 pixels of 4 bytes each make 16 bytes.
    image.pixels.SetCount(16);
    Bitmap bitmap(image, false);
    GameAppBase::SetCursorImage(&bitmap, Rect(), Vector2());
    headless::MoveMouse(hwnd, 500, 10);
    Pump();
    EXPECT_EQ(headless::DescribeCursor().shape, nullptr);
    headless::MoveMouse(hwnd, 50, 10);
    Pump();
    EXPECT_EQ(headless::DescribeCursor().shape, LoadCursorW(nullptr, IDC_ARROW)) << "outside: the arrow";
    // The image was set through a static function and the bitmap is a local, so it is unset before
    // the bitmap goes out of scope.
    GameAppBase::SetCursorImage(nullptr, Rect(), Vector2());
}

TEST_F(WindowMessagesTest, SetCursorShowsTheSystemCursorInsideTheViewportOnly)
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR custom = shelltest::LoadTestCursor(Root());
    ASSERT_NE(custom, nullptr);
    app->SetWindowsCursor(custom);
    EXPECT_EQ(app->GetSystemCursor(), custom);

    // The viewport's right edge is exclusive: it covers x from 106 to 1172, so 106 + 1067 = 1173
    // is already outside.
    struct Case {
        int x;
        bool inside;
    } cases[] = {{106, true}, {105, false}, {106 + 1066, true}, {106 + 1067, false}};
    for (const Case& c : cases) {
        // Clears the shape left by the previous case, so a cursor that was not set again cannot
        // pass.
        SetCursor(nullptr);
        headless::MoveMouse(hwnd, c.x, 10);
        Pump();
        EXPECT_EQ(headless::DescribeCursor().shape, c.inside ? custom : arrow) << "client x " << c.x;
    }
}

} // namespace
