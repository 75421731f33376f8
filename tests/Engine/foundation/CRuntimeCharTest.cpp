/*
 * Checks the crt character classes, case folding, text compares and random numbers against fixed
 * expected values. Most tests stand alone, but two kinds of state outlive a call: the process
 * locale, which one test sets to "C", and the random sequence, which belongs to the calling
 * thread. The random tests therefore seed before they draw.
 */
#include "Engine/foundation/CRuntime.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>

namespace {

TEST(CRuntimeCharTest, NarrowClassesAreAsciiOnly)
{
    for (int c : {' ', '\t', '\n', '\v', '\f', '\r'})
        EXPECT_TRUE(crt::isspace(c)) << c;
    // 0xA0 and 0x85 count as spaces in some single-byte character sets, so they show that no such
    // table is consulted. The -1 shows that a negative value is accepted and belongs to no class.
    for (int c : {int('a'), int('0'), 0xA0, 0x85, -1, 0xE9})
        EXPECT_FALSE(crt::isspace(c)) << c;
    EXPECT_TRUE(crt::isalpha('Q'));
    EXPECT_FALSE(crt::isalpha(0xC9));
    EXPECT_TRUE(crt::isxdigit('f'));
    EXPECT_FALSE(crt::isxdigit('g'));
    EXPECT_EQ(crt::tolower('A'), 'a');
    EXPECT_EQ(crt::tolower(0xC9), 0xC9);
    EXPECT_EQ(crt::toupper('z'), 'Z');
}

TEST(CRuntimeCharTest, WideClassesOnUtf16Units)
{
    for (int c : {u' ', u'\t', u'\n', u'\u00A0', u'\u2003', u'\u3000', u'\u2028'})
        EXPECT_TRUE(crt::iswspace(c)) << c;
    // U+200B and U+FEFF are zero-width characters, yet they must not count as white space.
    for (int c : {u'a', u'\u200B', u'\uFEFF', u'_'})
        EXPECT_FALSE(crt::iswspace(c)) << c;
    EXPECT_TRUE(crt::iswdigit(u'7'));
    EXPECT_FALSE(crt::iswdigit(u'\u0663'));
    EXPECT_TRUE(crt::iswalpha(u'x'));
    EXPECT_FALSE(crt::iswalpha(u'_'));
    EXPECT_FALSE(crt::iswalpha(u'1'));
    // A lone surrogate is half of a pair and so is no letter by itself.
    EXPECT_FALSE(crt::iswalpha(0xD800));
    EXPECT_TRUE(crt::iswalnum(u'5'));
    // ASCII folding only, as in the "C" locale.
    EXPECT_EQ(crt::towlower(u'Q'), u'q');
    EXPECT_EQ(crt::towlower(u'\u00C9'), u'\u00C9');
    EXPECT_EQ(crt::towupper(u'\u0436'), u'\u0436');
}

TEST(CRuntimeCharTest, UnicodeLettersDoNotDependOnTheProcessLocale)
{
    // The setting covers the whole process and is not undone, so a letter beyond ASCII that is
    // recognised below cannot owe it to the process locale.
    if (!std::setlocale(LC_ALL, "C"))
        GTEST_SKIP();
    if (!crt::iswalpha(u'\u0416'))
        GTEST_SKIP() << "no UTF-8 locale installed: only ASCII letters are classified";
    EXPECT_TRUE(crt::iswalpha(u'\u00E9'));
    EXPECT_TRUE(crt::iswalpha(u'\u4E2D'));
    EXPECT_FALSE(crt::iswalpha(u'\u3001'));
}

struct CompareCase {
    const char* a;
    const char* b;
    int sign;
};

int Sign(int v)
{
    // Reduces a compare result to -1, 0 or 1, because the size of a nonzero result carries no
    // meaning: 5 gives 1 - 0 = 1 and -3 gives 0 - 1 = -1.
    return (v > 0) - (v < 0);
}

TEST(CRuntimeCharTest, CaseInsensitiveCompares)
{
    // A null pointer compares like an empty text. Bytes beyond ASCII are not folded and compare as
    // unsigned: 0xC9 (201) sorts before 0xE9 (233), although they are a case pair in Latin-1.
    const CompareCase cases[] = {
        {"ABC", "abc", 0},
        {"abc", "ABD", -1},
        {"b", "A", 1},
        // Both sides are lowered first: '_' (0x5F) sorts before 'a' (0x61).
        {"_", "A", -1},
        {"ab", "abc", -1},
        {"", "", 0},
        {nullptr, "", 0},
        {nullptr, "a", -1},
        {"\xC9", "\xE9", -1},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + c.b);
        EXPECT_EQ(Sign(crt::stricmp(c.a, c.b)), c.sign);
    }
    EXPECT_EQ(crt::strnicmp("Hello world", "HELLO there", 5), 0);
    // The first six characters match after folding, then 'w' (0x77) is greater than 't' (0x74). A
    // limit of 5 stops before that difference.
    EXPECT_GT(crt::strnicmp("Hello world", "HELLO there", 7), 0);
    EXPECT_EQ(crt::strnicmp("abc", "xyz", 0), 0);
}

TEST(CRuntimeCharTest, WideCompares)
{
    EXPECT_EQ(crt::wcsicmp(u"Text", u"tEXT"), 0);
    EXPECT_NE(crt::wcsicmp(u"\u00C9", u"\u00E9"), 0);
    EXPECT_LT(crt::wcsicmp(u"a", u"\u4E2D"), 0);
    EXPECT_EQ(crt::wcsicmp(nullptr, u""), 0);
    EXPECT_EQ(crt::wcsnicmp(u"abcX", u"ABCY", 3), 0);
    EXPECT_LT(crt::wcscmp(u"A", u"a"), 0);
    EXPECT_EQ(crt::wcscmp(u"same", u"same"), 0);
    EXPECT_EQ(crt::wcslen(u"four"), 4u);
    EXPECT_EQ(crt::wcslen(nullptr), 0u);
}

TEST(CRuntimeRandTest, WindowsSequence)
{
    crt::srand(1);
    // These are the first values that the Windows C runtime gives after srand(1).
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(crt::rand(), value);
    crt::srand(12345);
    int first = crt::rand();
    crt::srand(12345);
    EXPECT_EQ(crt::rand(), first);
    for (int i = 0; i < 1000; ++i) {
        int r = crt::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, crt::RandMax);
    }
}

TEST(CRuntimeRandTest, EachThreadHasItsOwnSequence)
{
    // The new thread never seeds, so it must start with 41, the first value for seed 1, whatever
    // was seeded here. Seeding again with 777 then shows that its draw did not advance this
    // thread's sequence.
    crt::srand(777);
    int other = -1;
    std::thread thread([&] { other = crt::rand(); });
    thread.join();
    EXPECT_EQ(other, 41);
    int here = crt::rand();
    crt::srand(777);
    EXPECT_EQ(crt::rand(), here);
}

}  // namespace
