#include "Platform/window/SdlWindowAccess.h"

// Placeholder until the window layer exists: no window is ever an SDL window.
namespace plat {

SDL_Window* GetSdlWindow(HWND) { return nullptr; }
void RefreshWindowState() {}
bool IsWindowActive(HWND) { return true; }
bool IsWindowMinimized(HWND) { return false; }
void SetClientBlackPainter(ClientBlackPainter) {}

} // namespace plat
