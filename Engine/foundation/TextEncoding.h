#pragma once
// The four text encodings the engine reads and writes, and the conversions between the 8-bit
// String and the 16-bit WString. Every text is 16-bit units: a character beyond 16 bits is its
// surrogate pair.
//
// The memory decoders take the bytes left, give a code point and report how many bytes they
// used; 0 used means the input is malformed or cut off and decoding stops there.

#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"

#include <cstdint>

enum class TextEncoding : int {
    None = 0,
    Utf8 = 1,
    Utf16LE = 2,
    Utf16BE = 3,
    Windows1251 = 4,
};

// One unit per byte, each byte sign-extended (0x80..0xFF become 0xFF80..0xFFFF).
WString WidenString(const String& text);
// One byte per unit, the unit's low byte: the inverse of WidenString.
String NarrowWString(const WString& text);
// A surrogate pair is one four-byte sequence; a lone surrogate becomes U+FFFD.
String WStringToUtf8(const WString& text);

constexpr char32_t ReplacementCharacter = 0xFFFD;

inline bool IsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool IsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point at units[i], moving i past it: a surrogate pair gives its character, a lone
// surrogate U+FFFD.
inline char32_t NextCodePoint(const char16_t* units, int count, int& i)
{
    char32_t c = units[i++];
    if (IsHighSurrogate(c) && i < count && IsLowSurrogate(units[i]))
        return 0x10000 + (((c & 0x3FF) << 10) | (units[i++] & 0x3FFu));
    return IsHighSurrogate(c) || IsLowSurrogate(c) ? ReplacementCharacter : c;
}

// Writes c as one unit or as its surrogate pair (U+FFFD beyond U+10FFFF); returns the units
// written.
inline int PutCodePoint(char32_t c, char16_t* out)
{
    if (c < 0x10000) {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    if (c > 0x10FFFF) {
        out[0] = static_cast<char16_t>(ReplacementCharacter);
        return 1;
    }
    c -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return 2;
}

void AppendCodePoint(std::u16string& text, char32_t c);

// The UTF-8 form of one unit, one to three bytes; returns the count.
int EncodeUtf8Char(char16_t c, uint8_t out[3]);
// The UTF-8 form of one code point, one to four bytes (U+FFFD beyond U+10FFFF).
int EncodeUtf8CodePoint(char32_t c, uint8_t out[4]);

// windows-1251: bytes below 0x80 are themselves; the undefined byte 0x98 maps to 0.
char16_t Windows1251ToUnicode(uint8_t byte);
// The byte of the first table entry equal to c; 0 for a character outside the code page.
uint8_t UnicodeToWindows1251(char16_t c);

using MemoryCharDecoder = char32_t (*)(const uint8_t* bytes, int left, int& used);

// The continuation bytes a UTF-8 lead byte announces (0 to 3) with the code-point bits it
// carries; -1 for a byte that leads no sequence.
inline int Utf8ContinuationCount(uint8_t lead, uint32_t& bits)
{
    if (lead < 0x80) {
        bits = lead;
        return 0;
    }
    if ((lead & 0xE0) == 0xC0) {
        bits = lead & 0x1Fu;
        return 1;
    }
    if ((lead & 0xF0) == 0xE0) {
        bits = lead & 0x0Fu;
        return 2;
    }
    if ((lead & 0xF8) == 0xF0) {
        bits = lead & 0x07u;
        return 3;
    }
    return -1;
}

inline char32_t DecodeUtf8Char(const uint8_t* bytes, int left, int& used)
{
    used = 0;
    if (left < 1)
        return 0;
    uint32_t code;
    int extra = Utf8ContinuationCount(bytes[0], code);
    if (extra < 0 || left < extra + 1)
        return 0;
    for (int i = 1; i <= extra; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (bytes[i] & 0x3Fu);
    }
    used = extra + 1;
    return code;
}

// A unit, or a surrogate pair as its code point. A lone high surrogate stops decoding; a lone
// low one stops little-endian text and passes in big-endian text, as each always did.
template <bool bigEndian>
inline char32_t DecodeUtf16Char(const uint8_t* bytes, int left, int& used)
{
    auto unitAt = [bytes](int i) {
        return bigEndian ? static_cast<char32_t>((bytes[i] << 8) | bytes[i + 1])
                         : static_cast<char32_t>(bytes[i] | (bytes[i + 1] << 8));
    };
    used = 0;
    if (left < 2)
        return 0;
    char32_t unit = unitAt(0);
    if (IsLowSurrogate(unit) && !bigEndian)
        return 0;
    if (IsHighSurrogate(unit)) {
        if (left < 4)
            return 0;
        char32_t low = unitAt(2);
        if (!IsLowSurrogate(low))
            return 0;
        used = 4;
        return 0x10000 + (((unit & 0x3FFu) << 10) | (low & 0x3FFu));
    }
    used = 2;
    return unit;
}

inline char32_t DecodeUtf16LEChar(const uint8_t* bytes, int left, int& used)
{
    return DecodeUtf16Char<false>(bytes, left, used);
}

inline char32_t DecodeUtf16BEChar(const uint8_t* bytes, int left, int& used)
{
    return DecodeUtf16Char<true>(bytes, left, used);
}

inline char32_t DecodeWindows1251Char(const uint8_t* bytes, int left, int& used)
{
    used = 0;
    if (left < 1)
        return 0;
    used = 1;
    return Windows1251ToUnicode(bytes[0]);
}
