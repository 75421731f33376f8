#pragma once
// File-name comparison as the data files expect it: names were written on a
// case-insensitive system, so they are compared with their case folded.

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The name with upper-case letters turned to lower case: ASCII, Latin-1,
// Greek and Cyrillic letters of UTF-8 text. Bytes that are not valid UTF-8
// are kept as they are.
std::string FoldName(std::string_view name);

// Whether a folded name matches a folded pattern in which '*' stands for any
// run of characters and '?' for exactly one. A pattern ending in ".*" also
// matches a name without a dot, so "*.*" matches every name.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The UTF-8 characters of a text; a byte that starts no valid sequence is a
// character of its own.
std::vector<std::string_view> SplitCharacters(std::string_view text);

// Whether a name holds a '*' or '?'.
bool HasWildcards(std::string_view name);

} // namespace plat
