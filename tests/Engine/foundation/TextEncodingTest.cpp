/*
 * Checks text conversions between byte strings, UTF-16 strings, UTF-8 and Windows-1251.
 * Whole-string conversions are compared with literals or sent there and back. The single-character
 * decoders share one signature, so one parameterised test runs them from a table. A decoder
 * reports the bytes it consumed through an out parameter, where 0 means that nothing could be
 * decoded.
 */
#include "Engine/foundation/TextEncoding.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(TextEncodingTest, WidenSignExtendsAndNarrowRestores)
{
    WString wide = WidenString("a\xE9");
    ASSERT_EQ(wide.GetLength(), 2);
    EXPECT_EQ(wide[0], u'a');
    // The byte E9 is negative as a signed char, so widening fills the high byte with ones: 0xFFE9,
    // not 0x00E9. Narrowing must still give E9 back.
    EXPECT_EQ(wide[1], 0xFFE9);
    EXPECT_EQ(NarrowWString(wide), "a\xE9");

    std::string every;
    // Starts at 1 because a zero byte would end the C string handed over by c_str().
    for (int b = 1; b < 256; ++b)
        every += static_cast<char>(b);
    EXPECT_EQ(NarrowWString(WidenString(every.c_str())), every.c_str());
    EXPECT_TRUE(NarrowWString(WString()).IsEmpty());
    EXPECT_TRUE(WidenString(String()).IsEmpty());
}

TEST(TextEncodingTest, Utf8OfEachLength)
{
    struct Case {
        std::u16string text;
        std::string utf8;
    };
    // The values sit on the length boundaries: U+07FF is the last that fits two bytes, U+0800 the
    // first that needs three. Each lone surrogate becomes EF BF BD, which is U+FFFD, so a pair in
    // the wrong order gives two of them.
    const Case cases[] = {
        {u"A", "A"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u07FF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        // A surrogate pair is one four-byte sequence; a lone surrogate is never ill-formed UTF-8.
        {std::u16string{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {std::u16string{'a', 0xD800, 'b'}, "a\xEF\xBF\xBD" "b"},
        {std::u16string{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WStringToUtf8(WString(c.text)), c.utf8.c_str()) << c.utf8;
}

TEST(TextEncodingTest, Windows1251BothWays)
{
    EXPECT_EQ(Windows1251ToUnicode(0x41), u'A');
    EXPECT_EQ(Windows1251ToUnicode(0xC0), 0x0410);
    EXPECT_EQ(Windows1251ToUnicode(0xFF), 0x044F);
    EXPECT_EQ(Windows1251ToUnicode(0x88), 0x20AC);
    EXPECT_EQ(Windows1251ToUnicode(0x98), 0);
    for (int b = 0; b < 256; ++b) {
        // Byte 0x98 maps to 0, and 0 maps back to byte 0, so this one cannot make the round trip.
        if (b == 0x98)
            continue;
        EXPECT_EQ(UnicodeToWindows1251(Windows1251ToUnicode(static_cast<uint8_t>(b))), b);
    }
    // A character outside the code page gives 0, the same result as U+0000.
    EXPECT_EQ(UnicodeToWindows1251(0x4E00), 0);
}

// One row of the decoder table. The name becomes part of the test's name, so it must be unique and
// hold letters, digits or underscores.
struct DecodeCase {
    const char* name;
    MemoryCharDecoder decode;
    std::vector<uint8_t> bytes;
    int used;
    char32_t result;  // checked only when used > 0
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, UsesAndGives)
{
    const DecodeCase& c = GetParam();
    // Starts at -1 so that a decoder which leaves the count unset fails even the rows that expect
    // 0.
    int used = -1;
    char32_t result = c.decode(c.bytes.data(), static_cast<int>(c.bytes.size()), used);
    EXPECT_EQ(used, c.used);
    if (c.used > 0) {
        EXPECT_EQ(result, c.result);
    }
}

// The bytes 3D D8 00 DE are the little-endian units D83D DE00, giving 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600. A lone low surrogate is refused in little-endian but passed through in
// big-endian. An undefined Windows-1251 byte still consumes one byte, while empty input consumes
// none.
const DecodeCase decodeCases[] = {
    {"Utf8Ascii", DecodeUtf8Char, {0x41, 0x42}, 1, u'A'},
    {"Utf8TwoBytes", DecodeUtf8Char, {0xC3, 0xA9}, 2, 0x00E9},
    {"Utf8ThreeBytes", DecodeUtf8Char, {0xE2, 0x82, 0xAC}, 3, 0x20AC},
    {"Utf8FourBytesFullCodePoint", DecodeUtf8Char, {0xF0, 0x9F, 0x98, 0x80}, 4, 0x1F600},
    {"Utf8StrayContinuation", DecodeUtf8Char, {0x80}, 0, 0},
    {"Utf8LeadF8", DecodeUtf8Char, {0xF8, 0x80, 0x80, 0x80, 0x80}, 0, 0},
    {"Utf8WrongContinuation", DecodeUtf8Char, {0xE2, 0x41, 0xAC}, 0, 0},
    {"Utf8CutOff", DecodeUtf8Char, {0xE2, 0x82}, 0, 0},
    {"Utf8Nothing", DecodeUtf8Char, {}, 0, 0},
    {"Utf16LEUnit", DecodeUtf16LEChar, {0x10, 0x04}, 2, 0x0410},
    {"Utf16LEPair", DecodeUtf16LEChar, {0x3D, 0xD8, 0x00, 0xDE}, 4, 0x1F600},
    {"Utf16LELoneLow", DecodeUtf16LEChar, {0x00, 0xDE}, 0, 0},
    {"Utf16LEHighWithoutLow", DecodeUtf16LEChar, {0x3D, 0xD8, 0x41, 0x00}, 0, 0},
    {"Utf16LEHighAtEnd", DecodeUtf16LEChar, {0x3D, 0xD8}, 0, 0},
    {"Utf16LEOddByte", DecodeUtf16LEChar, {0x41}, 0, 0},
    {"Utf16BEUnit", DecodeUtf16BEChar, {0x04, 0x10}, 2, 0x0410},
    {"Utf16BEPair", DecodeUtf16BEChar, {0xD8, 0x3D, 0xDE, 0x00}, 4, 0x1F600},
    {"Utf16BEHighWithoutLow", DecodeUtf16BEChar, {0xD8, 0x3D, 0x00, 0x41}, 0, 0},
    {"Utf16BEHighAtEnd", DecodeUtf16BEChar, {0xD8, 0x3D}, 0, 0},
    {"Utf16BELoneLowPasses", DecodeUtf16BEChar, {0xDE, 0x00}, 2, 0xDE00},
    {"Utf16BEOddByte", DecodeUtf16BEChar, {0x00}, 0, 0},
    {"Windows1251Letter", DecodeWindows1251Char, {0xC0}, 1, 0x0410},
    {"Windows1251Undefined", DecodeWindows1251Char, {0x98}, 1, 0},
    {"Windows1251Nothing", DecodeWindows1251Char, {}, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Decoders, DecodeTest, testing::ValuesIn(decodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Every 16-bit unit the UTF-8 encoder writes decodes back to itself.
TEST(TextEncodingTest, Utf8RoundTripOfEveryUnit)
{
    // The counter is an int because a char16_t would wrap to 0 after 0xFFFF and the loop would not
    // end.
    for (int c = 0; c <= 0xFFFF; ++c) {
        uint8_t bytes[3];
        int count = EncodeUtf8Char(static_cast<char16_t>(c), bytes);
        int used = 0;
        // Asserts rather than expects, so a broken encoder reports one failure instead of
        // thousands.
        ASSERT_EQ(DecodeUtf8Char(bytes, count, used), c);
        ASSERT_EQ(used, count);
    }
}

}  // namespace
