#pragma once
// printf-style formatting into the engine's strings (pattern rules in CRuntime.h).

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"

// Measures the text first, then formats it into a String of exactly that length.
String FormatString(const char* pattern, ...) ZV_PRINTF_FORMAT(1, 2);
String FormatStringV(const char* pattern, va_list args);

// Formats through a buffer of 2048 units: longer texts are cut to 2047 characters.
WString FormatWString(const char16_t* pattern, ...);
WString FormatWStringV(const char16_t* pattern, va_list args);
