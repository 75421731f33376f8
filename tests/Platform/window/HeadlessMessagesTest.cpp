// The window layer's message traffic, scripted through the headless backend.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Platform/system/WinShell.h"  // shares the show commands: the two headers go together
#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/SdlWindowAccess.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"
#include "WindowTestSupport.h"

namespace headless = plat::headless;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Scripts desktop events and window calls against the headless backend and checks which messages
// reach the window procedure, in what order and with what parameters. Events from the headless
// functions wait until wintest::Pump delivers them, while creating, showing or placing a window
// sends its messages before the call returns. The test procedure records what it receives in
// wintest::Log, so a test clears the log just before the step it examines. A table of scripts
// covers the kinds of message, and the single tests after it cover the rules and state behind
// them. KeyParam goes through LONG to extend the sign as a 64-bit LPARAM does: 0xC01E0001 becomes
// 0xFFFFFFFFC01E0001.
LPARAM KeyParam(DWORD bits) { return static_cast<LPARAM>(static_cast<LONG>(bits)); }

class HeadlessWindowTest : public wintest::LayerTest {
protected:
    HeadlessWindowTest() : LayerTest(true) {}

    // An 800 x 600 window, shown and carrying its application, with nothing pending.
    HWND OpenWindow() {
        HWND hwnd = wintest::CreateWindowed(800, 600);
        EXPECT_NE(hwnd, nullptr);
        // A nonzero value stands for the application object, so later messages are logged with
        // hadUserData true. It is set before ShowWindow, whose messages would otherwise arrive
        // without it.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        wintest::Pump();
        wintest::Log().clear();
        return hwnd;
    }
};

// ---- Creation and placement --------------------------------------------------------------

TEST_F(HeadlessWindowTest, WindowedCreationSendsItsMessagesBeforeTheUserDataIsSet) {
    HWND hwnd = wintest::CreateWindowed(800, 600);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_NCCREATE, WM_CREATE, WM_MOVE, WM_SIZE));
    // A caller can set the user data only once creation has returned, so a window procedure must
    // cope with these four messages without it.
    for (const wintest::Received& r : wintest::Log()) EXPECT_FALSE(r.hadUserData);

    // Centred on the 1920 x 1080 desktop: outer 808 x 627 at (556, 226).
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // The outer size is 800 + 2 * 4 by 600 + 23 + 4. Centring gives (1920 - 808) / 2 = 556 and
    // (1080 - 627) / 2 = 226, rounded down. The client area then starts 4 further right and 4 + 19
    // further down.
    EXPECT_EQ(origin.x, 556 + 4);
    EXPECT_EQ(origin.y, 226 + 23);
    // WM_MOVE carries the client origin in screen coordinates, not the outer corner.
    EXPECT_EQ(wintest::Log()[2].lParam, MAKELPARAM(560, 249));
    EXPECT_EQ(wintest::Log()[3].wParam, SIZE_RESTORED);
    EXPECT_EQ(wintest::Log()[3].lParam, MAKELPARAM(800, 600));

    const headless::WindowInfo info = headless::DescribeWindow(hwnd);
    EXPECT_FALSE(info.visible);
    EXPECT_TRUE(info.decorated);
    EXPECT_TRUE(info.resizable);
    EXPECT_FALSE(info.topmost);
    EXPECT_EQ(info.title, "Test");
    // A headless window has no SDL window behind it, so callers must expect null here.
    EXPECT_EQ(plat::GetSdlWindow(hwnd), nullptr);
}

TEST_F(HeadlessWindowTest, FullScreenCreationIsVisibleTopmostAndPaintsOnTheFirstPump) {
    HWND hwnd = wintest::CreateFullScreen(1024, 768);
    ASSERT_NE(hwnd, nullptr);
    // WM_SHOWWINDOW joins the list because this window is created visible. The paint is not sent
    // during creation; it waits for the first pump.
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_NCCREATE, WM_CREATE, WM_MOVE, WM_SIZE, WM_SHOWWINDOW));
    const headless::WindowInfo info = headless::DescribeWindow(hwnd);
    EXPECT_TRUE(info.visible);
    EXPECT_TRUE(info.topmost);
    EXPECT_FALSE(info.decorated);
    EXPECT_EQ(info.client.left, 0);
    EXPECT_EQ(info.client.right, 1024);
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE);

    wintest::Log().clear();
    wintest::Pump();
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_PAINT));
}

TEST_F(HeadlessWindowTest, CreationFailsForUnknownClassInjectedFailureAndRefusedCreate) {
    EXPECT_EQ(CreateWindowExW(0, u"NO_SUCH_CLASS", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    plat::FailNextCreateWindow();
    EXPECT_EQ(wintest::CreateWindowed(100, 100), nullptr);
    EXPECT_NE(wintest::CreateWindowed(100, 100), nullptr);  // only the next one failed

    // A WM_CREATE answer of -1 refuses the window. It is then destroyed inside the creation call,
    // before WM_MOVE and WM_SIZE would have been sent.
    wintest::React(WM_CREATE, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -1; });
    wintest::Log().clear();
    EXPECT_EQ(wintest::CreateWindowed(100, 100), nullptr);
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY));
}

TEST_F(HeadlessWindowTest, ClassesRegisterOnceAndUnregisterOnlyWhenUnused) {
    EXPECT_FALSE(wintest::RegisterTestClass());  // already there
    HWND hwnd = wintest::CreateWindowed(100, 100);
    // The class is still in use by hwnd; once the window is destroyed the same request succeeds.
    EXPECT_FALSE(UnregisterClassW(u"TEST_WINDOW", nullptr));
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassW(u"test_window", nullptr));  // names ignore case
    EXPECT_FALSE(UnregisterClassW(u"TEST_WINDOW", nullptr));

    // The class is gone by now, so the injected failure is the one reason the next registration
    // can fail. The one after it succeeds.
    plat::FailNextRegisterClass();
    EXPECT_FALSE(wintest::RegisterTestClass());
    EXPECT_TRUE(wintest::RegisterTestClass());
}

TEST_F(HeadlessWindowTest, SetWindowPosSendsChangingMoveAndSizeBeforeItReturns) {
    HWND hwnd = OpenWindow();
    // The outer size is the wanted client area plus the frame: 1024 + 8 = 1032 and 768 + 27 = 795.
    // The client origin becomes (100 + 4, 50 + 23).
    SetWindowPos(hwnd, HWND_NOTOPMOST, 100, 50, 1032, 795, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // There is no pump in between: the four messages are sent from within SetWindowPos.
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE));
    EXPECT_EQ(wintest::Log()[2].lParam, MAKELPARAM(104, 73));
    EXPECT_EQ(wintest::Log()[3].lParam, MAKELPARAM(1024, 768));

    // The same place again changes nothing the procedure must hear of.
    wintest::Log().clear();
    SetWindowPos(hwnd, HWND_NOTOPMOST, 100, 50, 1032, 795, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED));
}

TEST_F(HeadlessWindowTest, ThePositionChangingHandlerDecidesWhereTheWindowGoes) {
    HWND hwnd = OpenWindow();
    wintest::React(WM_WINDOWPOSCHANGING, [](HWND h, UINT m, WPARAM w, LPARAM l) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(l);
        // The layer reads the structure back after the handler, so the requested (300, 300) is
        // dropped and the client area ends up at (0 + 4, 0 + 23).
        pos->x = pos->y = 0;
        return DefWindowProcW(h, m, w, l);
    });
    SetWindowPos(hwnd, HWND_NOTOPMOST, 300, 300, 808, 627, 0);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, 4);
    EXPECT_EQ(origin.y, 23);
}

TEST_F(HeadlessWindowTest, TopmostFollowsTheInsertAfterWindow) {
    HWND hwnd = wintest::CreateFullScreen(640, 480);
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(headless::DescribeWindow(hwnd).topmost);
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(headless::DescribeWindow(hwnd).topmost);
    // SWP_NOZORDER makes the call ignore HWND_NOTOPMOST, so the window keeps the topmost state
    // from the call before.
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(headless::DescribeWindow(hwnd).topmost);
}

TEST_F(HeadlessWindowTest, StylesMapToCaptionAndSizingFrame) {
    HWND hwnd = OpenWindow();
    // There is a caption but no WS_THICKFRAME, so the window is decorated and yet cannot be
    // resized.
    const DWORD windowed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(windowed));
    headless::WindowInfo info = headless::DescribeWindow(hwnd);
    EXPECT_TRUE(info.decorated);
    EXPECT_FALSE(info.resizable);
    EXPECT_TRUE(info.visible);  // the style does not hide the window
    // The new style did not contain WS_VISIBLE. The bit read back follows the real visibility, not
    // the value last written.
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE);

    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU));
    info = headless::DescribeWindow(hwnd);
    EXPECT_FALSE(info.decorated);
    EXPECT_FALSE(info.resizable);
}

TEST_F(HeadlessWindowTest, ShowWindowHidesShowsAndRestoresAtOnce) {
    HWND hwnd = OpenWindow();
    // ShowWindow returns whether the window was visible before the call: true here, false below
    // when it is shown from hidden.
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_FALSE(headless::DescribeWindow(hwnd).visible);
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_SHOWWINDOW));

    headless::Minimize(hwnd);
    wintest::Pump();
    wintest::Log().clear();
    // The window is both hidden and minimized here. SW_SHOWNORMAL undoes both at once, which gives
    // the WM_SHOWWINDOW and the WM_SIZE without a pump.
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNORMAL));
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_SHOWWINDOW, WM_SIZE));
    EXPECT_EQ(wintest::Log()[1].wParam, SIZE_RESTORED);
    EXPECT_FALSE(plat::IsWindowMinimized(hwnd));
}

// ---- Every kind of message, from the desktop's event to the procedure ----------------------

struct Expect {
    // Only the message is compared in every case; a parameter left empty is not checked.
    UINT message;
    std::optional<WPARAM> wParam = std::nullopt;
    std::optional<LPARAM> lParam = std::nullopt;
};

// One row of the table. The name becomes part of the gtest test name, so it must be unique and
// free of spaces and punctuation.
struct ScriptCase {
    const char* name;
    std::function<void(HWND)> script;
    std::vector<Expect> expected;
};

// gtest finds this overload by its name and prints the case's name in place of the raw bytes of
// the structure.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// Each script runs on an active 800 x 600 window with an empty log, and its list must be complete:
// an extra message fails the case too. An empty list, as for a focus gain while already active,
// means that nothing may arrive.
const ScriptCase kScripts[] = {
    {"DragWindow", [](HWND h) { headless::DragWindowTo(h, 100, 50); }, {{WM_MOVE, 0, MAKELPARAM(100, 50)}}},
    {"ResizeWindow", [](HWND h) { headless::ResizeClient(h, 640, 480); },
     {{WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)}}},
    {"Minimize", [](HWND h) { headless::Minimize(h); }, {{WM_SIZE, SIZE_MINIMIZED, 0}}},
    {"Maximize", [](HWND h) { headless::Maximize(h); },
     {{WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600)}, {WM_PAINT}}},
    {"Expose", [](HWND h) { headless::Expose(h); }, {{WM_PAINT}}},
    {"CloseBox", [](HWND h) { headless::ClickCloseBox(h); }, {{WM_CLOSE}}},
    {"SessionEnd", [](HWND) { headless::EndSession(); }, {{WM_CLOSE}}},
    {"FocusLost", [](HWND h) { headless::SetFocus(h, false); }, {{WM_ACTIVATEAPP, FALSE}}},
    {"FocusGainedWhileActive", [](HWND h) { headless::SetFocus(h, true); }, {}},
    {"MouseMove",
     [](HWND h) { headless::MoveMouse(h, 10, 20); },
     {{WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)}, {WM_MOUSEMOVE, 0, MAKELPARAM(10, 20)}}},
    {"LeftClick",
     [](HWND h) {
         // The move comes first so that the button messages have a known position. Their wParam
         // tells which buttons are down after the change: MK_LBUTTON on the press, 0 on the
         // release.
         headless::MoveMouse(h, 5, 6);
         headless::PressButton(h, 1);
         headless::ReleaseButton(h, 1);
     },
     {{WM_SETCURSOR},
      {WM_MOUSEMOVE},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6)},
      {WM_LBUTTONUP, 0, MAKELPARAM(5, 6)}}},
    {"RightAndMiddleClicks",
     [](HWND h) {
         // The headless backend counts the right button as 2 and the middle one as 3.
         headless::PressButton(h, 2);
         headless::ReleaseButton(h, 2);
         headless::PressButton(h, 3);
         headless::ReleaseButton(h, 3);
     },
     {{WM_RBUTTONDOWN, MK_RBUTTON}, {WM_RBUTTONUP, 0}, {WM_MBUTTONDOWN, MK_MBUTTON}, {WM_MBUTTONUP, 0}}},
    {"DoubleClickIsTwoClicks",
     [](HWND h) {
         // The second press arrives as a plain WM_LBUTTONDOWN; no double-click message is made.
         for (int i = 0; i < 2; ++i) {
             headless::PressButton(h, 1);
             headless::ReleaseButton(h, 1);
         }
     },
     {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_LBUTTONDOWN}, {WM_LBUTTONUP}}},
    {"Wheel",
     [](HWND h) {
         // The distance travels unchanged in the high word. 240 is two notches of 120 in a single
         // message, and -119, less than a notch, is neither rounded nor held back.
         headless::TurnWheel(h, 240);
         headless::TurnWheel(h, -119);
     },
     {{WM_MOUSEWHEEL, MAKEWPARAM(0, 240)}, {WM_MOUSEWHEEL, MAKEWPARAM(0, -119)}}},
    {"LetterKey",
     [](HWND h) {
         // 0x001E0001 is a repeat count of 1 with scan code 0x1E in the third byte. The release
         // adds the two top bits, "was down" and "going up", which gives 0xC01E0001. No WM_CHAR
         // follows: letters come from TypeText.
         headless::PressKey(h, 'A');
         headless::ReleaseKey(h, 'A');
     },
     {{WM_KEYDOWN, 'A', KeyParam(0x001E0001)}, {WM_KEYUP, 'A', KeyParam(0xC01E0001)}}},
    {"AutoRepeat",
     [](HWND h) {
         // The arrow key has scan code 0x4B and the extended bit 0x01000000. The repeat adds
         // 0x40000000 because the key was already down.
         headless::PressKey(h, VK_LEFT);
         headless::RepeatKey(h, VK_LEFT);
     },
     {{WM_KEYDOWN, VK_LEFT, KeyParam(0x014B0001)}, {WM_KEYDOWN, VK_LEFT, KeyParam(0x414B0001)}}},
    {"RightShift", [](HWND h) { headless::PressKey(h, VK_RSHIFT); }, {{WM_KEYDOWN, VK_SHIFT, KeyParam(0x00360001)}}},
    {"EnterMakesACharacter", [](HWND h) { headless::PressKey(h, VK_RETURN); },
     {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}},
    {"ControlCharacters",
     [](HWND h) {
         // These keys make their character from the key press itself, so WM_CHAR comes between the
         // press and the release.
         for (int key : {VK_BACK, VK_TAB, VK_ESCAPE}) {
             headless::PressKey(h, key);
             headless::ReleaseKey(h, key);
         }
     },
     {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}, {WM_KEYUP}, {WM_KEYDOWN, VK_TAB}, {WM_CHAR, 9}, {WM_KEYUP},
      {WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}, {WM_KEYUP}}},
    {"CtrlLetter",
     [](HWND h) {
         // Ctrl with a letter makes the control character of its place in the alphabet: 'C' is
         // 0x43, and 0x43 & 0x1F is 3.
         headless::PressKey(h, VK_CONTROL);
         headless::PressKey(h, 'C');
     },
     {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 3}}},
    {"AltEnter",
     [](HWND h) {
         // With Alt down, Enter arrives as a system key and makes no WM_CHAR. In 0x201C0001 the
         // bit 0x20000000 says that Alt is held and 0x1C is the scan code.
         headless::PressKey(h, VK_MENU);
         headless::PressKey(h, VK_RETURN);
         headless::ReleaseKey(h, VK_RETURN);
         headless::ReleaseKey(h, VK_MENU);
     },
     {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_RETURN, KeyParam(0x201C0001)}, {WM_SYSKEYUP, VK_RETURN},
      {WM_SYSKEYUP, VK_MENU}}},
    {"F10IsASystemKey",
     [](HWND h) {
         // F10 is sent as a system key even though Alt is not down.
         headless::PressKey(h, VK_F10);
         headless::ReleaseKey(h, VK_F10);
     },
     {{WM_SYSKEYDOWN, VK_F10}, {WM_SYSKEYUP, VK_F10}}},
    {"AltGrIsNotASystemKey",
     [](HWND h) {
         // Control held together with Alt turns the system key rule off, so Alt and Q stay
         // ordinary key messages. The right-hand keys arrive under the general codes VK_CONTROL
         // and VK_MENU.
         headless::PressKey(h, VK_RCONTROL);
         headless::PressKey(h, VK_RMENU);
         headless::PressKey(h, 'Q');
     },
     {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_MENU}, {WM_KEYDOWN, 'Q'}}},
    {"AltF4Closes",
     [](HWND h) {
         // The first F4 press is followed by WM_CLOSE. The repeat still delivers its key message
         // but must not ask to close again.
         headless::PressKey(h, VK_MENU);
         headless::PressKey(h, VK_F4);
         headless::RepeatKey(h, VK_F4);
     },
     {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_F4}, {WM_CLOSE}, {WM_SYSKEYDOWN, VK_F4}}},
    {"TypedTextInUtf16Units", [](HWND h) { headless::TypeText(h, "a\xC3\xA9\xF0\x9F\x98\x80"); },
     {{WM_CHAR, 'a', 1}, {WM_CHAR, 0xE9}, {WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE00}}},
};

class ScriptedMessageTest : public HeadlessWindowTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptedMessageTest, ReachesTheWindowProcedureAsWindowsWouldSendIt) {
    HWND hwnd = OpenWindow();
    // The script only raises events; the pump after it delivers them.
    GetParam().script(hwnd);
    wintest::Pump();
    const std::vector<wintest::Received>& log = wintest::Log();
    const std::vector<Expect>& expected = GetParam().expected;
    // The sizes must match before the loop indexes both lists by the same number. On failure the
    // received messages are printed.
    ASSERT_EQ(log.size(), expected.size()) << wintest::Describe(wintest::Messages());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].message, expected[i].message);
        // WM_SETCURSOR carries the window handle in wParam, and that is not known when the table
        // is built.
        if (expected[i].wParam && log[i].message != WM_SETCURSOR) {
            EXPECT_EQ(log[i].wParam, *expected[i].wParam);
        }
        if (expected[i].lParam) {
            EXPECT_EQ(log[i].lParam, *expected[i].lParam);
        }
        EXPECT_TRUE(log[i].hadUserData);
    }
}

// The last argument takes the test names from the table, so a failure shows the case by name
// rather than by index.
INSTANTIATE_TEST_SUITE_P(EveryKind, ScriptedMessageTest, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The rules behind those messages -------------------------------------------------------------

TEST_F(HeadlessWindowTest, OneCloseRequestReachesTheWindowOnce) {
    HWND hwnd = OpenWindow();
    headless::ClickCloseBox(hwnd);
    headless::EndSession();  // the same user action, reported twice
    wintest::Pump();
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_CLOSE));

    // Alt+F4 handled by us, then the window manager's close for the same keys.
    wintest::Log().clear();
    // Moving the clock on separates this part from the close request above, which could otherwise
    // swallow the new one.
    headless::AdvanceClock(5000);
    headless::PressKey(hwnd, VK_MENU);
    headless::PressKey(hwnd, VK_F4);
    wintest::Pump();
    // The clock has not moved since Alt+F4, so this close counts as the echo of those keys and
    // adds no second WM_CLOSE.
    headless::ClickCloseBox(hwnd);
    wintest::Pump();
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_CLOSE));

    // A later request is a new one; so is a second click on the close box.
    wintest::Log().clear();
    headless::AdvanceClock(5000);
    headless::ClickCloseBox(hwnd);
    wintest::Pump();
    // There is no clock step before this click, yet it counts: a repeated click is a new request,
    // while a close from a different source at the same moment is merged.
    headless::ClickCloseBox(hwnd);
    wintest::Pump();
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_CLOSE, WM_CLOSE));
}

TEST_F(HeadlessWindowTest, TheDefaultProcedureDestroysAWindowAskedToClose) {
    HWND hwnd = OpenWindow();
    // With the reactions gone, the default procedure handles WM_CLOSE and destroys the window.
    wintest::ClearReactions();
    headless::ClickCloseBox(hwnd);
    headless::MoveMouse(hwnd, 1, 1);
    wintest::Pump();
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_CLOSE, WM_DESTROY, WM_NCDESTROY));  // the move died with it
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(headless::DescribeWindow(hwnd).exists);
    // A handle of a destroyed window is refused with FALSE.
    EXPECT_EQ(SetWindowPos(hwnd, nullptr, 0, 0, 1, 1, 0), FALSE);
}

TEST_F(HeadlessWindowTest, MaximizingIsReportedOncePerChangeAndOnlyWithAMaximizeBox) {
    HWND hwnd = OpenWindow();
    headless::Maximize(hwnd);
    headless::Maximize(hwnd);
    headless::ResizeClient(hwnd, 1000, 700);  // the desktop grows the maximized window
    wintest::Pump();
    std::vector<WPARAM> kinds;
    for (const wintest::Received& r : wintest::Log())
        if (r.message == WM_SIZE) kinds.push_back(r.wParam);
    // The second Maximize reports nothing. The later growth comes as SIZE_RESTORED although the
    // window is still maximized, since SIZE_MAXIMIZED marks just the change into that state.
    EXPECT_THAT(kinds, ElementsAre(SIZE_MAXIMIZED, SIZE_RESTORED));

    HWND popup = wintest::CreateFullScreen(640, 480);
    // This takes the first paint of the new window out of the queue, so that the empty log below
    // speaks for Maximize alone.
    wintest::Pump();
    wintest::Log().clear();
    headless::Maximize(popup);
    wintest::Pump();
    EXPECT_TRUE(wintest::Log().empty());
}

TEST_F(HeadlessWindowTest, PaintComesLastAndOncePerInvalidation) {
    HWND hwnd = OpenWindow();
    // Both exposures come before the mouse move, yet they end as a single WM_PAINT behind it.
    headless::Expose(hwnd);
    headless::Expose(hwnd);
    headless::MoveMouse(hwnd, 3, 3);
    wintest::Pump();
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_SETCURSOR, WM_MOUSEMOVE, WM_PAINT));
}

TEST_F(HeadlessWindowTest, AQuitMessageEndsThePumpAndLeavesTheRestQueued) {
    HWND hwnd = OpenWindow();
    PostQuitMessage(3);
    PostMessageW(hwnd, WM_USER, 7, 0);
    MSG msg;
    // The quit is found ahead of the posted WM_USER and belongs to no window. PM_NOREMOVE leaves
    // it for the pump.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.hwnd, nullptr);
    // Pump returns true when it meets the quit and stops there, with WM_USER still queued. The
    // next pump delivers that message and returns false, since the quit was used up.
    EXPECT_TRUE(wintest::Pump());
    EXPECT_TRUE(wintest::Log().empty());
    EXPECT_FALSE(wintest::Pump());
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_USER));
    // With an empty queue the call answers -1 at once instead of waiting. That is not zero, so a
    // loop that tests just for nonzero would go on.
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);  // headless never blocks
}

TEST_F(HeadlessWindowTest, PeekMessageFiltersByWindowAndRange) {
    HWND first = OpenWindow();
    HWND second = wintest::CreateWindowed(100, 100);
    wintest::Pump();
    PostMessageW(first, WM_USER, 1, 0);
    PostMessageW(second, WM_USER + 5, 2, 0);
    MSG msg;
    // The window filter skips the message for the first window, although that one was posted
    // earlier.
    ASSERT_TRUE(PeekMessageW(&msg, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // The message left is WM_USER itself, just below this range, so nothing matches and nothing is
    // removed.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 1, WM_USER + 9, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, first);
}

TEST_F(HeadlessWindowTest, KeyboardStateFollowsTheMessagesTaken) {
    HWND hwnd = OpenWindow();
    BYTE keys[256];
    headless::PressKey(hwnd, VK_RSHIFT);
    headless::PressKey(hwnd, VK_CAPITAL);
    headless::ReleaseKey(hwnd, VK_CAPITAL);
    headless::PressButton(hwnd, 1);
    // The events are queued but no message has been taken, so the state still shows no key down.
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_SHIFT], 0);  // nothing taken yet

    wintest::Pump();
    GetKeyboardState(keys);
    // The high bit means down. One right Shift press sets both the general entry and the
    // right-hand one, but not the left.
    EXPECT_EQ(keys[VK_SHIFT] & 0x80, 0x80);
    EXPECT_EQ(keys[VK_RSHIFT] & 0x80, 0x80);
    EXPECT_EQ(keys[VK_LSHIFT] & 0x80, 0);
    // The low bit is the toggle: one press turns it on and the release keeps it. The next press
    // turns it off while the key is down, hence 0x80 below.
    EXPECT_EQ(keys[VK_CAPITAL], 0x01);  // up, toggled on
    EXPECT_EQ(keys[VK_LBUTTON] & 0x80, 0x80);

    headless::PressKey(hwnd, VK_LSHIFT);
    // The general Shift entry stays down until both sides are up, so releasing the right one must
    // not clear it.
    headless::ReleaseKey(hwnd, VK_RSHIFT);
    headless::PressKey(hwnd, VK_CAPITAL);
    wintest::Pump();
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_SHIFT] & 0x80, 0x80);  // the left one is still down
    EXPECT_EQ(keys[VK_RSHIFT] & 0x80, 0);
    EXPECT_EQ(keys[VK_CAPITAL], 0x80);  // down, toggled off

    headless::ReleaseKey(hwnd, VK_LSHIFT);
    wintest::Pump();
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_SHIFT] & 0x80, 0);
}

TEST_F(HeadlessWindowTest, CapturedMouseReportsPositionsOutsideWithoutAskingForTheCursor) {
    HWND hwnd = OpenWindow();
    // SetCapture returns the previous holder, and there was none.
    EXPECT_EQ(SetCapture(hwnd), nullptr);
    EXPECT_EQ(GetCapture(), hwnd);
    headless::MoveMouse(hwnd, -30, 700);
    wintest::Pump();
    // While the mouse is captured, WM_SETCURSOR is left out and the move comes alone.
    ASSERT_THAT(wintest::Messages(), ElementsAre(WM_MOUSEMOVE));
    // The coordinates must be read as signed 16-bit values; an unsigned read would give 65506
    // instead of -30.
    EXPECT_EQ(GET_X_LPARAM(wintest::Log()[0].lParam), -30);
    EXPECT_EQ(GET_Y_LPARAM(wintest::Log()[0].lParam), 700);

    POINT cursor;
    GetCursorPos(&cursor);
    POINT expected{-30, 700};
    // GetCursorPos works in screen coordinates. With the client origin at (560, 249) the expected
    // point is (530, 949).
    ClientToScreen(hwnd, &expected);
    EXPECT_EQ(cursor.x, expected.x);
    EXPECT_EQ(cursor.y, expected.y);

    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(hwnd);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(HeadlessWindowTest, FocusDrivesTheActiveState) {
    HWND hwnd = OpenWindow();
    EXPECT_TRUE(plat::IsWindowActive(hwnd));
    headless::SetFocus(hwnd, false);
    // Losing the focus shows in the active state before the message is pumped.
    EXPECT_FALSE(plat::IsWindowActive(hwnd));
    headless::SetFocus(hwnd, true);
    // The refresh updates the state without taking messages: both WM_ACTIVATEAPP are still there
    // for the pump below.
    plat::RefreshWindowState();
    EXPECT_TRUE(plat::IsWindowActive(hwnd));
    wintest::Pump();
    ASSERT_THAT(wintest::Messages(), ElementsAre(WM_ACTIVATEAPP, WM_ACTIVATEAPP));
    EXPECT_EQ(wintest::Log()[1].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_FALSE(plat::IsWindowActive(nullptr));
}

TEST_F(HeadlessWindowTest, FullScreenModeIsWhatTheScreenAndTheClientAreaReport) {
    HWND hwnd = OpenWindow();
    RECT windowed = headless::DescribeWindow(hwnd).client;
    plat::SetFullScreenMode(hwnd, 1024, 768);
    // Both messages are sent from within SetFullScreenMode, as the log is read without a pump.
    EXPECT_THAT(wintest::Messages(), ElementsAre(WM_MOVE, WM_SIZE));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 1024);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, 0);

    DEVMODEW current{};
    DEVMODEW registry{};
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current);
    EnumDisplaySettingsW(nullptr, ENUM_REGISTRY_SETTINGS, &registry);
    EXPECT_EQ(current.dmPelsWidth, 1024u);
    // The registry settings keep describing the desktop while the current settings follow the full
    // screen mode.
    EXPECT_EQ(registry.dmPelsWidth, 1920u);

    // No maximizing while the mode is shown; placing the window waits for windowed.
    headless::Maximize(hwnd);
    SetWindowPos(hwnd, HWND_NOTOPMOST, 10, 10, 500, 500, 0);
    EXPECT_EQ(headless::DescribeWindow(hwnd).client.right, 1024);

    // A size of 0 by 0 returns to windowed mode and applies the placement that was held back:
    // outer left 10 plus the frame of 4, and the width of 500 instead of the old one.
    plat::SetFullScreenMode(hwnd, 0, 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_NE(headless::DescribeWindow(hwnd).client.right, windowed.right);
    EXPECT_EQ(headless::DescribeWindow(hwnd).client.left, 10 + 4);
}

TEST_F(HeadlessWindowTest, BlackFillOfTheClientAreaCallsThePainter) {
    // It is static so that the painter, a lambda without captures, can write to it. The reset
    // below keeps a repeated run from seeing an old handle.
    static HWND painted;
    painted = nullptr;
    HWND hwnd = OpenWindow();
    RECT all{0, 0, 800, 600};
    HDC dc = GetDC(hwnd);
    EXPECT_EQ(FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);  // no painter yet
    plat::SetClientBlackPainter([](HWND h) { painted = h; });
    // A white fill must not reach the painter; only the black one after it does.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(painted, nullptr);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(painted, hwnd);
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
}

TEST_F(HeadlessWindowTest, CursorVisibilityNeedsTheCounterAndAShape) {
    HWND hwnd = OpenWindow();
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // The same system cursor gives the same handle each time, so handles can be compared.
    EXPECT_EQ(arrow, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(headless::DescribeCursor().shape, arrow);
    EXPECT_TRUE(headless::DescribeCursor().visible);

    // The counter starts at 0 and the cursor shows while it is 0 or more, so one hide gives -1 and
    // takes it away.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(headless::DescribeCursor().visible);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);  // an error box shows it unconditionally
    // SetCursor returns the previous shape. With the counter at 1 the cursor still vanishes,
    // because it has no shape.
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_FALSE(headless::DescribeCursor().visible);

    // The default procedure answers WM_SETCURSOR with the class cursor.
    headless::MoveMouse(hwnd, 1, 1);
    wintest::Pump();
    EXPECT_EQ(headless::DescribeCursor().shape, arrow);
    EXPECT_TRUE(headless::DescribeCursor().visible);

    static int notACursor;
    // This is a non-null handle that no cursor call has returned. SetCursor must leave the shape
    // as it is and not use the pointer as a cursor.
    const HCURSOR bogus = reinterpret_cast<HCURSOR>(&notACursor);
    EXPECT_EQ(SetCursor(bogus), arrow);
    EXPECT_EQ(headless::DescribeCursor().shape, arrow);
}

TEST_F(HeadlessWindowTest, MessageBoxesGoToStandardErrorAndAnswerOk) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "Message:\n  boom", "Unhandled exception", MB_TASKMODAL | MB_ICONERROR), IDOK);
    // The UTF-16 text is written as UTF-8, so the single unit 0xE9 shows up as the two bytes C3
    // A9.
    EXPECT_EQ(MessageBoxW(nullptr, u"caf\u00e9", u"Product", MB_ICONERROR), IDOK);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Unhandled exception\nMessage:\n  boom"), std::string::npos);
    EXPECT_NE(err.find("caf\xC3\xA9"), std::string::npos);
    // The record puts the title before the text, the reverse of the call's own order. 0x2010 is
    // MB_TASKMODAL, 0x2000, with MB_ICONERROR, 0x10.
    EXPECT_THAT(headless::Calls(),
                ::testing::Contains("MessageBoxA(\"Unhandled exception\", \"Message:\n  boom\", 0x2010)"));
}

TEST_F(HeadlessWindowTest, CallsAreRecordedInOrderWithWindowsByNumber) {
    // The list must match exactly, so calls recorded before this point are dropped.
    headless::ClearCalls();
    HWND hwnd = wintest::CreateWindowed(800, 600);
    SetForegroundWindow(hwnd);
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU));
    ShowWindow(hwnd, SW_HIDE);
    SetWindowPos(hwnd, HWND_NOTOPMOST, 1, 2, 3, 4, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    DestroyWindow(hwnd);
    // Flags are recorded in hex: 0x80080000 is WS_POPUP with WS_SYSMENU, and 0x50 is
    // SWP_SHOWWINDOW, 0x40, with SWP_NOACTIVATE, 0x10. Handles differ from run to run, so a window
    // appears as #1 instead.
    EXPECT_THAT(headless::Calls(),
                ElementsAre("CreateWindowExW(0x0, \"TEST_WINDOW\", \"Test\", 0xCF0000, 556, 226, 808, 627)",
                            "SetForegroundWindow(#1)", "SetWindowLong(#1, GWL_STYLE, 0x80080000)",
                            "ShowWindow(#1, 0)", "SetWindowPos(#1, HWND_NOTOPMOST, 1, 2, 3, 4, 0x50)",
                            "DestroyWindow(#1)"));
}

} // namespace
