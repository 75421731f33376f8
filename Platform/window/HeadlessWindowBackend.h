#pragma once
// A desktop in memory: windows are records, input comes from the script of
// HeadlessWindow.h, message boxes go to standard error, time stands still until
// the script advances it.

#include <memory>

#include "Platform/window/WindowBackend.h"

namespace plat {

class HeadlessWindowBackend : public WindowBackend {
public:
    bool Headless() const override { return true; }
    bool CreateNative(WindowRecord&) override { return true; }
    void DestroyNative(WindowRecord&) override {}
    RECT ClientBounds(const WindowRecord& window) override;
    void PlaceClient(WindowRecord& window, const RECT& client) override;
    void ApplyStyle(WindowRecord&) override {}
    void ApplyShowState(WindowRecord&) override {}
    void Raise(WindowRecord&) override {}
    void SetFullScreenMode(WindowRecord& window, int width, int height) override;
    void Pump() override {}
    bool WaitForEvents() override { return false; }
    POINT CursorPos() override { return cursor; }
    void SetCapture(WindowRecord*) override {}
    void ApplyCursor(CursorRecord*, bool) override {}
    void ForgetCursor(CursorRecord&) override {}
    int ShowMessageBox(const std::string& caption, const std::string& text, UINT type) override;
    bool QueryDesktop(DesktopMode& mode) override;
    DWORD NowMs() override { return clock; }

    DWORD clock = 0;
    POINT cursor{};  // screen position, where the script last moved the mouse
};

std::unique_ptr<WindowBackend> MakeHeadlessWindowBackend();

} // namespace plat
