/*
 * Passes backend choices and settings on to the single window layer, which stores them, so no
 * state is kept here.
 */
#include "Platform/window/WindowConfig.h"

#include "Platform/window/HeadlessWindowBackend.h"
#include "Platform/window/SdlWindowBackend.h"
#include "Platform/window/WindowLayer.h"

namespace plat {

void UseSdlWindowBackend() { Layer().SetBackend(MakeSdlWindowBackend()); }

void UseHeadlessWindowBackend() { Layer().SetBackend(MakeHeadlessWindowBackend()); }

bool IsHeadlessWindowBackend() { return Layer().Backend().Headless(); }

void ResetWindowLayer() {
    // Choosing the same kind of backend again is what drops windows, classes and cursors.
    // SetBackend leaves the settings alone, so they are reset separately.
    if (IsHeadlessWindowBackend()) UseHeadlessWindowBackend();
    else UseSdlWindowBackend();
    Layer().ResetSettings();
    ResetSystemInfo();
}

void SetFrameMetrics(const FrameMetrics& metrics) { Layer().metrics = metrics; }

FrameMetrics GetFrameMetrics() { return Layer().metrics; }

void SetDesktopModeOverride(const DesktopMode& mode) { Layer().desktopOverride = mode; }

void ClearDesktopModeOverride() { Layer().desktopOverride.reset(); }

// Replaces any remaining count rather than adding to it.
void FailNextRegisterClass(int count) { Layer().failRegisterClass = count; }

void FailNextCreateWindow(int count) { Layer().failCreateWindow = count; }

} // namespace plat
