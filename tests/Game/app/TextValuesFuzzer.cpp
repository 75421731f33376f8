// Parses fuzzed attribute texts with every converter, and formats numbers with fuzzed
// separators and currency patterns: a pattern is never a format, and no result is cut.

#include "Game/app/Formatting.h"
#include "Game/app/ValueParsing.h"

#include <cstring>
#include <string>

namespace {

WString Piece(const uint8_t*& data, size_t& size)
{
    // Pieces are UTF-16 units up to a 0 unit.
    std::u16string text;
    while (size >= 2) {
        char16_t unit = static_cast<char16_t>(data[0] | data[1] << 8);
        data += 2;
        size -= 2;
        if (unit == 0)
            break;
        text += unit;
    }
    return WString(text);
}

size_t Length(const char16_t* text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint64_t value = 0;
    std::memcpy(&value, data, size < 8 ? size : 8);
    WString text = Piece(data, size);
    WString separator = Piece(data, size);
    WString positive = Piece(data, size);
    WString negative = Piece(data, size);

    ValueToRect(text);
    ValueToVector2(text);
    ValueToIntSize(text);
    ValueToColor(text);
    ValueToBool(text);
    ValueToIntList(text);
    ValueToFloatList(text);
    ValueToResourceSet(text);

    SetNumberFormatTexts(separator, positive, negative);
    // Even the longest number keeps its 20 digits.
    if (Length(FormatGroupedUInt64(value, true)) < 20 && value >= 10000000000000000000ull)
        __builtin_trap();
    if (Length(FormatGroupedUInt64(value, false)) > 63 || Length(FormatGroupedInt(int(value), false)) > 63)
        __builtin_trap();
    char16_t buffer[16];
    FormatWideString(buffer, 16, u"%ls|%ls", positive.CStr(), negative.CStr());
    return 0;
}
