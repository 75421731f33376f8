/*
 * Reads and writes one character at a time in UTF-8, UTF-16 of either byte order and windows-1251,
 * and measures or loads whole files. The readers assemble characters from single bytes and the
 * writers lay bytes out explicitly, so the host's byte order plays no part. Both UTF-16 writers
 * share one helper, and the character writers all finish in WriteBytes, which reports a short
 * write.
 */
#include "Engine/foundation/FileCharIo.h"

#include "Engine/foundation/TextEncoding.h"

namespace {

// The readers also return this at the end of the file, so only feof tells the two apart.
constexpr int Malformed = 0xFFFF;

bool WriteBytes(FILE* file, const uint8_t* bytes, size_t count)
{
    return std::fwrite(bytes, 1, count, file) == count;
}

bool WriteUtf16(FILE* file, char32_t c, bool bigEndian)
{
    char16_t units[2];
    const int count = PutCodePoint(c, units);
    uint8_t bytes[4];
    // A code point beyond 16 bits fills two units; the byte order applies within each unit, while
    // the high surrogate comes first either way.
    for (int i = 0; i < count; ++i) {
        const uint8_t high = static_cast<uint8_t>(units[i] >> 8);
        const uint8_t low = static_cast<uint8_t>(units[i] & 0xFF);
        bytes[2 * i] = bigEndian ? high : low;
        bytes[2 * i + 1] = bigEndian ? low : high;
    }
    return WriteBytes(file, bytes, static_cast<size_t>(2 * count));
}

}  // namespace

int ReadUtf8Char(FILE* file)
{
    int lead = std::fgetc(file);
    if (lead == EOF)
        return Malformed;
    uint32_t code;
    int extra = Utf8ContinuationCount(static_cast<uint8_t>(lead), code);
    if (extra < 0)
        return Malformed;
    for (int i = 0; i < extra; ++i) {
        int next = std::fgetc(file);
        if (next == EOF || (next & 0xC0) != 0x80)
            return Malformed;
        // Each continuation byte adds its low six bits: C3 A9 gives 3, then (3 << 6) | 0x29 =
        // 0xE9.
        code = (code << 6) | (next & 0x3Fu);
    }
    return static_cast<int>(code);
}

int ReadUInt16LE(FILE* file)
{
    int low = std::fgetc(file);
    int high = std::fgetc(file);
    // Masking turns EOF into 0xFF, so a read past the end gives 0xFFFF rather than a negative
    // number.
    return (low & 0xFF) | ((high & 0xFF) << 8);
}

int ReadUtf16LEChar(FILE* file)
{
    int unit = ReadUInt16LE(file);
    if (IsLowSurrogate(unit))
        return Malformed;
    if (!IsHighSurrogate(unit))
        return unit;
    int low = ReadUInt16LE(file);
    if (!IsLowSurrogate(low))
        return Malformed;
    // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF600 = 0x1F600.
    return 0x10000 + (((unit & 0x3FF) << 10) | (low & 0x3FF));
}

int ReadUtf16BEChar(FILE* file)
{
    int high = std::fgetc(file);
    int low = std::fgetc(file);
    int unit = ((high & 0xFF) << 8) | (low & 0xFF);
    if (!IsHighSurrogate(unit))
        return unit;
    std::fgetc(file);
    std::fgetc(file);
    return Malformed;
}

int ReadWindows1251Char(FILE* file)
{
    int byte = std::fgetc(file);
    if (byte == EOF)
        return Malformed;
    return Windows1251ToUnicode(static_cast<uint8_t>(byte));
}

bool WriteUtf8Char(FILE* file, char32_t c)
{
    uint8_t bytes[4];
    int count = EncodeUtf8CodePoint(c, bytes);
    return WriteBytes(file, bytes, static_cast<size_t>(count));
}

bool WriteUtf16LEChar(FILE* file, char32_t c)
{
    return WriteUtf16(file, c, false);
}

bool WriteUtf16BEChar(FILE* file, char32_t c)
{
    return WriteUtf16(file, c, true);
}

bool WriteWindows1251Char(FILE* file, char32_t c)
{
    // The range test comes before the narrowing, which would otherwise turn 0x10041 into the
    // letter A.
    const uint8_t byte = c < 0x10000 ? UnicodeToWindows1251(static_cast<char16_t>(c)) : 0;
    return WriteBytes(file, &byte, 1);
}

long FileSizeOf(FILE* file)
{
    if (!file)
        return 0;
    // The position is saved first, since finding the size means seeking to the end. A failed seek
    // or tell gives 0, the same as an empty file.
    long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    long size = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    return size < 0 ? 0 : size;
}

// The size covers the whole file but reading starts at the current position, so a FILE that has
// already been read from comes up short and gives false.
bool ReadAllBytes(FILE* file, Array<uint8_t>& out)
{
    long size = FileSizeOf(file);
    if (size > INT32_MAX)
        return false;
    out.SetCount(static_cast<int>(size));
    return size == 0 || std::fread(out.GetData(), 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
}
