/*
 * Runs texts and patterns through the crt scanners and checks both the returned count and the
 * stored values. Tables are written once in UTF-16 and narrowed for a second pass, so the wide and
 * narrow functions are held to the same results. Targets start with a marker value, which exposes
 * stores that should not happen. The count is -1 when the text ends before a first conversion and
 * 0 when the text does not match. The 64-bit parsers are also checked for where they stop.
 */
#include "Engine/foundation/CRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Marks a target that was not written, so no case may expect this number as a scanned value.
constexpr int Unset = -99;

// Keeps the low byte of each unit, which loses nothing as long as the tables hold ASCII.
std::string ToNarrow(const char16_t* text)
{
    std::string narrow;
    for (; *text; ++text)
        narrow += static_cast<char>(*text);
    return narrow;
}

struct IntCase {
    const char16_t* text;
    const char16_t* pattern;
    int result;
    // The values stored, in order; the other targets must stay untouched.
    std::vector<int> values;
};

// Every case runs through the wide and the narrow scanner, which must agree.
TEST(CRuntimeScanTest, Integers)
{
    // "%i" picks the base from the prefix: "010" is octal 8, and "08" stops at the 8, which is no
    // octal digit, and stores 0. "%2d%d" splits 12345 into 12 and 345. "%*i" reads a number
    // without storing or counting it, so "1 2" returns 1. With pattern "x%i", the text "5" is a
    // mismatch and gives 0, but an empty text gives -1.
    const IntCase cases[] = {
        {u"42", u"%i", 1, {42}},
        {u"0x1F", u"%i", 1, {31}},
        {u"0X1f", u"%i", 1, {31}},
        {u"010", u"%i", 1, {8}},
        {u"08", u"%i", 1, {0}},
        {u"-12", u"%i", 1, {-12}},
        {u"+7", u"%d", 1, {7}},
        {u"  5", u"%d", 1, {5}},
        {u"12abc", u"%i", 1, {12}},
        {u"0x", u"%i", 1, {0}},
        {u"abc", u"%i", 0, {}},
        {u"-", u"%i", 0, {}},
        {u"", u"%i", -1, {}},
        {u"   ", u"%i", -1, {}},
        {u"4294967295", u"%u", 1, {-1}},
        {u"-1", u"%u", 1, {-1}},
        {u"ff", u"%x", 1, {255}},
        {u"0xff", u"%x", 1, {255}},
        {u"017", u"%o", 1, {15}},
        {u"10 20", u"%i %i", 2, {10, 20}},
        {u"10", u"%i %i", 1, {10}},
        {u"1,2", u"%i,%i", 2, {1, 2}},
        {u"1;2", u"%i,%i", 1, {1}},
        {u"1 2 3 4", u"%i %i %i %i", 4, {1, 2, 3, 4}},
        {u"12345", u"%2d%d", 2, {12, 345}},
        {u"1 2", u"%*i %i", 1, {2}},
        {u"5", u"x%i", 0, {}},
        {u"", u"x%i", -1, {}},
        {u"%3", u"%%%i", 1, {3}},
        {u"7 x", u"%i %s", 1, {7}},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(ToNarrow(c.text) + " / " + ToNarrow(c.pattern));
        std::vector<int> expected = c.values;
        // Pads the expectation to all four targets, so one comparison also catches a store into a
        // target that the scan should not have reached.
        expected.resize(4, Unset);
        int wide[4] = {Unset, Unset, Unset, Unset};
        EXPECT_EQ(crt::swscanf(c.text, c.pattern, &wide[0], &wide[1], &wide[2], &wide[3]), c.result);
        EXPECT_EQ(std::vector<int>(wide, wide + 4), expected);
        std::string text = ToNarrow(c.text);
        std::string pattern = ToNarrow(c.pattern);
        int narrow[4] = {Unset, Unset, Unset, Unset};
        EXPECT_EQ(crt::sscanf(text.c_str(), pattern.c_str(), &narrow[0], &narrow[1], &narrow[2], &narrow[3]),
                  c.result);
        EXPECT_EQ(std::vector<int>(narrow, narrow + 4), expected);
    }
}

// Both targets are always compared, so a row must put the marker in each one that stays unwritten.
struct FloatCase {
    const char16_t* text;
    const char16_t* pattern;
    int result;
    float values[2];
};

TEST(CRuntimeScanTest, Floats)
{
    const float unset = -99.0f;
    // An exponent without digits is left out of the value, so "1e" and "1e+" give 1. The decimal
    // sign is a point, so "3,5" stops at the comma with 3. "0x1p3" is hexadecimal, 1 times 2 to
    // the power 3, or 8. "1e-50" is too small for a float and stores 0, but still counts as
    // converted.
    const FloatCase cases[] = {
        {u"1.5", u"%f", 1, {1.5f, unset}},
        {u"-2.25e1", u"%f", 1, {-22.5f, unset}},
        {u".5", u"%f", 1, {0.5f, unset}},
        {u"5.", u"%f", 1, {5.0f, unset}},
        {u"1e", u"%f", 1, {1.0f, unset}},
        {u"1e+", u"%f", 1, {1.0f, unset}},
        {u"3,5", u"%f", 1, {3.0f, unset}},
        {u"0x1p3", u"%f", 1, {8.0f, unset}},
        {u"7", u"%g", 1, {7.0f, unset}},
        {u"abc", u"%f", 0, {unset, unset}},
        {u".", u"%f", 0, {unset, unset}},
        {u"", u"%f", -1, {unset, unset}},
        {u"1.5 2.5", u"%f %f", 2, {1.5f, 2.5f}},
        {u"1.5", u"%f %f", 1, {1.5f, unset}},
        {u"1e-50", u"%f", 1, {0.0f, unset}},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(ToNarrow(c.text) + " / " + ToNarrow(c.pattern));
        float wide[2] = {unset, unset};
        EXPECT_EQ(crt::swscanf(c.text, c.pattern, &wide[0], &wide[1]), c.result);
        std::string text = ToNarrow(c.text);
        std::string pattern = ToNarrow(c.pattern);
        float narrow[2] = {unset, unset};
        EXPECT_EQ(crt::sscanf(text.c_str(), pattern.c_str(), &narrow[0], &narrow[1]), c.result);
        for (int i = 0; i < 2; ++i) {
            // Exact comparison works because the values in the table can be held by a float
            // without rounding.
            EXPECT_EQ(wide[i], c.values[i]);
            EXPECT_EQ(narrow[i], c.values[i]);
        }
    }
}

TEST(CRuntimeScanTest, SpecialAndWideFloats)
{
    float f = 0;
    EXPECT_EQ(crt::sscanf("inf", "%f", &f), 1);
    EXPECT_TRUE(std::isinf(f));
    // Infinity is accepted in its short and long spelling, with a sign and in mixed case.
    EXPECT_EQ(crt::sscanf("-Infinity", "%f", &f), 1);
    EXPECT_TRUE(std::isinf(f) && f < 0);
    EXPECT_EQ(crt::sscanf("NaN", "%f", &f), 1);
    EXPECT_TRUE(std::isnan(f));
    // Beyond the float range, which ends near 3.4e38, the result is infinity and still counts as a
    // conversion.
    EXPECT_EQ(crt::sscanf("1e40", "%f", &f), 1);
    EXPECT_TRUE(std::isinf(f));

    double d = 0;
    // The double needs "%lf". Equality with the literal 0.1 would fail if the value passed through
    // a float on the way.
    EXPECT_EQ(crt::sscanf("0.1", "%lf", &d), 1);
    EXPECT_EQ(d, 0.1);
    long double ld = 0;
    EXPECT_EQ(crt::sscanf("2.5", "%Lf", &ld), 1);
    EXPECT_EQ(ld, 2.5L);
}

TEST(CRuntimeScanTest, SizedIntegers)
{
    unsigned long long big = 0;
    EXPECT_EQ(crt::swscanf(u"18446744073709551615", u"%I64u", &big), 1);
    EXPECT_EQ(big, UINT64_MAX);
    long long negative = 0;
    EXPECT_EQ(crt::sscanf("-9000000000", "%lld", &negative), 1);
    EXPECT_EQ(negative, -9000000000LL);
    short small = 0;
    // The size prefix must match the target: a full int stored through "%hd" would write past the
    // short.
    EXPECT_EQ(crt::sscanf("-3", "%hd", &small), 1);
    EXPECT_EQ(small, -3);
    unsigned char byte = 0;
    int after = 0;
    // 200 fits only an unsigned byte, and the second number shows that scanning goes on correctly
    // after a one-byte store.
    EXPECT_EQ(crt::sscanf("200 9", "%hhu %d", &byte, &after), 2);
    EXPECT_EQ(byte, 200);
    EXPECT_EQ(after, 9);
}

TEST(CRuntimeScanTest, NullTextReadsAsEmpty)
{
    int value = Unset;
    EXPECT_EQ(crt::sscanf(nullptr, "%i", &value), -1);
    EXPECT_EQ(crt::swscanf(nullptr, u"%i", &value), -1);
    EXPECT_EQ(value, Unset);
}

// The consumed count runs from the start of the text, so it includes leading spaces, sign and
// prefix; it is 0 when no number is found.
struct UInt64Case {
    const char16_t* text;
    int base;
    uint64_t value;
    int consumed;
};

TEST(CRuntimeScanTest, UnsignedSixtyFourBitParsing)
{
    // Overflow yields UINT64_MAX but still consumes all digits. A minus wraps the value, so "-1"
    // is UINT64_MAX, while an overflowing negative stays at the maximum without being negated. In
    // base 10, "0x1A" ends after the 0, with one character consumed. Base 1 is invalid and
    // consumes nothing.
    const UInt64Case cases[] = {
        {u"18446744073709551615", 10, UINT64_MAX, 20},
        {u"18446744073709551616", 10, UINT64_MAX, 20},
        {u"  42xyz", 10, 42, 4},
        {u"-1", 10, UINT64_MAX, 2},
        {u"-18446744073709551616", 10, UINT64_MAX, 21},
        {u"+9", 10, 9, 2},
        {u"abc", 10, 0, 0},
        {u"", 10, 0, 0},
        {u"0x1A", 16, 26, 4},
        {u"0x1A", 0, 26, 4},
        {u"017", 0, 15, 3},
        {u"0x1A", 10, 0, 1},
        {u"12", 1, 0, 0},
        {u"z", 36, 35, 1},
    };
    for (const UInt64Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.text));
        const char16_t* end = nullptr;
        EXPECT_EQ(crt::wcstoui64(c.text, &end, c.base), c.value);
        // The end pointer must be set even when nothing was parsed; then it equals the start of
        // the text and the difference is 0.
        EXPECT_EQ(end - c.text, c.consumed);
        std::string narrow = ToNarrow(c.text);
        const char* narrowEnd = nullptr;
        EXPECT_EQ(crt::strtoui64(narrow.c_str(), &narrowEnd, c.base), c.value);
        EXPECT_EQ(narrowEnd - narrow.c_str(), c.consumed);
    }
}

}  // namespace
