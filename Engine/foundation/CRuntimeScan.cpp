// scanf-style reading of numbers and unsigned 64-bit parsing, independent of any locale.

#include "Engine/foundation/CRuntime.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace crt {
namespace {

bool IsSpace(char c)
{
    // The cast keeps bytes above 0x7F from turning negative where char is signed; isspace takes
    // only unsigned char values or EOF.
    return isspace(static_cast<unsigned char>(c));
}

bool IsSpace(char16_t c)
{
    return iswspace(c);
}

// Maps digits to 0..9 and letters of either case to 10..35, so one test, DigitValue(c) < base,
// serves all bases up to 36. The 99 for other characters, the terminator included, fails that test
// and ends each digit loop.
template <class Char>
int DigitValue(Char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Compares without regard to ASCII case; lower must be a lower-case letter, since its capital is
// found by subtracting 32.
template <class Char>
bool Folds(Char c, char lower)
{
    return c == lower || c == lower - ('a' - 'A');
}

// The input of one conversion: the text, cut to the conversion's width.
template <class Char>
class Field {
public:
    // Width 0 means no limit. Otherwise left_ counts the characters the conversion may still take.
    Field(const Char* text, size_t width) : p_(text), left_(width ? width : SIZE_MAX) {}

    // Returns 0 both at the terminator and at the width limit, so callers need a single end test.
    // The loop checks each character on the way, so looking ahead never reads beyond the
    // terminator.
    Char Peek(size_t ahead = 0) const
    {
        for (size_t i = 0; i < ahead; ++i) {
            if (p_[i] == 0)
                return 0;
        }
        return ahead < left_ ? p_[ahead] : 0;
    }
    // Does no checking: callers skip only what Peek has already shown to be there, which keeps
    // left_ from wrapping below zero.
    void Skip(size_t n = 1)
    {
        p_ += n;
        left_ -= n;
    }
    bool SkipIf(char c)
    {
        if (Peek() != static_cast<Char>(c))
            return false;
        Skip();
        return true;
    }
    // Consumes the word only when all of it matches; after a partial match the position is
    // unchanged and another word can be tried.
    bool SkipFolded(const char* word)
    {
        size_t i = 0;
        for (; word[i]; ++i) {
            if (!Folds(Peek(i), word[i]))
                return false;
        }
        Skip(i);
        return true;
    }
    const Char* Position() const { return p_; }

private:
    const Char* p_;
    size_t left_;
};

// Reads an optionally signed integer; base 0 takes 0x as hexadecimal and a leading 0 as octal.
// The value wraps at 64 bits, as the Windows runtime's scanf does; overflow tells whether it
// did, for the parsers that saturate instead.
template <class Char>
bool ReadInteger(Field<Char>& in, int base, uint64_t& value, bool& overflow)
{
    bool negative = in.SkipIf('-');
    if (!negative)
        in.SkipIf('+');
    bool digits = false;
    // The prefix counts only when a hexadecimal digit follows within the width. With base 0,
    // "0x1F" gives 31, while "0xg" reads as octal 0 and leaves "xg" unread.
    if ((base == 0 || base == 16) && in.Peek() == '0' && Folds(in.Peek(1), 'x') && DigitValue(in.Peek(2)) < 16) {
        in.Skip(2);
        base = 16;
    } else if (base == 0) {
        // The leading 0 is not skipped, so that it counts as a digit and a lone "0" is a valid
        // number.
        base = in.Peek() == '0' ? 8 : 10;
    }
    value = 0;
    overflow = false;
    for (int d; (d = DigitValue(in.Peek())) < base; in.Skip()) {
        // Tests value * base + d > UINT64_MAX without computing it. In base 10,
        // 1844674407370955161 may still take a 5, but a 6 sets overflow.
        if (value > (UINT64_MAX - static_cast<unsigned>(d)) / static_cast<unsigned>(base))
            overflow = true;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        digits = true;
    }
    // Unsigned negation wraps, so "-1" becomes all one bits, which narrow to -1 in a signed target
    // of any width.
    if (negative)
        value = 0 - value;
    return digits;
}

// Sets any but never clears it, so the digits before and after the point can share one flag.
// Narrowing to char loses nothing, because only ASCII digits and letters pass the test.
template <class Char>
void CopyDigits(Field<Char>& in, std::string& token, int base, bool& any)
{
    while (DigitValue(in.Peek()) < base) {
        token += static_cast<char>(in.Peek());
        in.Skip();
        any = true;
    }
}

// Collects the text of a floating-point number (decimal, hexadecimal, inf or nan) into token,
// without its sign. Returns false when no number starts here.
template <class Char>
bool ReadFloatToken(Field<Char>& in, std::string& token, bool& negative, bool& hex)
{
    negative = in.SkipIf('-');
    if (!negative)
        in.SkipIf('+');
    // The longer word must come first: trying "inf" first would leave "inity" of "infinity"
    // unread.
    if (in.SkipFolded("infinity") || in.SkipFolded("inf")) {
        token = "inf";
        return true;
    }
    if (in.SkipFolded("nan")) {
        token = "nan";
        return true;
    }
    // Requires a digit after the prefix, or a point and then a digit, so "0x.8" is hexadecimal
    // while "0xz" is a decimal 0 followed by "xz".
    hex = in.Peek() == '0' && Folds(in.Peek(1), 'x') &&
          (DigitValue(in.Peek(2)) < 16 || (in.Peek(2) == '.' && DigitValue(in.Peek(3)) < 16));
    // The prefix stays out of the token because std::from_chars does not accept one in its hex
    // format; the hex flag carries that fact instead.
    if (hex)
        in.Skip(2);
    int base = hex ? 16 : 10;
    bool any = false;
    CopyDigits(in, token, base, any);
    // Accepts "5." and ".5" but leaves a lone point unread.
    if (in.Peek() == '.' && (any || DigitValue(in.Peek(1)) < base)) {
        token += '.';
        in.Skip();
        CopyDigits(in, token, base, any);
    }
    if (!any)
        return false;
    // The exponent belongs to the number only when digits follow its letter and sign.
    char mark = hex ? 'p' : 'e';
    // With "1e+x" no digit follows the sign, so the number is 1 and "e+x" stays in the input.
    // Hexadecimal numbers mark the exponent with p, since e is one of their digits, but its digits
    // are decimal too: "0x1.8p1" gives the token "1.8p1", which is 3.
    size_t sign = in.Peek(1) == '+' || in.Peek(1) == '-' ? 1 : 0;
    if (Folds(in.Peek(), mark) && DigitValue(in.Peek(1 + sign)) < 10) {
        token += mark;
        if (sign)
            token += static_cast<char>(in.Peek(1));
        in.Skip(1 + sign);
        bool exponentDigits = false;
        CopyDigits(in, token, 10, exponentDigits);
    }
    return true;
}

// Converts a token made by ReadFloatToken. The sign is applied last, because the token is stored
// without it.
template <class Float>
Float ConvertFloatToken(const std::string& token, bool negative, bool hex)
{
    Float value = 0;
    if (token == "inf") {
        value = HUGE_VAL;
    } else if (token == "nan") {
        value = NAN;
    } else {
        auto format = hex ? std::chars_format::hex : std::chars_format::general;
        const char* end = token.data() + token.size();
        // On a range error from_chars leaves value unchanged, so the token is converted again in
        // the widest type and then narrowed.
        if (std::from_chars(token.data(), end, value, format).ec == std::errc::result_out_of_range) {
            // Too large gives infinity and too small zero (or the nearest subnormal).
            long double wide = 0;
            if (std::from_chars(token.data(), end, wide, format).ec == std::errc())
                value = static_cast<Float>(wide);
            else
                value = token.find_first_of("-") == std::string::npos ? HUGE_VAL : 0;
        }
    }
    return negative ? -value : value;
}

enum class Size { Char, Short, Int, Long, LongLong, LongDouble, Pointer };

// Moves p past the size prefix to the conversion letter. Without a prefix nothing is consumed and
// the result is Int.
template <class Char>
Size ParseSize(const Char*& p)
{
    switch (*p) {
    case 'h':
        ++p;
        if (*p == 'h') {
            ++p;
            return Size::Char;
        }
        return Size::Short;
    case 'l':
        ++p;
        if (*p == 'l') {
            ++p;
            return Size::LongLong;
        }
        return Size::Long;
    case 'L': ++p; return Size::LongDouble;
    case 'j': ++p; return Size::LongLong;
    case 'z':
    case 't': ++p; return Size::Pointer;
    case 'I':
        ++p;
        if (p[0] == '6' && p[1] == '4') {
            p += 2;
            return Size::LongLong;
        }
        if (p[0] == '3' && p[1] == '2') {
            p += 2;
            return Size::Int;
        }
        return Size::Pointer;
    default: return Size::Int;
    }
}

// Stores through the argument's pointer with the width the directive names.
template <class T>
void Store(va_list& args, T value)
{
    std::memcpy(va_arg(args, void*), &value, sizeof(value));
}

// Narrowing keeps the low bits, so signed and unsigned conversions share one store: 300 read with
// %hhd stores 44.
void StoreInteger(uint64_t value, Size size, va_list& args)
{
    switch (size) {
    case Size::Char: Store(args, static_cast<signed char>(value)); break;
    case Size::Short: Store(args, static_cast<short>(value)); break;
    case Size::Long: Store(args, static_cast<long>(value)); break;
    case Size::LongLong:
    case Size::LongDouble: Store(args, static_cast<long long>(value)); break;
    case Size::Pointer: Store(args, static_cast<ptrdiff_t>(value)); break;
    default: Store(args, static_cast<int>(value)); break;
    }
}

// Returns whether a number was read. A suppressed conversion still consumes its text but takes no
// argument.
template <class Char>
bool ScanFloat(Field<Char>& in, Size size, bool store, va_list& args)
{
    std::string token;
    bool negative = false;
    bool hex = false;
    if (!ReadFloatToken(in, token, negative, hex))
        return false;
    if (!store)
        return true;
    // Without a prefix the target is a float; l makes it a double and L a long double.
    if (size == Size::Long)
        Store(args, ConvertFloatToken<double>(token, negative, hex));
    else if (size == Size::LongDouble)
        Store(args, ConvertFloatToken<long double>(token, negative, hex));
    else
        Store(args, ConvertFloatToken<float>(token, negative, hex));
    return true;
}

// Gives the base for ReadInteger, where 0 means that the text's own prefix decides; -1 marks a
// letter that is no integer conversion.
int IntegerBase(char conversion)
{
    switch (conversion) {
    case 'i': return 0;
    case 'd':
    case 'u': return 10;
    case 'o': return 8;
    case 'x':
    case 'X': return 16;
    default: return -1;
    }
}

bool IsFloatConversion(char conversion)
{
    // Setting bit 0x20 folds capitals to lower case, so F, E, G and A are accepted too.
    switch (conversion | 0x20) {
    case 'f':
    case 'e':
    case 'g':
    case 'a': return true;
    default: return false;
    }
}

template <class Char>
void SkipSpace(const Char*& p)
{
    while (*p && IsSpace(*p))
        ++p;
}

// Walks the pattern and the text together. White space in the pattern matches any run of it in the
// text, even none; other characters must match exactly; directives convert. It returns the number
// of values stored, or -1 for a null pattern or when the input ends before the first conversion.
template <class Char>
int Scan(const Char* text, const Char* pattern, va_list list)
{
    static const Char empty[1] = {0};
    const Char* s = text ? text : empty;
    if (!pattern)
        return -1;
    va_list args;
    // Works on a copy, so the caller's list is not advanced. A va_list parameter may have decayed
    // to a pointer, and only a real va_list object can bind to the helpers' reference.
    va_copy(args, list);
    int stored = 0;
    // Counts suppressed conversions as well: "5" read with "%*d %d" gives 0, not -1, although
    // nothing was stored.
    int converted = 0;
    // The result when the input ends: -1 before the first conversion.
    auto ended = [&] { return converted == 0 ? -1 : stored; };
    // -2 means still running; it can't clash with a real result, which is -1 or more.
    int result = -2;
    for (const Char* p = pattern; *p && result == -2;) {
        if (IsSpace(*p)) {
            SkipSpace(p);
            SkipSpace(s);
            continue;
        }
        if (*p != '%' || p[1] == '%') {
            // For "%%" p moves to the second percent sign, which is then matched as a literal.
            // Unlike other literals it skips white space in the text first.
            if (*p == '%') {
                ++p;
                SkipSpace(s);
            }
            if (*s == 0)
                result = ended();
            else if (*s != *p)
                result = stored;
            // These steps also run after a mismatch or at the end of the text, but then result is
            // set and the loop stops before s is read again.
            ++s;
            ++p;
            continue;
        }
        ++p;
        bool store = *p != '*';
        if (!store)
            ++p;
        size_t width = 0;
        // Stops growing at six digits, so the width can't overflow; later digits are still
        // consumed.
        for (; *p >= '0' && *p <= '9'; ++p)
            width = width < 100000 ? width * 10 + static_cast<size_t>(*p - '0') : width;
        Size size = ParseSize(p);
        // Wide characters outside ASCII become 0, which is no conversion, rather than being cut
        // down to some valid letter.
        char conversion = *p > 0 && *p < 0x80 ? static_cast<char>(*p) : 0;
        // A pattern that breaks off inside a directive leaves p on its terminator.
        if (*p)
            ++p;
        int base = IntegerBase(conversion);
        if (base < 0 && !IsFloatConversion(conversion)) {
            result = stored;
            break;
        }
        // Leading white space does not count towards the width.
        SkipSpace(s);
        if (*s == 0) {
            result = ended();
            break;
        }
        Field<Char> in(s, width);
        bool ok;
        if (base >= 0) {
            uint64_t value = 0;
            bool overflow = false;
            ok = ReadInteger(in, base, value, overflow);
            if (ok && store)
                StoreInteger(value, size, args);
        } else {
            ok = ScanFloat(in, size, store, args);
        }
        if (!ok) {
            result = stored;
            break;
        }
        // The text advances only after a successful conversion, to the first character the field
        // left unread.
        s = in.Position();
        ++converted;
        if (store)
            ++stored;
    }
    va_end(args);
    return result == -2 ? stored : result;
}

// Parses one number after optional white space. With no digits or a bad base it returns 0 and *end
// stays at the start of the text, before any white space.
template <class Char>
uint64_t ParseUInt64(const Char* text, const Char** end, int base)
{
    // Static, because *end may still point here after the return when text is null.
    static const Char empty[1] = {0};
    const Char* s = text ? text : empty;
    if (end)
        *end = s;
    if (base != 0 && (base < 2 || base > 36))
        return 0;
    SkipSpace(s);
    Field<Char> in(s, 0);
    uint64_t value = 0;
    bool overflow = false;
    if (!ReadInteger(in, base, value, overflow))
        return 0;
    if (end)
        *end = in.Position();
    // Saturation overrides the sign: a magnitude beyond 64 bits gives UINT64_MAX even after a
    // minus, while "-1" wraps to the same value.
    return overflow ? UINT64_MAX : value;
}

}  // namespace

int vsscanf(const char* text, const char* pattern, va_list args)
{
    return Scan(text, pattern, args);
}

int sscanf(const char* text, const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    int result = Scan(text, pattern, args);
    va_end(args);
    return result;
}

int vswscanf(const char16_t* text, const char16_t* pattern, va_list args)
{
    return Scan(text, pattern, args);
}

int swscanf(const char16_t* text, const char16_t* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    int result = Scan(text, pattern, args);
    va_end(args);
    return result;
}

uint64_t strtoui64(const char* text, const char** end, int base)
{
    return ParseUInt64(text, end, base);
}

uint64_t wcstoui64(const char16_t* text, const char16_t** end, int base)
{
    return ParseUInt64(text, end, base);
}

}  // namespace crt
