#pragma once
// The layer's call log: devices on the recording backend (and any device when the
// configuration asks) append one line per call.

#include "Platform/graphics/D3D8.h"

#include <cstdint>
#include <string>

namespace plat::gfx {

// True while at least one device or the configuration wants calls logged. Checked
// before any formatting so that a silent device pays nothing.
bool CallLogActive();
void RetainCallLog();  // a recording device was created
void ReleaseCallLog(); // ... and destroyed

void LogCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
// While the log is active, appends " -> NAME" to the last line when `result` is not
// D3D_OK; returns `result` either way.
HRESULT LogResult(HRESULT result);
// Appends " -> name" to the last line (the object a call made).
void LogObject(const char* name);

void ClearCallLog();
uint32_t NextObjectId();
void RestartObjectIds();

const char* ResultName(HRESULT result); // "D3DERR_INVALIDCALL", "E_FAIL", "0x..." (static buffer)
const char* FormatName(D3DFORMAT format);
const char* RenderStateName(DWORD state);
const char* StageStateName(DWORD state);

// "0", or the D3DLOCK_* names joined by '|' (static buffer).
const char* LockFlagsText(DWORD flags);
// "null" or "left,top,right,bottom" (static buffer).
const char* RectText(const RECT* rect);

} // namespace plat::gfx
