#pragma once
// Data files that the tests write for themselves into their scratch folder.

#include "Engine/foundation/String.h"

#include <filesystem>
#include <fstream>
#include <string>

// Writes text to <scratch>/<name> and returns the path.
inline String WriteTestFile(const std::string& name, const std::string& text)
{
    std::filesystem::path folder(ZV_TEST_SCRATCH);
    std::filesystem::create_directories(folder);
    std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return String(path.string().c_str());
}

inline String MissingTestFile()
{
    return String((std::filesystem::path(ZV_TEST_SCRATCH) / "no-such-file.xml").string().c_str());
}
