/*
 * Runs tables of names through plat::FoldName and of pattern and name pairs through
 * plat::MatchesPattern, then gives the matcher one costly input. The expected values are spelt as
 * bytes, so the folding results do not depend on a locale.
 */
#include "Platform/system/NameMatch.h"

#include <gtest/gtest.h>

namespace {

TEST(FoldName, LowersLettersOfTheScriptsDataFilesUse)
{
    // Literals such as "\xAC" "A" are split because a hex escape would otherwise take the A as
    // another digit.
    struct Case {
        const char* name;
        const char* folded;
    } cases[] = {
        {"Images/Button.PNG", "images/button.png"},
        {"\xC3\x80\xC3\x89\xC3\x9E\xC3\x97", "\xC3\xA0\xC3\xA9\xC3\xBE\xC3\x97"}, // ÀÉÞ× -> àéþ× (× stays)
        {"\xD0\x9F\xD0\xAF", "\xD0\xBF\xD1\x8F"},                                 // ПЯ -> пя
        {"\xD0\x81\xD0\x8F", "\xD1\x91\xD1\x9F"},                                 // ЁЏ -> ёџ
        {"\xCE\x91\xCE\xA9", "\xCE\xB1\xCF\x89"},                                 // ΑΩ -> αω
        {"\xE2\x82\xAC" "A", "\xE2\x82\xAC" "a"},                                 // € stays, A folds
        {"\xFF\xC3" "A", "\xFF\xC3" "a"},                                         // broken UTF-8 kept
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::FoldName(c.name), c.folded) << c.name;
}

// "*.*" accepts "readme" although it has no dot, while "foo.*" still rejects "foobar".
TEST(MatchesPattern, WildcardsAsWindowsListsThem)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.*", "readme", true},
        {"*.*", "a.b.c", true},
        {"*", "", true},
        {"*.png", "a.png", true},
        {"*.png", "a.pngx", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "a\xC3\xA9" "c", true}, // '?' takes a whole character
        {"*a*b", "xxaxxab", true},
        {"*a*b", "xxaxxa", false},
        {"a*", "b", false},
        {"foo.*", "foo", true},
        {"foo.*", "foobar", false},
        {"level??.xml", "level01.xml", true},
        {"exact", "exact", true},
        {"exact", "exactly", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(MatchesPattern, ManyStarsStayFast)
{
    // No b occurs among the 5000 letters, so the match must fail, and a matcher that tried each
    // way of sharing the letters among 200 stars would practically not finish.
    std::string pattern(200, '*');
    pattern += 'b';
    EXPECT_FALSE(plat::MatchesPattern(pattern, std::string(5000, 'a')));
}

} // namespace
