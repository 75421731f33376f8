/*
 * Checks the UTF-16 string class: copying, comparison without case, number parsing and appending.
 * Null pointers are passed in throughout and must act as empty strings. Most expectations are
 * tables or literals compared with the result.
 */
#include "Engine/foundation/WString.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(WStringTest, ValueSemantics)
{
    WString null(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(null.IsEmpty());
    // An empty string still hands out a readable, terminated buffer, not null.
    EXPECT_NE(null.CStr(), nullptr);
    EXPECT_EQ(null.CStr()[0], u'\0');
    WString a(u"text");
    WString b(a);
    // Writing through the copy must leave the source untouched, as the two checks below show.
    b[0] = u'n';
    EXPECT_EQ(a, u"text");
    EXPECT_EQ(b, u"next");
    EXPECT_EQ(a.GetLength(), 4);
    a = b;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != u"text");
    EXPECT_TRUE(null == static_cast<const char16_t*>(nullptr));
    // Code units, not code points: a surrogate pair counts two.
    EXPECT_EQ(WString(u"\U0001F600").GetLength(), 2);
}

struct CompareCase {
    const char16_t* left;
    const char16_t* right;
    int sign;
};

TEST(WStringTest, CompareNoCaseRules)
{
    // A null right side counts as empty. Case is ignored for ASCII letters, but U+00C9 and U+00E9
    // stay different and order by code, hence -1.
    const CompareCase cases[] = {
        {u"", nullptr, 0},  {u"", u"", 0},         {u"", u"a", -1},       {u"abc", nullptr, 1},
        {u"ABC", u"abc", 0}, {u"abc", u"abd", -1}, {u"\u00C9", u"\u00E9", -1},
    };
    for (const CompareCase& c : cases) {
        WString left(c.left);
        EXPECT_EQ(Sign(left.CompareNoCase(c.right)), c.sign);
        EXPECT_EQ(Sign(CompareNoCase(left, c.right)), c.sign);
        EXPECT_EQ(Sign(CompareNoCase(left, WString(c.right))), c.sign);
        EXPECT_EQ(Sign(left.CompareNoCase(WString(c.right))), c.sign);
    }
}

struct IntCase {
    const char16_t* text;
    int value;
};

TEST(WStringTest, ToInt)
{
    // The prefix picks the base: 0x1A is 26 in hexadecimal and 010 is 8 in octal. Leading blanks
    // are skipped, parsing stops at the first character that does not fit, and no digits at all
    // give 0.
    const IntCase cases[] = {
        {u"42", 42}, {u"0x1A", 26}, {u"010", 8}, {u"-5", -5}, {u"  7", 7}, {u"12px", 12}, {u"abc", 0}, {u"", 0},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(WString(c.text).ToInt(), c.value) << std::u16string(c.text).size();
}

TEST(WStringTest, OtherNumbers)
{
    // This value is above the largest int, 2147483647, so it would be lost if parsed as signed.
    EXPECT_EQ(WString(u"4000000000").ToUInt(), 4000000000u);
    EXPECT_EQ(WString(u"x").ToUInt(), 0u);
    EXPECT_FLOAT_EQ(WString(u"1.25").ToFloat(), 1.25f);
    EXPECT_EQ(WString(u"nope").ToFloat(), 0.0f);
    EXPECT_EQ(WString(u"18446744073709551615").ToUInt64(), UINT64_MAX);
    EXPECT_EQ(WString(u"123456789012").ToUInt64(), 123456789012ull);
    EXPECT_EQ(WString().ToUInt64(), 0u);
}

TEST(WStringTest, Appending)
{
    WString s(u"a");
    s += u"b";
    s += WString(u"c");
    s += u'd';
    // Appending null adds nothing.
    s += static_cast<const char16_t*>(nullptr);
    EXPECT_EQ(s, u"abcd");
    EXPECT_EQ(s + WString(u"!"), u"abcd!");
    EXPECT_EQ(s.Std().substr(1, 2), u"bc");
}

}  // namespace
