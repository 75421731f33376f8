#pragma once
// Direct3D result codes as the messages of the exceptions the renderer throws for them.

#include "Platform/system/WinTypes.h"

// "Unspecified error." for a code the table does not know.
const char* DeviceErrorMessage(HRESULT code);

// Throws an Exception carrying the code's message.
[[noreturn]] void ThrowDeviceError(HRESULT code);
