/*
 * Exercises the texts the game shows for numbers and money, the bounded wide-character formatter,
 * the filling of a single placeholder, and the phase that opens and closes a popup. The number
 * formatters read a global separator and two global currency patterns, which are set directly or
 * loaded from the localized texts, so the fixture sets them before each test and clears them
 * after. The formatters return pointers into storage they use again, so results are copied before
 * they are compared.
 */
#include "Game/app/Formatting.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/TextEncoding.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

// Each test starts from the built-in patterns with a comma as separator.
class FormattingTest : public ::testing::Test {
protected:
    void SetUp() override { SetNumberFormatTexts(u",", u"$%s", u"-$%s"); }
    void TearDown() override { SetNumberFormatTexts(WString(), WString(), WString()); }
};

// Copies the formatter's buffer into a string, so that EXPECT_EQ compares characters and not
// pointers.
WString Text(const char16_t* text)
{
    return WString(text);
}

TEST_F(FormattingTest, GroupedUnsignedExamples)
{
    // The flag chooses the plain number when true and the currency pattern when false. Groups of
    // three are counted from the right: 1234567 becomes 1, 234 and 567.
    EXPECT_EQ(Text(FormatGroupedUInt64(1234567, true)), Text(u"1,234,567"));
    EXPECT_EQ(Text(FormatGroupedUInt64(5, false)), Text(u"$5"));
    EXPECT_EQ(Text(FormatGroupedUInt64(1000000000000000ull, true)), Text(u"1,000,000,000,000,000"));
    EXPECT_EQ(Text(FormatGroupedUInt64(999, true)), Text(u"999"));
    EXPECT_EQ(Text(FormatGroupedUInt64(1000, true)), Text(u"1,000"));
    EXPECT_EQ(Text(FormatGroupedUInt64(0, true)), Text(u"0"));
    // The longest input: 20 digits and 6 separators make 26 characters.
    EXPECT_EQ(Text(FormatGroupedUInt64(UINT64_MAX, true)), Text(u"18,446,744,073,709,551,615"));
    SetNumberFormatTexts(WString(), u"$%s", u"-$%s");
    EXPECT_EQ(Text(FormatGroupedUInt64(1234567, true)), Text(u"1234567"));
}

TEST_F(FormattingTest, GroupedSignedExamples)
{
    EXPECT_EQ(Text(FormatGroupedInt(-1000, true)), Text(u"-1,000"));
    // The negative pattern supplies the sign and receives the magnitude: -1000 is grouped as
    // "1,000" and put into "-$%s".
    EXPECT_EQ(Text(FormatGroupedInt(-1000, false)), Text(u"-$1,000"));
    EXPECT_EQ(Text(FormatGroupedInt(1000, false)), Text(u"$1,000"));
    EXPECT_EQ(Text(FormatGroupedInt(-7, true)), Text(u"-7"));
    // The magnitude 2147483648 does not fit in an int, so negating the value as an int would
    // overflow.
    EXPECT_EQ(Text(FormatGroupedInt(INT_MIN, true)), Text(u"-2,147,483,648"));
    EXPECT_EQ(Text(FormatGroupedInt(INT_MAX, false)), Text(u"$2,147,483,647"));
}

TEST_F(FormattingTest, ResultLastsUntilTheSameFormatterRunsAgain)
{
    // Both pointers are read after both calls, so the signed formatter must not write over the
    // result of the unsigned one.
    const char16_t* unsignedText = FormatGroupedUInt64(12, true);
    const char16_t* signedText = FormatGroupedInt(-34, true);
    EXPECT_EQ(Text(unsignedText), Text(u"12"));
    EXPECT_EQ(Text(signedText), Text(u"-34"));
}

TEST_F(FormattingTest, PatternsAreNeverFormats)
{
    SetNumberFormatTexts(u".", u"%s %% EUR", u"(%s)");
    // In a pattern with one valid placeholder, "%%" comes out as a single percent sign.
    EXPECT_EQ(Text(FormatGroupedInt(1500, false)), Text(u"1.500 % EUR"));
    EXPECT_EQ(Text(FormatGroupedInt(-1500, false)), Text(u"(1.500)"));

    LogCapture log;
    // Directives that a printf would act on stay plain text.
    SetNumberFormatTexts(u",", u"%s and %s", u"%n%d");
    // One warning for each of the two patterns: the first has two placeholders, the second none
    // that is accepted.
    EXPECT_EQ(log.Taken().size(), 2u);
    EXPECT_EQ(Text(FormatGroupedUInt64(5, false)), Text(u"%s and %s"));
    EXPECT_EQ(Text(FormatGroupedInt(-5, false)), Text(u"%n%d"));
    SetNumberFormatTexts(u",", u"gold", u"%s");
    EXPECT_EQ(Text(FormatGroupedInt(3, false)), Text(u"gold"));
    // The pattern "%s" has no minus of its own, so -3 shows as "3": the sign comes from the
    // pattern alone.
    EXPECT_EQ(Text(FormatGroupedInt(-3, false)), Text(u"3"));
    EXPECT_EQ(log.Taken().size(), 3u);
    EXPECT_NE(log.Taken()[2].find("warning: "), std::string::npos);
}

TEST_F(FormattingTest, LongTextsKeepEveryDigit)
{
    // Five separators of six characters do not fit in 31 characters: no grouping then.
    SetNumberFormatTexts(u"<sep!>", u"$%s", u"-$%s");
    EXPECT_EQ(Text(FormatGroupedUInt64(UINT64_MAX, true)), Text(u"18446744073709551615"));
    // The fallback is decided for each number: here 4 digits and one separator of 6 characters
    // make 10, which fits.
    EXPECT_EQ(Text(FormatGroupedUInt64(1234, true)), Text(u"1<sep!>234"));

    WString longPattern(std::u16string(70, u'x'));
    SetNumberFormatTexts(u",", longPattern + WString(u"%s"), u"-" + longPattern.Std() + u"%s");
    // The filled pattern would have 75 characters. Cutting it would lose digits, so the grouped
    // number is shown without the pattern, and the negative one below keeps its minus.
    EXPECT_EQ(Text(FormatGroupedUInt64(1234, false)), Text(u"1,234"));
    EXPECT_EQ(Text(FormatGroupedInt(-1234, false)), Text(u"-1,234"));

    LogCapture log;
    SetNumberFormatTexts(u",", longPattern, u"-$%s");
    // Without a placeholder there are no digits to lose, so this text is cut to 63 characters
    // instead of being dropped.
    EXPECT_EQ(Text(FormatGroupedUInt64(1, false)), WString(std::u16string(63, u'x')));
}

TEST_F(FormattingTest, LoadsTheLocalizedTextsWithDefaults)
{
    LogCapture log;
    LoadNumberFormatTexts();
    // With no localized texts the patterns fall back to "$%s" and "-$%s", and without a separator
    // the digits stay ungrouped.
    EXPECT_EQ(Text(FormatGroupedUInt64(1234, false)), Text(u"$1234"));
    EXPECT_EQ(Text(FormatGroupedInt(-1234, false)), Text(u"-$1234"));
    LocalizedText::Clear();

    LocalizedText::Add("Locale.CurrencyGroupSeparator", u" ");
    LocalizedText::Add("Locale.CurrencyPositivePattern", u"%s Kr");
    LocalizedText::Add("Locale.CurrencyNegativePattern", u"-%s Kr");
    LoadNumberFormatTexts();
    EXPECT_EQ(Text(FormatGroupedUInt64(1234, false)), Text(u"1 234 Kr"));
    EXPECT_EQ(Text(FormatGroupedInt(-1234, false)), Text(u"-1 234 Kr"));
    LocalizedText::Clear();
}

TEST(FormatWideStringTest, BoundedAndCounted)
{
    char16_t buffer[8];
    // The count leaves out the terminator: "42-ab" gives 5.
    EXPECT_EQ(FormatWideString(buffer, 8, u"%i-%ls", 42, u"ab"), 5);
    EXPECT_EQ(WString(buffer), WString(u"42-ab"));
    // Eight characters and a terminator need nine places. The first seven are kept, the buffer
    // stays terminated, and -1 tells of the cut.
    EXPECT_EQ(FormatWideString(buffer, 8, u"%s", u"too long"), -1);
    EXPECT_EQ(WString(buffer), WString(u"too lon"));
    // With size 0 there is no room even for the terminator, so nothing fits; size 1 holds just the
    // empty text.
    EXPECT_EQ(FormatWideString(buffer, 0, u"x"), -1);
    EXPECT_EQ(FormatWideString(buffer, 1, u""), 0);
}

TEST(AdvancePopupPhaseTest, FirstStepIsLimited)
{
    float phase = 0;
    // Unlimited, this step would be (1.1 + 0.07) * 8 * 0.01 = 0.0936; the limit holds it to 0.055.
    AdvancePopupPhase(phase, 1.1f, true, 0.01f);
    EXPECT_FLOAT_EQ(phase, 0.055f);
}

TEST(AdvancePopupPhaseTest, OpensToTopAndClosesToZero)
{
    const float peak = 1.1f;
    // The popup overshoots its peak by as much as the peak exceeds 1: 2 * 1.1 - 1 = 1.2.
    const float top = 2 * peak - 1;
    float phase = 0;
    float previous = -1;
    int frames = 0;
    // The cap of 1000 frames makes a phase that never arrives fail the test instead of hanging it.
    for (; phase < top && frames < 1000; ++frames) {
        AdvancePopupPhase(phase, peak, true, 1.0f / 60);
        // Each step aims 0.07 beyond its target, so the phase reaches the top in a finite number
        // of frames instead of creeping towards it.
        EXPECT_GT(phase, previous);
        previous = phase;
    }
    EXPECT_FLOAT_EQ(phase, top);
    EXPECT_LT(frames, 120);
    // Another step at the top must leave the phase there, and the same holds for zero after
    // closing.
    AdvancePopupPhase(phase, peak, true, 1.0f / 60);
    EXPECT_FLOAT_EQ(phase, top);

    for (frames = 0; phase > 0 && frames < 1000; ++frames)
        AdvancePopupPhase(phase, peak, false, 1.0f / 60);
    EXPECT_EQ(phase, 0);
    EXPECT_LT(frames, 120);
    AdvancePopupPhase(phase, peak, false, 1.0f / 60);
    EXPECT_EQ(phase, 0);
}

TEST(AdvancePopupPhaseTest, SlowsPastThePeak)
{
    // Above the peak the step aims at the top at 5 per second instead of the peak at 8.
    float below = 0.5f;
    float above = 1.15f;
    AdvancePopupPhase(below, 1.1f, true, 0.001f);
    AdvancePopupPhase(above, 1.1f, true, 0.001f);
    // With these numbers the steps are 0.67 * 0.008 = 0.00536 below the peak and 0.12 * 0.005 =
    // 0.0006 above it.
    EXPECT_NEAR(below - 0.5f, (1.1f + 0.07f - 0.5f) * 0.008f, 1e-6);
    EXPECT_NEAR(above - 1.15f, (1.2f + 0.07f - 1.15f) * 0.005f, 1e-6);
}

}  // namespace

namespace {

TEST(PlaceholderTextTest, OnePlaceholderIsFilledAnyOtherTextShowsAsItStands)
{
    struct Case {
        const char16_t* text;
        const char16_t* filled;
        bool placeholder;
    };
    // Exactly one "%s" or "%ls" makes a pattern, and "%%" may stand beside it. A second directive,
    // another conversion or a lone percent sign turns the whole text into plain text.
    const Case cases[] = {
        {u"%ls left", u"7 left", true},
        {u"left: %s", u"left: 7", true},
        {u"100%% of %ls", u"100% of 7", true},
        {u"remain", u"remain", false},
        {u"", u"", false},
        {u"%ls and %ls", u"%ls and %ls", false},
        {u"%ls %d", u"%ls %d", false},
        {u"%n", u"%n", false},
        {u"%l", u"%l", false},
        {u"%lls", u"%lls", false},
        {u"50%", u"50%", false},
    };
    for (const Case& c : cases) {
        PlaceholderText pattern{WString(c.text)};
        EXPECT_EQ(pattern.HasPlaceholder(), c.placeholder) << WStringToUtf8(c.text).CStr();
        EXPECT_EQ(pattern.Fill(u"7"), WString(c.filled)) << WStringToUtf8(c.text).CStr();
    }
}

TEST(PlaceholderTextTest, TheSubstitutionWarnsOncePerTextWithoutItsPlaceholder)
{
    // The memory of texts already warned about outlives a test, so it is emptied first; otherwise
    // an earlier run could swallow the warning expected here.
    ForgetPlaceholderWarnings();
    LogCapture log;
    EXPECT_EQ(FillPlaceholder(u"%ls to go", u"3", "Test.Key"), WString(u"3 to go"));
    EXPECT_TRUE(log.Taken().empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FillPlaceholder(u"to go: %i", u"3", "Test.Key"), WString(u"to go: %i"));
    ASSERT_EQ(log.Taken().size(), 1u);
    EXPECT_EQ(log.Taken()[0].rfind("warning: ", 0), 0u);
    EXPECT_NE(log.Taken()[0].find("Test.Key"), std::string::npos);
    // A different text under the same key warns again, so the key alone does not silence it.
    FillPlaceholder(u"another", u"3", "Test.Key");
    EXPECT_EQ(log.Taken().size(), 2u);
}

TEST_F(FormattingTest, CurrencyPatternsTakeTheWidePlaceholderToo)
{
    SetNumberFormatTexts(u".", u"%ls EUR", u"-%ls EUR");
    EXPECT_EQ(Text(FormatGroupedInt(1500, false)), Text(u"1.500 EUR"));
    EXPECT_EQ(Text(FormatGroupedInt(-1500, false)), Text(u"-1.500 EUR"));
}

} // namespace
