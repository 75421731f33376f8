#include "Platform/system/NameMatch.h"

#include <cstdint>

namespace plat {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Lower-case partner of a two-byte code point (U+0080..U+07FF).
uint32_t FoldTwoByte(uint32_t c)
{
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) ||   // Latin-1 capitals
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || // Greek capitals
        (c >= 0x410 && c <= 0x42F))                 // Cyrillic capitals
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) // Cyrillic capitals with marks
        return c + 0x50;
    return c;
}

// Length of the UTF-8 character that starts at `i`; 1 for a stray byte.
size_t CharLength(std::string_view s, size_t i)
{
    unsigned char lead = static_cast<unsigned char>(s[i]);
    size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (n == 1 || i + n > s.size())
        return 1;
    for (size_t k = 1; k < n; ++k)
        if (!IsContinuation(static_cast<unsigned char>(s[i + k])))
            return 1;
    return n;
}

} // namespace

std::string FoldName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        size_t n = CharLength(name, i);
        if (n == 1) {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
        } else if (n == 2) {
            uint32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3Fu);
            cp = FoldTwoByte(cp);
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out.append(name.substr(i, n));
        }
        i += n;
    }
    return out;
}

bool HasWildcards(std::string_view name)
{
    return name.find_first_of("*?") != std::string_view::npos;
}

bool MatchesPattern(std::string_view pattern, std::string_view name)
{
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return MatchesPattern(pattern.substr(0, pattern.size() - 2), name);

    // Greedy matching that returns to the last '*' on a mismatch: linear in
    // practice, quadratic at worst, never exponential.
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharLength(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            starN += CharLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace plat
