#include "Engine/foundation/OsServices.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinShell.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

String S(const std::string& text)
{
    return String(text.c_str());
}

// Sets or removes an environment variable for one test and puts the old value back.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentOverride()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(OsServicesTest, FileAndDirectoryTests)
{
    ScratchFolder scratch;
    scratch.Write("Data/Text.csv", "x");
    const struct {
        std::string path;
        bool file;
        bool directory;
    } cases[] = {
        {scratch / "Data/Text.csv", true, false},
        {scratch / "DATA\\text.CSV", true, false},
        {scratch / "Data", false, true},
        {scratch / "missing", false, false},
        {scratch / "Data/missing.csv", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.path.c_str()), c.file) << c.path;
        EXPECT_EQ(FileExists(S(c.path)), c.file) << c.path;
        EXPECT_EQ(DirectoryExists(S(c.path)), c.directory) << c.path;
    }
    EXPECT_FALSE(FileExists(static_cast<const char*>(nullptr)));
}

TEST(OsServicesTest, RemoveFile)
{
    ScratchFolder scratch;
    scratch.Write("a.sav", "x");
    EXPECT_TRUE(RemoveFile(S(scratch / "a.sav")));
    EXPECT_FALSE(scratch.Exists("a.sav"));
    EXPECT_FALSE(RemoveFile(S(scratch / "a.sav")));
}

TEST(OsServicesTest, MakePathCreatesEveryLevel)
{
    ScratchFolder scratch;
    MakePath(S(scratch / "a/b\\c"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "a/b/c"));
    // A trailing separator and folders that exist already change nothing.
    MakePath(S(scratch / "a/b/c/"));
    MakePath(S(scratch / "a/d/"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "a/d"));
    MakePath(String());
}

TEST(OsServicesTest, CopyFolderCopiesTheTree)
{
    ScratchFolder scratch;
    scratch.Write("from/one.txt", "1");
    scratch.Write("from/sub/two.txt", "2");
    scratch.Write("from/sub/deeper/three.txt", "3");
    scratch.Write("to/one.txt", "old");
    CopyFolder(S(scratch / "from/"), S(scratch / "to"));
    EXPECT_EQ(scratch.Read("to/one.txt"), "1");
    EXPECT_EQ(scratch.Read("to/sub/two.txt"), "2");
    EXPECT_EQ(scratch.Read("to/sub/deeper/three.txt"), "3");
    EXPECT_EQ(scratch.Read("from/sub/two.txt"), "2");

    CopyFolder(S(scratch / "missing"), S(scratch / "nowhere"));
    EXPECT_FALSE(scratch.Exists("nowhere"));
}

TEST(OsServicesTest, CopyFolderNeverWalksALinkedFolder)
{
    ScratchFolder scratch;
    scratch.Write("outside/secret.txt", "s");
    scratch.Write("from/keep.txt", "k");
    scratch.Link(scratch / "outside", "from/link");
    CopyFolder(S(scratch / "from"), S(scratch / "to"));
    EXPECT_EQ(scratch.Read("to/keep.txt"), "k");
    EXPECT_FALSE(scratch.Exists("to/link/secret.txt"));
}

TEST(OsServicesTest, DeleteFolderRemovesTheTreeButNotWhatLinksPointTo)
{
    ScratchFolder scratch;
    scratch.Write("user/profiles.xml", "p");
    scratch.Write("user/0000ABCD/level1.sav", "s");
    scratch.Write("outside/keep.txt", "k");
    scratch.Link(scratch / "outside", "user/link");
    DeleteFolder(S(scratch / "user"));
    EXPECT_FALSE(scratch.Exists("user"));
    EXPECT_EQ(scratch.Read("outside/keep.txt"), "k");
    DeleteFolder(String());
    DeleteFolder(S(scratch / "missing"));
}

TEST(OsServicesTest, ExePathUsesSlashes)
{
    plat::SetExecutablePath("C:\\Games\\Village\\game.exe");
    EXPECT_EQ(GetExePath(), "C:/Games/Village/game.exe");
    plat::SetExecutablePath(nullptr);
    String real = GetExePath();
    EXPECT_EQ(real.Right(22), "test_engine_foundation");
}

TEST(OsServicesTest, CurrentDirEndsWithOneSlash)
{
    ScratchFolder scratch;
    std::filesystem::path saved = std::filesystem::current_path();
    ASSERT_EQ(chdir(scratch.Root().c_str()), 0);
    String here = GetCurrentDir();
    ASSERT_EQ(chdir("/"), 0);
    String root = GetCurrentDir();
    std::filesystem::current_path(saved);
    EXPECT_EQ(here, S(std::filesystem::canonical(scratch.Root()).string() + "/"));
    EXPECT_EQ(root, "/");
}

TEST(OsServicesTest, AppDataFolderWithoutTrailingSlash)
{
    {
        EnvironmentOverride data("XDG_DATA_HOME", "/home/player/.data/");
        EXPECT_EQ(GetAppDataFolder(), "/home/player/.data");
    }
    {
        EnvironmentOverride data("XDG_DATA_HOME", nullptr);
        EnvironmentOverride home("HOME", "/home/player");
        EXPECT_EQ(GetAppDataFolder(), "/home/player/.local/share");
    }
    EnvironmentOverride data("XDG_DATA_HOME", nullptr);
    EnvironmentOverride home("HOME", nullptr);
    EXPECT_TRUE(GetAppDataFolder().IsEmpty());
}

TEST(OsServicesTest, UserDataFolderStartsAtTheWorkingFolder)
{
    EXPECT_EQ(GetUserDataFolder(), "./");
    SetUserDataFolder("/home/player/.local/share/ZorvatGames/Product/");
    EXPECT_EQ(GetUserDataFolder(), "/home/player/.local/share/ZorvatGames/Product/");
    SetUserDataFolder("./");
}

TEST(OsServicesTest, ShellOpenReportsWhetherTheOpenerStarted)
{
    ScratchFolder scratch;
    scratch.Write("manual.html", "<html/>");
    plat::RecordShellOpens(true);
    EXPECT_TRUE(ShellOpen("https://example.com/"));
    EXPECT_TRUE(ShellOpen(S(scratch / "manual.html")));
    EXPECT_FALSE(ShellOpen(S(scratch / "missing.html")));
    EXPECT_FALSE(ShellOpen("-rf"));
    std::vector<plat::ShellOpenCall> calls = plat::TakeRecordedShellOpens();
    plat::RecordShellOpens(false);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].target, "https://example.com/");
    EXPECT_EQ(calls[1].target, scratch / "manual.html");
}

}  // namespace
