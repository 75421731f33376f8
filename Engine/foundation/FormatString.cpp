/*
 * Turns printf-style patterns into engine strings; the variadic entry points only wrap their
 * arguments for the va_list versions. The narrow path runs the pattern twice, the wide path once
 * into a stack buffer.
 */
#include "Engine/foundation/FormatString.h"

String FormatString(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    String result = FormatStringV(pattern, args);
    va_end(args);
    return result;
}

String FormatStringV(const char* pattern, va_list args)
{
    va_list measure;
    // Measuring consumes a va_list, so it works on a copy and args stays fresh for the second
    // pass.
    va_copy(measure, args);
    int length = crt::vscprintf(pattern, measure);
    va_end(measure);
    String result;
    if (char* text = result.PrepareBuffer(length))
        crt::vsnprintf(text, static_cast<size_t>(length) + 1, pattern, args);
    return result;
}

WString FormatWString(const char16_t* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    WString result = FormatWStringV(pattern, args);
    va_end(args);
    return result;
}

WString FormatWStringV(const char16_t* pattern, va_list args)
{
    char16_t buffer[2048];
    int length = crt::vswprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), pattern, args);
    if (length < 0)
        length = 0;
    return WString(buffer, length < 2047 ? static_cast<size_t>(length) : 2047);
}
