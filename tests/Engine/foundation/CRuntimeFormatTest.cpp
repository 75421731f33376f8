/*
 * Formats values through the crt print functions and compares the text with what the Windows
 * runtime's rules call for. Small variadic helpers format into a local buffer and return a string,
 * so each table row holds its expected text beside a result computed while the table is built. The
 * last tests call the crt functions directly to check cut output, returned lengths and measuring
 * without a buffer.
 */
#include "Engine/foundation/CRuntime.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The separate declaration carries the format attribute, which lets the compiler check each
// pattern against its arguments; GCC does not accept such an attribute on a function definition.
std::string Narrow(const char* pattern, ...) ZV_PRINTF_FORMAT(1, 2);
std::string Narrow(const char* pattern, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    int length = crt::vsnprintf(buffer, sizeof(buffer), pattern, args);
    va_end(args);
    // The returned length is that of the full text, even when it is cut, so equality also shows
    // that the result fitted into the buffer.
    EXPECT_EQ(length, static_cast<int>(std::string(buffer).size()));
    return buffer;
}

// For the patterns the compiler would reject: Windows-only forms and broken directives.
std::string NarrowUnchecked(const char* pattern, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    crt::vsnprintf(buffer, sizeof(buffer), pattern, args);
    va_end(args);
    return buffer;
}

// The capacity passed on counts char16_t units, not bytes: 1024 / 2 = 512.
std::u16string Wide(const char16_t* pattern, ...)
{
    char16_t buffer[512];
    va_list args;
    va_start(args, pattern);
    int length = crt::vswprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), pattern, args);
    va_end(args);
    EXPECT_EQ(length, static_cast<int>(std::u16string(buffer).size()));
    return buffer;
}

struct NarrowCase {
    const char* expected;
    std::string actual;
};

TEST(CRuntimeFormatTest, NarrowDirectives)
{
    // Precision acts before width: "%5.2s" cuts "abcdef" to "ab" and then pads it to five. Zero
    // padding goes after the sign, so -3.142 becomes -00003.142 at width 10. "%g" turns to
    // exponent form when the exponent is below -4 or reaches the precision, 6 by default: 0.0001
    // and 100000 stay plain, while 0.00001 and 1000000 do not. "%.0d" prints nothing for zero.
    const NarrowCase cases[] = {
        {"42", Narrow("%i", 42)},
        {"-7", Narrow("%d", -7)},
        {"4294967295", Narrow("%u", 4294967295u)},
        {"ff FF", Narrow("%x %X", 255, 255)},
        {"0000BEEF", Narrow("%08X", 0xBEEFu)},
        {"007", Narrow("%03u", 7u)},
        {"2.3", Narrow("%0.1f", 2.26)},
        {"   42|42   |", Narrow("%5i|%-5i|", 42, 42)},
        {"+5  5", Narrow("%+d % d", 5, 5)},
        {"007 -007", Narrow("%.3d %.3d", 7, -7)},
                {"-0042", Narrow("%05d", -42)},
        {"A%", Narrow("%c%%", 'A')},
        {"abc", Narrow("%s", "abc")},
        {"   ab", Narrow("%5.2s", "abcdef")},
                {"1.500000", Narrow("%f", 1.5)},
        {"    -3.142", Narrow("%10.3f", -3.14159)},
        {"-00003.142", Narrow("%010.3f", -3.14159)},
        {"1.234568e+04", Narrow("%e", 12345.678)},
        {"0.0001 1e-05", Narrow("%g %g", 0.0001, 0.00001)},
        {"100000 1e+06", Narrow("%g %g", 100000.0, 1000000.0)},
        {"1.23457e+08", Narrow("%g", 123456789.0)},
        {"1E-10 2.5", Narrow("%G %g", 1e-10, 2.5)},
        {"1.00000", Narrow("%#g", 1.0)},
        {"3.", Narrow("%#.0f", 3.0)},
        {"inf -inf NAN", Narrow("%f %f %F", HUGE_VAL, -HUGE_VAL, NAN)},
        {"0xff 010 0", Narrow("%#x %#o %#x", 255, 8, 0)},
        {"-9223372036854775808", Narrow("%lld", LLONG_MIN)},
        {"18446744073709551615", Narrow("%llu", static_cast<unsigned long long>(UINT64_MAX))},
        {"   7|7   |", Narrow("%*d|%-*d|", 4, 7, 4, 7)},
        {"  ab", Narrow("%*.*s", 4, 2, "abc")},
        {"0000000000001234", Narrow("%p", reinterpret_cast<void*>(0x1234))},
        {"", Narrow("%.0d", 0)},
        {"1.797693e+308", Narrow("%e", DBL_MAX)},
    };
    for (const NarrowCase& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(CRuntimeFormatTest, WindowsOnlyNarrowForms)
{
    // An unknown directive is copied out and takes no argument, so the "%d" after "%y" still reads
    // 5. A precision cancels the zero flag, hence "  007" with spaces. "%hhd" keeps the low byte:
    // 300 - 256 = 44. Wide text in a narrow result keeps U+00E9 as byte 0xE9, while U+4E2D has no
    // byte and becomes '?'.
    const NarrowCase cases[] = {
        {"18446744073709551615", NarrowUnchecked("%I64u", UINT64_MAX)},
        {"-5", NarrowUnchecked("%I64d", static_cast<int64_t>(-5))},
        {"a-b", NarrowUnchecked("%hs-%s", "a", "b")},
        {"wide", NarrowUnchecked("%ls", u"wide")},
        {"wide", NarrowUnchecked("%S", u"wide")},
        {"\xE9?", NarrowUnchecked("%ls", u"\u00E9\u4E2D")},
        {"Z", NarrowUnchecked("%C", u'Z')},
        {"%y 5", NarrowUnchecked("%y %d", 5)},
        {"tail %", NarrowUnchecked("tail %")},
        {"  007", NarrowUnchecked("%05.3d", 7)},
        {"44", NarrowUnchecked("%hhd", 300)},
        {"(null)", NarrowUnchecked("%s", static_cast<const char*>(nullptr))},
    };
    for (const NarrowCase& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(CRuntimeFormatTest, PercentNWritesNothing)
{
    // "%n" must still use up its pointer, or "%i" would print the address instead of 5. The 99
    // reveals a store through it.
    int target = 99;
    EXPECT_EQ(NarrowUnchecked("ab%ncd%i", &target, 5), "abcd5");
    EXPECT_EQ(target, 99);
}

struct WideCase {
    const char16_t* expected;
    std::u16string actual;
};

TEST(CRuntimeFormatTest, WideDirectives)
{
    // Plain "%s" takes text of the pattern's own width and "%S" takes the other width, so their
    // meanings swap between narrow and wide patterns; "%hs" and "%ls" mean the same in both. Width
    // counts UTF-16 units, so one Chinese character at width 3 gets two spaces.
    const WideCase cases[] = {
        {u"wide", Wide(u"%s", u"wide")},
        {u"narrow", Wide(u"%hs", "narrow")},
        {u"wide", Wide(u"%ls", u"wide")},
        {u"narrow", Wide(u"%S", "narrow")},
        {u"\u00E9", Wide(u"%hs", "\xE9")},
        {u"\u0416a", Wide(u"%c%hc", u'\u0416', 'a')},
        {u"3 x", Wide(u"%i %ls", 3, u"x")},
        {u"Loading 50%", Wide(u"%ls %i%%", u"Loading", 50)},
        {u"3.1", Wide(u"%0.1f", 3.14)},
        {u"0000ABCD", Wide(u"%08X", 0xABCDu)},
        {u"18446744073709551615", Wide(u"%I64u", UINT64_MAX)},
        {u"(null)", Wide(u"%s", static_cast<const char16_t*>(nullptr))},
        {u"  \u4E2D", Wide(u"%3s", u"\u4E2D")},
    };
    for (const WideCase& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(CRuntimeFormatTest, CutsToBufferAndReportsFullLength)
{
    // Filled with 'x' and no terminator, so a cut that forgot the NUL would show. Four bytes hold
    // "abc" and the NUL, while the result still reports all 6 characters.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(crt::snprintf(buffer, sizeof(buffer), "%s", "abcdef"), 6);
    EXPECT_STREQ(buffer, "abc");
    // A null buffer is allowed with size 0 and just measures the text.
    EXPECT_EQ(crt::snprintf(nullptr, 0, "%i", 12345), 5);

    // The size is in units, so 3 leaves room for "ab" and the NUL.
    char16_t wide[3];
    EXPECT_EQ(crt::swprintf(wide, 3, u"%ls", u"abcd"), 4);
    EXPECT_EQ(std::u16string(wide), u"ab");
}

TEST(CRuntimeFormatTest, MeasuresWithoutWriting)
{
    EXPECT_EQ(crt::scprintf("%i-%s", 12, "ab"), 5);
    EXPECT_EQ(crt::scprintf("%08X", 1u), 8);
    // The wide measure counts units too: 7 for "Loading", 1 space, 3 digits and 1 percent sign
    // make 12.
    EXPECT_EQ(crt::scwprintf(u"%ls %i%%", u"Loading", 100), 12);
    EXPECT_EQ(crt::scprintf("%s", ""), 0);
}

}  // namespace
