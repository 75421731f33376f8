#pragma once
// The four text encodings the engine reads and writes, and the conversions between the 8-bit
// String and the 16-bit WString. Every text is 16-bit units: a character beyond 16 bits keeps
// the low 16 bits of its code point.
//
// The memory decoders take the bytes left and report how many they used; 0 used means the
// input is malformed or cut off and decoding stops there.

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
// Surrogates are encoded one by one, three bytes each.
String WStringToUtf8(const WString& text);

// The UTF-8 form of one unit, one to three bytes; returns the count.
int EncodeUtf8Char(char16_t c, uint8_t out[3]);

// windows-1251: bytes below 0x80 are themselves; the undefined byte 0x98 maps to 0.
char16_t Windows1251ToUnicode(uint8_t byte);
// The byte of the first table entry equal to c; 0 for a character outside the code page.
uint8_t UnicodeToWindows1251(char16_t c);

using MemoryCharDecoder = char16_t (*)(const uint8_t* bytes, int left, int& used);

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

inline char16_t DecodeUtf8Char(const uint8_t* bytes, int left, int& used)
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
    return static_cast<char16_t>(code);
}

inline char16_t DecodeUtf16LEChar(const uint8_t* bytes, int left, int& used)
{
    used = 0;
    if (left < 2)
        return 0;
    char16_t unit = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (left < 4)
            return 0;
        char16_t low = static_cast<char16_t>(bytes[2] | (bytes[3] << 8));
        if (low < 0xDC00 || low > 0xDFFF)
            return 0;
        used = 4;
        uint32_t code = 0x10000 + (((unit & 0x3FFu) << 10) | (low & 0x3FFu));
        return static_cast<char16_t>(code);
    }
    used = 2;
    return unit;
}

// A high surrogate stops decoding, so a surrogate pair ends the text; a lone low one passes.
inline char16_t DecodeUtf16BEChar(const uint8_t* bytes, int left, int& used)
{
    used = 0;
    if (left < 2 || (bytes[0] >= 0xD8 && bytes[0] <= 0xDB))
        return 0;
    used = 2;
    return static_cast<char16_t>((bytes[0] << 8) | bytes[1]);
}

inline char16_t DecodeWindows1251Char(const uint8_t* bytes, int left, int& used)
{
    used = 0;
    if (left < 1)
        return 0;
    used = 1;
    return Windows1251ToUnicode(bytes[0]);
}
