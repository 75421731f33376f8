#pragma once
// Choosing and configuring the window layer: which backend answers the Windows
// calls, the values a Windows machine would report, and injected failures.

#include "Platform/system/WinTypes.h"

namespace plat {

// The SDL2 backend (the default) opens real windows; the headless one keeps every
// window in memory, takes its input from a script (HeadlessWindow.h) and records
// calls. Switching destroys every window, class and cursor of the layer without
// sending a message, and empties the queue; the configuration below is kept.
void UseSdlWindowBackend();
void UseHeadlessWindowBackend();
bool IsHeadlessWindowBackend();

// Back to the state of a fresh process: the current backend with no window, class,
// cursor or message, and every setting below at its default.
void ResetWindowLayer();

// Window frame sizes (pixels) behind AdjustWindowRect and GetSystemMetrics.
struct FrameMetrics {
    int dialogFrame = 3;   // SM_CXDLGFRAME, SM_CYDLGFRAME: a caption without a sizing frame
    int sizingFrame = 4;   // SM_CXFRAME, SM_CYFRAME
    int caption = 19;      // SM_CYCAPTION
    int border = 1;        // SM_CXBORDER, SM_CYBORDER
};
void SetFrameMetrics(const FrameMetrics& metrics);
FrameMetrics GetFrameMetrics();

// The desktop as EnumDisplaySettings and GetSystemMetrics report it. Without an
// override: SDL's desktop mode (24-bit colour reported as 32); headless 1920 x 1080 x 32.
struct DesktopMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0;
};
void SetDesktopModeOverride(const DesktopMode& mode);
void ClearDesktopModeOverride();

// The platform version query: 6.1 by default.
void SetPlatformVersion(int major, int minor);
void SetPlatformVersionQueryFails(bool fails);

// The read-only registry table. Defaults: "CurrentVersion" = "6.1" under
// HKLM "SOFTWARE\MICROSOFT\WINDOWS NT\CURRENTVERSION", and "~MHz" under
// HKLM "HARDWARE\DESCRIPTION\System\CentralProcessor\0" when the OS's CPU
// information gives the speed (the key is absent otherwise).
// Key paths are below HKEY_LOCAL_MACHINE.
void SetRegistryString(const char* keyPath, const char* valueName, const char* value);
void SetRegistryDword(const char* keyPath, const char* valueName, DWORD value);
void RemoveRegistryValue(const char* keyPath, const char* valueName);
void RemoveRegistryKey(const char* keyPath);

// The next `count` calls of RegisterClassW / CreateWindowExW fail.
void FailNextRegisterClass(int count = 1);
void FailNextCreateWindow(int count = 1);

} // namespace plat
