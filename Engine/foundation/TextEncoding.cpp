/*
 * Converts text between the 8-bit String and the 16-bit WString, and single characters to UTF-8
 * and to and from windows-1251. Widening and narrowing go unit by unit and interpret nothing. The
 * UTF-8 path first joins surrogate pairs into code points and then encodes each of them. The UTF-8
 * encoders return how many bytes they wrote, and the caller advances by that count.
 */
#include "Engine/foundation/TextEncoding.h"

namespace {

// Windows code page 1251 for the bytes 0x80..0xFF.
constexpr char16_t Windows1251Table[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

}  // namespace

WString WidenString(const String& text)
{
    std::u16string wide;
    wide.resize(static_cast<size_t>(text.GetLength()));
    const char* bytes = text.CStr();
    // The step through signed char gives the same sign extension whether plain char is signed or
    // not: byte 0xE9 becomes 0xFFE9, not U+00E9.
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(bytes[i])));
    return WString(std::move(wide));
}

String NarrowWString(const WString& text)
{
    String narrow;
    if (char* bytes = narrow.PrepareBuffer(text.GetLength())) {
        for (int i = 0; i < text.GetLength(); ++i)
            bytes[i] = static_cast<char>(text[i] & 0xFF);
    }
    return narrow;
}

int EncodeUtf8Char(char16_t c, uint8_t out[3])
{
    if (c < 0x80) {
        out[0] = static_cast<uint8_t>(c);
        return 1;
    }
    // Two bytes carry 11 bits: U+0416 gives 0xD0 0x96.
    if (c < 0x800) {
        out[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
        out[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return 2;
    }
    // Surrogates get no special treatment here, so pairs must be joined by NextCodePoint
    // beforehand. U+20AC gives 0xE2 0x82 0xAC.
    out[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
    out[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 3;
}

int EncodeUtf8CodePoint(char32_t c, uint8_t out[4])
{
    if (c < 0x10000)
        return EncodeUtf8Char(static_cast<char16_t>(c), out);
    if (c > 0x10FFFF)
        return EncodeUtf8Char(static_cast<char16_t>(ReplacementCharacter), out);
    // Four bytes carry 21 bits: U+1F600 gives 0xF0 0x9F 0x98 0x80.
    out[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
    out[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 4;
}

void AppendCodePoint(std::u16string& text, char32_t c)
{
    char16_t units[2];
    text.append(units, static_cast<size_t>(PutCodePoint(c, units)));
}

String WStringToUtf8(const WString& text)
{
    const char16_t* units = text.Std().data();
    const int count = text.GetLength();
    int length = 0;
    uint8_t bytes[4];
    // This pass only measures, since the buffer is sized before it is filled. The second pass uses
    // the same two functions, so it writes exactly this length; change both together.
    for (int i = 0; i < count;)
        length += EncodeUtf8CodePoint(NextCodePoint(units, count, i), bytes);
    String utf8;
    if (char* out = utf8.PrepareBuffer(length)) {
        for (int i = 0; i < count;) {
            int used = EncodeUtf8CodePoint(NextCodePoint(units, count, i), bytes);
            for (int b = 0; b < used; ++b)
                *out++ = static_cast<char>(bytes[b]);
        }
    }
    return utf8;
}

char16_t Windows1251ToUnicode(uint8_t byte)
{
    return byte < 0x80 ? byte : Windows1251Table[byte - 0x80];
}

uint8_t UnicodeToWindows1251(char16_t c)
{
    if (c < 0x80)
        return static_cast<uint8_t>(c);
    // The undefined slot holds 0, but c is at least 0x80 here and cannot match it.
    for (int i = 0; i < 128; ++i) {
        if (Windows1251Table[i] == c)
            return static_cast<uint8_t>(0x80 + i);
    }
    return 0;
}
