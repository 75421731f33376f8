#pragma once
// The headless window backend's script and record (plat::UseHeadlessWindowBackend).
// Script calls stand for what the user or the desktop does; they queue the messages
// the SDL backend would queue for the same event, in the same order, and the window
// procedure sees them on the next PeekMessageW / GetMessageW. Positions are client
// pixels of the window.

#include <string>
#include <vector>

#include "Platform/system/WinTypes.h"

namespace plat::headless {

// ---- The user's input --------------------------------------------------------------
// Moves the mouse; WM_SETCURSOR (inside the client area, not while captured) and
// WM_MOUSEMOVE follow. GetCursorPos answers client origin + (x, y) from now on.
void MoveMouse(HWND hwnd, int x, int y);
// button: 1 left, 2 right, 3 middle; at the last mouse position.
void PressButton(HWND hwnd, int button);
void ReleaseButton(HWND hwnd, int button);
// Wheel units: 120 per notch, positive away from the user.
void TurnWheel(HWND hwnd, int delta);
// A key by virtual key (the left one for VK_SHIFT, VK_CONTROL, VK_MENU; VK_RSHIFT and
// the like for the right ones). Alt and Ctrl count as held from their own press to
// their release, which decides between WM_KEYDOWN and WM_SYSKEYDOWN.
void PressKey(HWND hwnd, int virtualKey);
void RepeatKey(HWND hwnd, int virtualKey);  // auto-repeat of a held key
void ReleaseKey(HWND hwnd, int virtualKey);
// Typed text (UTF-8), as a text-input event: one WM_CHAR per UTF-16 unit.
void TypeText(HWND hwnd, const char* utf8);

// ---- The desktop's doing ---------------------------------------------------------------
void ClickCloseBox(HWND hwnd);   // the window manager asks the window to close
void EndSession();               // a signal or the session's end asks the program to quit
void SetFocus(HWND hwnd, bool focused);
void Minimize(HWND hwnd);
void Maximize(HWND hwnd);
void Restore(HWND hwnd);
void Expose(HWND hwnd);          // part of the window must be repainted
void DragWindowTo(HWND hwnd, int clientLeft, int clientTop);
void ResizeClient(HWND hwnd, int width, int height);
// Time as the layer sees it (message times, the double-close guard); starts at 0.
void AdvanceClock(unsigned milliseconds);

// ---- What happened ---------------------------------------------------------------------
// (DescribeWindow and DescribeCursor answer for either backend; the record is headless only.)
// Every state-changing call into the layer, one line each, such as
// "SetWindowPos(#1, HWND_NOTOPMOST, 445, 145, 1030, 790, 0x50)". Windows are named
// "#<n>" in creation order. Message pumping, queries and the calls made by the
// layer itself are not recorded.
const std::vector<std::string>& Calls();
void ClearCalls();

struct WindowInfo {
    bool exists = false;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool active = false;
    bool topmost = false;
    bool decorated = false;   // has a caption
    bool resizable = false;   // has a sizing frame
    int fullScreenWidth = 0;  // the full-screen mode shown on it, 0 when none
    int fullScreenHeight = 0;
    RECT client{};            // client area in screen coordinates
    std::string title;        // UTF-8
};
WindowInfo DescribeWindow(HWND hwnd);

struct CursorInfo {
    int displayCount = 0;     // ShowCursor's counter
    HCURSOR shape = nullptr;  // as last set; null = no shape
    bool visible = true;      // counter >= 0 and a shape
};
CursorInfo DescribeCursor();

} // namespace plat::headless
