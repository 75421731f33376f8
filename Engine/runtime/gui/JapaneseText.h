#pragma once
// The character tables of the Japanese line breaker (Font::WrapTextJapanese).

#include <cstdint>

// Kinds of character whose runs may stay unbroken.
enum JapaneseCharClass {
    JapaneseOther = 0,
    JapaneseLatin = 4,
    JapaneseDigit = 5,
    JapaneseIdeograph = 6,
    JapaneseHiragana = 7,
    JapaneseKatakana = 8,
};

int GetJapaneseCharClass(char16_t ch);
// Closing punctuation, small kana and the like: never at the start of a line.
bool IsLineStartForbidden(char16_t ch);
// Opening brackets: never at the end of a line.
bool IsOpeningBracket(char16_t ch);
// Whether a character of class `current` stays on the run of one of class `previous`.
bool IsJapaneseNonBreakingRun(int previous, int current);
// Dashes and ellipses, which hold on to the character that follows.
bool IsJapaneseNoBreakAfter(char16_t ch);
