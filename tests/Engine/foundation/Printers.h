/*
 * gtest finds these overloads by argument-dependent lookup, so failed comparisons print quoted
 * text.
 */
#pragma once
// Readable gtest failure messages for the engine's strings.

#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"

#include <ostream>

inline void PrintTo(const String& s, std::ostream* os)
{
    *os << '"' << s.CStr() << '"';
}

inline void PrintTo(const WString& s, std::ostream* os)
{
    *os << "u\"";
    for (char16_t c : s.Std()) {
        if (c >= 0x20 && c < 0x7F)
            *os << static_cast<char>(c);
        else
            *os << "\\u" << std::hex << static_cast<int>(c) << std::dec;
    }
    *os << '"';
}
