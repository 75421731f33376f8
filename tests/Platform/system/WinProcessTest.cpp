/*
 * Checks the joined command line, the path reported for the running program and the working
 * folder. All three are state of the whole process, so each test puts back what it changes: the
 * first by setting null arguments, the fixture by clearing the path override, the last by changing
 * back to the saved folder.
 */
#include "Platform/system/WinProcess.h"

#include "ScratchFolder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(CommandLine, JoinsTheArgumentsWithSingleBlanks)
{
    struct Case {
        std::vector<const char*> argv;
        const char* line;
    } cases[] = {
        {{"/opt/game/Game", "-level", "L1", nullptr}, "/opt/game/Game -level L1"},
        {{"/opt/my game/Game", "-levelspack", "  x", nullptr}, "/opt/my game/Game -levelspack   x"},
        {{"Game", nullptr}, "Game"},
        {{nullptr}, ""},
    };
    for (const Case& c : cases) {
        // Each list ends in the null that argv carries, so the count is one below its size;
        // {nullptr} gives 0 and an empty line.
        plat::SetProcessArguments(static_cast<int>(c.argv.size()) - 1, c.argv.data());
        EXPECT_STREQ(GetCommandLineA(), c.line);
    }
    plat::SetProcessArguments(0, nullptr);
    EXPECT_NE(std::string(GetCommandLineA()).find("test_platform_system"), std::string::npos);
}

class ExecutablePath : public testing::Test {
protected:
    void TearDown() override { plat::SetExecutablePath(nullptr); }
};

TEST_F(ExecutablePath, IsTheRunningBinaryUnlessOverridden)
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(path[0], '/');
    // The name with its slash has 21 characters, so a longer name with the same ending would not
    // match.
    EXPECT_EQ(std::string(path, n).substr(n - 21), "/test_platform_system");

    plat::SetExecutablePath("/data/beside/Game");
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, MAX_PATH), 17u);
    EXPECT_STREQ(path, "/data/beside/Game");
}

TEST_F(ExecutablePath, IsCutToTheBufferAndOnlyForTheProgramItself)
{
    plat::SetExecutablePath("/data/beside/Game");
    char small[6];
    // Six bytes hold "/data" and its terminator; on a cut the result is the buffer size, 6, not
    // the 5 characters kept.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 6u);
    EXPECT_STREQ(small, "/data");
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, 0), 0u);
    int other;
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&other), small, sizeof small), 0u);
}

TEST(WorkingFolder, ChangesToAFolderGivenInAnyCaseAndReadsIt)
{
    ScratchFolder dir;
    dir.MakeFolder("Game Folder/Bin");
    char saved[4096];
    ASSERT_NE(_getcwd(saved, sizeof saved), nullptr);

    EXPECT_EQ(_chdir((dir / "game folder\\BIN").c_str()), 0);
    char now[4096];
    ASSERT_NE(_getcwd(now, sizeof now), nullptr);
    EXPECT_EQ(std::string(now), dir / "Game Folder/Bin");

    char tiny[4];
    errno = 0;
    EXPECT_EQ(_getcwd(tiny, sizeof tiny), nullptr);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(_chdir((dir / "missing").c_str()), -1);
    EXPECT_EQ(_chdir(nullptr), -1);
    EXPECT_EQ(_chdir(saved), 0);
}

} // namespace
