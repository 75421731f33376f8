// The platform half of the application: what it reads from the process, the system start-up and
// shutdown, the window, the message pump and the window procedure.

#include "Engine/runtime/app/GameAppBase.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/runtime/app/CommandLine.h"
#include "Engine/runtime/app/DeviceFactory.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/WinRegistry.h"
#include "Platform/window/WinUser.h"

namespace {

constexpr const char16_t* kWindowClassName = u"ZORVATGAMES_FRAMEWORK_WINDOW";
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullScreenStyle = WS_POPUP | WS_VISIBLE;
constexpr int kDefaultClientWidth = 640;
constexpr int kDefaultClientHeight = 480;

} // namespace

void GameAppBase::InitPlatformState()
{
    // The line from Windows normally begins with the program's own path, so game arguments usually
    // do not start at index 0.
    SplitCommandLine(GetCommandLineA(), arguments);
    startFolder = GetCurrentDir();
    DetectWindowsVersion();
    ReadDesktopMode();
    // Asks for 1 ms timer resolution, which the short sleeps in Tick depend on. SystemUninitialize
    // makes the matching timeEndPeriod call.
    timeBeginPeriod(1);
}

// Asks two sources, because Windows may report an older version to a program through compatibility
// handling. The registry can only raise the answer to true, never take it back.
void GameAppBase::DetectWindowsVersion()
{
    winVersion6OrLater = false;
    OSVERSIONINFOA info{};
    // Windows reads this size to learn which structure it was given, so it must be set before the
    // call.
    info.dwOSVersionInfoSize = sizeof(info);
    if (GetVersionExA(&info))
        winVersion6OrLater = info.dwMajorVersion >= 6;

    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return;
    char text[256] = {};
    // One byte is held back so that the zero-filled buffer stays terminated even if the stored
    // value has no final zero.
    DWORD size = sizeof(text) - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, "CurrentVersion", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
            ERROR_SUCCESS &&
        text[0] != '\0') {
        Array<String> parts;
        SplitString(String(text), "., ", parts);
        int major = 0;
        // Only the part before the first separator counts: "6.1" gives 6 and passes, "5.1" gives 5
        // and does not.
        if (parts.GetCount() > 0 && crt::sscanf(parts[0].CStr(), "%i", &major) == 1 && major >= 6)
            winVersion6OrLater = true;
    }
    RegCloseKey(key);
}

// Reads the mode stored in the registry, not the current one, so a full-screen mode in use does
// not alter the result. On failure the fields keep their values.
void GameAppBase::ReadDesktopMode()
{
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    if (!EnumDisplaySettingsW(nullptr, ENUM_REGISTRY_SETTINGS, &mode))
        return;
    desktopBpp = static_cast<int32_t>(mode.dmBitsPerPel);
    desktopWidth = static_cast<int32_t>(mode.dmPelsWidth);
    desktopHeight = static_cast<int32_t>(mode.dmPelsHeight);
}

// Sets up the log before the window class and the devices, so that messages from their creation
// reach the file. The user folder is appData/company/product/, or the executable's folder when one
// of the three names is empty.
void GameAppBase::SystemInitialize()
{
    try {
        const String appData = GetAppDataFolder();
        const String userData = !companyName.IsEmpty() && !productName.IsEmpty() && !appData.IsEmpty()
            ? FormatString("%s/%s/%s/", appData.CStr(), companyName.CStr(), productName.CStr())
            : exeFolder;
        SetUserDataFolder(userData);

        // The folder may not exist yet on a first run; without it the first log would be lost.
        const String logFolder = writeLogToGameFolder ? exeFolder : userData;
        MakePath(logFolder);
        // Each run starts with an empty log file.
        logFileWriter.Open(logFolder + exeName + ".log.txt", false);
        AddLogListener(&logFileWriter);

        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &GameAppBase::WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = iconId != 0 ? LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(iconId)) : nullptr;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClassName;
        // The class must exist before CreateAppWindow can succeed, so it is registered ahead of
        // the graphics device.
        if (!RegisterClassW(&windowClass))
            throw Exception("RegisterClass() failed.");

        graphics = CreateGraphicsDevice(this);
        audio = CreateAudioDevice(this);
    }
    ZV_CATCH_TRACE("GameAppBase::SystemInitialize")
}

// Takes things down in dependency order: the devices before the window, the window before its
// class, since Windows refuses to unregister a class that still has windows.
void GameAppBase::SystemUninitialize()
{
    delete graphics;
    graphics = nullptr;
    delete audio;
    audio = nullptr;
    if (windowHandle) {
        HWND window = windowHandle;
        // Cleared first because DestroyWindow sends messages straight to the window procedure, and
        // UpdateClientRect must then find no window.
        windowHandle = nullptr;
        DestroyWindow(window);
    }
    UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
    timeEndPeriod(1);
    _chdir(startFolder.CStr());
}

// Replaces an existing window, so handles fetched earlier are no longer valid afterwards. The
// virtual size is used as the client size, with 640 x 480 standing in for a dimension that is not
// positive.
void GameAppBase::CreateAppWindow()
{
    if (windowHandle) {
        HWND old = windowHandle;
        windowHandle = nullptr;
        DestroyWindow(old);
    }
    const int width = virtualWidth > 0 ? virtualWidth : kDefaultClientWidth;
    const int height = virtualHeight > 0 ? virtualHeight : kDefaultClientHeight;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND window = nullptr;
    if (windowed) {
        // The outer size includes the frame and caption, so the client area keeps the requested
        // size.
        const IntRect outer = CentredWindowRect(width, height, kWindowedStyle);
        window = CreateWindowExW(0, kWindowClassName, windowTitle.CStr(), kWindowedStyle, outer.x, outer.y,
                                 outer.width, outer.height, nullptr, nullptr, instance, nullptr);
        if (window)
            SetForegroundWindow(window);
    } else {
        window = CreateWindowExW(WS_EX_TOPMOST, kWindowClassName, windowTitle.CStr(), kFullScreenStyle, 0, 0, width,
                                 height, nullptr, nullptr, instance, nullptr);
    }
    if (!window)
        throw Exception("CreateWindowEx() failed.");
    windowHandle = window;
    // From here on messages reach HandleMessage. Those sent during the creation found no
    // application in the window and got the default treatment, so no handler runs on a half-made
    // window.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Stores the client area in screen pixels and derives the factors that turn viewport pixels into
// virtual ones: a virtual width of 800 over a viewport 1600 wide gives 0.5.
void GameAppBase::UpdateClientRect()
{
    if (!windowHandle)
        return;
    RECT client{};
    ::GetClientRect(windowHandle, &client);
    POINT topLeft{client.left, client.top};
    POINT bottomRight{client.right, client.bottom};
    ClientToScreen(windowHandle, &topLeft);
    ClientToScreen(windowHandle, &bottomRight);
    clientRect = IntRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    // Until the graphics device has placed the virtual screen there is no viewport to scale by.
    if (viewport.width > 0)
        scale.x = static_cast<float>(virtualWidth) / static_cast<float>(viewport.width);
    if (viewport.height > 0)
        scale.y = static_cast<float>(virtualHeight) / static_cast<float>(viewport.height);
}

void GameAppBase::PumpMessages()
{
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        // The application quits through its quit flag only: a quit message just ends this pump.
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Read after the queue is empty, because this state follows the keyboard messages the thread
    // has taken out of it.
    GetKeyboardState(keyStates);
}

LRESULT GameAppBase::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer sits in the window's user data; it is null until CreateAppWindow stores it.
    GameAppBase* app = hwnd ? reinterpret_cast<GameAppBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
    if (!app)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return app->HandleMessage(hwnd, message, wParam, lParam);
}

// Cases that return have dealt with the message completely; those that break also pass it to the
// default procedure.
LRESULT GameAppBase::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOVE:
        UpdateClientRect();
        return 0;
    case WM_SIZE:
        minimized = wParam == SIZE_MINIMIZED;
        // The maximize box switches to full screen.
        if (wParam == SIZE_MAXIMIZED)
            SetWindowed(!windowed);
        UpdateClientRect();
        return 0;
    case WM_PAINT: {
        // Left to the default procedure, which validates the area without drawing.
        if (FatalErrorShown)
            break;
        PAINTSTRUCT paint{};
        // Needed even when Draw returns at once: an area that is not validated makes Windows send
        // paint messages again and again, and PumpMessages would not run out of them.
        BeginPaint(hwnd, &paint);
        Draw();
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_CLOSE:
        // The default handling would destroy the window now; instead the loop ends and
        // SystemUninitialize destroys it after the devices.
        Quit();
        return 0;
    case WM_ACTIVATEAPP:
        inactive = wParam == 0;
        if (inactive)
            OnDeactivate();
        else
            OnActivate();
        return 0;
    case WM_SETCURSOR:
        if (IsCursorInViewport())
            SetCursor(cursorImage ? nullptr : (systemCursor ? systemCursor : LoadCursorW(nullptr, IDC_ARROW)));
        else
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        // TRUE stops Windows from setting the class cursor over this choice.
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        if (!windowed) {
            // The structure may be edited before the move happens; this pins a full-screen window
            // to the top-left corner.
            WINDOWPOS* position = reinterpret_cast<WINDOWPOS*>(lParam);
            position->x = 0;
            position->y = 0;
        }
        break;
    case WM_KEYDOWN:
        DispatchKeyDown(static_cast<int>(wParam));
        break;
    case WM_KEYUP:
        DispatchKeyUp(static_cast<int>(wParam));
        break;
    case WM_CHAR:
        DispatchChar(static_cast<int>(wParam));
        break;
    case WM_SYSKEYDOWN:
        // Alt+Enter switches the mode. The message still goes on, so Alt+F4 keeps its default
        // effect and arrives as WM_CLOSE.
        if (wParam == VK_RETURN)
            SetWindowed(!windowed);
        break;
    case WM_MOUSEMOVE: {
        // The macros keep the sign, which matters because captured coordinates can be negative.
        const IntPoint p = ClientToVirtual(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        DispatchMouseMove(p.x, p.y);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // Listeners get 1 for left, 2 for right and 3 for middle.
        const int button = message == WM_LBUTTONDOWN ? 1 : (message == WM_RBUTTONDOWN ? 2 : 3);
        // With the capture, a release outside the window still arrives here.
        SetCapture(hwnd);
        const IntPoint p = ClientToVirtual(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        DispatchMouseDown(p.x, p.y, button);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const int button = message == WM_LBUTTONUP ? 1 : (message == WM_RBUTTONUP ? 2 : 3);
        ReleaseCapture();
        const IntPoint p = ClientToVirtual(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        DispatchMouseUp(p.x, p.y, button);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Whole notches with their sign: 240 gives 2 and -120 gives -1.
        DispatchMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Measures from the viewport's corner, then scales. With the viewport at x 240 and a scale of 800
// / 1440, client x 960 gives 400. Points on a border give results below 0 or beyond the virtual
// size, as nothing is clamped here.
IntPoint GameAppBase::ClientToVirtual(int clientX, int clientY) const
{
    return IntPoint(static_cast<int>(Round(static_cast<float>(clientX - viewport.x) * scale.x)),
                    static_cast<int>(Round(static_cast<float>(clientY - viewport.y) * scale.y)));
}

bool GameAppBase::IsCursorInViewport() const
{
    const IntPoint cursor = GetCursorScreenPosition();
    // The viewport is relative to the client area, so the client origin is added to compare with
    // screen pixels.
    const IntRect area(viewport.x + clientRect.x, viewport.y + clientRect.y, viewport.width, viewport.height);
    return area.Contains(cursor.x, cursor.y);
}

void GameAppBase::SetWindowsCursor(HCURSOR cursor)
{
    if (cursor == systemCursor)
        return;
    systemCursor = cursor;
    // Applied at once, as Windows would otherwise ask for a cursor only at the next mouse
    // movement.
    SetCursor(cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW));
}

IntRect CentredWindowRect(int clientWidth, int clientHeight, DWORD style)
{
    // The adjusted rectangle can start at negative coordinates, so only its size is used.
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&outer, style, FALSE);
    const int outerWidth = outer.right - outer.left;
    const int outerHeight = outer.bottom - outer.top;
    // On a 1024 x 768 screen an outer size of 816 x 639 lands at 104, 64. A window larger than the
    // screen would get a negative position and is placed at 0.
    const int x = Max(0, (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2);
    const int y = Max(0, (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2);
    return IntRect(x, y, outerWidth, outerHeight);
}

IntPoint GetCursorScreenPosition()
{
    POINT point{};
    GetCursorPos(&point);
    return IntPoint(point.x, point.y);
}
