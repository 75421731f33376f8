// Checks name folding and wildcard matching on arbitrary bytes: folding is
// stable and keeps the length, and the fast matcher agrees with a plain
// search over every way of matching.

#include "Platform/system/NameMatch.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

namespace {

using Characters = std::vector<std::string_view>;

// Answers whether the pattern from pi on matches the name from ni on. A star either ends here and
// takes nothing more, or swallows one character and stays at pi. The memo answers a pair of
// positions seen before, so the work is bounded by the product of the two lengths instead of
// growing exponentially.
bool Matches(const Characters& p, const Characters& n, size_t pi, size_t ni, std::map<std::pair<size_t, size_t>, bool>& memo)
{
    auto key = std::make_pair(pi, ni);
    if (auto it = memo.find(key); it != memo.end())
        return it->second;
    bool result;
    if (pi == p.size())
        result = ni == n.size();
    else if (p[pi] == "*")
        result = Matches(p, n, pi + 1, ni, memo) || (ni < n.size() && Matches(p, n, pi, ni + 1, memo));
    else
        result = ni < n.size() && (p[pi] == "?" || p[pi] == n[ni]) && Matches(p, n, pi + 1, ni + 1, memo);
    memo[key] = result;
    return result;
}

bool Reference(std::string_view pattern, std::string_view name)
{
    // A trailing ".*" is optional for a name without a dot: "foo.*" is tried as "foo". The
    // recursion repeats this for "a.*.*".
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return Reference(pattern.substr(0, pattern.size() - 2), name);
    std::map<std::pair<size_t, size_t>, bool> memo;
    return Matches(plat::SplitCharacters(pattern), plat::SplitCharacters(name), 0, 0, memo);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size > 512 ? 512 : size);
    std::string folded = plat::FoldName(input);
    if (folded.size() != input.size() || plat::FoldName(folded) != folded)
        std::abort();

    // The first zero byte divides pattern from name. Without one, the whole input is the pattern
    // and the name is empty.
    size_t split = input.find('\0');
    std::string_view pattern = input.substr(0, split);
    std::string_view name = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    if (plat::MatchesPattern(pattern, name) != Reference(pattern, name))
        std::abort();
    return 0;
}
