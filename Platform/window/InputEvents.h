#pragma once
// Desktop events in, Windows messages out: what the SDL backend reads and what the
// headless script stands for both come through here, so both queue the same
// messages in the same order.

#include "Platform/window/WindowLayer.h"

namespace plat {

struct KeyInput {
    int virtualKey = 0;   // left/right codes for the modifiers (KeyMapping.h)
    int scanCode = 0;
    bool extended = false;
    bool down = false;
    bool repeat = false;  // auto-repeat of a held key
    bool alt = false;     // Alt held (its own press included)
    bool ctrl = false;    // Ctrl held
};

enum class ShowState { Normal, Minimized, Maximized };

// Keys and typed text; a key with Alt (and without Ctrl), and F10, are system keys.
void QueueKey(HWND hwnd, const KeyInput& key);
void QueueText(HWND hwnd, const char* utf8);

// Mouse, in client pixels. Buttons: 1 left, 2 right, 3 middle.
void QueueMouseMove(HWND hwnd, int x, int y);
void QueueMouseButton(HWND hwnd, int button, bool down, int x, int y);
void QueueWheel(HWND hwnd, int delta);

// Window state.
void QueueFocus(HWND hwnd, bool focused);
void QueueShowState(HWND hwnd, ShowState state);
// The same change made by the program itself (ShowWindow): WM_SIZE is sent at once.
void ChangeShowState(HWND hwnd, ShowState state, bool send);
void QueueExpose(HWND hwnd);
void QueueBoundsChange(HWND hwnd);

// Close requests: the first reaches the window as WM_CLOSE; the same request
// arriving again from another source shortly after is dropped.
void QueueClose(HWND hwnd, CloseSource source);
void QueueSessionEnd();
// Whether a close request from `source` is a new one (and notes it), for the
// requests that do not go through the queue (Alt+F4 in the default procedure).
bool AcceptClose(WindowRecord& window, CloseSource source);

// Keys and buttons held as the desktop reported them (not as the procedure has seen).
bool HeldNow(int virtualKey);

} // namespace plat
