/*
 * Checks that narrow formatting allocates exactly what the text needs, even for thousands of
 * characters, while wide formatting cuts its result at 2047 units.
 */
#include "Engine/foundation/FormatString.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Takes the second of the four 32-bit words stored right before the characters, so it depends on
// String's memory layout.
int CapacityOf(const String& s)
{
    int32_t words[4];
    std::memcpy(words, s.CStr() - sizeof(words), sizeof(words));
    return words[1];
}

TEST(FormatStringTest, ExactLength)
{
    String s = FormatString("%s/%08X/%s.sav", "users", 0xABCu, "level1");
    EXPECT_EQ(s, "users/00000ABC/level1.sav");
    EXPECT_EQ(CapacityOf(s), s.GetLength());
    EXPECT_TRUE(FormatString("%s", "").IsEmpty());
    std::string big(5000, 'x');
    EXPECT_EQ(FormatString("[%s]", big.c_str()).GetLength(), 5002);
}

TEST(FormatStringTest, WideFormattingIsCutAt2047)
{
    EXPECT_EQ(FormatWString(u"%ls +%i %ls", u"Wood", 5, u"left"), u"Wood +5 left");
    std::u16string big(3000, u'y');
    WString cut = FormatWString(u"%ls", big.c_str());
    EXPECT_EQ(cut.GetLength(), 2047);
    EXPECT_EQ(cut.Std(), big.substr(0, 2047));
}

}  // namespace
