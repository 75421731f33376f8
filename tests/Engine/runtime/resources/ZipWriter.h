#pragma once
// Builds small zip archives in memory for the animation tests and the fuzz target: stored or
// deflated entries, with a way to damage an entry's checksum.

#include <cstdint>
#include <string>
#include <vector>

namespace testzip {

struct Entry {
    std::string name;
    std::vector<uint8_t> data;
    bool deflate = true;
    // XORed into the checksum recorded for the entry; 0 keeps it right.
    uint32_t crcDamage = 0;
};

std::vector<uint8_t> Build(const std::vector<Entry>& entries);

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace testzip
