#pragma once
// A fresh folder per test under the test scratch folder; files are made and
// read with the standard library so that the layer is checked against it.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

// An emptied folder under scratch named after the running test (ctest runs the tests of one
// program side by side); it stays after the test. The scratch folder is each caller's own
// ZV_TEST_SCRATCH, which differs between test programs.
inline std::filesystem::path FreshTestFolder(const std::filesystem::path& scratch)
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    const std::filesystem::path folder = scratch / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The same folder, removed again when the test ends.
class ScratchFolder {
public:
    ScratchFolder() : root_(FreshTestFolder(ZV_TEST_SCRATCH)) {}
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // The absolute path of an entry (relative paths use '/').
    std::string operator/(const std::string& relative) const { return (root_ / relative).string(); }
    std::string Root() const { return root_.string(); }

    void Write(const std::string& relative, const std::string& content) const
    {
        std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    std::string Read(const std::string& relative) const
    {
        std::ifstream in(root_ / relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    bool Exists(const std::string& relative) const
    {
        return std::filesystem::exists(std::filesystem::symlink_status(root_ / relative));
    }

    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(root_ / relative); }

    void Link(const std::string& target, const std::string& relative) const
    {
        std::filesystem::create_symlink(target, root_ / relative);
    }

private:
    std::filesystem::path root_;
};
