/*
 * Keeps the window records consistent without a real desktop behind them. PlaceClient stores the
 * windowed place and SetFullScreenMode switches the live client rectangle between that place and
 * the mode's size, so ClientBounds can simply read the record.
 */
#include "Platform/window/HeadlessWindowBackend.h"

#include "Platform/window/WindowLayer.h"

namespace plat {

RECT HeadlessWindowBackend::ClientBounds(const WindowRecord& window) { return window.client; }

void HeadlessWindowBackend::PlaceClient(WindowRecord& window, const RECT& client) {
    // A window showing a full-screen mode keeps covering the screen; the place
    // counts once it returns to windowed.
    window.windowedClient = client;
    if (window.modeWidth == 0) window.client = client;
}

void HeadlessWindowBackend::SetFullScreenMode(WindowRecord& window, int width, int height) {
    if (width > 0) {
        window.modeWidth = width;
        window.modeHeight = height;
        window.client = {0, 0, width, height};
    } else if (window.modeWidth > 0) {
        // Clearing the mode first lets later PlaceClient calls move the live rectangle again.
        // Ending a mode that was not shown leaves the client alone.
        window.modeWidth = window.modeHeight = 0;
        window.client = window.windowedClient;
    }
}

int HeadlessWindowBackend::ShowMessageBox(const std::string& caption, const std::string& text, UINT) {
    return MessageBoxToStderr(caption, text);
}

bool HeadlessWindowBackend::QueryDesktop(DesktopMode& mode) {
    mode = {1920, 1080, 32, 60};
    return true;
}

std::unique_ptr<WindowBackend> MakeHeadlessWindowBackend() { return std::make_unique<HeadlessWindowBackend>(); }

} // namespace plat
