/*
 * Exercises the file, folder, path and shell helpers on a real file system, inside scratch
 * folders. The folder tests mostly take a snapshot of a tree, run one copy or delete, and compare
 * a second snapshot, so a stray change anywhere in the tree shows up. Several trees hold links and
 * names with backslashes that would lead elsewhere if read as paths, and a walk hook swaps a
 * folder for a link in the middle of a walk. The path tests change process-wide state such as
 * environment variables, the working folder and the executable path, and put it back.
 */
#include "Engine/foundation/OsServices.h"
#include "Platform/system/FolderTree.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinShell.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Platform/system/Fifo.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this; OutputOf passes it on so that the child inherits
// the environment.
extern char** environ;

namespace {

String S(const std::string& text)
{
    return String(text.c_str());
}

// Sets or removes an environment variable for one test and puts the old value back.
class EnvironmentOverride {
public:
    // A null value removes the variable, which is not the same as setting it to an empty text.
    EnvironmentOverride(const char* name, const char* value) : name_(name)
    {
        // The old text is copied, since setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentOverride()
    {
        // An empty optional means the variable did not exist before, so it is removed again rather
        // than set to an empty text.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Every entry under a folder, links not followed: its kind and its bytes or target.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    // By default this iterator lists a link to a folder but does not descend into it.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        // Keys are relative to the root, so snapshots of two different folders can be compared
        // directly.
        std::string key = path.lexically_relative(root).string();
        // The link test has to come first: is_directory and is_regular_file look through a link
        // and would report its target instead.
        if (it->is_symlink())
            entries[key] = "link " + fs::read_symlink(path).string();
        else if (it->is_directory())
            entries[key] = "folder";
        else if (it->is_regular_file())
            entries[key] = "file " + std::string(std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {});
        else
            entries[key] = "other";
    }
    return entries;
}

// The snapshot without one sub-tree.
std::map<std::string, std::string> Without(std::map<std::string, std::string> entries, const std::string& folder)
{
    // The added slash keeps similar names: taking out "top/user" drops "top/user/a" but would keep
    // "top/user2".
    std::erase_if(entries, [&](const auto& entry) {
        return entry.first == folder || entry.first.rfind(folder + "/", 0) == 0;
    });
    return entries;
}

// A tree whose names would lead out of it if they were read as paths: beside the folder that is
// walked lie the entries those names point at.
void WriteHostileTree(const ScratchFolder& scratch, const std::string& folder)
{
    scratch.Write("marker.txt", "marker");
    scratch.Write("top/slot1.sav", "slot one");
    scratch.Write("precious/keep.txt", "keep");
    scratch.Write("outside/secret.txt", "secret");
    // A backslash is an ordinary character in a Linux file name, so this is a single file inside
    // the folder. Read as a path from top/user, it would name top/slot1.sav, the sibling written
    // above.
    scratch.Write(folder + "/..\\slot1.sav", "named like a sibling");
    scratch.Write(folder + "/..\\..\\precious/inner.txt", "inner");
    scratch.Write(folder + "/...", "dots");
    // Read as a path from top/user, this climbs out of a, user and top, and ends at marker.txt in
    // the scratch root.
    scratch.Write(folder + "/a\\..\\..\\..\\marker.txt", "deep");
    scratch.Write(folder + "/sub/..\\..\\..\\marker.txt", "deeper");
    // A link at every level: to a folder, to a file, upwards, and to nothing.
    scratch.Link(scratch / "outside", folder + "/l");
    // One file whose name begins like the link l; splitting it at the backslashes would go through
    // that link.
    scratch.Write(folder + "/l\\..\\..\\x", "through the link");
    scratch.Link(scratch / "outside/secret.txt", folder + "/sub/file-link");
    // Seen from top/user/sub, this link leads back to the scratch root, so a walk that followed it
    // would meet its own tree again.
    scratch.Link("../../..", folder + "/sub/up");
    scratch.MakeFolder(folder + "/sub/deeper");
    scratch.Link(scratch / "missing", folder + "/sub/deeper/dangling");
}

// Another program swaps a folder for a link to `target` once a walk has listed it, just before
// the walk opens it. Counts the swaps.
class SwapWhenListed {
public:
    SwapWhenListed(const ScratchFolder& scratch, const std::string& folder, const std::string& target)
    {
        const std::filesystem::path path = scratch / folder, link = scratch / target;
        const std::string name = path.filename().string();
        // The hook runs inside the walk and gets the name just reached. It holds copies of the
        // paths, but also this object's address for the counter, so the object has to stay alive
        // and in place while the hook is set.
        plat::SetFolderWalkHook([this, path, link, name](const char* reached) {
            // Only the last part of the path is compared, and the counter limits the swap to the
            // first match, even if the same name turns up again.
            if (name == reached && swaps == 0) {
                ++swaps;
                std::filesystem::remove_all(path);
                std::filesystem::create_symlink(link, path);
            }
        });
    }
    ~SwapWhenListed() { plat::SetFolderWalkHook(nullptr); }
    // A copy would clear the shared hook in its own destructor, while the hook went on counting in
    // the first object.
    SwapWhenListed(const SwapWhenListed&) = delete;
    SwapWhenListed& operator=(const SwapWhenListed&) = delete;

    int swaps = 0;
};

TEST(OsServicesTest, FileAndDirectoryTests)
{
    ScratchFolder scratch;
    scratch.Write("Data/Text.csv", "x");
    // The second row reaches the same file with different case and a backslash, so lookup must
    // ignore case and accept both separators.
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
    // The cast picks the overload that takes a pointer; null counts as a missing file.
    EXPECT_FALSE(FileExists(static_cast<const char*>(nullptr)));
}

TEST(OsServicesTest, RemoveFile)
{
    ScratchFolder scratch;
    scratch.Write("a.sav", "x");
    EXPECT_TRUE(RemoveFile(S(scratch / "a.sav")));
    EXPECT_FALSE(scratch.Exists("a.sav"));
    // The file is already gone, so a second removal reports false.
    EXPECT_FALSE(RemoveFile(S(scratch / "a.sav")));
}

TEST(OsServicesTest, MakePathCreatesEveryLevel)
{
    ScratchFolder scratch;
    // Slash and backslash both separate levels, even mixed in one path.
    MakePath(S(scratch / "a/b\\c"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "a/b/c"));
    // A trailing separator and folders that exist already change nothing.
    MakePath(S(scratch / "a/b/c/"));
    MakePath(S(scratch / "a/d/"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "a/d"));
    // An empty path has no level to create; the call only has to return.
    MakePath(String());
}

TEST(OsServicesTest, CopyFolderCopiesTheTree)
{
    ScratchFolder scratch;
    scratch.Write("from/one.txt", "1");
    scratch.Write("from/sub/two.txt", "2");
    scratch.Write("from/sub/deeper/three.txt", "3");
    // An older file at the target shows that a copy overwrites what is there.
    scratch.Write("to/one.txt", "old");
    CopyFolder(S(scratch / "from/"), S(scratch / "to"));
    EXPECT_EQ(scratch.Read("to/one.txt"), "1");
    EXPECT_EQ(scratch.Read("to/sub/two.txt"), "2");
    EXPECT_EQ(scratch.Read("to/sub/deeper/three.txt"), "3");
    EXPECT_EQ(scratch.Read("from/sub/two.txt"), "2");

    // A missing source must not leave an empty target folder behind.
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
    // Empty and missing folders are accepted and do nothing.
    DeleteFolder(String());
    DeleteFolder(S(scratch / "missing"));
}

TEST(OsServicesTest, DeleteFolderTakesEveryNameAsListed)
{
    ScratchFolder scratch;
    WriteHostileTree(scratch, "top/user");
    const auto before = Snapshot(scratch.Root());
    DeleteFolder(S(scratch / "top/user"));
    EXPECT_FALSE(scratch.Exists("top/user"));
    // Compares the whole scratch tree apart from the deleted part, so the loss of any entry the
    // odd names point at would show.
    EXPECT_EQ(Snapshot(scratch.Root()), Without(before, "top/user"));
    EXPECT_EQ(scratch.Read("top/slot1.sav"), "slot one");
    EXPECT_EQ(scratch.Read("marker.txt"), "marker");
}

TEST(OsServicesTest, DeleteFolderGivenALinkRemovesOnlyTheLink)
{
    ScratchFolder scratch;
    scratch.Write("outside/secret.txt", "secret");
    scratch.Write("marker.txt", "marker");
    // A trailing separator normally makes the system resolve a link to the folder behind it, so
    // those spellings check that the link itself is still what goes. The third spelling also
    // differs in case.
    for (const char* given : {"alias", "alias/", "ALIAS\\", "file-alias"}) {
        scratch.Link(scratch / "outside", "alias");
        scratch.Link(scratch / "marker.txt", "file-alias");
        const auto before = Snapshot(scratch.Root());
        DeleteFolder(S(scratch / given));
        // rfind with position 0 is a starts-with test: "file-alias" removes itself, and the other
        // three spellings all mean "alias".
        const std::string removed = std::string(given).rfind("file", 0) == 0 ? "file-alias" : "alias";
        EXPECT_EQ(Snapshot(scratch.Root()), Without(before, removed)) << given;
        // Clears whichever link is left so that the next round can create both again; remove only
        // returns false for a missing name.
        std::filesystem::remove(scratch / "alias");
        std::filesystem::remove(scratch / "file-alias");
    }
    // A file given as the folder stays.
    DeleteFolder(S(scratch / "marker.txt"));
    EXPECT_EQ(scratch.Read("marker.txt"), "marker");
}

TEST(OsServicesTest, DeleteFolderNeverEntersAFolderSwappedForALink)
{
    ScratchFolder scratch;
    scratch.Write("outside/secret.txt", "secret");
    scratch.Write("user/sub/own.txt", "own");
    scratch.Write("user/sub/deeper/own.txt", "own");
    const auto outside = Snapshot(scratch / "outside");
    {
        SwapWhenListed swap(scratch, "user/sub", "outside");
        DeleteFolder(S(scratch / "user"));
        // Without this count the test could pass although the swap never took place.
        EXPECT_EQ(swap.swaps, 1);
    }
    // The link that took the place of user/sub has to go as well, or user could not be removed.
    EXPECT_FALSE(scratch.Exists("user"));
    EXPECT_EQ(Snapshot(scratch / "outside"), outside);
}

TEST(OsServicesTest, CopyFolderTakesEveryNameAsListedAndLeavesLinksOut)
{
    ScratchFolder scratch;
    WriteHostileTree(scratch, "top/source");
    // A pipe is no file to copy, and must not hold the copy up.
    FifoGuard pipe(scratch / "top/source/sub/pipe");
    ASSERT_TRUE(pipe.Made());
    const auto before = Snapshot(scratch.Root());
    CopyFolder(S(scratch / "top/source"), S(scratch / "top/copy"));
    EXPECT_FALSE(pipe.Rescued());
    // Leaving out the new copy, everything must be as before, source included.
    EXPECT_EQ(Without(Snapshot(scratch.Root()), "top/copy"), before);

    // The expected copy is derived from the source snapshot: files and folders stay, while links
    // and the pipe, listed as "other", drop out.
    std::map<std::string, std::string> expected;
    for (const auto& [name, what] : Snapshot(scratch / "top/source"))
        if (what.rfind("file", 0) == 0 || what == "folder")
            expected[name] = what;
    EXPECT_EQ(Snapshot(scratch / "top/copy"), expected);
    EXPECT_EQ(scratch.Read("top/copy/l\\..\\..\\x"), "through the link");
}

TEST(OsServicesTest, CopyFolderWritesNothingThroughALinkInTheTarget)
{
    ScratchFolder scratch;
    scratch.Write("outside/report.html", "theirs");
    scratch.Write("html/report.html", "ours");
    scratch.Write("html/css/style.css", "style");
    scratch.Write("html/index.html", "index");
    // The target already holds a link where the copy wants a folder, css, and another where it
    // wants a file, report.html. Both lead to outside, so writing through either would change the
    // snapshot taken there.
    scratch.MakeFolder("target");
    scratch.Link(scratch / "outside", "target/css");
    scratch.Link(scratch / "outside/report.html", "target/report.html");
    const auto outside = Snapshot(scratch / "outside");
    CopyFolder(S(scratch / "html"), S(scratch / "target"));
    EXPECT_EQ(Snapshot(scratch / "outside"), outside);
    EXPECT_EQ(scratch.Read("target/index.html"), "index");
    // A link at a file's name is replaced; one at a folder's name is left and not entered.
    EXPECT_EQ(Snapshot(scratch / "target").at("report.html"), "file ours");
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "target/css"));
}

TEST(OsServicesTest, CopyFolderSkipsAFolderSwappedForALinkAndItsOwnTarget)
{
    ScratchFolder scratch;
    scratch.Write("outside/secret.txt", "secret");
    scratch.Write("source/sub/own.txt", "own");
    scratch.Write("source/a.txt", "a");
    {
        SwapWhenListed swap(scratch, "source/sub", "outside");
        CopyFolder(S(scratch / "source"), S(scratch / "copy"));
        // One swap proves that the walk met the link; the checks after it would mean little
        // otherwise.
        EXPECT_EQ(swap.swaps, 1);
    }
    EXPECT_FALSE(scratch.Exists("copy/sub/secret.txt"));
    EXPECT_EQ(scratch.Read("copy/a.txt"), "a");

    // A copy into a folder inside its own source copies the rest once, not itself.
    CopyFolder(S(scratch / "source"), S(scratch / "source/inner"));
    EXPECT_EQ(scratch.Read("source/inner/a.txt"), "a");
    EXPECT_FALSE(scratch.Exists("source/inner/inner"));
}

TEST(OsServicesTest, ExePathUsesSlashes)
{
    plat::SetExecutablePath("C:\\Games\\Village\\game.exe");
    EXPECT_EQ(GetExePath(), "C:/Games/Village/game.exe");
    // Null drops the override, so the next call reports the path of the running program.
    plat::SetExecutablePath(nullptr);
    String real = GetExePath();
    // The expected program name is 22 characters long, so both numbers change together if the test
    // program is renamed.
    EXPECT_EQ(real.Right(22), "test_engine_foundation");
}

TEST(OsServicesTest, CurrentDirEndsWithOneSlash)
{
    ScratchFolder scratch;
    // The working folder belongs to the whole process, so it is restored before the results are
    // compared.
    std::filesystem::path saved = std::filesystem::current_path();
    ASSERT_EQ(chdir(scratch.Root().c_str()), 0);
    String here = GetCurrentDir();
    ASSERT_EQ(chdir("/"), 0);
    String root = GetCurrentDir();
    std::filesystem::current_path(saved);
    // The system reports the working folder with links resolved, so the scratch path is made
    // canonical before comparing.
    EXPECT_EQ(here, S(std::filesystem::canonical(scratch.Root()).string() + "/"));
    // The root already ends with a slash and must not get a second one.
    EXPECT_EQ(root, "/");
}

TEST(OsServicesTest, AppDataFolderWithoutTrailingSlash)
{
    {
        EnvironmentOverride data("XDG_DATA_HOME", "/home/player/.data/");
        EXPECT_EQ(GetAppDataFolder(), "/home/player/.data");
    }
    {
        // With no XDG_DATA_HOME, the folder is built from HOME plus /.local/share. Both overrides
        // end with this block.
        EnvironmentOverride data("XDG_DATA_HOME", nullptr);
        EnvironmentOverride home("HOME", "/home/player");
        EXPECT_EQ(GetAppDataFolder(), "/home/player/.local/share");
    }
    EnvironmentOverride data("XDG_DATA_HOME", nullptr);
    // getpwuid returns storage that later calls may overwrite, so the path is put together
    // straight away.
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const String fromDatabase = S(std::string(user->pw_dir) + "/.local/share");
    // Relative values of HOME are treated like an unset one: the home folder from the user
    // database is used instead.
    for (const char* home : {"saves", "./home/player", static_cast<const char*>(nullptr)}) {
        EnvironmentOverride value("HOME", home);
        // Streaming a null const char* is undefined, hence the replacement text for the unset
        // case.
        EXPECT_EQ(GetAppDataFolder(), fromDatabase) << (home ? home : "(unset)");
        // With the database failing too, no source is left and the result is empty. The switch is
        // process-wide, so it is turned off again before the next round.
        plat::SetUserDatabaseFailure(true);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(GetAppDataFolder().IsEmpty());
        testing::internal::GetCapturedStderr();
        plat::SetUserDatabaseFailure(false);
    }
}

// Runs a program with no arguments: what it wrote to its standard output, kept in `out`.
std::string OutputOf(const std::string& program, const std::string& out)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opens the file as descriptor 1 in the child, so its standard output goes there without
    // touching that of the test.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The argument list must end with a null pointer; the cast is needed because the parameter
    // type is not const.
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so a result other than 0 means no child to wait
    // for.
    int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return "(not started)";
    int status = 0;
    // The child must have ended before the file is read, or the output could be incomplete.
    waitpid(pid, &status, 0);
    std::ifstream in(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(OsServicesTest, ExePathOfAnInstallFolderLongerThanTheOldLimit)
{
    const std::filesystem::path here = std::filesystem::path(GetExePath().CStr()).parent_path();
    // The probe program has to be built into the same folder as this test.
    const std::filesystem::path probe = here / "exe_path_probe";
    ASSERT_TRUE(std::filesystem::exists(probe));
    ScratchFolder scratch;
    // Cyrillic folder names, two bytes a letter, as in the install path that was cut.
    std::filesystem::path folder = scratch.Root();
    // One Linux file name may hold at most 255 bytes, so the length comes from nesting: each level
    // adds 23 bytes of name and a separator until the path has at least 300.
    while (folder.string().size() < 300)
        folder /= "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B \xD0\x94\xD0\xB5\xD1\x80\xD0\xB5\xD0\xB2\xD0\xBD\xD1\x8F";
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "game";
    // copy_file carries the permissions over, so the copy can be started.
    std::filesystem::copy_file(probe, copy);
    // The copy runs from the long folder and must print its own full path, uncut and with no line
    // break after it.
    EXPECT_EQ(OutputOf(copy.string(), scratch / "out.txt"), copy.string());
}

TEST(OsServicesTest, UserDataFolderStartsAtTheWorkingFolder)
{
    // Holds only while nothing else in the process has set the folder, which is why the last line
    // of this test puts "./" back.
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
    // The record is fetched before recording is switched off, and the results are checked after
    // that, so a failure does not leave it on.
    std::vector<plat::ShellOpenCall> calls = plat::TakeRecordedShellOpens();
    plat::RecordShellOpens(false);
    // Only the two accepted targets are recorded; the missing file and the text with a leading
    // dash are refused before that.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].target, "https://example.com/");
    EXPECT_EQ(calls[1].target, scratch / "manual.html");
}

}  // namespace
