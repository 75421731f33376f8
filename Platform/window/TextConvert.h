#pragma once
// UTF-8 / UTF-16 conversions at the layer's edges: SDL speaks UTF-8, the Windows
// wide calls UTF-16, and narrow Windows texts are taken as UTF-8.

#include <string>

namespace plat {

// Anything that is not well-formed (a lone surrogate, a broken or overlong UTF-8
// sequence) becomes U+FFFD, so the result is always valid.
std::string Utf16ToUtf8(const char16_t* text);
std::string ValidUtf8(const char* text);
std::u16string Utf8ToUtf16(const char* text);

} // namespace plat
