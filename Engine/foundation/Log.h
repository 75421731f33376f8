#pragma once
// The engine's log entry point. Patterns carry their own line feed; messages begin with
// "error: " or "warning: ". The text goes to the sink the application installs; while there
// is none, nothing is written and nothing fails.

#include "Engine/foundation/CRuntime.h"

class String;

using LogSink = void (*)(const String& text);

// Installs the sink (null removes it). Log may run on any thread; the sink must be safe there.
void SetLogSink(LogSink sink);

void Log(const char* pattern, ...) ZV_PRINTF_FORMAT(1, 2);
void LogV(const char* pattern, va_list args);
