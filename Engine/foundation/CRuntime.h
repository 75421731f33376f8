#pragma once
// The C runtime the engine was written against, with its semantics fixed on every machine:
// printf and scanf as Windows reads their patterns, the "C" locale always, ASCII-only case
// folding, character classes on UTF-16 units and Windows' rand() sequence.
//
// Wide means UTF-16 (char16_t) everywhere, never the platform's 32-bit wchar_t.
//
// Formatting directives: flags - + space # 0, width and precision (numbers or *), length
// modifiers hh h l ll L z j t I I32 I64, conversions d i u o x X c s S C p f F e E g G %.
// In a narrow pattern %s and %hs are narrow text and %ls, %ws and %S wide text; in a wide
// pattern %s, %ls and %ws are wide and %hs and %S narrow (the same for %c, %lc, %hc, %C).
// Narrow text shown in a wide result maps each byte to the unit of the same value; wide text
// in a narrow result keeps units below 256 and shows '?' for the others. A null string prints
// as "(null)". %n is never honoured: its argument is skipped and nothing is written.
// Narrow patterns are checked by the compiler against printf's rules, so there %s takes the
// narrow text, %llu an unsigned 64-bit value, and wide text is converted before it is passed.
//
// Scanning directives: white space, literal characters, %%, and the conversions d i u o x X
// (integers; %i reads decimal, 0x hexadecimal and leading-0 octal) and f F e E g G a A
// (floats), each with an optional * (read, not stored), width and length modifier. Every
// other conversion ends the scan. Each value is stored as soon as it is read; the result is
// the number stored, or -1 when the text ends before the first conversion.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#define ZV_PRINTF_FORMAT(patternIndex, firstArgument) \
    __attribute__((format(printf, patternIndex, firstArgument)))
#define ZV_SCANF_FORMAT(patternIndex, firstArgument) \
    __attribute__((format(scanf, patternIndex, firstArgument)))

namespace crt {

// Formatting. Each writes at most size - 1 characters and a terminating NUL (nothing when
// size is 0) and returns the length of the whole formatted text, so a result >= size means
// the text was cut. -1 when that length would not fit in an int.
int vsnprintf(char* buffer, size_t size, const char* pattern, va_list args);
int snprintf(char* buffer, size_t size, const char* pattern, ...) ZV_PRINTF_FORMAT(3, 4);
int vswprintf(char16_t* buffer, size_t size, const char16_t* pattern, va_list args);
int swprintf(char16_t* buffer, size_t size, const char16_t* pattern, ...);
// Length-only measures (Windows' _vscprintf and _vscwprintf): the characters the text needs.
int vscprintf(const char* pattern, va_list args);
int scprintf(const char* pattern, ...) ZV_PRINTF_FORMAT(1, 2);
int vscwprintf(const char16_t* pattern, va_list args);
int scwprintf(const char16_t* pattern, ...);

// Scanning. A null text reads as empty.
int vsscanf(const char* text, const char* pattern, va_list args);
int sscanf(const char* text, const char* pattern, ...) ZV_SCANF_FORMAT(2, 3);
int vswscanf(const char16_t* text, const char16_t* pattern, va_list args);
int swscanf(const char16_t* text, const char16_t* pattern, ...);

// Unsigned 64-bit parsing (_strtoui64, _wcstoui64): leading white space, an optional sign
// ('-' negates), base 0 (prefix decides), 2..36, or 16 with an optional 0x. Overflow gives
// UINT64_MAX. *end (when given) points after the digits, or at text when there were none.
uint64_t strtoui64(const char* text, const char** end, int base);
uint64_t wcstoui64(const char16_t* text, const char16_t** end, int base);

// Character classes of the "C" locale: ASCII only, false for every other value (EOF too).
bool isspace(int c);
bool isdigit(int c);
bool isxdigit(int c);
bool isalpha(int c);
bool isalnum(int c);
bool isupper(int c);
bool islower(int c);
int tolower(int c);
int toupper(int c);

// Character classes of UTF-16 units. Letters follow Unicode; white space is Unicode's
// White_Space set; digits are '0'..'9' only.
bool iswspace(int c);
bool iswdigit(int c);
bool iswxdigit(int c);
bool iswalpha(int c);
bool iswalnum(int c);
// Case mapping folds ASCII letters only, as the "C" locale does.
int towlower(int c);
int towupper(int c);

// Case-insensitive comparisons (_stricmp, _strnicmp, _wcsicmp, _wcsnicmp): both sides are
// folded to lower case (ASCII) and compared as unsigned units; a null pointer reads as "".
int stricmp(const char* a, const char* b);
int strnicmp(const char* a, const char* b, size_t count);
int wcsicmp(const char16_t* a, const char16_t* b);
int wcsnicmp(const char16_t* a, const char16_t* b, size_t count);

// UTF-16 counterparts of strlen and strcmp; a null pointer reads as "".
size_t wcslen(const char16_t* text);
int wcscmp(const char16_t* a, const char16_t* b);

// Windows' rand(): state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF. Each
// thread has its own state, 1 until srand, as in the Windows runtime.
constexpr int RandMax = 0x7FFF;
int rand();
void srand(unsigned int seed);

}  // namespace crt
