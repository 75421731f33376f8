// Character classes, case folding, UTF-16 comparisons and rand() of the C runtime.

#include "Engine/foundation/CRuntime.h"

#include <cstdint>
#include <locale.h>
#include <type_traits>
#include <wctype.h>

namespace crt {
namespace {

// Unicode letters are classified by the C library's tables of an explicit UTF-8 locale object,
// so the answer never depends on the process locale. Null when that locale is not installed;
// then only ASCII letters count.
locale_t UnicodeLocale()
{
    // Created once, on the first call, and kept for the life of the process. It is only passed to
    // iswalpha_l, never installed, so no thread's current locale changes.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

bool IsUnicodeAlpha(int c)
{
    // ASCII, and negative values such as EOF, are settled here without the locale object.
    if (c < 0x80)
        return isalpha(c);
    // A surrogate is half a character, so characters above 0xFFFF never count as letters.
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    locale_t locale = UnicodeLocale();
    return locale && iswalpha_l(static_cast<wint_t>(c), locale);
}

// Returns the difference of the first folded units that differ: "abc" against "ABD" gives 'c' -
// 'd' = -1.
template <class Char, class Fold>
int CompareFolded(const Char* a, const Char* b, size_t count, Fold fold)
{
    static const Char empty[1] = {0};
    const Char* p = a ? a : empty;
    const Char* q = b ? b : empty;
    for (size_t i = 0; i < count; ++i) {
        // Going through the unsigned type keeps byte 0xE9 at 233 instead of -23, so it sorts after
        // ASCII.
        int x = fold(static_cast<int>(static_cast<std::make_unsigned_t<Char>>(p[i])));
        int y = fold(static_cast<int>(static_cast<std::make_unsigned_t<Char>>(q[i])));
        if (x != y)
            return x - y;
        // Both texts end here, since x equals y; going on would read past the terminators.
        if (x == 0)
            return 0;
    }
    return 0;
}

// Lets wcscmp share CompareFolded without folding.
int Identity(int c)
{
    return c;
}

}  // namespace

bool isspace(int c)
{
    // The range '\t' to '\r' also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isdigit(int c)
{
    return c >= '0' && c <= '9';
}

bool isxdigit(int c)
{
    return isdigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isupper(int c)
{
    return c >= 'A' && c <= 'Z';
}

bool islower(int c)
{
    return c >= 'a' && c <= 'z';
}

bool isalpha(int c)
{
    return isupper(c) || islower(c);
}

bool isalnum(int c)
{
    return isalpha(c) || isdigit(c);
}

int tolower(int c)
{
    return isupper(c) ? c + ('a' - 'A') : c;
}

int toupper(int c)
{
    return islower(c) ? c - ('a' - 'A') : c;
}

bool iswspace(int c)
{
    // Negative values take this branch as well and come out false.
    if (c < 0x80)
        return isspace(c);
    switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool iswdigit(int c)
{
    return isdigit(c);
}

bool iswxdigit(int c)
{
    return isxdigit(c);
}

bool iswalpha(int c)
{
    return IsUnicodeAlpha(c);
}

bool iswalnum(int c)
{
    return isdigit(c) || IsUnicodeAlpha(c);
}

int towlower(int c)
{
    return tolower(c);
}

int towupper(int c)
{
    return toupper(c);
}

int stricmp(const char* a, const char* b)
{
    // SIZE_MAX leaves the terminator as the only stop.
    return CompareFolded(a, b, SIZE_MAX, tolower);
}

int strnicmp(const char* a, const char* b, size_t count)
{
    return CompareFolded(a, b, count, tolower);
}

int wcsicmp(const char16_t* a, const char16_t* b)
{
    return CompareFolded(a, b, SIZE_MAX, towlower);
}

int wcsnicmp(const char16_t* a, const char16_t* b, size_t count)
{
    return CompareFolded(a, b, count, towlower);
}

size_t wcslen(const char16_t* text)
{
    size_t length = 0;
    if (text) {
        while (text[length])
            ++length;
    }
    return length;
}

int wcscmp(const char16_t* a, const char16_t* b)
{
    return CompareFolded(a, b, SIZE_MAX, Identity);
}

namespace {
thread_local uint32_t randState = 1;
}

int rand()
{
    // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From state 1 the new
    // state is 2745024, and shifted right by 16 that gives 41.
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

void srand(unsigned int seed)
{
    randState = seed;
}

}  // namespace crt
