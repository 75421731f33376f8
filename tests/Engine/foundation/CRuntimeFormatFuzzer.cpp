// Formats with fuzzed patterns, the way a broken localized text would be used as a pattern.
// Every argument is a pointer to a NUL-terminated text, and there are more of them than any
// accepted pattern can take, so whatever a directive reads stays a readable value.

#include "Engine/foundation/CRuntime.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int MaxDirectives = 12;

template <class Char>
bool FewDirectives(const std::basic_string<Char>& pattern)
{
    auto marks = std::count(pattern.begin(), pattern.end(), static_cast<Char>('%')) +
                 std::count(pattern.begin(), pattern.end(), static_cast<Char>('*'));
    return marks <= MaxDirectives;
}

// Enough pointers for every directive to take four argument slots.
#define ZV_TEXTS4(t) t, t, t, t
#define ZV_TEXTS16(t) ZV_TEXTS4(t), ZV_TEXTS4(t), ZV_TEXTS4(t), ZV_TEXTS4(t)
#define ZV_TEXTS64(t) ZV_TEXTS16(t), ZV_TEXTS16(t), ZV_TEXTS16(t), ZV_TEXTS16(t)

// Readable both as narrow and as wide text.
alignas(8) const char16_t argumentText[] = u"arg";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string pattern(reinterpret_cast<const char*>(data), size);
    pattern = pattern.c_str();
    const void* t = argumentText;
    if (FewDirectives(pattern)) {
        char buffer[64];
        crt::snprintf(buffer, sizeof(buffer), pattern.c_str(), ZV_TEXTS64(t));
        crt::scprintf(pattern.c_str(), ZV_TEXTS64(t));
    }
    std::u16string widePattern(pattern.begin(), pattern.end());
    if (FewDirectives(widePattern)) {
        char16_t buffer[64];
        crt::swprintf(buffer, 64, widePattern.c_str(), ZV_TEXTS64(t));
    }
    return 0;
}
