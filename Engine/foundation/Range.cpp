#include "Engine/foundation/Range.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/WString.h"

namespace {

bool StartsNumber(char16_t c)
{
    return crt::iswdigit(c) || c == u'-';
}

// The index of the first unit at or after from that can start a number, or the length.
int FindNumber(const WString& text, int from)
{
    int length = text.GetLength();
    while (from < length && !StartsNumber(text[from]))
        ++from;
    return from;
}

// The number at from, read as "%i" like WString::ToInt.
int ReadInt(const WString& text, int from)
{
    int value = 0;
    crt::swscanf(text.CStr() + from, u"%i", &value);
    return value;
}

}  // namespace

int IntRange::Random() const
{
    return min + RandomInt(max - min + 1);
}

void IntRange::Parse(const WString& text)
{
    min = max = 0;
    int length = text.GetLength();
    int first = FindNumber(text, 0);
    if (first == length)
        return;
    min = max = ReadInt(text, first);
    int end = first;
    while (end < length && StartsNumber(text[end]))
        ++end;
    int second = FindNumber(text, end);
    if (second < length)
        max = ReadInt(text, second);
}

float FloatRange::Random() const
{
    return RandomFloat(min, max);
}

void FloatRange::Parse(const WString& text)
{
    crt::swscanf(text.CStr(), u"%f %f", &min, &max);
}
