#pragma once
// What differs between a real desktop and the headless one. The layer keeps the
// Windows side (classes, records, queue, key and cursor state) and asks the backend
// only for what the desktop does; coordinates here are Windows screen coordinates.

#include <string>

#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

namespace plat {

struct WindowRecord;
struct CursorRecord;

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    virtual bool Headless() const = 0;

    // Opens the native window of a record whose style, title and client area are set.
    virtual bool CreateNative(WindowRecord& window) = 0;
    virtual void DestroyNative(WindowRecord& window) = 0;
    // The client area on screen; that of the full-screen mode while one is shown.
    virtual RECT ClientBounds(const WindowRecord& window) = 0;
    virtual void PlaceClient(WindowRecord& window, const RECT& client) = 0;
    // Caption, sizing frame and topmost flag from the record's styles.
    virtual void ApplyStyle(WindowRecord& window) = 0;
    // Shown or hidden, minimized or restored, as the record says.
    virtual void ApplyShowState(WindowRecord& window) = 0;
    virtual void Raise(WindowRecord& window) = 0;
    virtual void SetFullScreenMode(WindowRecord& window, int width, int height) = 0;

    // Reads what the desktop has for us into the layer's queue (InputEvents.h).
    virtual void Pump() = 0;
    // Blocks until the desktop has something; false when nothing can ever come.
    virtual bool WaitForEvents() = 0;

    virtual POINT CursorPos() = 0;
    virtual void SetCapture(WindowRecord* window) = 0;
    // The cursor as the user sees it: `shape` when `visible`, none otherwise.
    virtual void ApplyCursor(CursorRecord* shape, bool visible) = 0;
    virtual void ForgetCursor(CursorRecord& cursor) = 0;

    virtual int ShowMessageBox(const std::string& caption, const std::string& text, UINT type) = 0;
    virtual bool QueryDesktop(DesktopMode& mode) = 0;
    virtual DWORD NowMs() = 0;
};

} // namespace plat
