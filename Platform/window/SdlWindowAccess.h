#pragma once
// What the other platform layers (the graphics device) need to know of a window
// made by the window layer. Not for engine code.

#include "Platform/system/WinTypes.h"

struct SDL_Window;

namespace plat {

// The SDL window behind a window handle; null for a headless window or an unknown handle.
SDL_Window* GetSdlWindow(HWND hwnd);

// Reads the events the OS has for us into the layer's own message queue without
// dispatching anything, so that focus and minimized state are current. Safe to call
// from inside a loop that does not pump messages.
void RefreshWindowState();

// Whether the window has the input focus / is minimized, as of the last refresh.
bool IsWindowActive(HWND hwnd);
bool IsWindowMinimized(HWND hwnd);

// Fills the client area black (what FillRect with the stock black brush does on the
// window's DC). The graphics layer installs the painter once it owns a GL context;
// before that, painting black is a no-op.
using ClientBlackPainter = void (*)(HWND hwnd);
void SetClientBlackPainter(ClientBlackPainter painter);

// The graphics device shows a full-screen display mode of width x height on the window
// (SDL desktop full screen, the picture stretched over it); 0 x 0 ends it. Meanwhile the
// layer reports the screen, the client area and every mouse position in that mode's
// pixels, as Windows does after a real mode change, and the window procedure gets the
// resulting WM_MOVE / WM_SIZE before the call returns.
void SetFullScreenMode(HWND hwnd, int width, int height);

} // namespace plat
