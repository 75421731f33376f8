#pragma once
// The window layer's state: the Windows side of every window, class and cursor,
// the message queue, and the keyboard and cursor state the Windows calls answer
// from. Main thread only, like the window procedure it calls.

#include <cstdarg>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/window/CursorFile.h"
#include "Platform/window/SdlWindowAccess.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowBackend.h"
#include "Platform/window/WindowConfig.h"

struct SDL_Cursor;

namespace plat {

// Who asked a window to close; one request reaches the window procedure once even
// when the desktop reports it twice (see InputEvents.cpp).
enum class CloseSource { None, WindowManager, Session, AltF4 };

struct WindowRecord {
    HWND handle = nullptr;
    int number = 0;  // creation order since the backend was chosen, "#n" in the call record
    ATOM classAtom = 0;
    WNDPROC proc = nullptr;
    HCURSOR classCursor = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    std::u16string title;

    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool active = true;  // until the desktop says otherwise, as the shell assumes
    bool needsPaint = false;
    bool destroying = false;

    RECT client{};          // headless: the client area on screen
    RECT windowedClient{};  // headless: where it returns to from full screen
    int modeWidth = 0;      // the full-screen mode shown on it
    int modeHeight = 0;

    bool reported = false;  // what WM_MOVE / WM_SIZE last told the procedure
    RECT reportedClient{};

    CloseSource lastClose = CloseSource::None;
    DWORD lastCloseMs = 0;

    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;

    bool Topmost() const { return (exStyle & WS_EX_TOPMOST) != 0; }
    bool Decorated() const { return (style & WS_CAPTION) == WS_CAPTION; }
    bool Resizable() const { return (style & WS_THICKFRAME) != 0; }
};

struct CursorRecord {
    bool system = false;  // the desktop's arrow
    CursorImage image;
    SDL_Cursor* sdl = nullptr;
    bool sdlTried = false;
};

struct WindowClassRecord {
    ATOM atom = 0;
    std::u16string name;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
};

class WindowLayer {
public:
    WindowLayer();
    ~WindowLayer();
    WindowLayer(const WindowLayer&) = delete;
    WindowLayer& operator=(const WindowLayer&) = delete;

    WindowBackend& Backend() { return *backend_; }
    // Drops every window, class, cursor and message of the old backend silently.
    void SetBackend(std::unique_ptr<WindowBackend> backend);
    void ResetSettings();

    // Windows, by handle; a handle stays unknown once its window is gone.
    WindowRecord* Find(HWND hwnd);
    WindowRecord* FindBySdlId(uint32_t id);
    WindowRecord* MainWindow();  // the oldest window alive
    WindowRecord& AddWindow();
    void RemoveWindow(HWND hwnd);
    std::vector<HWND> WindowHandles() const;

    WindowClassRecord* FindClass(const std::u16string& name);
    ATOM AddClass(const std::u16string& name, WNDPROC proc, HCURSOR cursor);
    void RemoveClass(const std::u16string& name);

    // Messages. Send calls the procedure at once; it may destroy the window, so
    // callers look their record up again afterwards.
    LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void PostNext(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // ahead of the queue
    bool Take(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
    bool IsQueued(HWND hwnd, UINT message) const;
    void DropMessagesFor(HWND hwnd);

    // WM_MOVE / WM_SIZE for whatever of the client area changed since last told.
    void ReportBounds(HWND hwnd, bool send);
    // The client area in screen coordinates, and the outer rectangle around it.
    RECT ClientOnScreen(WindowRecord& window);
    RECT OuterFromClient(const RECT& client, DWORD style) const;
    RECT ClientFromOuter(const RECT& outer, DWORD style) const;
    // The screen size as GetSystemMetrics reports it.
    void ScreenSize(int& width, int& height);
    bool Desktop(DesktopMode& mode);

    // Keyboard state as of the messages taken so far, and keys and buttons held as
    // the desktop last reported them (indexed by virtual key).
    BYTE keys[256] = {};
    bool held[256] = {};
    void UpdateKeysFrom(const MSG& msg);

    // Cursor.
    int cursorCount = 0;
    HCURSOR cursorShape = nullptr;
    HWND capture = nullptr;
    HCURSOR Arrow();
    CursorRecord* FindCursor(HCURSOR cursor);
    HCURSOR AddCursor(CursorImage image);
    void ApplyCursor();

    ClientBlackPainter painter = nullptr;

    // Settings (WindowConfig.h).
    FrameMetrics metrics;
    std::optional<DesktopMode> desktopOverride;
    int failRegisterClass = 0;
    int failCreateWindow = 0;

    // The call record; only the headless backend keeps one.
    bool Recording() const { return backend_->Headless(); }
    void Record(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::string Name(HWND hwnd);
    std::vector<std::string> calls;

private:
    void DropEverything();

    std::unique_ptr<WindowBackend> backend_;
    std::map<HWND, std::unique_ptr<WindowRecord>> windows_;
    std::vector<WindowClassRecord> classes_;
    std::vector<std::unique_ptr<CursorRecord>> cursors_;
    std::deque<MSG> queue_;
    // Never reused, so a stale handle stays unknown; clear of the small values that
    // name HWND_TOP, HWND_BOTTOM and the like.
    uintptr_t nextHandle_ = 0x10000;
    int nextWindowNumber_ = 1;  // restarts with every backend
    ATOM nextAtom_ = 0xC000;
};

WindowLayer& Layer();

// Defaults of the registry table and the version query (WinRegistry.cpp).
void ResetSystemInfo();

// A message box that nobody can see: written to standard error, answered with IDOK.
int MessageBoxToStderr(const std::string& caption, const std::string& text);

// Windows gives every overlapped (non-popup) window a caption.
inline DWORD EffectiveStyle(DWORD style) { return (style & WS_POPUP) ? style : style | WS_CAPTION; }

} // namespace plat
