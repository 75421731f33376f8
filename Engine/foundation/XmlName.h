#pragma once
// XML names as the engine reads and writes them: a letter or '_' first, then letters, digits,
// '-', '.' and '_'. A colon is no name character (there are no namespaces). And the characters
// XML allows in a document at all.

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/WString.h"

namespace xml_name_detail {

// ASCII answers from a table; the rest of Unicode from the character classes.
struct AsciiTable {
    bool start[128] = {};
    bool part[128] = {};
    constexpr AsciiTable()
    {
        for (int c = 0; c < 128; ++c) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            bool digit = c >= '0' && c <= '9';
            start[c] = letter || c == '_';
            part[c] = letter || digit || c == '_' || c == '-' || c == '.';
        }
    }
};

inline constexpr AsciiTable ascii;

}  // namespace xml_name_detail

inline bool IsXmlNameStart(char16_t c)
{
    return c < 128 ? xml_name_detail::ascii.start[c] : crt::iswalpha(c);
}

inline bool IsXmlNamePart(char16_t c)
{
    return c < 128 ? xml_name_detail::ascii.part[c] : crt::iswalpha(c) || crt::iswdigit(c);
}

inline bool IsXmlName(const WString& name)
{
    if (name.IsEmpty() || !IsXmlNameStart(name[0]))
        return false;
    for (int i = 1; i < name.GetLength(); ++i) {
        if (!IsXmlNamePart(name[i]))
            return false;
    }
    return true;
}

// A character XML 1.0 allows in text and attribute values: tab, LF, CR, and U+0020 on, except
// the surrogates (which stand only in pairs, for the characters beyond 16 bits) and U+FFFE and
// U+FFFF.
constexpr bool IsXmlChar(char32_t c)
{
    return c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}
