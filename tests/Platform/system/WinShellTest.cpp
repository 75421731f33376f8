/*
 * Tests the lookup of the application data folder and the opening of addresses and files through
 * the desktop's opener. The folder tests steer the lookup with environment variables, which a
 * scoped guard puts back, and with a switch that makes the user database fail. The opener tests
 * record calls instead of starting programs, except for two that turn recording off and name an
 * opener in the scratch folder. The fixture resets both settings after each test.
 */
#include "Platform/system/WinShell.h"

#include "Platform/system/WinTimer.h"
#include "ScratchFolder.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets or clears an environment variable for one scope.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : name_(name)
    {
        // Copied into a string because the setenv that follows may invalidate what getenv
        // returned. A variable that was unset leaves saved_ empty, so the destructor unsets it
        // again instead of leaving it as "".
        if (const char* old = std::getenv(name))
            saved_ = old;
        Set(value);
    }
    ~EnvironmentValue() { Set(saved_ ? saved_->c_str() : nullptr); }

private:
    void Set(const char* value)
    {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> saved_;
};

// The home the password database gives the user running the tests.
std::string DatabaseHome()
{
    // Does not look at HOME, which the tests change, so the expected folder is independent of it.
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(AppDataFolder, FollowsTheDesktopDataFolderConvention)
{
    // 301 characters with the slash, too long for a MAX_PATH buffer: the call must fail rather
    // than return a cut path.
    const std::string tooLong = "/" + std::string(300, 'x');
    const std::string database = DatabaseHome() + "/.local/share";
    ASSERT_EQ(database.front(), '/');
    struct Case {
        const char* dataHome;
        const char* home;
        HRESULT result;
        std::string folder;
    } cases[] = {
        {"/x/data", "/home/u", S_OK, "/x/data"},
        {nullptr, "/home/u", S_OK, "/home/u/.local/share"},
        {"relative/data", "/home/u", S_OK, "/home/u/.local/share"},
        {"", "/home/u", S_OK, "/home/u/.local/share"},
        // Only an absolute HOME counts: saves must not move with the working folder.
        {nullptr, "saves/elsewhere", S_OK, database},
        {"", "", S_OK, database},
        {nullptr, nullptr, S_OK, database},
        {tooLong.c_str(), "/home/u", E_FAIL, ""},
    };
    for (const Case& c : cases) {
        // Both guards end with the loop body, so the next case starts from the original
        // environment.
        EnvironmentValue data("XDG_DATA_HOME", c.dataHome);
        EnvironmentValue home("HOME", c.home);
        char path[MAX_PATH] = "untouched";
        EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), c.result)
            << (c.home ? c.home : "(unset)");
        if (c.result == S_OK) {
            EXPECT_EQ(std::string(path), c.folder);
        }
    }
    char path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x001C, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
}

TEST(AppDataFolder, WithoutAnyHomeFailsAndSaysSoOnce)
{
    EnvironmentValue data("XDG_DATA_HOME", nullptr);
    // With the database failing too, no source for a home is left once HOME is missing, relative
    // or empty.
    plat::SetUserDatabaseFailure(true);
    testing::internal::CaptureStderr();
    for (const char* home : {static_cast<const char*>(nullptr), "relative", ""}) {
        EnvironmentValue value("HOME", home);
        for (int call = 0; call < 2; ++call) {
            char path[MAX_PATH] = "untouched";
            EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
            EXPECT_STREQ(path, "untouched");
        }
    }
    std::string told = testing::internal::GetCapturedStderr();
    plat::SetUserDatabaseFailure(false);
    // Six calls fail, two for each of three HOME values, yet only one line may be printed.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("no home folder"), std::string::npos) << told;
}

class ShellOpenTest : public testing::Test {
protected:
    void SetUp() override { plat::RecordShellOpens(true); }
    void TearDown() override
    {
        plat::RecordShellOpens(false);
        plat::SetShellOpenProgram(nullptr);
    }

    // ShellExecuteA returns a number dressed as a handle: above 32 means success, anything else is
    // an error code. Narrowing it to INT lets tests compare it with the SE_ERR values.
    static INT Open(const char* verb, const char* target, const char* parameters = nullptr, const char* folder = ".\\")
    {
        return static_cast<INT>(reinterpret_cast<intptr_t>(
            ShellExecuteA(nullptr, verb, target, parameters, folder, SW_SHOWNORMAL)));
    }

    ScratchFolder dir;
};

TEST_F(ShellOpenTest, OpensAddressesAndExistingFilesWithTheDesktopOpener)
{
    dir.Write("html/index.html", "<html/>");
    // Differs from the written file in case and separator; the recorded target must carry the name
    // as it is on disk.
    std::string page = dir / "HTML\\Index.html";
    struct Case {
        const char* verb;
        const char* target;
        const char* folder;
        std::string recorded;
    } cases[] = {
        {"open", "http://example.com/a b?c=d", ".\\", "http://example.com/a b?c=d"},
        {nullptr, "mailto:someone@example.com", nullptr, "mailto:someone@example.com"},
        {"OPEN", page.c_str(), ".\\", dir / "html/index.html"},
    };
    for (const Case& c : cases) {
        EXPECT_GT(Open(c.verb, c.target, nullptr, c.folder), 32) << c.target;
        // Taking the calls must also clear them, or the second case would find two.
        std::vector<plat::ShellOpenCall> calls = plat::TakeRecordedShellOpens();
        ASSERT_EQ(calls.size(), 1u) << c.target;
        EXPECT_EQ(calls[0].program, "xdg-open");
        EXPECT_EQ(calls[0].target, c.recorded);
        EXPECT_EQ(calls[0].folder, c.folder ? "./" : "");
    }
}

// A target that begins with a dash would be read by the opener as an option, so it is denied even
// though no such file is looked for here.
TEST_F(ShellOpenTest, RefusesWhatTheOpenerCouldMisread)
{
    std::string missing = dir / "missing.html";
    struct Case {
        const char* verb;
        const char* target;
        const char* parameters;
        INT result;
    } cases[] = {
        {"open", "-x", nullptr, SE_ERR_ACCESSDENIED},
        {"open", "--help", nullptr, SE_ERR_ACCESSDENIED},
        {"open", "-", nullptr, SE_ERR_ACCESSDENIED},
        {"print", "http://example.com", nullptr, SE_ERR_NOASSOC},
        {"open", "http://example.com", "--new-window", SE_ERR_NOASSOC},
        {"open", "", nullptr, SE_ERR_FNF},
        {"open", nullptr, nullptr, SE_ERR_FNF},
        {"open", missing.c_str(), nullptr, SE_ERR_FNF},
        {"open", "C:\\Games\\readme.txt", nullptr, SE_ERR_FNF}, // a drive is not an address
    };
    for (const Case& c : cases)
        EXPECT_EQ(Open(c.verb, c.target, c.parameters), c.result) << (c.target ? c.target : "(null)");
    // A refusal must come before the opener is reached, so nothing may have been recorded.
    EXPECT_TRUE(plat::TakeRecordedShellOpens().empty());
}

TEST_F(ShellOpenTest, StartsTheOpenerWithTheTargetAsOneArgumentInItsOwnSession)
{
    plat::RecordShellOpens(false);
    std::string out = dir / "out.txt";
    // The script writes its argument count, first argument, working folder, session id (field 6 of
    // its stat entry) and process id. It renames the finished file into place, so the polling loop
    // below cannot read a half-written one.
    dir.Write("opener", "#!/bin/sh\n"
                        "{ echo \"$#\"; echo \"$1\"; pwd; cut -d' ' -f6 /proc/$$/stat; echo $$; } > '" + out + ".tmp'\n"
                        "mv '" + out + ".tmp' '" + out + "'\n");
    chmod((dir / "opener").c_str(), 0755);
    plat::SetShellOpenProgram((dir / "opener").c_str());

    // Passed through a shell, this would split at the blanks and the semicolon and create the two
    // files looked for at the end.
    const char* target = "x-test:a b;touch pwned $(touch pwned2)";
    EXPECT_GT(Open("open", target, nullptr, dir.Root().c_str()), 32);
    // The opener is another process: up to 30 s, far past a shell's start on a loaded machine.
    for (int i = 0; i < 3000 && !dir.Exists("out.txt"); ++i)
        Sleep(10);
    std::string expected = "1\n" + std::string(target) + "\n" + dir.Root() + "\n";
    std::string written = dir.Read("out.txt");
    // Must stop the test on a mismatch: the substr after it throws if the text is shorter than
    // expected.
    ASSERT_EQ(written.substr(0, expected.size()), expected);
    std::istringstream ids(written.substr(expected.size()));
    std::string session, pid;
    ids >> session >> pid;
    // A process whose session id equals its own id leads that session, so it was detached from the
    // session of the tests.
    EXPECT_EQ(session, pid);
    EXPECT_FALSE(dir.Exists("pwned"));
    EXPECT_FALSE(dir.Exists("pwned2"));
}

TEST_F(ShellOpenTest, FailsWhenNoOpenerCanStart)
{
    plat::RecordShellOpens(false);
    plat::SetShellOpenProgram((dir / "no-such-opener").c_str());
    // The failed start has to reach the caller as this call's result, not just show up in the
    // child.
    EXPECT_EQ(Open("open", "http://example.com"), SE_ERR_NOASSOC);
}

} // namespace
