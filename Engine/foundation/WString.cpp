/*
 * Implements the wide string's comparison without regard to case and its number parsing, both
 * resting on the C runtime's wide-character functions.
 */
#include "Engine/foundation/WString.h"

#include "Engine/foundation/CRuntime.h"

namespace {

template <class T>
T Scan(const WString& text, const char16_t* pattern)
{
    T value = 0;
    // The result must be exactly 1: swscanf gives 0 for text that does not match and EOF for empty
    // text.
    return crt::swscanf(text.CStr(), pattern, &value) == 1 ? value : T(0);
}

}  // namespace

int WString::CompareNoCase(const char16_t* text) const
{
    // Null counts as empty, and wcsicmp is reached with two non-empty strings.
    bool rightEmpty = !text || !*text;
    if (IsEmpty())
        return rightEmpty ? 0 : -1;
    if (rightEmpty)
        return 1;
    return crt::wcsicmp(CStr(), text);
}

int WString::ToInt() const
{
    return Scan<int>(*this, u"%i");
}

unsigned int WString::ToUInt() const
{
    return Scan<unsigned int>(*this, u"%u");
}

float WString::ToFloat() const
{
    return Scan<float>(*this, u"%f");
}

uint64_t WString::ToUInt64() const
{
    return IsEmpty() ? 0 : crt::wcstoui64(CStr(), nullptr, 10);
}

int CompareNoCase(const WString& a, const WString& b)
{
    return a.CompareNoCase(b);
}

int CompareNoCase(const WString& a, const char16_t* b)
{
    return a.CompareNoCase(b);
}
