// A save that fails half-way, run in a child process so that the test's own process keeps its
// limits: a full disk (a file-size limit, SIGXFSZ ignored) and a save killed with SIGKILL between
// its first write and the rename. Either way the old save is whole and the next save works.

#include "tests/Game/app/MyGameAppSavesFixture.h"

#include "tests/Platform/system/FileSizeLimit.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct ChildRun {
    int status = 0;
    std::vector<std::string> log;  // what the child logged
};

class SavesCrashTest : public SavesTest {
protected:
    // Runs `body` in a child and hands back how it ended and what it logged; the child never
    // returns into the test.
    ChildRun InChild(const std::function<void()>& body)
    {
        int pipeEnds[2];
        EXPECT_EQ(pipe(pipeEnds), 0);
        const size_t before = log.Taken().size();
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeEnds[0]);
            body();
            const std::vector<std::string> lines = log.Taken();
            for (size_t i = before; i < lines.size(); ++i)
                (void)!write(pipeEnds[1], lines[i].c_str(), lines[i].size() + 1);
            _exit(0);
        }
        close(pipeEnds[1]);
        ChildRun run;
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        close(pipeEnds[0]);
        waitpid(pid, &run.status, 0);
        for (size_t at = 0, end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
            run.log.push_back(text.substr(at, end - at));
        return run;
    }

    // The writer's new files for the save of `level`, with their sizes.
    std::vector<std::pair<fs::path, uintmax_t>> NewFiles(const std::string& level) const
    {
        std::vector<std::pair<fs::path, uintmax_t>> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(Folder(), error)) {
            if (entry.path().filename().string().rfind(level + ".sav.new", 0) == 0)
                found.emplace_back(entry.path(), entry.file_size(error));
        }
        return found;
    }
};

TEST_F(SavesCrashTest, AFullDiskKeepsTheOldSaveAndLeavesNoNewFile)
{
    LevelScreen& level = Start(1);
    level.SaveLevelToDump();
    const long whole = level.GetDump().GetBytes().GetCount() + 2;
    const std::string old = PatternSave(3000, 5);
    const std::string save = SavePath("level1");
    Write(save, old);
    const std::set<long> limits = {0, 1, whole / 2, whole - 1};
    for (const long limit : limits) {
        SCOPED_TRACE("disk full after " + std::to_string(limit) + " of " + std::to_string(whole) + " bytes");
        const ChildRun run = InChild([&] {
            FileSizeLimit full(static_cast<rlim_t>(limit));
            app.SaveGame();
        });
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "the child ends by itself";
        ASSERT_EQ(run.log.size(), 1u);
        EXPECT_EQ(run.log[0], "error: Cannot write save file '" + save + "'.\n");
        EXPECT_EQ(Read(save), old);
        EXPECT_FALSE(NewFileLeft("level1"));
    }
    app.SaveGame();
    EXPECT_EQ(Read(save), SaveBytes(level.GetDump())) << "with room again the save is written";
}

TEST_F(SavesCrashTest, ASaveKilledBeforeItsRenameLeavesTheOldSaveWhichLoads)
{
    LevelScreen& level = Start(1);
    const std::string save = SavePath("level1");
    const std::string old = PatternSave(5000, 1);
    // Large enough that writing and syncing it takes a while, small enough to be read back.
    std::vector<uint8_t> bytes(12u * 1024 * 1024);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    GameStateDump large;
    large.Write(bytes.data(), static_cast<int>(bytes.size()));
    const long whole = static_cast<long>(bytes.size()) + 2;

    // The number of bytes on disk when the child dies; -1: once the whole file is written, while
    // it is synced before the rename (the child may win that race and finish).
    const long points[] = {1, 2, 3000, whole / 3, whole / 2, whole - 1, -1};
    bool caughtWhole = false;
    for (const long at : points) {
        SCOPED_TRACE("killed at " + std::to_string(at));
        for (const auto& [path, size] : NewFiles("level1"))
            fs::remove(path);
        Write(save, old);
        const pid_t pid = fork();
        if (pid == 0) {
            if (at >= 0) {
                // The write that would pass the point raises SIGXFSZ, which becomes the kill.
                std::signal(SIGXFSZ, [](int) { raise(SIGKILL); });
                const rlimit limit{static_cast<rlim_t>(at), RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            large.SaveToFile(String(save.c_str()));
            _exit(0);
        }
        int status = 0;
        if (at < 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < deadline && waitpid(pid, &status, WNOHANG) == 0) {
                const auto found = NewFiles("level1");
                if (!found.empty() && found[0].second == static_cast<uintmax_t>(whole)) {
                    kill(pid, SIGKILL);
                    break;
                }
            }
        }
        if (waitpid(pid, &status, 0) != pid)
            status = 0;  // reaped in the loop: it finished
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        GameStateDump loaded;
        ASSERT_TRUE(loaded.LoadFromFile(String(save.c_str()))) << "never a torn save";
        if (at >= 0) {
            ASSERT_TRUE(killed);
            const auto left = NewFiles("level1");
            ASSERT_EQ(left.size(), 1u) << "the killed save's own file";
            EXPECT_EQ(left[0].second, static_cast<uintmax_t>(at));
            EXPECT_EQ(SaveBytes(loaded), old);
        } else if (killed && SaveBytes(loaded) == old) {
            caughtWhole = true;
        } else {
            EXPECT_EQ(SaveBytes(loaded), SaveBytes(large)) << "renamed whole before the kill";
        }
        app.SaveGame();
        EXPECT_EQ(Read(save), SaveBytes(level.GetDump())) << "the next save beside the leftover";
    }
    if (!caughtWhole)
        std::printf("note: the child renamed its whole save before it could be killed\n");
}

} // namespace
