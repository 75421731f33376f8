// Real windows through SDL (the tests run with SDL's offscreen video driver).

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/SdlWindowAccess.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"
#include "WindowTestSupport.h"

using ::testing::ElementsAre;

namespace {

// A caption without a sizing frame. The layer's frame for this style puts the client area 3 pixels
// right of and 22 below the window's corner, which is where the expected positions below come
// from: (100, 60) gives (103, 82).
constexpr DWORD kWindowedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Each test gets a fresh layer on the SDL backend, and real SDL windows can be compared with what
// the Windows-style calls report.
class SdlWindowTest : public wintest::LayerTest {
protected:
    // The argument is the headless flag; false makes SetUp choose the SDL backend.
    SdlWindowTest() : LayerTest(false) {}

    // Places a window with a client area of w x h at (x, y) as the graphics device does.
    static void Place(HWND hwnd, int x, int y, int w, int h) {
        // The rectangle starts as the client area and grows by the frame, so left and top become
        // negative and the differences give the outer size. The style is read from the window, so
        // a new style must be set before this is called. x and y are the outer corner, not the
        // client's.
        RECT r{0, 0, w, h};
        AdjustWindowRect(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE);
        SetWindowPos(hwnd, HWND_NOTOPMOST, x, y, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }

    // Brings a window to the state the game plays in: user data set, windowed style, placed and
    // shown. The order matters, as Place measures the frame by the style set just before it.
    HWND OpenShown(int w, int h) {
        HWND hwnd = wintest::CreateWindowed(w, h);
        EXPECT_NE(hwnd, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1);
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(kWindowedStyle));
        Place(hwnd, 100, 60, w, h);
        // Creating and showing send messages of their own. They are pumped and dropped here so
        // that a test finds in the log what it caused itself.
        wintest::Pump();
        wintest::Log().clear();
        return hwnd;
    }

    // A client rectangle starts at zero, so right and bottom are its size, and its place on the
    // screen comes from mapping (0, 0). The ASSERT needs a function that returns void, and it
    // leaves this helper, not the test that called it.
    static void ExpectClient(HWND hwnd, int x, int y, int w, int h) {
        RECT client;
        ASSERT_TRUE(GetClientRect(hwnd, &client));
        EXPECT_EQ(client.right, w);
        EXPECT_EQ(client.bottom, h);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        EXPECT_EQ(origin.x, x);
        EXPECT_EQ(origin.y, y);
    }
};

TEST_F(SdlWindowTest, TheDesktopIsSdlsWithTwentyFourBitsReportedAsThirtyTwo) {
    DEVMODEW mode{};
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_REGISTRY_SETTINGS, &mode));
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    EXPECT_EQ(static_cast<int>(mode.dmPelsWidth), desktop.w);
    EXPECT_EQ(static_cast<int>(mode.dmPelsHeight), desktop.h);
    // SDL counts the bits in use, 24 for the common format with an idle fourth byte, while the
    // game expects that format to be called 32. Hence the threshold of 24 and not an equal
    // comparison.
    EXPECT_EQ(mode.dmBitsPerPel, SDL_BITSPERPIXEL(desktop.format) >= 24 ? 32u : 16u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktop.w);
}

TEST_F(SdlWindowTest, AWindowIsCreatedHiddenThenPlacedAndShownWithAGlContext) {
    HWND hwnd = wintest::CreateWindowed(640, 480);
    ASSERT_NE(hwnd, nullptr);
    SDL_Window* sdl = plat::GetSdlWindow(hwnd);
    ASSERT_NE(sdl, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);
    // CreateWindowed does not ask for WS_VISIBLE, so the SDL window must stay hidden until
    // SetWindowPos shows it.
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);

    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(kWindowedStyle));
    Place(hwnd, 100, 60, 640, 480);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    ExpectClient(hwnd, 103, 82, 640, 480);
    int x = 0, y = 0, w = 0, h = 0;
    // SDL gives the position of the client area, without the frame, so it must agree with the
    // mapped client origin and not with the (100, 60) that was asked for.
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(x, 103);
    EXPECT_EQ(y, 82);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    // What the graphics layer will do with it.
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    int major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    // Major and minor become one number, so 3.3 is 33 and 4.1 is 41, and a later version passes as
    // well.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_DeleteContext(context);
}

// Entry points loaded once must stay good when the window is closed and made again, so a pointer
// taken with the first window is called in the context of the second.
TEST_F(SdlWindowTest, TheGlLibraryOutlivesAWindowThatIsMadeAgain) {
    using GetString = const unsigned char* (*)(unsigned);
    HWND first = wintest::CreateWindowed(64, 64);
    SDL_GLContext context = SDL_GL_CreateContext(plat::GetSdlWindow(first));
    ASSERT_NE(context, nullptr) << SDL_GetError();
    // The pointer is fetched while the first context is current and kept past the end of both
    // context and window.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    ASSERT_NE(getString, nullptr);
    SDL_GL_DeleteContext(context);
    DestroyWindow(first);  // the last GL window of the process
    // SDL lets go of the GL library with the last window that uses it. The lookup still works here
    // because the layer keeps the library loaded; otherwise getString would point into unloaded
    // code.
    EXPECT_NE(SDL_GL_GetProcAddress("glGetString"), nullptr) << SDL_GetError();

    HWND second = wintest::CreateWindowed(64, 64);
    context = SDL_GL_CreateContext(plat::GetSdlWindow(second));
    ASSERT_NE(context, nullptr) << SDL_GetError();
    const unsigned char* version = getString(0x1F02);  // GL_VERSION, through the old entry point
    ASSERT_NE(version, nullptr);
    // The version text begins with the major number, so its first character is enough: "4.6"
    // passes as '4' is above '3'.
    EXPECT_GE(version[0], '3');
    SDL_GL_DeleteContext(context);
}

TEST_F(SdlWindowTest, TheMouseMapsThroughTheClientOrigin) {
    HWND hwnd = OpenShown(640, 480);
    SDL_WarpMouseInWindow(plat::GetSdlWindow(hwnd), 30, 40);
    wintest::Pump();
    ASSERT_THAT(wintest::Messages(), ElementsAre(WM_SETCURSOR, WM_MOUSEMOVE));
    // The cursor message comes first, so the move is entry 1. Its lParam has x in the low word and
    // y in the high one: 40 * 65536 + 30 = 2621470.
    EXPECT_EQ(wintest::Log()[1].lParam, MAKELPARAM(30, 40));
    POINT cursor;
    GetCursorPos(&cursor);
    // GetCursorPos answers in screen coordinates, the message in client ones. With the client area
    // at (103, 82) the cursor must be at (133, 122).
    POINT expected{30, 40};
    ClientToScreen(hwnd, &expected);
    EXPECT_EQ(cursor.x, expected.x);
    EXPECT_EQ(cursor.y, expected.y);
}

// The game sees an 800 x 600 screen while SDL's window covers the desktop at its own size. Client
// area, metrics, cursor and mouse messages must agree on the game's size, and leaving must bring
// the windowed values back.
TEST_F(SdlWindowTest, FullScreenAndBackKeepClientAreaCursorAndMouseInStep) {
    HWND hwnd = OpenShown(640, 480);
    SDL_Window* sdl = plat::GetSdlWindow(hwnd);

    // As the graphics device switches: restyle, show, then the mode.
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU));
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd);
    plat::SetFullScreenMode(hwnd, 800, 600);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_FALSE(plat::headless::DescribeWindow(hwnd).decorated);  // offscreen SDL keeps no border flag
    ExpectClient(hwnd, 0, 0, 800, 600);
    // The metric follows the mode the game set, not SDL's desktop, so code that asks for the
    // screen size gets 800.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);

    int w = 0, h = 0;
    // SDL's size is the desktop's and not known beforehand, so the test aims at the middle. On a
    // 1024 x 768 desktop that is (512, 384), which must arrive as (400, 300).
    SDL_GetWindowSize(sdl, &w, &h);
    wintest::Pump();
    // The switch to full screen sends messages too; without this the indexes into the log below
    // would be off.
    wintest::Log().clear();
    SDL_WarpMouseInWindow(sdl, w / 2, h / 2);
    wintest::Pump();
    ASSERT_THAT(wintest::Messages(), ElementsAre(WM_SETCURSOR, WM_MOUSEMOVE));
    EXPECT_EQ(GET_X_LPARAM(wintest::Log()[1].lParam), 400);
    EXPECT_EQ(GET_Y_LPARAM(wintest::Log()[1].lParam), 300);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 400);
    EXPECT_EQ(cursor.y, 300);

    // A size of 0 x 0 ends the full screen mode. It comes before the restyle and Place, so the
    // window is placed on the desktop again and not within the mode.
    plat::SetFullScreenMode(hwnd, 0, 0);
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(kWindowedStyle));
    Place(hwnd, 50, 40, 640, 480);
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_TRUE(plat::headless::DescribeWindow(hwnd).decorated);
    ExpectClient(hwnd, 53, 62, 640, 480);
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 640);

    // The SDL pointer is no longer valid after DestroyWindow, so the number is kept to ask SDL
    // whether the window is gone.
    const Uint32 id = SDL_GetWindowID(sdl);
    EXPECT_TRUE(DestroyWindow(hwnd));
    // The old handle must give null, not the pointer to a window that SDL has freed.
    EXPECT_EQ(plat::GetSdlWindow(hwnd), nullptr);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

// Takes a copy because SDL wants a pointer it may write to. SDL returns 1 when the event was
// queued, 0 when a filter dropped it and a negative number on error, so anything but 1 would leave
// the test short of an event.
void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

// The window's number has to be filled in, since the layer finds the window of an event by it.
SDL_Event WindowEvent(HWND hwnd, Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(plat::GetSdlWindow(hwnd));
    e.window.event = kind;
    return e;
}

// Eight SDL events go in and seven messages come out, in the same order. In between, the state is
// refreshed without the window procedure being called.
TEST_F(SdlWindowTest, DesktopEventsBecomeTheMessagesOfTheirKind) {
    HWND hwnd = OpenShown(640, 480);
    const Uint32 id = SDL_GetWindowID(plat::GetSdlWindow(hwnd));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = id;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    key.key.keysym.sym = SDLK_RETURN;
    // Alt held down turns the Return key into WM_SYSKEYDOWN instead of WM_KEYDOWN.
    key.key.keysym.mod = KMOD_LALT;
    Push(key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    // Two bytes of UTF-8 for one character, which must arrive as a single WM_CHAR with 0xE9.
    std::strcpy(text.text.text, "\xC3\xA9");
    Push(text);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = id;
    wheel.wheel.y = 1;
    // The whole and the precise amount differ on purpose. The precise one counts: 2.0 * 120 = 240,
    // where y alone would give 120.
    wheel.wheel.preciseY = 2.0f;
    Push(wheel);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = id;
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 7;
    button.button.y = 9;
    Push(button);
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(hwnd, SDL_WINDOWEVENT_CLOSE));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);  // the same close, told twice

    // The device's reset loop reads the state without running the procedure.
    plat::RefreshWindowState();
    // The events have been read and the state is already up to date, yet their messages wait for
    // the pump. A device reset therefore cannot enter the game's procedure halfway.
    EXPECT_TRUE(wintest::Log().empty());
    EXPECT_FALSE(plat::IsWindowActive(hwnd));
    EXPECT_TRUE(plat::IsWindowMinimized(hwnd));

    wintest::Pump();
    // The one WM_CHAR belongs to the text event; translating Alt+Return adds none. Close and quit
    // together give one WM_CLOSE, and the reaction set by the fixture keeps the default procedure
    // from destroying the window on it.
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_SYSKEYDOWN, WM_CHAR, WM_MOUSEWHEEL, WM_RBUTTONDOWN,
                                                 WM_ACTIVATEAPP, WM_SIZE, WM_CLOSE));
    const std::vector<wintest::Received>& log = wintest::Log();
    EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(VK_RETURN));
    EXPECT_EQ(log[1].wParam, 0xE9u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(log[2].wParam), 240);
    EXPECT_EQ(log[3].lParam, MAKELPARAM(7, 9));
    EXPECT_EQ(log[4].wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(log[5].wParam, SIZE_MINIMIZED);
}

TEST_F(SdlWindowTest, WithoutADisplayAMessageBoxGoesToStandardError) {
    ::testing::internal::CaptureStderr();
    // Nobody can press a button here, so the call must return at once with IDOK instead of
    // waiting.
    EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", MB_ICONERROR | MB_TASKMODAL), IDOK);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("caption\ntext"), std::string::npos);
}

TEST_F(SdlWindowTest, CursorsCanBeShownHiddenAndSetWhereTheDesktopHasNone) {
    HWND hwnd = OpenShown(320, 200);
    // ShowCursor returns a counter and the cursor is visible while it is 0 or more: hiding takes
    // it from 0 to -1, showing brings it back to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // A null cursor hides the pointer although the counter still says visible, so both have to be
    // right for it to show.
    SetCursor(nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // SetCapture returns the window that had the capture before, which is none at first.
    EXPECT_EQ(SetCapture(hwnd), nullptr);  // offscreen cannot capture; the layer still tracks it
    EXPECT_EQ(GetCapture(), hwnd);
    ReleaseCapture();
}

} // namespace
