/*
 * Answers what a line breaker asks about single UTF-16 code units: which class one belongs to,
 * whether it may begin or end a line, and whether two neighbours hold together. The classes from
 * GetJapaneseCharClass are what IsJapaneseNonBreakingRun takes as arguments; the other tests work
 * on the character itself. All are pure functions over constant tables, so they keep no state and
 * can be called in any order.
 */
#include "Engine/runtime/gui/JapaneseText.h"

#include <algorithm>
#include <iterator>

namespace {

struct CodeRange {
    char16_t first;
    char16_t last;
};

// Sorted, so that a lookup is a binary search.
constexpr CodeRange lineStartForbidden[] = {
    {0x0020, 0x0021}, {0x0029, 0x0029}, {0x002C, 0x002C}, {0x002E, 0x002E}, {0x003A, 0x003B},
    {0x003F, 0x003F}, {0x005D, 0x005D}, {0x00BB, 0x00BB}, {0x2010, 0x2010}, {0x2013, 0x2013},
    {0x2019, 0x2019}, {0x201D, 0x201D}, {0x203C, 0x203C}, {0x2047, 0x2049}, {0x3001, 0x3002},
    {0x3005, 0x3005}, {0x3009, 0x3009}, {0x300B, 0x300B}, {0x300D, 0x300D}, {0x300F, 0x300F},
    {0x3011, 0x3011}, {0x3015, 0x3015}, {0x3017, 0x3017}, {0x3019, 0x3019}, {0x301C, 0x301C},
    {0x301F, 0x301F}, {0x303B, 0x303B}, {0x3041, 0x3041}, {0x3043, 0x3043}, {0x3045, 0x3045},
    {0x3047, 0x3047}, {0x3049, 0x3049}, {0x3063, 0x3063}, {0x3083, 0x3083}, {0x3085, 0x3085},
    {0x3087, 0x3087}, {0x308E, 0x308E}, {0x3095, 0x3096}, {0x30A0, 0x30A1}, {0x30A3, 0x30A3},
    {0x30A5, 0x30A5}, {0x30A7, 0x30A7}, {0x30A9, 0x30A9}, {0x30C3, 0x30C3}, {0x30E3, 0x30E3},
    {0x30E5, 0x30E5}, {0x30E7, 0x30E7}, {0x30EE, 0x30EE}, {0x30F5, 0x30F6}, {0x30FB, 0x30FE},
    {0x31F0, 0x31FF}, {0xFF01, 0xFF01}, {0xFF09, 0xFF09}, {0xFF0C, 0xFF0C}, {0xFF0E, 0xFF0E},
    {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F}, {0xFF3D, 0xFF3D}, {0xFF5D, 0xFF5D}, {0xFF60, 0xFF60},
};

// In ascending order, which the binary search in IsOpeningBracket relies on; a new entry has to go
// in its sorted place.
constexpr char16_t openingBrackets[] = {
    0x0028, 0x005B, 0x00AB, 0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E,
    0x3010, 0x3014, 0x3016, 0x3018, 0x301D, 0xFF08, 0xFF3B, 0xFF5B, 0xFF5F,
};

bool InRange(char16_t ch, char16_t first, char16_t last)
{
    return ch >= first && ch <= last;
}

}  // namespace

int GetJapaneseCharClass(char16_t ch)
{
    if (InRange(ch, 0x41, 0x5A) || InRange(ch, 0x61, 0x7A) || InRange(ch, 0xFF21, 0xFF3A) ||
        InRange(ch, 0xFF41, 0xFF5A))
        return JapaneseLatin;
    if (InRange(ch, 0x30, 0x39) || InRange(ch, 0xFF10, 0xFF19))
        return JapaneseDigit;
    if (InRange(ch, 0x4E00, 0x9FBF))
        return JapaneseIdeograph;
    if (InRange(ch, 0x3040, 0x309F))
        return JapaneseHiragana;
    if (InRange(ch, 0x30A0, 0x30FF))
        return JapaneseKatakana;
    // Whatever lies outside the ranges above joins no run: 0x3005, for one, stands just below the
    // hiragana and ends up here.
    return JapaneseOther;
}

bool IsLineStartForbidden(char16_t ch)
{
    const CodeRange* end = std::end(lineStartForbidden);
    // Finds the first range whose end is not below ch, so one check against its start settles the
    // answer. 0x3002 lands on 0x3001-0x3002 and is forbidden; 0x3042 lands on 0x3043, which starts
    // after it, and is allowed.
    const CodeRange* at = std::lower_bound(std::begin(lineStartForbidden), end, ch,
                                           [](const CodeRange& r, char16_t c) { return r.last < c; });
    return at != end && ch >= at->first;
}

bool IsOpeningBracket(char16_t ch)
{
    return std::binary_search(std::begin(openingBrackets), std::end(openingBrackets), ch);
}

bool IsJapaneseNonBreakingRun(int previous, int current)
{
    const bool latinOrDigit = previous == JapaneseLatin || previous == JapaneseDigit;
    switch (current) {
    case JapaneseLatin:
    case JapaneseDigit:
        return latinOrDigit;
    case JapaneseIdeograph:
        return previous == JapaneseDigit || previous == JapaneseIdeograph;
    // The rule is one-sided: hiragana stays on an ideograph before it, but an ideograph after
    // hiragana gets false from the case above, so a line can break there.
    case JapaneseHiragana:
        return previous == JapaneseLatin || previous == JapaneseIdeograph || previous == JapaneseHiragana ||
               previous == JapaneseKatakana;
    case JapaneseKatakana:
        return previous == JapaneseKatakana;
    default:
        return false;
    }
}

bool IsJapaneseNoBreakAfter(char16_t ch)
{
    return ch == 0x2014 || ch == 0x2025 || ch == 0x2026 || InRange(ch, 0x3033, 0x3035);
}
