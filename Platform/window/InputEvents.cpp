/*
 * Turns desktop input and window changes into messages posted to the layer's queue. Keys and
 * buttons are first noted in the layer's held table, which supplies the button and modifier flags
 * of later mouse messages and answers HeldNow. Focus, show state and close requests are compared
 * with the window record, so a repeat that changes nothing posts nothing. The record is updated
 * when the event arrives, before the window procedure sees the message.
 */
#include "Platform/window/InputEvents.h"

#include "Platform/window/KeyMapping.h"
#include "Platform/window/TextConvert.h"

namespace plat {
namespace {

// A close box followed by the session's quit, or Alt+F4 seen both by the window
// manager and by us, is one request.
constexpr DWORD kDoubleCloseMs = 1000;

void SetHeld(int virtualKey, bool down) {
    if (virtualKey > 0 && virtualKey < 256) Layer().held[virtualKey] = down;
}

WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (Layer().held[VK_LBUTTON]) flags |= MK_LBUTTON;
    if (Layer().held[VK_RBUTTON]) flags |= MK_RBUTTON;
    if (Layer().held[VK_MBUTTON]) flags |= MK_MBUTTON;
    // The held table is indexed by left and right modifier codes, so both sides are tested to form
    // the one flag.
    if (Layer().held[VK_LSHIFT] || Layer().held[VK_RSHIFT]) flags |= MK_SHIFT;
    if (Layer().held[VK_LCONTROL] || Layer().held[VK_RCONTROL]) flags |= MK_CONTROL;
    return flags;
}

bool InsideClient(WindowRecord& window, int x, int y) {
    const RECT c = Layer().ClientOnScreen(window);
    return x >= 0 && y >= 0 && x < c.right - c.left && y < c.bottom - c.top;
}

} // namespace

bool HeldNow(int virtualKey) { return virtualKey > 0 && virtualKey < 256 && Layer().held[virtualKey]; }

void QueueKey(HWND hwnd, const KeyInput& key) {
    // Noted before the checks below, so a release still clears the key when its window is already
    // gone.
    SetHeld(key.virtualKey, key.down);
    if (!Layer().Find(hwnd) || key.virtualKey <= 0 || key.virtualKey > 255) return;
    const int messageKey = MessageVirtualKey(key.virtualKey);
    const bool system = messageKey == VK_F10 || ((key.alt || messageKey == VK_MENU) && !key.ctrl);
    const UINT message = key.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    const bool wasDown = key.down ? key.repeat : true;
    // Bit 30 is the previous state and bit 31 the release. With scan code 0x1E and no Alt, a first
    // press gives 0x001E0001, an auto-repeat 0x401E0001 and a release 0xC01E0001.
    const DWORD lParam = 1u | (static_cast<DWORD>(key.scanCode & 0xFF) << 16) | (key.extended ? 1u << 24 : 0u) |
                         (key.alt ? 1u << 29 : 0u) | (wasDown ? 1u << 30 : 0u) | (key.down ? 0u : 1u << 31);
    Layer().Post(hwnd, message, static_cast<WPARAM>(messageKey), static_cast<LPARAM>(static_cast<LONG>(lParam)));
}

void QueueText(HWND hwnd, const char* utf8) {
    if (!Layer().Find(hwnd)) return;
    // One message per UTF-16 unit, so a character above U+FFFF arrives as two WM_CHAR messages,
    // high surrogate first.
    for (char16_t unit : Utf8ToUtf16(utf8)) Layer().Post(hwnd, WM_CHAR, unit, 1);
}

void QueueMouseMove(HWND hwnd, int x, int y) {
    WindowRecord* window = Layer().Find(hwnd);
    if (!window) return;
    // Windows asks for the cursor shape before each move over the client area,
    // except while the mouse is captured.
    if (Layer().capture == nullptr && InsideClient(*window, x, y))
        Layer().Post(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    Layer().Post(hwnd, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(x, y));
}

void QueueMouseButton(HWND hwnd, int button, bool down, int x, int y) {
    static const int kKeys[] = {0, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    static const UINT kDown[] = {0, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT kUp[] = {0, WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    if (button < 1 || button > 3) return;
    // Must come before MouseKeyFlags: a press then carries its own button's flag and a release no
    // longer does.
    SetHeld(kKeys[button], down);
    if (!Layer().Find(hwnd)) return;
    Layer().Post(hwnd, down ? kDown[button] : kUp[button], MouseKeyFlags(), MAKELPARAM(x, y));
}

void QueueWheel(HWND hwnd, int delta) {
    if (!Layer().Find(hwnd) || delta == 0) return;
    // Unlike the other mouse messages, WM_MOUSEWHEEL carries a screen position, hence the cursor
    // query instead of client coordinates.
    const POINT p = Layer().Backend().CursorPos();
    Layer().Post(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags()), delta), MAKELPARAM(p.x, p.y));
}

void QueueFocus(HWND hwnd, bool focused) {
    WindowRecord* window = Layer().Find(hwnd);
    if (!window || window->active == focused) return;
    window->active = focused;
    Layer().Post(hwnd, WM_ACTIVATEAPP, focused ? TRUE : FALSE, 0);
}

void ChangeShowState(HWND hwnd, ShowState state, bool send) {
    WindowRecord* window = Layer().Find(hwnd);
    if (!window) return;
    const bool minimized = state == ShowState::Minimized;
    // Maximizing is a request to the procedure (the shell turns it into full screen);
    // it counts only for a window with a maximize box that shows no full-screen mode.
    const bool maximized = state == ShowState::Maximized && (window->style & WS_MAXIMIZEBOX) && window->modeWidth == 0;
    if (state == ShowState::Maximized && !maximized) return;
    if (window->minimized == minimized && window->maximized == maximized) return;
    window->minimized = minimized;
    window->maximized = maximized;
    if (!minimized) window->needsPaint = true;
    const RECT c = Layer().ClientOnScreen(*window);
    // The size is noted as reported, and the state stored, before the message leaves: a procedure
    // run by Send already sees the new values. The record is not touched after Send, since the
    // procedure may destroy the window.
    window->reported = true;
    window->reportedClient = c;
    const WPARAM kind = minimized ? SIZE_MINIMIZED : maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    const LPARAM size = minimized ? 0 : MAKELPARAM(c.right - c.left, c.bottom - c.top);
    if (send) Layer().Send(hwnd, WM_SIZE, kind, size);
    else Layer().Post(hwnd, WM_SIZE, kind, size);
}

void QueueShowState(HWND hwnd, ShowState state) { ChangeShowState(hwnd, state, false); }

void QueueExpose(HWND hwnd) {
    if (WindowRecord* window = Layer().Find(hwnd)) window->needsPaint = true;
}

void QueueBoundsChange(HWND hwnd) { Layer().ReportBounds(hwnd, false); }

bool AcceptClose(WindowRecord& window, CloseSource source) {
    const DWORD now = Layer().Backend().NowMs();
    // A close at 5000 ms from the window manager makes a session close at 5400 ms an echo, while a
    // second one from the window manager counts as new. A dropped echo does not extend the period,
    // and the unsigned subtraction holds when the clock wraps.
    const bool echo = window.lastClose != CloseSource::None && window.lastClose != source &&
                      now - window.lastCloseMs < kDoubleCloseMs;
    if (echo) return false;
    window.lastClose = source;
    window.lastCloseMs = now;
    return true;
}

void QueueClose(HWND hwnd, CloseSource source) {
    WindowRecord* window = Layer().Find(hwnd);
    // The queue is checked first, so a request dropped because WM_CLOSE is already waiting does
    // not change the noted source and time.
    if (!window || Layer().IsQueued(hwnd, WM_CLOSE) || !AcceptClose(*window, source)) return;
    Layer().Post(hwnd, WM_CLOSE, 0, 0);
}

void QueueSessionEnd() {
    // The program quits through its own close path (and saves) rather than by a quit
    // message, which the shell ignores.
    if (WindowRecord* window = Layer().MainWindow()) QueueClose(window->handle, CloseSource::Session);
}

} // namespace plat
