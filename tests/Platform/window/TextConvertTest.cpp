/*
 * Checks the conversions between UTF-8 and UTF-16, and that ValidUtf8 leaves good text alone and
 * puts U+FFFD where bytes are bad.
 */
#include <gtest/gtest.h>

#include "Platform/window/TextConvert.h"

namespace {

TEST(TextConvertTest, WellFormedTextRoundTrips) {
    // Characters of one, two and four bytes; the last needs a surrogate pair in UTF-16.
    const char* utf8 = "Caf\xC3\xA9 \xD0\x96 \xF0\x9F\x98\x80";
    const std::u16string utf16 = plat::Utf8ToUtf16(utf8);
    EXPECT_EQ(utf16, std::u16string(u"Caf\u00e9 \u0416 \U0001F600"));
    EXPECT_EQ(plat::Utf16ToUtf8(utf16.c_str()), utf8);
    EXPECT_EQ(plat::ValidUtf8(utf8), utf8);
}

TEST(TextConvertTest, MalformedTextBecomesReplacementCharacters) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A refused sequence gives one mark per byte here: the two overlong bytes give two, the
    // surrogate's three give three.
    const Case cases[] = {
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},            // not a lead byte
        {"\xC3", "\xEF\xBF\xBD"},                       // cut short
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},       // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(plat::ValidUtf8(c.in), c.out) << c.in;
    // Neither surrogate has its partner beside it, so each becomes one mark and 'y' survives.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
    EXPECT_EQ(plat::Utf16ToUtf8(lone), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
    EXPECT_EQ(plat::Utf16ToUtf8(nullptr), "");
    EXPECT_EQ(plat::Utf8ToUtf16(nullptr), u"");
}

} // namespace
