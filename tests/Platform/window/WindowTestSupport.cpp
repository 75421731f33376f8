/*
 * Gives tests a window whose procedure logs each message and then answers it with the test's
 * reaction or the default procedure. The log and the reactions are shared by the whole process, so
 * LayerTest empties them before each test. A backend must be chosen and the class registered, as
 * SetUp does, before a window is created; Pump then carries queued messages to the procedure.
 */
#include "WindowTestSupport.h"

#include <map>

#include "Platform/window/WindowConfig.h"

namespace wintest {
namespace {

std::map<UINT, Reaction>& Reactions() {
    static std::map<UINT, Reaction> reactions;
    return reactions;
}

} // namespace

std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}

std::vector<UINT> Messages() {
    std::vector<UINT> messages;
    for (const Received& r : Log()) messages.push_back(r.message);
    return messages;
}

void React(UINT message, Reaction reaction) { Reactions()[message] = std::move(reaction); }
void ClearReactions() { Reactions().clear(); }

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the reaction runs, so messages sent from within a reaction come after the one
    // that caused them.
    Log().push_back({message, wParam, lParam, GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0});
    auto it = Reactions().find(message);
    if (it != Reactions().end()) return it->second(hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Pump() {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is taken from the queue but not dispatched, so it does not appear in
        // the log.
        if (msg.message == WM_QUIT) return true;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return false;
}

bool RegisterTestClass() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = u"TEST_WINDOW";
    return RegisterClassW(&wc) != 0;
}

HWND CreateWindowed(int clientWidth, int clientHeight) {
    RECT r{0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // Centres the window, but keeps its corner on the screen: on a width of 800, 640 starts at 80,
    // while 1000 would give -100 and starts at 0.
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
    return CreateWindowExW(0, u"TEST_WINDOW", u"Test", WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

HWND CreateFullScreen(int width, int height) {
    // A popup has no frame, so the outer size is also the client size and needs no adjusting.
    return CreateWindowExW(WS_EX_TOPMOST, u"TEST_WINDOW", u"Test", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void LayerTest::SetUp() {
    if (headless_) plat::UseHeadlessWindowBackend();
    else plat::UseSdlWindowBackend();
    plat::ResetWindowLayer();
    Log().clear();
    ClearReactions();
    // Set after the clearing, which would remove it. Without it the default procedure would
    // destroy the window on WM_CLOSE.
    React(WM_CLOSE, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    // Registered after the reset, for every test anew.
    ASSERT_TRUE(RegisterTestClass());
}

void LayerTest::TearDown() {
    ClearReactions();
    plat::ResetWindowLayer();
}

std::string Describe(const std::vector<UINT>& messages) {
    std::string text;
    for (UINT m : messages) {
        char buffer[16];
        // The longest result, with eight digits, takes 12 of the 16 bytes.
        std::snprintf(buffer, sizeof buffer, "0x%04X ", m);
        text += buffer;
    }
    return text;
}

} // namespace wintest
