// Keyboard state, mouse capture and the mouse cursor.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/system/WinFiles.h"
#include "Platform/window/CursorFile.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowLayer.h"

using plat::Layer;

namespace {

// Cursor files are small; anything larger is not one.
constexpr long kMaxCursorFileBytes = 4 * 1024 * 1024;

// Text for the call record only. The arrow is tested first so that it gets its own name; handles
// the layer does not know show as "unknown".
std::string CursorName(HCURSOR cursor) {
    if (!cursor) return "null";
    if (cursor == Layer().Arrow()) return "arrow";
    return Layer().FindCursor(cursor) ? "file" : "unknown";
}

// Goes through the system layer so that separators and letter case are resolved as for every data file.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
    FILE* file = plat::FOpen(path, "rb");
    if (!file) return false;
    // The size is found by seeking to the end; a failed seek or tell leaves it at -1, which the
    // range check below turns down.
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // The limit is checked before the buffer grows, and the position goes back to the start
    // because reading would otherwise begin at the end.
    ok = ok && size >= 0 && size <= kMaxCursorFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        // A short read counts as failure. An empty file passes with no bytes and is left for the
        // cursor parser to judge.
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

} // namespace

BOOL WINAPI GetKeyboardState(BYTE* keyState) {
    if (!keyState) return FALSE;
    // Copies the whole table, so the caller's buffer must have room for all 256 keys.
    std::memcpy(keyState, Layer().keys, sizeof Layer().keys);
    return TRUE;
}

HWND WINAPI SetCapture(HWND hwnd) {
    auto& layer = Layer();
    const HWND previous = layer.capture;
    plat::WindowRecord* window = layer.Find(hwnd);
    // An unknown handle leaves the present capture as it is; giving it up goes through
    // ReleaseCapture.
    if (!window) return previous;
    layer.Record("SetCapture(%s)", layer.Name(hwnd).c_str());
    layer.capture = hwnd;
    layer.Backend().SetCapture(window);
    return previous;
}

BOOL WINAPI ReleaseCapture() {
    auto& layer = Layer();
    layer.Record("ReleaseCapture()");
    // The backend is told only if a window held the capture, though the call is recorded and
    // succeeds either way.
    if (layer.capture) {
        layer.capture = nullptr;
        layer.Backend().SetCapture(nullptr);
    }
    return TRUE;
}

HWND WINAPI GetCapture() { return Layer().capture; }

BOOL WINAPI GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = Layer().Backend().CursorPos();
    return TRUE;
}

int WINAPI ShowCursor(BOOL show) {
    auto& layer = Layer();
    // Calls add up: from 0, two hides give -2, and it takes two shows to reach 0 and make the
    // cursor visible again.
    layer.cursorCount += show ? 1 : -1;
    layer.Record("ShowCursor(%s) -> %d", show ? "TRUE" : "FALSE", layer.cursorCount);
    layer.ApplyCursor();
    return layer.cursorCount;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    auto& layer = Layer();
    const HCURSOR previous = layer.cursorShape;
    // Null passes this test, as it is the way to ask for no shape; other handles must be known to
    // the layer.
    if (cursor && !layer.FindCursor(cursor)) return previous;
    // DefWindowProcW sets the class cursor on each WM_SETCURSOR over the client area, so repeats
    // of the same shape are neither recorded nor applied again.
    if (cursor != previous) {
        layer.Record("SetCursor(%s)", CursorName(cursor).c_str());
        layer.cursorShape = cursor;
        layer.ApplyCursor();
    }
    return previous;
}

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    // IDC_ARROW is a number held in a pointer, so the name is compared as a pointer and must not
    // be read as text.
    return !instance && name == IDC_ARROW ? Layer().Arrow() : nullptr;
}

HCURSOR WINAPI LoadCursorFromFileA(LPCSTR path) {
    auto& layer = Layer();
    if (!path) return nullptr;
    layer.Record("LoadCursorFromFileA(\"%s\")", path);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return nullptr;
    plat::CursorImage image;
    if (!plat::ParseCursorFile(bytes.data(), bytes.size(), image)) {
        std::fprintf(stderr, "window: \"%s\" is not a cursor file that can be read\n", path);
        return nullptr;
    }
    return layer.AddCursor(std::move(image));
}
