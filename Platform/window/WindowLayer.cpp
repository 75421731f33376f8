/*
 * Holds the records of windows, classes and cursors and carries messages to window procedures.
 * Send calls a procedure at once, while Post and PostNext fill a queue that Take reads; removing a
 * key or button message from it also updates the key table. The backend supplies time, pointer
 * position and client bounds, and the records are emptied before it is replaced. Client and outer
 * rectangles are converted with one shared frame calculation, so both directions agree. A
 * procedure may destroy its window, so a record pointer must be looked up again after any Send.
 */
#include "Platform/window/WindowLayer.h"

#include <algorithm>
#include <cstdio>

#include "Platform/window/HeadlessWindowBackend.h"
#include "Platform/window/KeyMapping.h"
#include "Platform/window/SdlWindowBackend.h"

namespace plat {

WindowLayer::WindowLayer() : backend_(MakeSdlWindowBackend()) { cursorShape = Arrow(); }

WindowLayer::~WindowLayer() { DropEverything(); }

WindowLayer& Layer() {
    // Never destroyed: other layers may still talk to their windows while the
    // process shuts down.
    static WindowLayer* layer = new WindowLayer;
    return *layer;
}

void WindowLayer::SetBackend(std::unique_ptr<WindowBackend> backend) {
    // The old backend must still be in place here, since it has to release the native side of its
    // own windows and cursors.
    DropEverything();
    backend_ = std::move(backend);
    cursorShape = Arrow();  // what a new process starts with
}

void WindowLayer::ResetSettings() {
    metrics = FrameMetrics{};
    desktopOverride.reset();
    failRegisterClass = 0;
    failCreateWindow = 0;
    painter = nullptr;
    calls.clear();
}

void WindowLayer::DropEverything() {
    // Native objects go first because the backend is handed the records, which the clear calls
    // below free.
    for (auto& [handle, window] : windows_) backend_->DestroyNative(*window);
    for (auto& cursor : cursors_) backend_->ForgetCursor(*cursor);
    windows_.clear();
    classes_.clear();
    cursors_.clear();
    queue_.clear();
    std::fill(std::begin(keys), std::end(keys), 0);
    std::fill(std::begin(held), std::end(held), false);
    cursorCount = 0;
    cursorShape = nullptr;
    capture = nullptr;
    calls.clear();
    // The handle and atom counters are left running, so a handle from before the drop finds
    // nothing instead of a newer window.
    nextWindowNumber_ = 1;
}

// ---- Windows and classes ---------------------------------------------------------------

WindowRecord* WindowLayer::Find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

WindowRecord* WindowLayer::FindBySdlId(uint32_t id) {
    // A record without an SDL window has sdlId 0, so the pointer is tested first to keep an id of
    // 0 from matching it.
    for (auto& [handle, window] : windows_)
        if (window->sdl && window->sdlId == id) return window.get();
    return nullptr;
}

WindowRecord* WindowLayer::MainWindow() {
    // Handles grow with creation order, so the map's first entry is the oldest.
    return windows_.empty() ? nullptr : windows_.begin()->second.get();
}

WindowRecord& WindowLayer::AddWindow() {
    auto window = std::make_unique<WindowRecord>();
    window->number = nextWindowNumber_++;
    window->handle = reinterpret_cast<HWND>(nextHandle_++);
    // The reference is taken before the pointer moves into the map. The record stays at its heap
    // address, so the reference holds until the window is removed, whatever else is added.
    WindowRecord& ref = *window;
    windows_[ref.handle] = std::move(window);
    return ref;
}

void WindowLayer::RemoveWindow(HWND hwnd) {
    // Without this, Take could still hand out messages for a handle that no longer exists.
    DropMessagesFor(hwnd);
    if (capture == hwnd) capture = nullptr;
    windows_.erase(hwnd);
}

// Returns a copy, so a caller can add or remove windows while walking the list.
std::vector<HWND> WindowLayer::WindowHandles() const {
    std::vector<HWND> handles;
    for (auto& [handle, window] : windows_) handles.push_back(handle);
    return handles;
}

WindowClassRecord* WindowLayer::FindClass(const std::u16string& name) {
    // Class names compare ignoring ASCII case, as Windows does.
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    for (WindowClassRecord& c : classes_) {
        // The lengths are compared first because this form of std::equal reads as many characters
        // from the second name as the first one has.
        if (c.name.size() == name.size() &&
            std::equal(c.name.begin(), c.name.end(), name.begin(),
                       [&](char16_t a, char16_t b) { return fold(a) == fold(b); }))
            return &c;
    }
    return nullptr;
}

ATOM WindowLayer::AddClass(const std::u16string& name, WNDPROC proc, HCURSOR cursor) {
    WindowClassRecord c;
    c.atom = nextAtom_++;
    c.name = name;
    c.proc = proc;
    c.cursor = cursor;
    // Growing the vector may move its elements, so a pointer from an earlier FindClass must not be
    // used after this.
    classes_.push_back(c);
    return c.atom;
}

void WindowLayer::RemoveClass(const std::u16string& name) {
    // The pointer's distance from the start of the vector gives the position to erase; an unknown
    // name changes nothing.
    if (WindowClassRecord* c = FindClass(name)) classes_.erase(classes_.begin() + (c - classes_.data()));
}

// ---- Messages ------------------------------------------------------------------------------

LRESULT WindowLayer::Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = Find(hwnd);
    if (!window) return 0;
    // The procedure is copied first and the record is not used after the call, since the call may
    // destroy the window or replace its procedure. A window without a procedure gets the default
    // handling.
    WNDPROC proc = window->proc;
    return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

void WindowLayer::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Time and pointer position are stamped when the message is posted, not when it is taken.
    queue_.push_back({hwnd, message, wParam, lParam, backend_->NowMs(), backend_->CursorPos()});
}

void WindowLayer::PostNext(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Each call goes to the very front, so two messages posted this way come out in reverse order.
    queue_.push_front({hwnd, message, wParam, lParam, backend_->NowMs(), backend_->CursorPos()});
}

namespace {

bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
    // A filter of -1 accepts only messages that belong to no window, while a null filter accepts
    // those of any window.
    const HWND threadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
    if (filter == threadOnly ? m.hwnd != nullptr : filter && m.hwnd != filter) return false;
    // Two zeros mean no limit on the message; otherwise both ends are included, so equal values
    // pick out one message.
    return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

} // namespace

bool WindowLayer::Take(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (!Matches(*it, filter, first, last)) continue;
        *msg = *it;
        if (remove) {
            // Erasing ends the iterator's life, so the key table is updated from the caller's
            // copy. A mere peek changes neither the queue nor the keys.
            queue_.erase(it);
            UpdateKeysFrom(*msg);
        }
        return true;
    }
    // WM_PAINT comes only when nothing else is waiting, once per invalidation.
    for (auto& [handle, window] : windows_) {
        // Paint messages are made up on the spot and never stored in the queue.
        const MSG paint{handle, WM_PAINT, 0, 0, backend_->NowMs(), backend_->CursorPos()};
        if (!window->needsPaint || !window->visible || !Matches(paint, filter, first, last)) continue;
        *msg = paint;
        // A peek leaves the mark set, so the same WM_PAINT is found again until it is removed.
        // Windows are tried in creation order.
        if (remove) window->needsPaint = false;
        return true;
    }
    return false;
}

bool WindowLayer::IsQueued(HWND hwnd, UINT message) const {
    return std::any_of(queue_.begin(), queue_.end(),
                       [&](const MSG& m) { return m.hwnd == hwnd && m.message == message; });
}

void WindowLayer::DropMessagesFor(HWND hwnd) {
    std::erase_if(queue_, [&](const MSG& m) { return m.hwnd == hwnd; });
}

// ---- Geometry -------------------------------------------------------------------------------

void WindowLayer::ReportBounds(HWND hwnd, bool send) {
    WindowRecord* window = Find(hwnd);
    if (!window) return;
    const RECT c = ClientOnScreen(*window);
    const RECT& old = window->reportedClient;
    // The old bounds are a reference into the record, so both comparisons must be done before the
    // record is overwritten. Going from {100, 100, 740, 580} to {50, 100, 690, 580} counts as
    // moved but not sized.
    const bool moved = !window->reported || c.left != old.left || c.top != old.top;
    const bool sized = !window->reported || c.right - c.left != old.right - old.left ||
                       c.bottom - c.top != old.bottom - old.top;
    // The record is updated before anything is delivered, so a nested report from inside the
    // procedure does not repeat the same change.
    window->reported = true;
    window->reportedClient = c;
    // A plain change of size never says "maximized": that kind comes only with the
    // change of state itself (InputEvents.cpp), so it reaches the procedure once.
    const WPARAM kind = window->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
    // Width goes in the low 16 bits and height in the high ones: 800 x 600 becomes 0x02580320.
    const LPARAM size = window->minimized ? 0 : MAKELPARAM(c.right - c.left, c.bottom - c.top);
    auto deliver = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        if (send) Send(hwnd, message, wParam, lParam);
        else Post(hwnd, message, wParam, lParam);
    };
    if (moved) deliver(WM_MOVE, 0, MAKELPARAM(c.left, c.top));
    // A procedure that destroys its window during WM_MOVE gets no WM_SIZE. The values were worked
    // out beforehand, so the record is not read again.
    if (sized && Find(hwnd)) deliver(WM_SIZE, kind, size);
}

RECT WindowLayer::ClientOnScreen(WindowRecord& window) { return backend_->ClientBounds(window); }

namespace {

struct Frame {
    int side;
    int top;
};

Frame FrameOf(DWORD style, const FrameMetrics& m) {
    int side = 0;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so it needs the full comparison;
    // a plain test would also be true for WS_BORDER alone.
    if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME))
        side = (style & WS_THICKFRAME) ? m.sizingFrame : m.dialogFrame;
    else if (style & WS_THICKFRAME)
        side = m.sizingFrame;
    else if (style & WS_BORDER)
        side = m.border;
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? m.caption : 0;
    // The caption adds to the top only. With default metrics, a caption with a sizing frame gives
    // a side of 4 and a top of 23.
    return {side, side + caption};
}

} // namespace

RECT WindowLayer::OuterFromClient(const RECT& client, DWORD style) const {
    const Frame f = FrameOf(EffectiveStyle(style), metrics);
    return {client.left - f.side, client.top - f.top, client.right + f.side, client.bottom + f.side};
}

RECT WindowLayer::ClientFromOuter(const RECT& outer, DWORD style) const {
    const Frame f = FrameOf(EffectiveStyle(style), metrics);
    RECT c{outer.left + f.side, outer.top + f.top, outer.right - f.side, outer.bottom - f.side};
    // An outer rectangle smaller than its frame gives an empty client area, not a negative one: a
    // width of 4 with sides of 3 puts left at 3 and right at 1, which is raised to 3.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

bool WindowLayer::Desktop(DesktopMode& mode) {
    if (desktopOverride) {
        mode = *desktopOverride;
        return true;
    }
    return backend_->QueryDesktop(mode);
}

void WindowLayer::ScreenSize(int& width, int& height) {
    // A full-screen mode shown on a window takes precedence over the desktop, even over an
    // override.
    for (auto& [handle, window] : windows_) {
        if (window->modeWidth > 0) {
            width = window->modeWidth;
            height = window->modeHeight;
            return;
        }
    }
    DesktopMode mode;
    // A failed query yields 0 x 0, whatever the backend may have written into the mode.
    if (!Desktop(mode)) mode = {};
    width = mode.width;
    height = mode.height;
}

// ---- Keyboard --------------------------------------------------------------------------------

void WindowLayer::UpdateKeysFrom(const MSG& msg) {
    auto press = [&](int key, bool down) {
        // The top bit means down and the lowest bit flips on each new press, but not on
        // auto-repeat. From 0x00, a press gives 0x81, the release 0x01 and the next press 0x80.
        if (down && !(keys[key] & 0x80)) keys[key] ^= 0x01;
        keys[key] = static_cast<BYTE>(down ? keys[key] | 0x80 : keys[key] & ~0x80);
    };
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        const int key = static_cast<int>(msg.wParam & 0xFF);
        // Bits 16 to 23 of lParam carry the scan code and bit 24 the extended-key flag; together
        // they tell the left key from the right.
        const int scan = static_cast<int>((msg.lParam >> 16) & 0xFF);
        const int sided = SidedVirtualKey(key, scan, ((msg.lParam >> 24) & 1) != 0);
        press(sided, down);
        if (sided != key) {
            // The generic entry is down while either side is.
            const int other = sided ^ 1;  // VK_LSHIFT <-> VK_RSHIFT and so on
            // Releasing left Shift while right Shift is held leaves the generic VK_SHIFT entry
            // down.
            const bool either = down || (keys[other] & 0x80);
            if (down && !(keys[key] & 0x80)) keys[key] ^= 0x01;
            keys[key] = static_cast<BYTE>(either ? keys[key] | 0x80 : keys[key] & ~0x80);
        }
        break;
    }
    case WM_LBUTTONDOWN: press(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: press(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: press(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: press(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: press(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: press(VK_MBUTTON, false); break;
    default: break;
    }
}

// ---- Cursor ------------------------------------------------------------------------------------

HCURSOR WindowLayer::Arrow() {
    // The arrow is made on first use and shared from then on, until the cursors are dropped.
    for (auto& cursor : cursors_)
        if (cursor->system) return reinterpret_cast<HCURSOR>(cursor.get());
    auto arrow = std::make_unique<CursorRecord>();
    arrow->system = true;
    cursors_.push_back(std::move(arrow));
    return reinterpret_cast<HCURSOR>(cursors_.back().get());
}

CursorRecord* WindowLayer::FindCursor(HCURSOR cursor) {
    // A handle is the address of its heap record, which stays put when the vector grows. Handles
    // are only compared, never followed, so an unknown one yields null.
    for (auto& c : cursors_)
        if (reinterpret_cast<HCURSOR>(c.get()) == cursor) return c.get();
    return nullptr;
}

HCURSOR WindowLayer::AddCursor(CursorImage image) {
    auto cursor = std::make_unique<CursorRecord>();
    cursor->image = std::move(image);
    cursors_.push_back(std::move(cursor));
    return reinterpret_cast<HCURSOR>(cursors_.back().get());
}

void WindowLayer::ApplyCursor() {
    CursorRecord* shape = FindCursor(cursorShape);
    // The cursor shows while the count is zero or more and the shape is known; a count of -1 hides
    // it.
    backend_->ApplyCursor(shape, cursorCount >= 0 && shape);
}

// ---- Call record --------------------------------------------------------------------------------

void WindowLayer::Record(const char* format, ...) {
    if (!Recording()) return;
    va_list args;
    va_start(args, format);
    // Formatting uses up an argument list, so the length is measured on a copy and the original is
    // kept for the real output.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // The length leaves out the terminator, which lands in the string's own closing null below. A
    // formatting error gives an empty line, which is still added.
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);
    calls.push_back(std::move(line));
}

std::string WindowLayer::Name(HWND hwnd) {
    // Living windows come first, then null and the special values; the handle of a destroyed
    // window ends up as "unknown".
    if (WindowRecord* window = Find(hwnd)) {
        char name[16];
        std::snprintf(name, sizeof name, "#%d", window->number);
        return name;
    }
    if (!hwnd) return "null";
    if (hwnd == HWND_TOPMOST) return "HWND_TOPMOST";
    if (hwnd == HWND_NOTOPMOST) return "HWND_NOTOPMOST";
    if (hwnd == HWND_BOTTOM) return "HWND_BOTTOM";
    return "unknown";
}

} // namespace plat
