/*
 * Checks how integer and float ranges read their ends from UTF-16 text and draw random values
 * between them.
 */
#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/Range.h"
#include "Engine/foundation/WString.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char16_t* text;
    int min;
    int max;
};

TEST(RangeTest, IntRangeParse)
{
    // Text without a number gives 0 to 0 instead of keeping 100 to 200, and a lone number sets
    // both ends.
    const ParseCase cases[] = {
        {u"", 0, 0},         {u"abc", 0, 0},    {u"5", 5, 5},     {u"3 7", 3, 7},     {u"-3 -1", -3, -1},
        {u"3-7", 3, 3},      {u" 4 .. 9", 4, 9}, {u"12 ", 12, 12}, {u"0x10", 16, 10},  {u"2,8", 2, 8},
    };
    for (const ParseCase& c : cases) {
        IntRange range(100, 200);
        range.Parse(c.text);
        EXPECT_EQ(range.min, c.min) << WString(c.text).GetLength();
        EXPECT_EQ(range.max, c.max) << WString(c.text).GetLength();
    }
}

TEST(RangeTest, IntRangeRandom)
{
    crt::srand(5);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(IntRange(3, 3).Random(), 3);
        // A reversed range returns its min instead of failing.
        EXPECT_EQ(IntRange(5, 2).Random(), 5);
        int r = IntRange(-2, 2).Random();
        ASSERT_GE(r, -2);
        ASSERT_LE(r, 2);
    }
}

TEST(RangeTest, FloatRange)
{
    FloatRange range(7, 9);
    // Unlike IntRange, a lone number sets only min here, so max keeps the constructor's 9.
    range.Parse(u"1.5");
    EXPECT_EQ(range.min, 1.5f);
    EXPECT_EQ(range.max, 9.0f);
    range.Parse(u"0.25 4");
    EXPECT_EQ(range.min, 0.25f);
    EXPECT_EQ(range.max, 4.0f);
    range.Parse(u"junk");
    EXPECT_EQ(range.min, 0.25f);
    crt::srand(1);
    // With seed 1 the first draw is 41 out of 32768, scaled by the width 4 - 0.25 = 3.75.
    EXPECT_EQ(range.Random(), 0.25f + 41 / 32768.0f * 3.75f);
}

}  // namespace
