// The message queue calls and the default window procedure.

#include "Platform/window/InputEvents.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowLayer.h"

using plat::Layer;

BOOL WINAPI PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) return FALSE;
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    // The desktop is read only when the queue has nothing for the caller, so that a
    // pump loop ends even while events keep arriving.
    if (Layer().Take(msg, hwnd, filterMin, filterMax, remove)) return TRUE;
    Layer().Backend().Pump();
    return Layer().Take(msg, hwnd, filterMin, filterMax, remove) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) return -1;
    for (;;) {
        if (PeekMessageW(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message == WM_QUIT ? 0 : 1;
        if (!Layer().Backend().WaitForEvents()) return -1;
    }
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    if (msg->message != WM_KEYDOWN) {
        return msg->message == WM_KEYUP || msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP;
    }
    // Printable characters come from the desktop's text input; the control
    // characters Windows makes from keys come from here.
    const BYTE* keys = Layer().keys;
    const bool ctrl = (keys[VK_CONTROL] & 0x80) != 0;
    const bool alt = (keys[VK_MENU] & 0x80) != 0;
    const int key = static_cast<int>(msg->wParam);
    WPARAM character = 0;
    switch (key) {
    case VK_BACK: character = 8; break;
    case VK_TAB: character = 9; break;
    case VK_RETURN: character = 13; break;
    case VK_ESCAPE: character = 27; break;
    default:
        if (ctrl && !alt && key >= 'A' && key <= 'Z') character = static_cast<WPARAM>(key - 'A' + 1);
        break;
    }
    if (character) Layer().PostNext(msg->hwnd, WM_CHAR, character, msg->lParam);
    return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return Layer().Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Layer().Send(hwnd, message, wParam, lParam);
}

BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !Layer().Find(hwnd)) return FALSE;
    Layer().Post(hwnd, message, wParam, lParam);
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    Layer().Post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    plat::WindowRecord* window = Layer().Find(hwnd);
    if (!window) return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        window->needsPaint = false;
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT) SetCursor(window->classCursor);
        return TRUE;
    case WM_WINDOWPOSCHANGED:
        Layer().ReportBounds(hwnd, true);
        return 0;
    case WM_SYSKEYDOWN: {
        // Alt+F4 closes, once per press; Alt and F10 alone would open the window menu,
        // which these windows do not have.
        const bool altHeld = (lParam & (1 << 29)) != 0;
        const bool repeat = (lParam & (1 << 30)) != 0;
        if (wParam == VK_F4 && altHeld && !repeat && plat::AcceptClose(*window, plat::CloseSource::AltF4))
            Layer().Send(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    default:
        return 0;
    }
}
