#pragma once
// The injected failures, the device-loss signals and the other test hooks shared by
// every device.

#include "Platform/graphics/GraphicsConfig.h"

#include <cstdint>

namespace plat::gfx {

// True when the call should fail now; *code then holds the code to return.
bool FaultFires(GraphicsFault fault, HRESULT* code);
void ResetFaults();

bool LossCauseActive();
// Raised by LoseDevicesNow; a device whose remembered value differs is lost.
uint32_t LossGeneration();
// Loss cause, test window and frame capture back to their defaults.
void ResetTestHooks();

void CountProgramBuilt();

SDL_Window* TestSdlWindow();
// Where Present copies the window's pixels; null while capture is off.
PresentedFrame* PresentCapture();

} // namespace plat::gfx
