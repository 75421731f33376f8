// Window classes and windows: creation, styles, placement and showing.

#include <string>

#include "Platform/window/InputEvents.h"
#include "Platform/window/TextConvert.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowLayer.h"

using plat::Layer;
using plat::WindowRecord;

namespace {

// Only the address of this variable matters: it is the module handle that GetModuleHandleW gives
// out.
int g_instanceTag;

std::string Text(LPCWSTR text) { return plat::Utf16ToUtf8(text); }

const char* Presence(const void* handle) { return handle ? "set" : "none"; }

// Sends a message and answers whether the window survived it.
bool SendAndSurvive(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr) {
    const LRESULT r = Layer().Send(hwnd, message, wParam, lParam);
    if (result) *result = r;
    // The window is looked up again because the procedure may have destroyed it, which frees the
    // record. The result has already been stored by then, even for a window that is gone.
    return Layer().Find(hwnd) != nullptr;
}

// Take hands out WM_PAINT only for a window that is both visible and marked for painting, so the
// two flags are set together.
void MarkShown(WindowRecord& window) {
    window.visible = true;
    window.needsPaint = true;
}

} // namespace

HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
    // Only a null name, which means the process itself, gets a handle; a named module is answered
    // with null.
    return moduleName ? nullptr : reinterpret_cast<HMODULE>(&g_instanceTag);
}

ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
    auto& layer = Layer();
    if (!wc || !wc->lpszClassName) return 0;
    layer.Record("RegisterClassW(\"%s\", style 0x%X, extra %d/%d, icon %s, cursor %s, brush %s, menu %s)",
                 Text(wc->lpszClassName).c_str(), wc->style, wc->cbClsExtra, wc->cbWndExtra, Presence(wc->hIcon),
                 wc->hCursor == layer.Arrow() ? "arrow" : Presence(wc->hCursor), Presence(wc->hbrBackground),
                 Presence(wc->lpszMenuName));
    // An injected failure comes after the record entry, so the failed call is still listed. A call
    // with no class or no name has returned earlier and uses up no failure.
    if (layer.failRegisterClass > 0) {
        --layer.failRegisterClass;
        return 0;
    }
    // FindClass ignores ASCII case, so registering "MAIN" after "Main" fails.
    if (!wc->lpfnWndProc || layer.FindClass(wc->lpszClassName)) return 0;
    return layer.AddClass(wc->lpszClassName, wc->lpfnWndProc, wc->hCursor);
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
    auto& layer = Layer();
    if (!className) return FALSE;
    layer.Record("UnregisterClassW(\"%s\")", Text(className).c_str());
    plat::WindowClassRecord* c = layer.FindClass(className);
    if (!c) return FALSE;
    // Windows remember their class by atom, so each living window is checked. The handles were
    // just taken from the same map, so Find cannot return null here.
    for (HWND hwnd : layer.WindowHandles())
        if (layer.Find(hwnd)->classAtom == c->atom) return FALSE;  // still in use
    layer.RemoveClass(className);
    return TRUE;
}

HICON WINAPI LoadIconW(HINSTANCE, LPCWSTR name) {
    // The name may be a number in pointer form, as MAKEINTRESOURCE makes it. Only its low 16 bits
    // are logged and the pointer is never followed.
    Layer().Record("LoadIconW(%d)", static_cast<int>(reinterpret_cast<uintptr_t>(name) & 0xFFFF));
    return nullptr;
}

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    auto& layer = Layer();
    layer.Record("CreateWindowExW(0x%X, \"%s\", \"%s\", 0x%X, %d, %d, %d, %d)", exStyle, Text(className).c_str(),
                 Text(windowName).c_str(), style, x, y, width, height);
    if (layer.failCreateWindow > 0) {
        --layer.failCreateWindow;
        return nullptr;
    }
    // FindClass takes a std::u16string, which must not be built from a null pointer.
    plat::WindowClassRecord* c = className ? layer.FindClass(className) : nullptr;
    if (!c) return nullptr;

    WindowRecord& window = layer.AddWindow();
    const HWND hwnd = window.handle;
    // What the window needs is copied out of the class, because the class pointer points into a
    // vector that moves when classes are added or removed.
    window.classAtom = c->atom;
    window.proc = c->proc;
    window.classCursor = c->cursor;
    // The stored style never holds the visible, minimized or maximized bits; separate flags carry
    // those states and GetWindowLongPtrW adds the bits back.
    window.style = plat::EffectiveStyle(style) & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    window.exStyle = exStyle;
    window.title = windowName ? windowName : u"";
    window.visible = (style & WS_VISIBLE) != 0;
    // The caller gives the outer rectangle. With default metrics and a plain WS_CAPTION style, 640
    // x 480 at (100, 100) has a frame of 3 and a top of 22, so the client area is {103, 122, 737,
    // 577}.
    window.client = layer.ClientFromOuter({x, y, x + width, y + height}, window.style);
    window.windowedClient = window.client;
    // The record must be filled in before this, as the native window is made from it. No message
    // has been sent yet, so on failure the record is removed without WM_DESTROY.
    if (!layer.Backend().CreateNative(window)) {
        layer.RemoveWindow(hwnd);
        return nullptr;
    }

    // CREATESTRUCTW lists height before width and y before x. The structure lives on this stack
    // frame, so a procedure may use the pointer only while handling the two creation messages.
    CREATESTRUCTW create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    LRESULT result = 0;
    if (!SendAndSurvive(hwnd, WM_NCCREATE, 0, createParam, &result)) return nullptr;
    // Zero from WM_NCCREATE or -1 from WM_CREATE refuses the window, and a refused WM_NCCREATE
    // skips WM_CREATE. If the window died during WM_CREATE, DestroyWindow finds no record and just
    // returns FALSE.
    if (!result || !SendAndSurvive(hwnd, WM_CREATE, 0, createParam, &result) || result == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // A record whose bounds were never reported gets both WM_MOVE and WM_SIZE, sent at once.
    // Either handler may destroy the window, hence the new lookup below.
    layer.ReportBounds(hwnd, true);
    WindowRecord* created = layer.Find(hwnd);
    if (created && created->visible) {
        created->needsPaint = true;
        if (!SendAndSurvive(hwnd, WM_SHOWWINDOW, TRUE, 0)) return nullptr;
    }
    return layer.Find(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    auto& layer = Layer();
    WindowRecord* window = layer.Find(hwnd);
    // The flag makes a DestroyWindow call from inside the two messages below return FALSE instead
    // of starting over.
    if (!window || window->destroying) return FALSE;
    layer.Record("DestroyWindow(%s)", layer.Name(hwnd).c_str());
    window->destroying = true;
    layer.Send(hwnd, WM_DESTROY, 0, 0);
    layer.Send(hwnd, WM_NCDESTROY, 0, 0);
    // A nested DestroyWindow is refused, but a handler that switches the backend drops every
    // record, so the pointer must be fetched again.
    window = layer.Find(hwnd);
    if (!window) return TRUE;
    if (layer.capture == hwnd) layer.Backend().SetCapture(nullptr);
    layer.Backend().DestroyNative(*window);
    // This also discards the window's queued messages and clears the layer's capture field. It
    // comes last because the backend still needs the record.
    layer.RemoveWindow(hwnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return Layer().Find(hwnd) ? TRUE : FALSE; }

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
    auto& layer = Layer();
    WindowRecord* window = layer.Find(hwnd);
    if (!window) return FALSE;
    layer.Record("ShowWindow(%s, %d)", layer.Name(hwnd).c_str(), command);
    const bool wasVisible = window->visible;
    const bool show = command != SW_HIDE;
    // WM_SHOWWINDOW goes out only when visibility changes, and before the flag does, so the
    // procedure still reads the old state. Every command except SW_HIDE counts as showing,
    // SW_MINIMIZE included.
    if (show != wasVisible) {
        if (!SendAndSurvive(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0)) return FALSE;
        window = layer.Find(hwnd);
        if (show) MarkShown(*window);
        else window->visible = false;
    }
    if (command == SW_MINIMIZE) {
        plat::ChangeShowState(hwnd, plat::ShowState::Minimized, true);
    } else if (command == SW_SHOWNORMAL || command == SW_RESTORE) {
        plat::ChangeShowState(hwnd, plat::ShowState::Normal, true);
    }
    // The backend is told once visibility and show state are both settled, and only if the window
    // still exists.
    if ((window = layer.Find(hwnd))) layer.Backend().ApplyShowState(*window);
    // The answer is the earlier visibility, not success: showing a hidden window returns FALSE.
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
    auto& layer = Layer();
    WindowRecord* window = layer.Find(hwnd);
    if (!window) return FALSE;
    layer.Record("SetForegroundWindow(%s)", layer.Name(hwnd).c_str());
    layer.Backend().Raise(*window);
    return TRUE;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
    WindowRecord* window = Layer().Find(hwnd);
    if (!window) return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->style | (window->visible ? WS_VISIBLE : 0u) |
                                     (window->minimized ? WS_MINIMIZE : 0u) | (window->maximized ? WS_MAXIMIZE : 0u));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_USERDATA: return window->userData;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->proc);
    default: return 0;
    }
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    auto& layer = Layer();
    WindowRecord* window = layer.Find(hwnd);
    if (!window) return 0;
    // The old value is read before anything changes, in the same form a caller of
    // GetWindowLongPtrW would see, state bits included.
    const LONG_PTR previous = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        layer.Record("SetWindowLong(%s, GWL_STYLE, 0x%X)", layer.Name(hwnd).c_str(), static_cast<DWORD>(value));
        // Visibility and the minimized / maximized state stay as they are: only
        // ShowWindow and the user change them.
        window->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        layer.Backend().ApplyStyle(*window);
        break;
    case GWL_EXSTYLE:
        layer.Record("SetWindowLong(%s, GWL_EXSTYLE, 0x%X)", layer.Name(hwnd).c_str(), static_cast<DWORD>(value));
        window->exStyle = static_cast<DWORD>(value);
        layer.Backend().ApplyStyle(*window);
        break;
    case GWLP_USERDATA:
        layer.Record("SetWindowLongPtr(%s, GWLP_USERDATA, %s)", layer.Name(hwnd).c_str(), value ? "set" : "0");
        window->userData = value;
        break;
    case GWLP_WNDPROC:
        // Send reads the procedure afresh for every message, so the new one takes over with the
        // next message. The returned old value lets the caller chain to it.
        window->proc = reinterpret_cast<WNDPROC>(value);
        break;
    default:
        return 0;
    }
    return previous;
}

LONG WINAPI GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }

LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) {
    // Styles are bit masks and must not be sign-extended: WS_POPUP, 0x80000000, goes on as
    // 0x80000000 and not as a negative 64-bit value. Other indexes keep their sign.
    const LONG_PTR wide = index == GWL_STYLE || index == GWL_EXSTYLE
                              ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                              : static_cast<LONG_PTR>(value);
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, wide));
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    auto& layer = Layer();
    if (!layer.Find(hwnd)) return FALSE;
    layer.Record("SetWindowPos(%s, %s, %d, %d, %d, %d, 0x%X)", layer.Name(hwnd).c_str(),
                 layer.Name(insertAfter).c_str(), x, y, cx, cy, flags);
    // The procedure may edit this structure during WM_WINDOWPOSCHANGING, so everything after that
    // message reads pos and not the parameters.
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    if (!SendAndSurvive(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos))) return FALSE;
    WindowRecord* window = layer.Find(hwnd);

    if (!(pos.flags & SWP_NOZORDER) && (pos.hwndInsertAfter == HWND_TOPMOST || pos.hwndInsertAfter == HWND_NOTOPMOST)) {
        if (pos.hwndInsertAfter == HWND_TOPMOST) window->exStyle |= WS_EX_TOPMOST;
        else window->exStyle &= ~WS_EX_TOPMOST;
        layer.Backend().ApplyStyle(*window);
    }
    if ((pos.flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        // The call speaks of the outer rectangle, the backend of the client area. A client area of
        // {103, 122, 737, 577} with a plain caption is {100, 100, 740, 580} outside; moved to (0,
        // 0) without resizing, its client area becomes {3, 22, 637, 477}.
        RECT outer = layer.OuterFromClient(layer.ClientOnScreen(*window), window->style);
        if (!(pos.flags & SWP_NOMOVE)) {
            outer = {pos.x, pos.y, pos.x + (outer.right - outer.left), pos.y + (outer.bottom - outer.top)};
        }
        // Sizing follows moving, so the new width and height are measured from the new corner.
        if (!(pos.flags & SWP_NOSIZE)) {
            outer.right = outer.left + pos.cx;
            outer.bottom = outer.top + pos.cy;
        }
        layer.Backend().PlaceClient(*window, layer.ClientFromOuter(outer, window->style));
    }
    if ((pos.flags & SWP_SHOWWINDOW) && !window->visible) MarkShown(*window);
    // Hiding is handled after showing, so with both flags set the window ends up hidden.
    if ((pos.flags & SWP_HIDEWINDOW) && window->visible) window->visible = false;
    layer.Backend().ApplyShowState(*window);
    if (!(pos.flags & SWP_NOACTIVATE) && window->visible) layer.Backend().Raise(*window);

    // This goes last, when record and backend already have the new state; the procedure may
    // destroy the window, so the record is not touched afterwards.
    layer.Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, RECT* rect) {
    WindowRecord* window = Layer().Find(hwnd);
    if (!window || !rect) return FALSE;
    // Client coordinates start at the client area's own corner, so only the width and height of
    // the screen rectangle are kept.
    const RECT c = Layer().ClientOnScreen(*window);
    *rect = {0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, POINT* point) {
    WindowRecord* window = Layer().Find(hwnd);
    if (!window || !point) return FALSE;
    const RECT c = Layer().ClientOnScreen(*window);
    point->x += c.left;
    point->y += c.top;
    return TRUE;
}

// The menu argument is ignored. With default metrics, {0, 0, 640, 480} and WS_CAPTION give {-3,
// -22, 643, 483}.
BOOL WINAPI AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
    if (!rect) return FALSE;
    *rect = Layer().OuterFromClient(*rect, style);
    return TRUE;
}
