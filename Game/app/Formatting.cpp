/*
 * Formats numbers and currency amounts for display, fills localized texts that hold one
 * placeholder, and steps the animation phase of a popup. Amounts go through two stages: digits are
 * grouped into a number buffer, then a positive or negative pattern wraps them in a result buffer.
 * The separator and patterns are file-wide state that SetNumberFormatTexts replaces, so it must
 * run before amounts are formatted in the wanted style. The formatted texts also live in file-wide
 * buffers, and a later call overwrites them.
 */
#include "Game/app/Formatting.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/TextEncoding.h"

#include <algorithm>
#include <cstdarg>
#include <set>
#include <string>

namespace {

// Both sizes include the terminating NUL.
constexpr int NumberBufferSize = 32;
constexpr int PatternBufferSize = 64;

WString groupSeparator;
PlaceholderText positivePattern;
PlaceholderText negativePattern;

// Signed and unsigned formatting have their own buffers, so one result of each can be in use at
// the same time, but not two of the same kind.
char16_t unsignedNumber[NumberBufferSize];
char16_t unsignedResult[PatternBufferSize];
char16_t signedNumber[NumberBufferSize];
char16_t signedResult[PatternBufferSize];

// The texts already warned about, so that a text shown every frame warns once.
std::set<std::u16string> warnedTexts;

void SetPattern(PlaceholderText& pattern, const WString& text, const char* which)
{
    pattern = PlaceholderText(text);
    // A pattern without a placeholder is still used, and amounts then show its text without the
    // number.
    if (!pattern.HasPlaceholder()) {
        Log("warning: the %s currency pattern '%s' has no single %%s; it is shown as plain text.\n",
            which, WStringToUtf8(text).CStr());
    }
}

// Copies text into target; false (target untouched) when it does not fit before position end.
bool Append(char16_t* target, int& position, int end, const char16_t* text, int length)
{
    if (length > end - position)
        return false;
    std::copy(text, text + length, target + position);
    position += length;
    return true;
}

// The digits of value with the separator between groups of three; -1 when the text does not fit
// in size - 1 characters.
int GroupDigits(uint64_t value, const WString& separator, char16_t* buffer, int size)
{
    // 20 digits hold the largest 64-bit value, 18446744073709551615. They are stored lowest first,
    // and the do loop makes zero come out as one digit.
    char16_t digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    // The full length is checked before anything is written, so the Append calls below cannot run
    // out of room. 1234567 with a comma has 7 digits and 2 separators, which makes 9.
    int length = count + (count - 1) / 3 * separator.GetLength();
    if (length >= size)
        return -1;
    int position = 0;
    for (int i = count - 1; i >= 0; --i) {
        buffer[position++] = digits[i];
        // i is the number of digits still to come: for 1234567 a separator follows at i = 6 and i
        // = 3, giving 1,234,567.
        if (i > 0 && i % 3 == 0)
            Append(buffer, position, size - 1, separator.CStr(), separator.GetLength());
    }
    buffer[position] = u'\0';
    return position;
}

int FormatNumber(uint64_t magnitude, char16_t* buffer)
{
    int length = GroupDigits(magnitude, groupSeparator, buffer, NumberBufferSize);
    // A one-character separator always fits, with at most 20 + 6 characters. A two-character one
    // needs 32 for 20 digits, more than the 31 available, and the number is then written without
    // separators, which cannot fail.
    return length >= 0 ? length : GroupDigits(magnitude, WString(), buffer, NumberBufferSize);
}

// "-" and the number; always fits, since the number has at most 31 characters.
const char16_t* Negated(const char16_t* number, int length, char16_t* result)
{
    result[0] = u'-';
    // The + 1 copies the terminating NUL along with the digits.
    std::copy(number, number + length + 1, result + 1);
    return result;
}

// The number in the pattern; null when the pattern has a placeholder but the text does not fit.
// A pattern without one is cut to fit.
const char16_t* ApplyPattern(const PlaceholderText& pattern, const char16_t* number, char16_t* result)
{
    constexpr int end = PatternBufferSize - 1;
    const WString filled = pattern.Fill(number);
    // Cutting here could drop digits and show a wrong amount, so the caller gets null and falls
    // back to the bare number.
    if (pattern.HasPlaceholder() && filled.GetLength() > end)
        return nullptr;
    int position = 0;
    Append(result, position, end, filled.CStr(), std::min(filled.GetLength(), end));
    result[position] = u'\0';
    return result;
}

}  // namespace

// Splits the text around its placeholder, %s or %ls, and turns %% into a percent sign. "100%% of
// %s!" gives the prefix "100% of " and the suffix "!".
PlaceholderText::PlaceholderText(const WString& text) : text_(text)
{
    int placeholders = 0;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        WString& side = placeholders == 0 ? prefix_ : suffix_;
        if (text[i] != u'%') {
            side += text[i];
            continue;
        }
        char16_t next = i + 1 < length ? text[i + 1] : u'\0';
        if (next == u'%') {
            side += u'%';
        } else if (next == u's') {
            ++placeholders;
        } else if (next == u'l' && i + 2 < length && text[i + 2] == u's') {
            ++placeholders;
            // %ls is one character longer than the other forms; the common step below skips the
            // second character of each.
            ++i;
        } else {
            // A lone % at the end or any other format letter makes the whole text plain, and Fill
            // then returns it unchanged, including any %%.
            return;
        }
        ++i;
    }
    // Two placeholders count as none, since there is one value to fill in.
    hasPlaceholder_ = placeholders == 1;
}

WString PlaceholderText::Fill(const WString& value) const
{
    return hasPlaceholder_ ? prefix_ + value + suffix_ : text_;
}

WString FillPlaceholder(const WString& text, const WString& value, const char* what)
{
    PlaceholderText pattern(text);
    // The insert runs just for texts without a placeholder, and succeeds the first time. The text
    // alone is the key, so the same text used for another purpose does not warn again.
    if (!pattern.HasPlaceholder() && warnedTexts.insert(text.Std()).second) {
        Log("warning: the text '%s' of %s has no single %%ls; it is shown as it stands.\n",
            WStringToUtf8(text).CStr(), what);
    }
    return pattern.Fill(value);
}

void ForgetPlaceholderWarnings()
{
    warnedTexts.clear();
}

int FormatWideString(char16_t* buffer, int size, const char16_t* format, ...)
{
    if (!buffer || size <= 0)
        return -1;
    va_list args;
    va_start(args, format);
    int length = crt::vswprintf(buffer, static_cast<size_t>(size), format, args);
    va_end(args);
    // A text that does not fit counts as a failure, so a result of 0 or more is the length of a
    // complete text.
    return length >= 0 && length < size ? length : -1;
}

void SetNumberFormatTexts(const WString& separator, const WString& positive, const WString& negative)
{
    groupSeparator = separator;
    SetPattern(positivePattern, positive, "positive");
    SetPattern(negativePattern, negative, "negative");
}

void LoadNumberFormatTexts()
{
    // With the texts given here, 1234 is shown as $1234 and -1234 as -$1234, without grouping.
    SetNumberFormatTexts(LocalizedText::Lookup(String("Locale.CurrencyGroupSeparator"), WString()),
                         LocalizedText::Lookup(String("Locale.CurrencyPositivePattern"), u"$%s"),
                         LocalizedText::Lookup(String("Locale.CurrencyNegativePattern"), u"-$%s"));
}

// The pointer refers to a shared buffer and holds until the next call; copy the text to keep it
// longer.
const char16_t* FormatGroupedUInt64(uint64_t value, bool plain)
{
    FormatNumber(value, unsignedNumber);
    if (plain)
        return unsignedNumber;
    const char16_t* result = ApplyPattern(positivePattern, unsignedNumber, unsignedResult);
    return result ? result : unsignedNumber;
}

const char16_t* FormatGroupedInt(int value, bool plain)
{
    bool negative = value < 0;
    // 64 bits, so that the smallest int has a magnitude too.
    uint64_t magnitude = static_cast<uint64_t>(value);
    // Unsigned negation wraps as needed: -5 becomes 2^64 - 5 and then 5, and the smallest int
    // gives 2147483648, which would overflow as an int.
    if (negative)
        magnitude = 0 - magnitude;
    int length = FormatNumber(magnitude, signedNumber);
    if (plain)
        return negative ? Negated(signedNumber, length, signedResult) : signedNumber;
    // The negative pattern gets the magnitude and has to bring its own minus sign; the plain and
    // fallback paths add one through Negated.
    const PlaceholderText& pattern = negative ? negativePattern : positivePattern;
    const char16_t* result = ApplyPattern(pattern, signedNumber, signedResult);
    if (result)
        return result;
    return negative ? Negated(signedNumber, length, signedResult) : signedNumber;
}

// Moves phase towards top when opening and towards 0 when closing, easing in two stretches that
// meet at peak. A peak of 1.2 gives a top of 1.4. Use the same peak for both directions, since the
// closing steps assume that phase is not above top.
void AdvancePopupPhase(float& phase, float peak, bool opening, float dt)
{
    const float top = 2 * peak - 1;
    // Limits the speed to 5.5 per second: from phase 0 with peak 1.2 and dt 0.016 the eased step
    // would be about 0.163, but 0.088 is taken.
    const float maxStep = 5.5f * dt;
    // Aims a little beyond each target. Without it, steps would shrink towards zero before
    // reaching peak or top, and closing from exactly top would never begin.
    const float nudge = 0.07f;
    if (opening) {
        if (phase >= top)
            return;
        float step = phase < peak ? (peak + nudge - phase) * dt * 8 : (top + nudge - phase) * dt * 5;
        phase += std::min(step, maxStep);
        if (phase > top)
            phase = top;
    } else {
        if (phase <= 0)
            return;
        // The same speeds as for opening, so closing starts slowly at top and gains speed on the
        // way to peak.
        float step = phase > peak ? (top + nudge - phase) * dt * 5 : (peak + nudge - phase) * dt * 8;
        phase -= std::min(step, maxStep);
        if (phase < 0)
            phase = 0;
    }
}
