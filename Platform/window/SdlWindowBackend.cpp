/*
 * Connects the layer's window records to SDL windows in both directions. Calls from the layer
 * create, place, style and show the SDL window; Pump and WaitForEvents take SDL's events and pass
 * them to Translate, which finds the record and hands the input to the Queue functions. SDL video
 * starts on first need through EnsureVideo, and the event, cursor and capture calls do nothing
 * useful until then. While a full-screen mode is recorded, sizes and mouse positions are expressed
 * in that mode's pixels, not in those of the real SDL window.
 */
#include "Platform/window/SdlWindowBackend.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/window/InputEvents.h"
#include "Platform/window/KeyMapping.h"
#include "Platform/window/TextConvert.h"
#include "Platform/window/WindowLayer.h"

namespace plat {
namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

class SdlWindowBackend final : public WindowBackend {
public:
    // SDL video stays up for the rest of the process once started: other layers
    // (the graphics device's GL library) keep using what it loaded.
    ~SdlWindowBackend() override {
        // Only the shared arrow belongs to this object; cursors made from images hang on their
        // CursorRecord and are freed by ForgetCursor.
        if (arrow_) SDL_FreeCursor(arrow_);
    }

    bool Headless() const override { return false; }

    bool CreateNative(WindowRecord& window) override {
        // Creating the first window may be what starts SDL video, and a failed start fails the
        // window too.
        if (!EnsureVideo()) return false;
        // The graphics layer makes a GL 3.3 core context on this window; it draws into
        // a framebuffer of its own, so the window needs neither depth nor stencil.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        // SDL reads the GL attributes while creating the window, so they have to be set before
        // SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        Uint32 flags = SDL_WINDOW_OPENGL | (window.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
        if (!window.Decorated()) flags |= SDL_WINDOW_BORDERLESS;
        if (window.Resizable()) flags |= SDL_WINDOW_RESIZABLE;
        if (window.Topmost()) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        // SDL places and sizes a window by its client area, so the rectangle goes in without any
        // frame adjustment.
        const RECT& c = window.client;
        SDL_Window* sdl = SDL_CreateWindow(Utf16ToUtf8(window.title.c_str()).c_str(), c.left, c.top,
                                           std::max(1, Width(c)), std::max(1, Height(c)), flags);
        if (!sdl) {
            std::fprintf(stderr, "window: SDL_CreateWindow failed: %s\n", SDL_GetError());
            return false;
        }
        window.sdl = sdl;
        // SDL events name their window by this id, and FindBySdlId uses it to get back to the
        // record.
        window.sdlId = SDL_GetWindowID(sdl);
        return true;
    }

    void DestroyNative(WindowRecord& window) override {
        if (window.sdl) SDL_DestroyWindow(window.sdl);
        // CursorPos falls back on this handle, so it must not outlive the window.
        if (lastMouseWindow_ == window.handle) lastMouseWindow_ = nullptr;
        window.sdl = nullptr;
        window.sdlId = 0;
    }

    RECT ClientBounds(const WindowRecord& window) override {
        if (!window.sdl) return window.client;
        // The SDL window covers the desktop at its own resolution during a mode. A 640 x 480 mode
        // on a 1920 x 1080 desktop is therefore reported as {0, 0, 640, 480}.
        if (window.modeWidth > 0) return {0, 0, window.modeWidth, window.modeHeight};
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window.sdl, &x, &y);
        SDL_GetWindowSize(window.sdl, &w, &h);
        return {x, y, x + w, y + h};
    }

    void PlaceClient(WindowRecord& window, const RECT& client) override {
        window.windowedClient = client;
        // Full screen keeps covering the screen; SDL brings back the windowed place.
        if (!window.sdl || window.modeWidth > 0) return;
        SDL_SetWindowPosition(window.sdl, client.left, client.top);
        // SDL_SetWindowSize rejects sizes below 1 and would keep the old size, so an empty
        // rectangle becomes 1 x 1.
        SDL_SetWindowSize(window.sdl, std::max(1, Width(client)), std::max(1, Height(client)));
    }

    void ApplyStyle(WindowRecord& window) override {
        if (!window.sdl) return;
        SDL_SetWindowBordered(window.sdl, window.Decorated() ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(window.sdl, window.Resizable() ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowAlwaysOnTop(window.sdl, window.Topmost() ? SDL_TRUE : SDL_FALSE);
    }

    void ApplyShowState(WindowRecord& window) override {
        if (!window.sdl) return;
        // SDL's own flags show what the window is doing now, so only a real difference leads to a
        // call. This matters when the change came from the desktop: the record then already agrees
        // with SDL and nothing is sent back.
        const Uint32 flags = SDL_GetWindowFlags(window.sdl);
        // A hidden window stops here; its minimized or maximized state is applied by a later call
        // once it is visible.
        if (!window.visible) {
            if (flags & SDL_WINDOW_SHOWN) SDL_HideWindow(window.sdl);
            return;
        }
        if (!(flags & SDL_WINDOW_SHOWN)) SDL_ShowWindow(window.sdl);
        if (window.minimized && !(flags & SDL_WINDOW_MINIMIZED)) SDL_MinimizeWindow(window.sdl);
        else if (!window.minimized && !window.maximized && (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)))
            SDL_RestoreWindow(window.sdl);
    }

    void Raise(WindowRecord& window) override {
        if (window.sdl && window.visible) SDL_RaiseWindow(window.sdl);
    }

    void SetFullScreenMode(WindowRecord& window, int width, int height) override {
        // Recorded before SDL is asked, so that ClientBounds and ToClient already use the mode's
        // pixels when the resulting move and size events are read.
        window.modeWidth = width;
        window.modeHeight = height;
        // Desktop full screen leaves the monitor's resolution alone, which is why ToClient has to
        // scale mouse positions.
        if (window.sdl && SDL_SetWindowFullscreen(window.sdl, width > 0 ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            std::fprintf(stderr, "window: SDL_SetWindowFullscreen failed: %s\n", SDL_GetError());
    }

    void Pump() override {
        if (!videoReady_) return;
        SDL_Event event;
        while (SDL_PollEvent(&event)) Translate(event);
    }

    bool WaitForEvents() override {
        if (!videoReady_) return false;
        SDL_Event event;
        // The wait is limited to 100 ms, and a timeout also returns true: the caller gets control
        // back regularly even when no event comes. False is kept for the case where video never
        // started and there is nothing to wait on.
        if (SDL_WaitEventTimeout(&event, 100)) Translate(event);
        return true;
    }

    // Finds the cursor in screen coordinates by taking SDL's window position, converting it with
    // ToClient and adding the client origin. The window is the one SDL says the mouse is over,
    // else the last one that saw a move, else the main window. Without an SDL window the global
    // mouse position is returned instead.
    POINT CursorPos() override {
        if (!videoReady_) return {};
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);  // relative to the focus window, or the last one
        SDL_Window* focus = SDL_GetMouseFocus();
        WindowRecord* window = focus ? Layer().FindBySdlId(SDL_GetWindowID(focus)) : nullptr;
        const bool over = window != nullptr;
        if (!window) window = lastMouseWindow_ ? Layer().Find(lastMouseWindow_) : Layer().MainWindow();
        if (!window || !window->sdl) {
            SDL_GetGlobalMouseState(&x, &y);
            return {x, y};
        }
        POINT p = ToClient(*window, x, y);
        const RECT c = ClientBounds(*window);
        // The mouse has left the window; where it went is not known everywhere
        // (Wayland), so it is reported just outside the client area.
        if (!over && mouseLeft_ && p.x >= 0 && p.y >= 0 && p.x < Width(c) && p.y < Height(c)) p = {-1, -1};
        // With the client origin at (100, 50), a mouse that has left gives p = (-1, -1) and the
        // result (99, 49), which a hit test against the client area rejects.
        return {c.left + p.x, c.top + p.y};
    }

    void SetCapture(WindowRecord* window) override {
        if (videoReady_) SDL_CaptureMouse(window ? SDL_TRUE : SDL_FALSE);
    }

    void ApplyCursor(CursorRecord* shape, bool visible) override {
        if (!videoReady_) return;
        // The shape is set only for a visible cursor; hiding leaves SDL's current shape in place.
        if (visible && shape) {
            if (SDL_Cursor* cursor = SdlCursor(*shape)) SDL_SetCursor(cursor);
        }
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    void ForgetCursor(CursorRecord& cursor) override {
        if (cursor.sdl) SDL_FreeCursor(cursor.sdl);
        cursor.sdl = nullptr;
        // Clearing the flag lets SdlCursor build the cursor again if the record is used once more.
        cursor.sdlTried = false;
    }

    int ShowMessageBox(const std::string& caption, const std::string& text, UINT type) override {
        if (!CanShowBoxes()) return MessageBoxToStderr(caption, text);
        // The icon choice sits in bits 4 to 7 of the type, so a type of 0x31 leaves 0x30, the
        // warning icon.
        const UINT icon = type & 0xF0;
        const Uint32 flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                             : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                      : SDL_MESSAGEBOX_INFORMATION;
        // A box that could not be shown still leaves its text on standard error.
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) != 0)
            return MessageBoxToStderr(caption, text);
        return IDOK;
    }

    bool QueryDesktop(DesktopMode& mode) override {
        if (!EnsureVideo()) return false;
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
        // A 24-bit X visual is what Windows calls a 32-bit desktop.
        const int bits = static_cast<int>(SDL_BITSPERPIXEL(desktop.format));
        // Depths of 24 and more become 32, 15 and 16 become 16, and smaller ones such as 8 pass
        // unchanged.
        mode = {desktop.w, desktop.h, bits >= 24 ? 32 : bits >= 15 ? 16 : bits, desktop.refresh_rate};
        return true;
    }

    DWORD NowMs() override { return SDL_GetTicks(); }

private:
    // Starts SDL video once and remembers the outcome either way. The hints are set before
    // SDL_InitSubSystem so that they are in force when the video driver starts.
    bool EnsureVideo() {
        if (videoReady_) return true;
        // A failed start is not tried again, so the error is printed once and later calls fail
        // quickly.
        if (videoFailed_) return false;
        // Client pixels, drawable pixels and message coordinates are one and the same.
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
        // A click that activates the window is also a click, as on Windows.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Closing the window is the game's decision (WM_CLOSE), not a quit of its own.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "window: SDL video could not start: %s\n", SDL_GetError());
            videoFailed_ = true;
            return false;
        }
        videoReady_ = true;
        // SDL unloads the GL library with the last GL window; the graphics layer's GL
        // entry points must outlive a window that is destroyed and made again.
        if (SDL_GL_LoadLibrary(nullptr) != 0)
            std::fprintf(stderr, "window: the OpenGL library could not be loaded: %s\n", SDL_GetError());
        // SDL sends SDL_TEXTINPUT only while text input is on, and those events are the source of
        // WM_CHAR.
        SDL_StartTextInput();
        SyncLockKeys();
        return true;
    }

    static bool CanShowBoxes() {
        const char* driver = SDL_GetCurrentVideoDriver();
        // Before video has started there is no current driver, so the environment's choice is
        // used. The offscreen and dummy drivers have no screen on which anyone could answer a box.
        if (!driver) driver = std::getenv("SDL_VIDEODRIVER");
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
        return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    }

    // The lock keys' toggle bits follow the desktop's lock state.
    static void SyncLockKeys() {
        const SDL_Keymod mod = SDL_GetModState();
        auto set = [](int key, bool on) {
            BYTE& state = Layer().keys[key];
            // Only the low bit, the toggle, is changed; the other bits stay. A state of 0x80 with
            // the lock on becomes 0x81.
            state = static_cast<BYTE>(on ? state | 0x01 : state & ~0x01);
        };
        set(VK_CAPITAL, mod & KMOD_CAPS);
        set(VK_NUMLOCK, mod & KMOD_NUM);
        set(VK_SCROLL, mod & KMOD_SCROLL);
    }

    SDL_Cursor* Arrow() {
        if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        return arrow_;
    }

    SDL_Cursor* SdlCursor(CursorRecord& cursor) {
        if (cursor.system) return Arrow();
        if (!cursor.sdlTried) {
            // Set before the attempt, so an image SDL cannot turn into a cursor is tried once and
            // uses the arrow from then on, not rebuilt at each cursor change.
            cursor.sdlTried = true;
            CursorImage& image = cursor.image;
            // The surface borrows the image's pixels, four bytes each, without copying them. It is
            // needed only while the cursor is being made and is freed right after.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                image.pixels.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
            if (surface) {
                cursor.sdl = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
                SDL_FreeSurface(surface);
            }
        }
        // A desktop without colour cursors still gets a cursor.
        return cursor.sdl ? cursor.sdl : Arrow();
    }

    // Window pixels to client pixels: those of the full-screen mode while one is shown.
    POINT ToClient(const WindowRecord& window, int x, int y) const {
        if (window.modeWidth <= 0 || !window.sdl) return {x, y};
        int w = 0, h = 0;
        SDL_GetWindowSize(window.sdl, &w, &h);
        if (w <= 0 || h <= 0) return {x, y};
        // In a 640 x 480 mode on a 1920 x 1080 window, (960, 540) becomes (320, 240). Rounding
        // down keeps positions left of or above the window negative: -1 scales to -0.33 and gives
        // -1, where a plain cast would give 0, inside the client area.
        return {static_cast<LONG>(std::floor(static_cast<double>(x) * window.modeWidth / w)),
                static_cast<LONG>(std::floor(static_cast<double>(y) * window.modeHeight / h))};
    }

    // Input without a window of ours (no keyboard focus reported) goes to the main window.
    WindowRecord* Target(Uint32 windowId) {
        // The result can still be null when there is no main window, so callers check it.
        WindowRecord* window = Layer().FindBySdlId(windowId);
        return window ? window : Layer().MainWindow();
    }

    void Translate(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT: QueueSessionEnd(); break;
        case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: TranslateKey(event.key); break;
        case SDL_TEXTINPUT: TranslateText(event.text); break;
        case SDL_MOUSEMOTION:
            if (WindowRecord* window = Target(event.motion.windowID)) {
                // Remembered for CursorPos, which needs a window to relate the position to once
                // the mouse has no focus window.
                lastMouseWindow_ = window->handle;
                mouseLeft_ = false;
                const POINT p = ToClient(*window, event.motion.x, event.motion.y);
                QueueMouseMove(window->handle, p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
        case SDL_MOUSEWHEEL: TranslateWheel(event.wheel); break;
        default: break;
        }
    }

    void TranslateWindowEvent(const SDL_WindowEvent& event) {
        // Window events have no fallback to the main window, unlike input through Target: a change
        // of an unknown window must not be applied to another one.
        WindowRecord* window = Layer().FindBySdlId(event.windowID);
        if (!window) return;
        const HWND hwnd = window->handle;
        switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED: QueueExpose(hwnd); break;
        case SDL_WINDOWEVENT_MOVED:
        // SDL sends SIZE_CHANGED for resizes by the user and by the program alike. The event's
        // numbers are not used.
        case SDL_WINDOWEVENT_SIZE_CHANGED: QueueBoundsChange(hwnd); break;
        case SDL_WINDOWEVENT_MINIMIZED: QueueShowState(hwnd, ShowState::Minimized); break;
        case SDL_WINDOWEVENT_MAXIMIZED: QueueShowState(hwnd, ShowState::Maximized); break;
        case SDL_WINDOWEVENT_RESTORED: QueueShowState(hwnd, ShowState::Normal); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // A lock key may have been pressed while another program had the focus, so the toggles
            // are read again before the activation is queued.
            SyncLockKeys();
            QueueFocus(hwnd, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: QueueFocus(hwnd, false); break;
        case SDL_WINDOWEVENT_CLOSE: QueueClose(hwnd, CloseSource::WindowManager); break;
        case SDL_WINDOWEVENT_ENTER: mouseLeft_ = false; break;
        case SDL_WINDOWEVENT_LEAVE: mouseLeft_ = true; break;
        default: break;
        }
    }

    void TranslateKey(const SDL_KeyboardEvent& event) {
        WindowRecord* window = Target(event.windowID);
        const SDL_Keysym& sym = event.keysym;
        // The Num Lock state at the time of the event decides whether a keypad key is a digit or a
        // navigation key.
        const KeyCode code = KeyFromSdl(sym.scancode, sym.sym, (sym.mod & KMOD_NUM) != 0);
        if (!window || code.virtualKey == 0) return;
        KeyInput key;
        key.virtualKey = code.virtualKey;
        key.scanCode = code.scanCode;
        key.extended = code.extended;
        key.down = event.type == SDL_KEYDOWN;
        key.repeat = event.repeat != 0;
        key.alt = (sym.mod & KMOD_ALT) != 0;
        key.ctrl = (sym.mod & KMOD_CTRL) != 0;
        QueueKey(window->handle, key);
    }

    void TranslateText(const SDL_TextInputEvent& event) {
        // With Alt held Windows makes system characters, which the game never sees.
        const SDL_Keymod mod = SDL_GetModState();
        // Ctrl and Alt together is how AltGr appears on Windows, and it types ordinary characters,
        // so that text passes.
        if ((mod & KMOD_ALT) && !(mod & KMOD_CTRL)) return;
        if (WindowRecord* window = Target(event.windowID)) QueueText(window->handle, event.text);
    }

    void TranslateButton(const SDL_MouseButtonEvent& event) {
        int button = 0;
        switch (event.button) {
        case SDL_BUTTON_LEFT: button = 1; break;
        case SDL_BUTTON_RIGHT: button = 2; break;
        case SDL_BUTTON_MIDDLE: button = 3; break;
        // Extra buttons are dropped here, as QueueMouseButton knows only 1 to 3.
        default: return;
        }
        if (WindowRecord* window = Target(event.windowID)) {
            const POINT p = ToClient(*window, event.x, event.y);
            QueueMouseButton(window->handle, button, event.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
        }
    }

    void TranslateWheel(const SDL_MouseWheelEvent& event) {
        // The precise amount keeps fractions of a notch: 0.5 becomes 60 with a WHEEL_DELTA of 120.
        // The whole-number amount serves when no precise one is given, and a result that rounds to
        // 0 is ignored by QueueWheel.
        float amount = event.preciseY != 0.0f ? event.preciseY : static_cast<float>(event.y);
        // A flipped event has its sign reversed by the desktop's scroll setting; negating it
        // restores the usual direction.
        if (event.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
        if (WindowRecord* window = Target(event.windowID))
            QueueWheel(window->handle, static_cast<int>(std::lround(amount * WHEEL_DELTA)));
    }

    bool videoReady_ = false;
    bool videoFailed_ = false;
    SDL_Cursor* arrow_ = nullptr;
    // Kept as a handle and looked up on each use, so no pointer to a record is held between
    // events.
    HWND lastMouseWindow_ = nullptr;
    bool mouseLeft_ = false;  // the desktop said the mouse left our window
};

} // namespace

std::unique_ptr<WindowBackend> MakeSdlWindowBackend() { return std::make_unique<SdlWindowBackend>(); }

} // namespace plat
