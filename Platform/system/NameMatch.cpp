/*
 * Folds, splits and matches file names as UTF-8 text without using a locale. All three step
 * through a text with CharLength, which decides how many bytes form the next character, so
 * malformed bytes pass through one at a time. MatchesPattern does not fold case itself and
 * compares characters byte for byte.
 */
#include "Platform/system/NameMatch.h"

#include <cstdint>

namespace plat {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Lower-case partner of a two-byte code point (U+0080..U+07FF).
uint32_t FoldTwoByte(uint32_t c)
{
    // Each range lies a fixed distance below its small letters: U+00C4 becomes U+00E4. U+00D7 is
    // the multiplication sign and U+03A2 is unassigned, so both stay.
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
    // A continuation byte found in the lead's place counts as one. A sequence cut short by the end
    // of the text, or broken by another byte, also falls back to 1 below.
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
            // Five bits come from the lead and six from the next byte: C3 84 gives 0xC4, which
            // folds to 0xE4 and is written as C3 A4. Folding stays within the two-byte range, so
            // the length does not change.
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

std::vector<std::string_view> SplitCharacters(std::string_view text)
{
    std::vector<std::string_view> characters;
    characters.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = CharLength(text, i);
        characters.push_back(text.substr(i, n));
        i += n;
    }
    return characters;
}

bool MatchesPattern(std::string_view pattern, std::string_view name)
{
    // "readme" has no dot, so "*.*" is tried on it as "*", and "read*.*" as "read*".
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return MatchesPattern(pattern.substr(0, pattern.size() - 2), name);

    std::vector<std::string_view> p = SplitCharacters(pattern), n = SplitCharacters(name);
    // Greedy matching that returns to the last '*' on a mismatch: linear in
    // practice, quadratic at worst, never exponential.
    size_t pi = 0, ni = 0;
    // starP equal to the pattern's length means that no '*' was met yet.
    size_t starP = p.size(), starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == "*") {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && (p[pi] == "?" || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (starP < p.size()) {
            // The last '*' takes one more character and the rest is tried again. With "a*bc" and
            // "abbc", 'c' meets the second 'b', so matching resumes with the pattern's 'b' at that
            // second 'b' and succeeds.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end match an empty run.
    while (pi < p.size() && p[pi] == "*")
        ++pi;
    return pi == p.size();
}

} // namespace plat
