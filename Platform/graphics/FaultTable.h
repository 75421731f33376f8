#pragma once
// The injected failures and the device-loss signals shared by every device.

#include "Platform/graphics/GraphicsConfig.h"

#include <cstdint>

namespace plat::gfx {

// True when the call should fail now; *code then holds the code to return.
bool FaultFires(GraphicsFault fault, HRESULT* code);
void ResetFaults();

bool LossCauseActive();
// Raised by LoseDevicesNow; a device whose remembered value differs is lost.
uint32_t LossGeneration();
void ResetLossState();

SDL_Window* TestSdlWindow();

} // namespace plat::gfx
