/*
 * Gives other layers access to window state by handle, without handing out the records. The
 * queries read what the last events left in the record, and an unknown handle yields null or
 * false.
 */
#include "Platform/window/SdlWindowAccess.h"

#include "Platform/window/WindowLayer.h"

namespace plat {

SDL_Window* GetSdlWindow(HWND hwnd) {
    WindowRecord* window = Layer().Find(hwnd);
    return window ? window->sdl : nullptr;
}

void RefreshWindowState() { Layer().Backend().Pump(); }

bool IsWindowActive(HWND hwnd) {
    WindowRecord* window = Layer().Find(hwnd);
    return window && window->active;
}

bool IsWindowMinimized(HWND hwnd) {
    WindowRecord* window = Layer().Find(hwnd);
    return window && window->minimized;
}

void SetClientBlackPainter(ClientBlackPainter painter) { Layer().painter = painter; }

void SetFullScreenMode(HWND hwnd, int width, int height) {
    auto& layer = Layer();
    WindowRecord* window = layer.Find(hwnd);
    if (!window) return;
    // One bad dimension cancels both, so the backend receives either a complete mode or 0 x 0.
    if (width <= 0 || height <= 0) width = height = 0;
    layer.Record("SetFullScreenMode(%s, %d, %d)", layer.Name(hwnd).c_str(), width, height);
    layer.Backend().SetFullScreenMode(*window, width, height);
    layer.ReportBounds(hwnd, true);
}

} // namespace plat
