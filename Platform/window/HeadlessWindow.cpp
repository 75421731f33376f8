// The headless script: each call stands for one desktop event and goes through the
// same translation as the SDL backend's events.

#include "Platform/window/HeadlessWindow.h"

#include "Platform/window/HeadlessWindowBackend.h"
#include "Platform/window/InputEvents.h"
#include "Platform/window/KeyMapping.h"
#include "Platform/window/TextConvert.h"

namespace plat::headless {
namespace {

// Null when another backend is in use, so callers test the result before touching the headless
// cursor or clock.
HeadlessWindowBackend* Headless() { return dynamic_cast<HeadlessWindowBackend*>(&Layer().Backend()); }

// The last mouse position in the window's client pixels.
POINT MouseInClient(HWND hwnd) {
    // The backend keeps the position in screen pixels. For an unknown window there is no origin to
    // subtract, and the screen position is returned unchanged.
    POINT p = Layer().Backend().CursorPos();
    if (WindowRecord* window = Layer().Find(hwnd)) {
        const RECT c = Layer().ClientOnScreen(*window);
        p.x -= c.left;
        p.y -= c.top;
    }
    return p;
}

void Key(HWND hwnd, int virtualKey, bool down, bool repeat) {
    // Maps the key first, so that the generic modifier codes become one particular side's key with
    // its scan code and extended flag.
    const KeyCode code = KeyFromVirtualKey(virtualKey);
    KeyInput key;
    key.virtualKey = code.virtualKey;
    key.scanCode = code.scanCode;
    key.extended = code.extended;
    key.down = down;
    key.repeat = repeat;
    // A modifier counts as held from its own press on.
    const int messageKey = MessageVirtualKey(code.virtualKey);
    // HeldNow is asked for left and right separately, as either one counts. The last term covers
    // the modifier's own press, which must count even if HeldNow does not yet report it; on a
    // release only HeldNow decides.
    key.alt = HeldNow(VK_LMENU) || HeldNow(VK_RMENU) || (messageKey == VK_MENU && down);
    key.ctrl = HeldNow(VK_LCONTROL) || HeldNow(VK_RCONTROL) || (messageKey == VK_CONTROL && down);
    QueueKey(hwnd, key);
}

void Button(HWND hwnd, int button, bool down) {
    const POINT p = MouseInClient(hwnd);
    QueueMouseButton(hwnd, button, down, p.x, p.y);
}

} // namespace

// Stores the screen position before queueing the client one, so that a later button event finds
// the same spot. With the client origin at (100, 50), a move to (10, 20) stores (110, 70), and
// MouseInClient turns that back into (10, 20). An unknown window changes nothing.
void MoveMouse(HWND hwnd, int x, int y) {
    WindowRecord* window = Layer().Find(hwnd);
    if (!window) return;
    if (HeadlessWindowBackend* backend = Headless()) {
        const RECT c = Layer().ClientOnScreen(*window);
        backend->cursor = {c.left + x, c.top + y};
    }
    QueueMouseMove(hwnd, x, y);
}

void PressButton(HWND hwnd, int button) { Button(hwnd, button, true); }
void ReleaseButton(HWND hwnd, int button) { Button(hwnd, button, false); }
void TurnWheel(HWND hwnd, int delta) { QueueWheel(hwnd, delta); }
void PressKey(HWND hwnd, int virtualKey) {
    // A second press without a release between goes out as a repeat. The mapped code is looked up
    // because held keys are tracked by side.
    Key(hwnd, virtualKey, true, HeldNow(KeyFromVirtualKey(virtualKey).virtualKey));
}
// Marks the event as a repeat without checking that the key is held; the script has to press it
// first.
void RepeatKey(HWND hwnd, int virtualKey) { Key(hwnd, virtualKey, true, true); }
void ReleaseKey(HWND hwnd, int virtualKey) { Key(hwnd, virtualKey, false, false); }
void TypeText(HWND hwnd, const char* utf8) { QueueText(hwnd, utf8); }

void ClickCloseBox(HWND hwnd) { QueueClose(hwnd, CloseSource::WindowManager); }
void EndSession() { QueueSessionEnd(); }
void SetFocus(HWND hwnd, bool focused) { QueueFocus(hwnd, focused); }
void Minimize(HWND hwnd) { QueueShowState(hwnd, ShowState::Minimized); }
void Maximize(HWND hwnd) { QueueShowState(hwnd, ShowState::Maximized); }
void Restore(HWND hwnd) { QueueShowState(hwnd, ShowState::Normal); }
void Expose(HWND hwnd) { QueueExpose(hwnd); }

void DragWindowTo(HWND hwnd, int clientLeft, int clientTop) {
    WindowRecord* window = Layer().Find(hwnd);
    if (!window) return;
    const RECT c = Layer().ClientOnScreen(*window);
    // The size is carried over, only the origin changes: a client area from (100, 100) to (900,
    // 700) dragged to (50, 60) ends at (850, 660).
    const RECT moved{clientLeft, clientTop, clientLeft + (c.right - c.left), clientTop + (c.bottom - c.top)};
    Layer().Backend().PlaceClient(*window, moved);
    // Queued after PlaceClient, so the bounds have already changed when the notice is made.
    QueueBoundsChange(hwnd);
}

void ResizeClient(HWND hwnd, int width, int height) {
    WindowRecord* window = Layer().Find(hwnd);
    if (!window) return;
    const RECT c = Layer().ClientOnScreen(*window);
    // The top left corner stays put; the right and bottom edges move.
    Layer().Backend().PlaceClient(*window, {c.left, c.top, c.left + width, c.top + height});
    QueueBoundsChange(hwnd);
}

void AdvanceClock(unsigned milliseconds) {
    // Does nothing under another backend, whose time the script cannot set.
    if (HeadlessWindowBackend* backend = Headless()) backend->clock += milliseconds;
}

// Refers to the layer's live list, not a snapshot: copy it to keep lines beyond ClearCalls.
const std::vector<std::string>& Calls() { return Layer().calls; }
void ClearCalls() { Layer().calls.clear(); }

WindowInfo DescribeWindow(HWND hwnd) {
    WindowInfo info;
    WindowRecord* window = Layer().Find(hwnd);
    // An unknown handle yields the defaults, with exists false, so a script can check that a
    // window is gone.
    if (!window) return info;
    info.exists = true;
    info.visible = window->visible;
    info.minimized = window->minimized;
    info.maximized = window->maximized;
    info.active = window->active;
    info.topmost = window->Topmost();
    info.decorated = window->Decorated();
    info.resizable = window->Resizable();
    info.fullScreenWidth = window->modeWidth;
    info.fullScreenHeight = window->modeHeight;
    info.client = Layer().ClientOnScreen(*window);
    info.title = Utf16ToUtf8(window->title.c_str());
    return info;
}

CursorInfo DescribeCursor() {
    CursorInfo info;
    info.displayCount = Layer().cursorCount;
    info.shape = Layer().cursorShape;
    // Both conditions are needed: a counter of 0 with no shape is hidden, and so is a set shape at
    // counter -1.
    info.visible = info.displayCount >= 0 && info.shape != nullptr;
    return info;
}

} // namespace plat::headless
