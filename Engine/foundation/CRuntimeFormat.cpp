// printf-style formatting with Windows' reading of the patterns, independent of any locale.

#include "Engine/foundation/CRuntime.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace crt {
namespace {

// Widths and precisions beyond this are cut: they can only come from a broken pattern.
constexpr int MaxField = 1 << 20;
// A double has at most 1074 fractional digits; more precision only adds zeros.
constexpr int MaxFloatPrecision = 1100;

// Collects the output: stores while there is room for the terminator, counts everything.
template <class Char>
class Output {
public:
    // A null buffer forces the size to 0, so nothing is ever stored and the object only counts;
    // the length-only functions rely on this.
    Output(Char* buffer, size_t size) : buffer_(buffer), size_(buffer ? size : 0) {}

    // The last slot is held back for the terminator: with size 4 only indexes 0 to 2 are written.
    // The count goes on regardless, because Finish reports the full length.
    void Put(Char c)
    {
        if (count_ + 1 < size_)
            buffer_[count_] = c;
        ++count_;
    }

    void Repeat(Char c, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            Put(c);
    }

    template <class From>
    void PutConverted(From c)
    {
        Put(ConvertUnit(c));
    }

    // Terminates at the end of the text or, when it was cut, in the last slot. "abcdef" with size
    // 4 leaves "abc" and returns 6. The terminator is written even when the result is -1.
    int Finish()
    {
        if (size_ > 0)
            buffer_[count_ < size_ ? count_ : size_ - 1] = 0;
        return count_ > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(count_);
    }

private:
    static Char ConvertUnit(char c)
    {
        // Without the step through unsigned char, a negative char such as 0xE9 would widen to
        // 0xFFE9 instead of 0x00E9.
        return static_cast<Char>(static_cast<unsigned char>(c));
    }
    static Char ConvertUnit(char16_t c)
    {
        if constexpr (sizeof(Char) == 1)
            return static_cast<Char>(c < 0x100 ? c : u'?');
        else
            return static_cast<Char>(c);
    }

    Char* buffer_;
    size_t size_;
    size_t count_ = 0;
};

enum class Length { None, Char, Short, Long, LongLong, LongDouble, Size, Max, PtrDiff, Int32, Int64 };

// One parsed directive. The Parse functions fill it in pattern order, and the Format functions
// then only read it.
struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    // -1 means no precision was given, which differs from 0: integers then keep the zero flag,
    // floats use 6 digits and text runs to its terminator.
    int precision = -1;
    Length length = Length::None;
    char conversion = 0;
};

// va_list behind a reference, so that helpers advance the caller's list.
struct Arguments {
    va_list list;
};

template <class Char>
bool IsDigit(Char c)
{
    return c >= '0' && c <= '9';
}

// Reads digits and leaves p on the first other character; no digits give 0, so "%.f" means
// precision 0. Once the value reaches MaxField the remaining digits are consumed but not added, so
// it stays below 10485760 and cannot overflow. "99999999" stops at 9999999 and returns 1048576.
template <class Char>
int ReadNumber(const Char*& p)
{
    int value = 0;
    while (IsDigit(*p)) {
        if (value < MaxField)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return value < MaxField ? value : MaxField;
}

template <class Char>
void ParseFlags(const Char*& p, Directive& d)
{
    // Flags may come in any order and repeat. A leading 0 is always taken here, so "%05d" yields
    // the zero flag and width 5.
    for (;; ++p) {
        switch (*p) {
        case '-': d.left = true; break;
        case '+': d.plus = true; break;
        case ' ': d.space = true; break;
        case '#': d.alternate = true; break;
        case '0': d.zero = true; break;
        default: return;
        }
    }
}

template <class Char>
void ParseWidthAndPrecision(const Char*& p, Directive& d, Arguments& args)
{
    if (*p == '*') {
        ++p;
        int width = va_arg(args.list, int);
        // A negative width argument means left alignment with its absolute value. INT_MIN has no
        // positive counterpart in int, so it is replaced before the cut to MaxField.
        if (width < 0) {
            d.left = true;
            width = width == INT_MIN ? INT_MAX : -width;
        }
        d.width = width < MaxField ? width : MaxField;
    } else {
        d.width = ReadNumber(p);
    }
    if (*p != '.')
        return;
    ++p;
    if (*p == '*') {
        ++p;
        int precision = va_arg(args.list, int);
        // A negative precision argument counts as no precision at all.
        d.precision = precision < 0 ? -1 : (precision < MaxField ? precision : MaxField);
    } else {
        d.precision = ReadNumber(p);
    }
}

template <class Char>
void ParseLength(const Char*& p, Directive& d)
{
    switch (*p) {
    case 'h':
        ++p;
        d.length = Length::Short;
        if (*p == 'h') {
            ++p;
            d.length = Length::Char;
        }
        return;
    case 'l':
    case 'w':
        ++p;
        d.length = Length::Long;
        // 'w' shares this branch, but only a doubled 'l' means long long, hence the look back at
        // p[-1].
        if (p[-1] == 'l' && *p == 'l') {
            ++p;
            d.length = Length::LongLong;
        }
        return;
    case 'L': ++p; d.length = Length::LongDouble; return;
    case 'z': ++p; d.length = Length::Size; return;
    case 'j': ++p; d.length = Length::Max; return;
    case 't': ++p; d.length = Length::PtrDiff; return;
    case 'I':
        ++p;
        if (p[0] == '6' && p[1] == '4') {
            p += 2;
            d.length = Length::Int64;
        } else if (p[0] == '3' && p[1] == '2') {
            p += 2;
            d.length = Length::Int32;
        } else {
            d.length = Length::Size;
        }
        return;
    default: return;
    }
}

// The type given to va_arg must match what the caller passed, or this and later arguments are
// misread. char and short arrive promoted to int, so they are fetched as int and then narrowed:
// %hhd with 300 shows 44.
long long FetchSigned(Length length, Arguments& args)
{
    switch (length) {
    case Length::Char: return static_cast<signed char>(va_arg(args.list, int));
    case Length::Short: return static_cast<short>(va_arg(args.list, int));
    case Length::Long: return va_arg(args.list, long);
    case Length::LongLong:
    case Length::LongDouble:
    case Length::Int64: return va_arg(args.list, long long);
    case Length::Max: return va_arg(args.list, intmax_t);
    case Length::Size:
    case Length::PtrDiff: return va_arg(args.list, ptrdiff_t);
    default: return va_arg(args.list, int);
    }
}

// Unsigned twin of FetchSigned, with the same grouping of lengths; a length added to one needs its
// case in the other.
unsigned long long FetchUnsigned(Length length, Arguments& args)
{
    switch (length) {
    case Length::Char: return static_cast<unsigned char>(va_arg(args.list, unsigned int));
    case Length::Short: return static_cast<unsigned short>(va_arg(args.list, unsigned int));
    case Length::Long: return va_arg(args.list, unsigned long);
    case Length::LongLong:
    case Length::LongDouble:
    case Length::Int64: return va_arg(args.list, unsigned long long);
    case Length::Max: return va_arg(args.list, uintmax_t);
    case Length::Size:
    case Length::PtrDiff: return va_arg(args.list, size_t);
    default: return va_arg(args.list, unsigned int);
    }
}

// Lays out one field: sign or prefix, zero padding, the body, then the width's blanks.
template <class Char>
void PutField(Output<Char>& out, const Directive& d, const char* prefix, size_t zeros, const char* body,
              size_t bodyLength, bool zeroPad)
{
    // The prefix stays apart from the body so that zero padding falls between them. For "%05d" and
    // -42 the total is 3 and the padding 2, which becomes zeros: "-0042".
    size_t prefixLength = std::strlen(prefix);
    size_t total = prefixLength + zeros + bodyLength;
    size_t width = static_cast<size_t>(d.width);
    size_t padding = width > total ? width - total : 0;
    // Left alignment wins over zero padding, since zeros on the right would change the number.
    if (zeroPad && !d.left) {
        zeros += padding;
        padding = 0;
    }
    if (!d.left)
        out.Repeat(' ', padding);
    for (const char* c = prefix; *c; ++c)
        out.PutConverted(*c);
    out.Repeat('0', zeros);
    for (size_t i = 0; i < bodyLength; ++i)
        out.PutConverted(body[i]);
    if (d.left)
        out.Repeat(' ', padding);
}

template <class Char>
void FormatInteger(Output<Char>& out, const Directive& d, Arguments& args)
{
    bool isSigned = d.conversion == 'd' || d.conversion == 'i';
    bool negative = false;
    unsigned long long magnitude;
    if (isSigned) {
        long long value = FetchSigned(d.length, args);
        negative = value < 0;
        // Negating in unsigned arithmetic also works for the smallest long long, whose magnitude
        // does not fit in the signed type.
        magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    } else {
        magnitude = FetchUnsigned(d.length, args);
    }

    unsigned base = d.conversion == 'o' ? 8 : (d.conversion == 'x' || d.conversion == 'X') ? 16 : 10;
    const char* digitSet = d.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // Octal is the longest case: 64 bits need 22 digits. Digits are written from the end
    // backwards, so no reversal is needed, and a value of 0 writes none.
    char digits[32];
    size_t count = 0;
    for (unsigned long long v = magnitude; v != 0; v /= base)
        digits[sizeof(digits) - 1 - count++] = digitSet[v % base];
    const char* body = digits + sizeof(digits) - count;

    // The default precision of 1 is what makes 0 print as "0", through the zeros count. With
    // "%.0d" a value of 0 prints no digits.
    size_t precision = d.precision < 0 ? 1 : static_cast<size_t>(d.precision);
    size_t zeros = precision > count ? precision - count : 0;
    const char* prefix = "";
    if (negative)
        prefix = "-";
    else if (isSigned && d.plus)
        prefix = "+";
    else if (isSigned && d.space)
        prefix = " ";
    else if (d.alternate && base == 16 && magnitude != 0)
        prefix = d.conversion == 'X' ? "0X" : "0x";
    // '#' asks octal for a leading zero, added only when the precision has not already supplied
    // one: 8 becomes "010", while 0 stays "0".
    if (d.alternate && base == 8 && zeros == 0 && (count == 0 || body[0] != '0'))
        zeros = 1;
    // A given precision switches the zero flag off: "%05.3d" with 7 gives two blanks and "007".
    PutField(out, d, prefix, zeros, body, count, d.zero && d.precision < 0);
}

template <class Char>
void FormatPointer(Output<Char>& out, const Directive& d, Arguments& args)
{
    auto value = reinterpret_cast<uintptr_t>(va_arg(args.list, void*));
    // Two hexadecimal digits for each byte of a pointer, so the output has a fixed length with
    // leading zeros and no 0x. Of the flags and numbers only the width and left alignment count.
    char digits[2 * sizeof(void*)];
    for (size_t i = 0; i < sizeof(digits); ++i, value >>= 4)
        digits[sizeof(digits) - 1 - i] = "0123456789ABCDEF"[value & 15];
    PutField(out, d, "", 0, digits, sizeof(digits), false);
}

// Whether the directive names wide text (or a wide character) in a pattern of Char.
template <class Char>
bool WantsWide(const Directive& d)
{
    bool upper = d.conversion == 'S' || d.conversion == 'C';
    // h and l decide before the letter's case does, so %hS is narrow and %lS wide in both kinds of
    // pattern. Without them, lower case follows the pattern's own width and upper case takes the
    // other.
    if (d.length == Length::Short)
        return false;
    if (d.length == Length::Long)
        return true;
    return (sizeof(Char) == 2) != upper;
}

// Width is counted in units of the source text, which equals the output because each unit converts
// to exactly one. The zero flag has no effect on text.
template <class Char, class Text>
void PutText(Output<Char>& out, const Directive& d, const Text* text, size_t length)
{
    size_t width = static_cast<size_t>(d.width);
    size_t padding = width > length ? width - length : 0;
    if (!d.left)
        out.Repeat(' ', padding);
    for (size_t i = 0; i < length; ++i)
        out.PutConverted(text[i]);
    if (d.left)
        out.Repeat(' ', padding);
}

template <class Text>
size_t BoundedLength(const Text* text, int precision)
{
    size_t length = 0;
    // The precision is tested before the unit is read, so "%.3s" may be given three characters
    // with no terminator after them.
    while ((precision < 0 || length < static_cast<size_t>(precision)) && text[length] != 0)
        ++length;
    return length;
}

template <class Char>
void FormatText(Output<Char>& out, const Directive& d, Arguments& args)
{
    if (WantsWide<Char>(d)) {
        const char16_t* text = va_arg(args.list, const char16_t*);
        if (!text)
            text = u"(null)";
        PutText(out, d, text, BoundedLength(text, d.precision));
    } else {
        const char* text = va_arg(args.list, const char*);
        if (!text)
            text = "(null)";
        PutText(out, d, text, BoundedLength(text, d.precision));
    }
}

template <class Char>
void FormatCharacter(Output<Char>& out, const Directive& d, Arguments& args)
{
    // Narrow and wide characters both arrive promoted to int, so one fetch serves both. The length
    // passed on is a fixed 1, so character 0 is output as well.
    int value = va_arg(args.list, int);
    if (WantsWide<Char>(d)) {
        char16_t c = static_cast<char16_t>(value);
        PutText(out, d, &c, 1);
    } else {
        char c = static_cast<char>(value);
        PutText(out, d, &c, 1);
    }
}

// Removes trailing zeros of the fraction (and a bare point) in front of position end.
size_t StripFractionZeros(char* text, size_t begin, size_t end)
{
    size_t point = begin;
    while (point < end && text[point] != '.')
        ++point;
    // Without a point the zeros belong to the integer, so "100" must stay whole.
    if (point == end)
        return end;
    size_t last = end;
    // For "1.500" this stops at 3, leaving "1.5". For "2.000" it stops right behind the point,
    // which is then dropped too, leaving "2".
    while (last > point + 1 && text[last - 1] == '0')
        --last;
    if (last == point + 1)
        last = point;
    return last;
}

// The exponent of a scientific form such as "1.5e-07".
int ReadExponent(const char* text, const char* end)
{
    // std::to_chars always writes a sign after the 'e', so the digits start at e + 2; "1.5e-07"
    // gives -7.
    const char* e = static_cast<const char*>(std::memchr(text, 'e', static_cast<size_t>(end - text)));
    if (!e)
        return 0;
    bool negative = e[1] == '-';
    int exponent = 0;
    for (const char* p = e + 2; p < end; ++p)
        exponent = exponent * 10 + (*p - '0');
    return negative ? -exponent : exponent;
}

// Writes |value| for a finite value into text as f, e, g or a would; returns the length.
size_t ConvertFloat(char* text, size_t capacity, double value, const Directive& d)
{
    char* end = text + capacity;
    int precision = d.precision < 0 ? 6 : (d.precision < MaxFloatPrecision ? d.precision : MaxFloatPrecision);
    // Setting bit 0x20 folds the letter to lower case; FormatFloat raises the finished text for
    // the upper-case conversions.
    char conversion = static_cast<char>(d.conversion | 0x20);
    std::to_chars_result result{};
    if (conversion == 'f') {
        result = std::to_chars(text, end, value, std::chars_format::fixed, precision);
    } else if (conversion == 'e') {
        result = std::to_chars(text, end, value, std::chars_format::scientific, precision);
    } else if (conversion == 'a') {
        // std::to_chars writes hexadecimal floats without the 0x, so it goes in first. With no
        // precision given it picks the shortest exact form.
        std::memcpy(text, "0x", 2);
        result = d.precision < 0 ? std::to_chars(text + 2, end, value, std::chars_format::hex)
                                 : std::to_chars(text + 2, end, value, std::chars_format::hex, precision);
    } else {
        // %g: scientific when the exponent is below -4 or not below the precision.
        int significant = precision == 0 ? 1 : precision;
        // The exponent is taken from the rounded text, not from the value, because rounding can
        // raise it: 999999.9 with 6 digits becomes 1.00000e+06, so %g shows "1e+06". For 0.0001
        // the exponent is -4, so the fixed form gets 6 - 1 + 4 = 9 decimals and is stripped to
        // "0.0001".
        result = std::to_chars(text, end, value, std::chars_format::scientific, significant - 1);
        int exponent = ReadExponent(text, result.ptr);
        if (exponent >= -4 && exponent < significant)
            result = std::to_chars(text, end, value, std::chars_format::fixed, significant - 1 - exponent);
        if (!d.alternate) {
            size_t length = static_cast<size_t>(result.ptr - text);
            char* exponentPart = static_cast<char*>(std::memchr(text, 'e', length));
            size_t mantissaEnd = exponentPart ? static_cast<size_t>(exponentPart - text) : length;
            size_t kept = StripFractionZeros(text, 0, mantissaEnd);
            // Closes the gap left by the dropped zeros: "1.50000e+10" keeps 3 characters, and the
            // 4 of the exponent move down to give "1.5e+10". The ranges may overlap, hence
            // memmove.
            std::memmove(text + kept, text + mantissaEnd, length - mantissaEnd);
            return kept + (length - mantissaEnd);
        }
    }
    size_t length = static_cast<size_t>(result.ptr - text);
    if (d.alternate && conversion != 'g' && !std::memchr(text, '.', length)) {
        // '#' always shows the decimal point.
        char* exponentPart = static_cast<char*>(std::memchr(text, conversion == 'a' ? 'p' : 'e', length));
        // The point belongs before the exponent: "%#.0e" with 2 turns "2e+00" into "2.e+00".
        // Hexadecimal forms are searched for 'p' because 'e' can be one of their digits.
        size_t at = exponentPart && conversion != 'f' ? static_cast<size_t>(exponentPart - text) : length;
        std::memmove(text + at + 1, text + at, length - at);
        text[at] = '.';
        ++length;
    }
    return length;
}

template <class Char>
void FormatFloat(Output<Char>& out, const Directive& d, Arguments& args)
{
    // A long double must be fetched as its own type to keep the list in step; it is then shown
    // with a double's precision.
    double value = d.length == Length::LongDouble ? static_cast<double>(va_arg(args.list, long double))
                                                  : va_arg(args.list, double);
    bool upper = d.conversion >= 'A' && d.conversion <= 'Z';
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so -0.0
    // prints as "-0.000000".
    const char* prefix = std::signbit(value) ? "-" : d.plus ? "+" : d.space ? " " : "";
    if (!std::isfinite(value)) {
        const char* body = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        // Infinity and NaN are padded with blanks even under the zero flag.
        PutField(out, d, prefix, 0, body, 3, false);
        return;
    }
    char local[512];
    std::vector<char> large;
    char* text = local;
    size_t capacity = sizeof(local);
    // The largest double has 309 digits before the point, so 150 decimals need 460 characters and
    // fit in local. Beyond that the vector holds 1500, enough for 309 digits, a point and 1100
    // decimals. Raising either limit means checking these sums again.
    if (d.precision > 150) {
        large.resize(static_cast<size_t>(MaxFloatPrecision) + 400);
        text = large.data();
        capacity = large.size();
    }
    size_t length = ConvertFloat(text, capacity, std::fabs(value), d);
    if (upper) {
        for (size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>(toupper(text[i]));
    }
    // The sign travels as the prefix, so "%08.2f" with -3.5 gives "-0003.50".
    PutField(out, d, prefix, 0, text, length, d.zero);
}

// Formats one directive whose '%' lies before p; returns false for an unknown conversion.
template <class Char>
bool FormatDirective(Output<Char>& out, const Char*& p, Arguments& args)
{
    Directive d;
    // The parsers must run in this order, both to match the pattern and because each '*' takes its
    // argument before the value is fetched.
    ParseFlags(p, d);
    ParseWidthAndPrecision(p, d, args);
    ParseLength(p, d);
    Char c = *p;
    // Tested before the cast to char, which would turn a wide unit such as 0x0164 into 'd'. At the
    // end of the pattern p stays on the terminator, so Format's loop ends there.
    if (c == 0 || c > 0x7F)
        return false;
    d.conversion = static_cast<char>(c);
    ++p;
    switch (d.conversion) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        FormatInteger(out, d, args);
        return true;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        FormatFloat(out, d, args);
        return true;
    case 's': case 'S':
        FormatText(out, d, args);
        return true;
    case 'c': case 'C':
        FormatCharacter(out, d, args);
        return true;
    case 'p':
        FormatPointer(out, d, args);
        return true;
    case 'n':
        // Never honoured: writing through an argument is how broken patterns corrupt memory.
        (void)va_arg(args.list, void*);
        return true;
    case '%':
        // Any flags or width before the second '%' are parsed but have no effect.
        out.Put('%');
        return true;
    default:
        // Stepping back leaves the unknown letter to Format's loop as ordinary text: for "%5y"
        // Format echoes "%5" and then meets 'y'. Arguments already taken for a '*' stay consumed.
        --p;
        return false;
    }
}

template <class Char>
int Format(Char* buffer, size_t size, const Char* pattern, va_list list)
{
    Output<Char> out(buffer, size);
    if (!pattern)
        return out.Finish();
    Arguments args;
    // Working on a copy leaves the caller's list where it was, so the same list can be measured
    // with vscprintf and then formatted. The struct lets the helpers advance this one copy
    // together.
    va_copy(args.list, list);
    for (const Char* p = pattern; *p;) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        const Char* start = p++;
        if (!FormatDirective(out, p, args)) {
            // An unknown directive is shown as written.
            while (start < p)
                out.Put(*start++);
        }
    }
    va_end(args.list);
    return out.Finish();
}

}  // namespace

int vsnprintf(char* buffer, size_t size, const char* pattern, va_list args)
{
    return Format(buffer, size, pattern, args);
}

int snprintf(char* buffer, size_t size, const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    // Calls Format directly, as the other variadic functions here do, so both forms of a function
    // give the same text and result.
    int result = Format(buffer, size, pattern, args);
    va_end(args);
    return result;
}

int vswprintf(char16_t* buffer, size_t size, const char16_t* pattern, va_list args)
{
    return Format(buffer, size, pattern, args);
}

int swprintf(char16_t* buffer, size_t size, const char16_t* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    int result = Format(buffer, size, pattern, args);
    va_end(args);
    return result;
}

int vscprintf(const char* pattern, va_list args)
{
    // Char is named because nullptr gives the compiler no character type to deduce. The result
    // leaves out the terminator, so a buffer for the text needs one more; check for -1 before
    // adding.
    return Format<char>(nullptr, 0, pattern, args);
}

int scprintf(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    int result = Format<char>(nullptr, 0, pattern, args);
    va_end(args);
    return result;
}

int vscwprintf(const char16_t* pattern, va_list args)
{
    // Counts char16_t units, not bytes, so an allocation must multiply by the unit's size.
    return Format<char16_t>(nullptr, 0, pattern, args);
}

int scwprintf(const char16_t* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    int result = Format<char16_t>(nullptr, 0, pattern, args);
    va_end(args);
    return result;
}

}  // namespace crt
