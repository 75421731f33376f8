#pragma once
// Data files that the tests write for themselves, each test in a folder of its own under the
// scratch folder, since ctest runs the tests of one program side by side.

#include "Engine/foundation/String.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

inline std::filesystem::path TestFolder()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder =
        std::filesystem::path(ZV_TEST_SCRATCH) / (std::string(test->test_suite_name()) + "." + test->name());
    std::filesystem::create_directories(folder);
    return folder;
}

// Writes text to the test's folder and returns the path.
inline String WriteTestFile(const std::string& name, const std::string& text)
{
    std::filesystem::path path = TestFolder() / name;
    std::ofstream(path, std::ios::binary) << text;
    return String(path.string().c_str());
}

inline String MissingTestFile()
{
    return String((TestFolder() / "no-such-file.xml").string().c_str());
}
