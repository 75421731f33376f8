#pragma once
// Display texts in the game's forms: localized texts with one placeholder filled in, grouped
// digits with the localized separator put into the localized currency patterns; the bounded
// wide printf; and the pop-up phase step shared by the dialogs.

#include "Engine/foundation/WString.h"

#include <cstdint>

// printf-style formatting into buffer (size units, terminator included; the text is cut to fit).
// The number of characters written, or -1 when the text did not fit.
int FormatWideString(char16_t* buffer, int size, const char16_t* format, ...);

// A localized text that shows one value in place of its one placeholder, "%s" or "%ls" (the wide
// formatting reads both as a wide string); "%%" is a percent sign. A text with no placeholder,
// several, or any other directive shows as it stands. Such texts come from translators, so they
// are never used as printf formats.
class PlaceholderText {
public:
    PlaceholderText() = default;
    explicit PlaceholderText(const WString& text);

    bool HasPlaceholder() const { return hasPlaceholder_; }
    const WString& GetText() const { return text_; }
    // The value in place of the placeholder, or the text as it stands.
    WString Fill(const WString& value) const;

private:
    WString text_;
    WString prefix_;
    WString suffix_;
    bool hasPlaceholder_ = false;
};

// The one substitution for localized texts with a single placeholder: the value in place of it.
// Any other text shows as it stands, with one warning for the text (what says whose it is).
WString FillPlaceholder(const WString& text, const WString& value, const char* what);
// Forgets which texts were warned about, so that each warns again once (a test's fresh start).
void ForgetPlaceholderWarnings();

// The separator and the positive and negative patterns, each a PlaceholderText for the number;
// a pattern without its one placeholder shows as it stands, with a warning when it is set.
void SetNumberFormatTexts(const WString& groupSeparator, const WString& positivePattern,
                          const WString& negativePattern);
// The three texts from the localized texts "Locale.CurrencyGroupSeparator" (default empty),
// "Locale.CurrencyPositivePattern" ("$%s") and "Locale.CurrencyNegativePattern" ("-$%s").
void LoadNumberFormatTexts();

// The value in decimal, groups of three digits joined by the separator; unless plain, put into
// the positive pattern. The text stays valid until the next call of the same function. The
// digits are never cut: a separator too long for the 31-character number drops the grouping,
// and a number in a pattern longer than 63 characters shows alone (a plain-text pattern is cut).
const char16_t* FormatGroupedUInt64(uint64_t value, bool plain);
// The same for a signed value: "-" before a plain negative number, else the negative pattern.
const char16_t* FormatGroupedInt(int value, bool plain);

// One frame of a dialog's appear (opening) or disappear phase: 0 hidden, rising past peak to
// 2 x peak - 1, where the dialog rests.
void AdvancePopupPhase(float& phase, float peak, bool opening, float dt);
