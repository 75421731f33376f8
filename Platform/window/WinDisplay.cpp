// System metrics, display settings, message boxes and the little of GDI the engine uses.

#include <cstdio>
#include <cstring>

#include "Platform/window/TextConvert.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowLayer.h"

using plat::Layer;

namespace {

// Only the addresses of these three count: they serve as distinct non-null handles, and their
// values are never read.
int g_blackBrush;
int g_whiteBrush;
int g_screenDc;

HBRUSH BlackBrush() { return reinterpret_cast<HBRUSH>(&g_blackBrush); }

// GetDC and BeginPaint hand out the window handle itself as the window's DC, so a cast is enough
// to get back to the window.
HWND WindowOfDc(HDC dc) { return reinterpret_cast<HWND>(dc); }

// Serves the wide and the narrow call alike, since just the first character of the name is looked
// at. An empty name counts as the primary display, as null does; a named device fails.
template <typename Mode, typename Char>
BOOL EnumDisplaySettingsImpl(const Char* deviceName, DWORD modeNum, Mode* mode) {
    if (!mode || (deviceName && deviceName[0])) return FALSE;
    plat::DesktopMode desktop;
    if (!Layer().Desktop(desktop)) return FALSE;
    if (modeNum == ENUM_CURRENT_SETTINGS) {
        // Replaces only width and height; colour depth and refresh rate stay those of the desktop
        // mode read above.
        Layer().ScreenSize(desktop.width, desktop.height);
    } else if (modeNum != ENUM_REGISTRY_SETTINGS) {
        return FALSE;  // no list of modes here; the graphics device enumerates its own
    }
    // Names the four fields filled below. The rest of the structure, dmSize included, keeps what
    // the caller had in it.
    mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    mode->dmBitsPerPel = static_cast<DWORD>(desktop.bitsPerPixel);
    mode->dmPelsWidth = static_cast<DWORD>(desktop.width);
    mode->dmPelsHeight = static_cast<DWORD>(desktop.height);
    mode->dmDisplayFrequency = static_cast<DWORD>(desktop.refreshRate);
    return TRUE;
}

} // namespace

namespace plat {

int MessageBoxToStderr(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "[message box] %s\n%s\n", caption.c_str(), text.c_str());
    // Flushed at once, so that the text is out even if the process ends right after the box.
    std::fflush(stderr);
    return IDOK;
}

} // namespace plat

int WINAPI GetSystemMetrics(int index) {
    const plat::FrameMetrics& m = Layer().metrics;
    int width = 0;
    int height = 0;
    switch (index) {
    // ScreenSize fills both numbers in one call, so each case fetches the pair and returns its
    // half.
    case SM_CXSCREEN: Layer().ScreenSize(width, height); return width;
    case SM_CYSCREEN: Layer().ScreenSize(width, height); return height;
    case SM_CYCAPTION: return m.caption;
    case SM_CXBORDER:
    case SM_CYBORDER: return m.border;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return m.dialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return m.sizingFrame;
    default: return 0;
    }
}

BOOL WINAPI EnumDisplaySettingsW(LPCWSTR deviceName, DWORD modeNum, DEVMODEW* mode) {
    return EnumDisplaySettingsImpl(deviceName, modeNum, mode);
}

BOOL WINAPI EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNum, DEVMODEA* mode) {
    return EnumDisplaySettingsImpl(deviceName, modeNum, mode);
}

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    // A null caption becomes "Error", the title Windows itself uses then.
    const std::string utf8Caption = plat::ValidUtf8(caption ? caption : "Error");
    const std::string utf8Text = plat::ValidUtf8(text);
    // Recorded before the backend is asked, so the entry is there while the box is still up.
    Layer().Record("MessageBoxA(\"%s\", \"%s\", 0x%X)", utf8Caption.c_str(), utf8Text.c_str(), type);
    return Layer().Backend().ShowMessageBox(utf8Caption, utf8Text, type);
}

int WINAPI MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    const std::string utf8Caption = caption ? plat::Utf16ToUtf8(caption) : "Error";
    const std::string utf8Text = plat::Utf16ToUtf8(text);
    Layer().Record("MessageBoxW(\"%s\", \"%s\", 0x%X)", utf8Caption.c_str(), utf8Text.c_str(), type);
    return Layer().Backend().ShowMessageBox(utf8Caption, utf8Text, type);
}

HDC WINAPI GetDC(HWND hwnd) {
    // Null asks for the whole screen, which has a marker of its own; a handle the layer does not
    // know gets null.
    if (!hwnd) return reinterpret_cast<HDC>(&g_screenDc);
    return Layer().Find(hwnd) ? reinterpret_cast<HDC>(hwnd) : nullptr;
}

// A DC is a cast handle or a static address, so there is nothing to free.
int WINAPI ReleaseDC(HWND, HDC dc) { return dc ? 1 : 0; }

HDC WINAPI BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    plat::WindowRecord* window = Layer().Find(hwnd);
    if (!window || !paint) return nullptr;
    // A window procedure that paints for itself clears the flag here; DefWindowProcW clears it for
    // those that leave WM_PAINT alone.
    window->needsPaint = false;
    std::memset(paint, 0, sizeof *paint);
    paint->hdc = reinterpret_cast<HDC>(hwnd);
    // The whole client area is reported as due for painting, since no smaller update region is
    // kept.
    GetClientRect(hwnd, &paint->rcPaint);
    return paint->hdc;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

HGDIOBJ WINAPI GetStockObject(int object) {
    switch (object) {
    // The same address BlackBrush() returns, which lets FillRect recognise the brush by comparing
    // pointers.
    case BLACK_BRUSH: return &g_blackBrush;
    case WHITE_BRUSH: return &g_whiteBrush;
    default: return nullptr;
    }
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto& layer = Layer();
    if (!dc || !rect || !brush) return 0;
    const HWND hwnd = WindowOfDc(dc);
    if (!layer.Find(hwnd)) return 1;  // the screen: nothing of ours to paint
    layer.Record("FillRect(%s, %ld, %ld, %ld, %ld, %s)", layer.Name(hwnd).c_str(), static_cast<long>(rect->left),
                 static_cast<long>(rect->top), static_cast<long>(rect->right), static_cast<long>(rect->bottom),
                 brush == BlackBrush() ? "black" : "other");
    // The painter is given the window but not the rectangle, which goes only into the record.
    // Other brushes, or a layer with no painter set, still report success.
    if (brush == BlackBrush() && layer.painter) layer.painter(hwnd);
    return 1;
}
