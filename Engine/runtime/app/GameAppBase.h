#pragma once
// The engine's application object: one per process. It owns the window, the graphics device,
// the audio object, the resource manager, the widget manager and the log file, and runs the
// main loop (Update, Draw, Present, then the frame limiter). The game derives from it and
// extends it through the virtual operations only.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/app/FileLogWriter.h"
#include "Platform/system/WinTypes.h"

#include <atomic>
#include <cstdint>

class AudioInterface;
class Bitmap;
class Canvas;
class GraphicsInterface;
class Image;
class InputListener;
class LogListener;
class ResourceManager;
class WidgetManager;

class GameAppBase {
public:
    // Fields get their defaults; the working folder becomes the executable's folder; the widget
    // manager and the resource manager are created; the platform state is read. No window,
    // device or audio exists until Initialize.
    GameAppBase();
    GameAppBase(const GameAppBase&) = delete;
    GameAppBase& operator=(const GameAppBase&) = delete;

    // Releases only what the object itself holds: everything owned went in Uninitialize.
    virtual ~GameAppBase();
    virtual void Quit();
    // Called once when the main loop has ended, before Uninitialize.
    virtual void AfterRunLoop() {}
    virtual void Update(float dt);
    virtual void Draw();
    // Fills the letterbox borders; rectangles are in virtual pixels of the whole back buffer.
    virtual void DrawLetterbox(Canvas& canvas, const IntRect& left, const IntRect& right, const IntRect& top,
                               const IntRect& bottom);
    virtual void Present();
    // Draws a frame and copies `area` of the back buffer, scaled to `size`, into the image.
    virtual void CaptureScreen(const IntRect& area, const IntPoint& size, Image& image);
    virtual void SetWindowed(bool windowed);
    virtual void Initialize();
    virtual void Uninitialize();
    virtual void MainLoop();
    virtual void OnDeactivate() {}
    virtual void OnActivate() {}
    // One frame: Update, Draw, Present, then the frame limiter.
    virtual void Tick();

    // Initialize, the main loop and Uninitialize, with the top-level error handlers. Returns the
    // exit code, which is non-zero whenever a handler has shown its box.
    int Run();
    void QuitWithCode(int code);

    // Index of the first command-line token equal to the text (case-sensitive), or -1.
    int FindArgument(const char* text) const;
    int FindArgumentString(const String& text) const;

    // Hands the text to every log listener in order.
    void WriteLog(const String& text);
    void AddLogListener(LogListener* listener);
    void RemoveLogListener(LogListener* listener);
    void AddInputListener(InputListener* listener);
    void RemoveInputListener(InputListener* listener);

    // The platform cursor in virtual-screen pixels; with clamp, limited to the virtual screen.
    IntPoint GetCursorPosition(bool clamp) const;
    // A null image goes back to the system cursor; a source width of 0 means the whole image.
    static void SetCursorImage(Bitmap* image, const Rect& source, const Vector2& hotSpot);
    static void ShowCursor(bool visible);
    // Whether the platform cursor lies inside the virtual screen's area on screen (right and
    // bottom edges excluded).
    bool IsCursorInViewport() const;
    // The cursor shape inside the virtual screen while no cursor image is set (null: the arrow).
    void SetWindowsCursor(HCURSOR cursor);
    void UpdateFps();
    // The letterbox borders around the virtual screen, in virtual pixels of the whole back
    // buffer (origin at the client area's top-left corner).
    void GetLetterbox(IntRect& left, IntRect& right, IntRect& top, IntRect& bottom) const;

    void CreateAppWindow();
    void UpdateClientRect();
    void ReadDesktopMode();
    void PumpMessages();
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    void DispatchChar(int character);
    void DispatchKeyDown(int virtualKey);
    void DispatchKeyUp(int virtualKey);
    void DispatchMouseMove(int x, int y);
    void DispatchMouseDown(int x, int y, int button);
    void DispatchMouseUp(int x, int y, int button);
    void DispatchMouseWheel(int notches);

    // The one application; null before its construction and after its destruction.
    static GameAppBase* Instance;
    // The previous frame's duration as the frame limiter settled it; 0 before the first frame.
    static float FrameTime;
    // Set by the top-level handler before its box shows, so that paints stop drawing.
    static bool FatalErrorShown;

    // Accessors.
    const String& GetCompanyName() const { return companyName; }
    const String& GetProductName() const { return productName; }
    const WString& GetWindowTitle() const { return windowTitle; }
    const String& GetLanguage() const { return language; }
    const String& GetExeFolder() const { return exeFolder; }
    const String& GetExeName() const { return exeName; }
    const String& GetStartFolder() const { return startFolder; }
    const Array<String>& GetArguments() const { return arguments; }
    GraphicsInterface* GetGraphics() const { return graphics; }
    AudioInterface* GetAudio() const { return audio; }
    ResourceManager* GetResourceManager() const { return resourceManager; }
    WidgetManager* GetWidgetManager() const { return widgetManager; }
    int GetVirtualWidth() const { return virtualWidth; }
    int GetVirtualHeight() const { return virtualHeight; }
    int GetColorDepth() const { return colorDepth; }
    const IntRect& GetClientRect() const { return clientRect; }
    const IntRect& GetViewport() const { return viewport; }
    // The graphics device sets the viewport whenever it sets a display mode.
    void SetViewport(const IntRect& rect) { viewport = rect; }
    const Vector2& GetScale() const { return scale; }
    bool IsWindowed() const { return windowed; }
    bool IsVerticalSync() const { return verticalSync; }
    bool IsInactive() const { return inactive; }
    bool IsModeChanging() const { return modeChanging; }
    bool IsMinimized() const { return minimized; }
    bool IsDrawing() const { return drawing; }
    // Any thread: the loading thread stops early once the main thread asks to quit.
    bool IsQuitRequested() const { return quitRequested.load(std::memory_order_acquire); }
    bool IsLoadingThrottle() const { return loadingThrottle; }
    void SetLoadingThrottle(bool on) { loadingThrottle = on; }
    uint32_t GetMsSinceStart() const { return msSinceStart; }
    bool IsCursorVisible() const { return cursorVisible; }
    Bitmap* GetCursorImage() const { return cursorImage; }
    const Rect& GetCursorSourceRect() const { return cursorSourceRect; }
    const Vector2& GetCursorHotSpot() const { return cursorHotSpot; }
    float GetFps() const { return fps; }
    float GetAverageFps() const { return averageFps; }
    float GetMinFps() const { return minFps; }
    float GetMaxFps() const { return maxFps; }
    uint32_t GetTextureBytesInUse() const { return textureBytesInUse; }
    // The graphics device publishes its texture-memory total at the end of every frame.
    void SetTextureBytesInUse(uint32_t bytes) { textureBytesInUse = bytes; }
    const FileLogWriter& GetLogFileWriter() const { return logFileWriter; }
    // One byte per virtual key as of the last message pump (0x80: down).
    const uint8_t* GetKeyStates() const { return keyStates; }
    int GetExitCode() const { return exitCode; }
    HWND GetWindowHandle() const { return windowHandle; }
    int GetDesktopBpp() const { return desktopBpp; }
    int GetDesktopWidth() const { return desktopWidth; }
    int GetDesktopHeight() const { return desktopHeight; }
    bool IsWinVersion6OrLater() const { return winVersion6OrLater; }
    HCURSOR GetSystemCursor() const { return systemCursor; }

protected:
    void InitPlatformState();
    void DetectWindowsVersion();
    void SystemInitialize();
    void SystemUninitialize();
    // The window procedure's work once the window carries this application.
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Client coordinates of a mouse message to virtual-screen pixels.
    IntPoint ClientToVirtual(int clientX, int clientY) const;
    void ResetFps();
    void DrawLetterboxBorders();
    // The exit code of a run that ended in a top-level handler.
    int FailedExitCode();
    void ShowSystemCursor(bool show);

    String companyName;
    String productName;
    WString windowTitle;
    String language;
    String exeFolder;
    String exeName;
    Array<String> arguments;
    GraphicsInterface* graphics = nullptr;
    AudioInterface* audio = nullptr;
    ResourceManager* resourceManager = nullptr;
    WidgetManager* widgetManager = nullptr;
    Array<InputListener*> inputListeners;
    Array<LogListener*> logListeners;
    int32_t virtualWidth = 800;
    int32_t virtualHeight = 600;
    int32_t colorDepth = 0;
    IntRect clientRect;
    IntRect viewport;
    Vector2 scale{1.0f, 1.0f};
    bool windowed = true;
    bool verticalSync = false;
    bool inactive = false;
    bool modeChanging = false;
    float maxFrameTime = 0.1f;
    float activeFrameTime = 0.01f;
    float inactiveFrameTime = 1.0f / 30.0f;
    bool loadingThrottle = false;
    uint32_t msSinceStart = 0;
    bool cursorVisible = true;
    Bitmap* cursorImage = nullptr;
    Rect cursorSourceRect;
    Vector2 cursorHotSpot;
    float fps = 0;
    float averageFps = 0;
    float minFps = 0;
    float maxFps = 0;
    uint32_t textureBytesInUse = 0;
    FileLogWriter logFileWriter;
    uint8_t keyStates[256] = {};
    int32_t exitCode = 0;
    uint32_t startTime = 0;
    bool drawing = false;
    std::atomic<bool> quitRequested{false};
    bool minimized = false;
    bool audioPaused = false;
    bool systemCursorShown = true;
    uint32_t fpsLastTime = 0;
    uint32_t fpsFrames = 0;
    uint32_t fpsMs = 0;
    uint32_t totalFrames = 0;
    uint32_t totalMs = 0;
    HWND windowHandle = nullptr;
    int32_t iconId = 0;
    String startFolder;
    int32_t desktopBpp = 0;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    bool winVersion6OrLater = false;
    bool writeLogToGameFolder = false;
    HCURSOR systemCursor = nullptr;
};

// The outer rectangle of a window of the style around a client area of width x height, centred
// on the primary screen and kept from leaving it at the top or left.
IntRect CentredWindowRect(int clientWidth, int clientHeight, DWORD style);

// The platform cursor in screen pixels.
IntPoint GetCursorScreenPosition();
// The part of the screen covered by an on-screen keyboard: always empty here.
IntRect GetObscuredScreenRect();
