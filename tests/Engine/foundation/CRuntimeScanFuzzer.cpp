// Scans fuzzed text with fuzzed patterns, narrow and wide. Every target is a 16-byte slot,
// room for the widest value a conversion stores.

#include "Engine/foundation/CRuntime.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Serves both as the limit on '%' marks and as the number of target slots, so the two cannot drift
// apart. The argument list in ScanWith is written out by hand and must grow with it.
constexpr int MaxDirectives = 16;

template <class Char>
bool FewDirectives(const std::basic_string<Char>& pattern)
{
    // Counts "%%" and "%*" as well, though they store nothing, so the estimate errs on the high
    // side.
    return std::count(pattern.begin(), pattern.end(), static_cast<Char>('%')) <= MaxDirectives;
}

template <class Char, class ScanFunction>
void ScanWith(const std::basic_string<Char>& text, const std::basic_string<Char>& pattern, ScanFunction scan)
{
    if (!FewDirectives(pattern))
        return;
    alignas(16) unsigned char slots[MaxDirectives][16];
    void* s[MaxDirectives];
    for (int i = 0; i < MaxDirectives; ++i)
        s[i] = slots[i];
    // A variadic call cannot vary its argument count at run time, so all sixteen targets are
    // passed; surplus ones are ignored.
    scan(text.c_str(), pattern.c_str(), s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11],
         s[12], s[13], s[14], s[15]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is pattern, NUL, text.
    std::string input(reinterpret_cast<const char*>(data), size);
    // Without a NUL the whole input becomes the pattern and the text is empty.
    size_t split = input.find('\0');
    std::string pattern = input.substr(0, split);
    std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);
    text = text.c_str();
    ScanWith(text, pattern, [](const char* t, const char* p, auto... targets) { return crt::sscanf(t, p, targets...); });
    std::u16string widePattern(pattern.begin(), pattern.end());
    std::u16string wideText(text.begin(), text.end());
    ScanWith(wideText, widePattern,
             [](const char16_t* t, const char16_t* p, auto... targets) { return crt::swscanf(t, p, targets...); });
    const char* end = nullptr;
    // Bases run from 0 to 39, which takes in the invalid 1 and 37 to 39.
    crt::strtoui64(text.c_str(), &end, static_cast<int>(size % 40));
    return 0;
}
