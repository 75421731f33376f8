/*
 * Drives a writer that collects bytes in a temporary file beside its target and puts that file in
 * the target's place on Commit. Each test makes its own ScratchFolder, opens writers on paths in
 * it, and reads the folder back to see which bytes and which temporary files remain. A writer
 * destroyed without a commit must leave the old file as it was. Several tests change state of the
 * whole process, such as the file-size limit, the umask or the folder sync switch, so they must
 * not run on parallel threads of one process.
 */
#include "Engine/foundation/SafeFileWriter.h"
#include "Platform/system/WinFiles.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

String S(const std::string& text)
{
    return String(text.c_str());
}

// Whether any writer's new file for `name` is left in the folder.
bool HasNewFiles(const ScratchFolder& scratch, const std::string& name)
{
    // rfind with position 0 is a prefix test, so it finds both "x.new" and names with a suffix
    // such as "x.new.a1B2c3".
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Root()))
        if (entry.path().filename().string().rfind(name + ".new", 0) == 0)
            return true;
    return false;
}

TEST(SafeFileWriterTest, CommitReplacesTheOldFile)
{
    ScratchFolder scratch;
    scratch.Write("profiles.xml", "old");
    {
        SafeFileWriter writer(S(scratch / "profiles.xml"));
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_TRUE(writer.Write("new ", 4));
        // Write and direct stdio calls on GetFile share one stream, so their bytes land in call
        // order: "new " and then "text".
        std::fputs("text", writer.GetFile());
        EXPECT_EQ(scratch.Read("profiles.xml"), "old");
        EXPECT_TRUE(writer.Commit());
        // A writer commits once; a second call reports false and must not disturb the file already
        // in place.
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(scratch.Read("profiles.xml"), "new text");
    EXPECT_FALSE(HasNewFiles(scratch, "profiles.xml"));
}

TEST(SafeFileWriterTest, WithoutCommitTheOldFileStays)
{
    ScratchFolder scratch;
    scratch.Write("profiles.xml", "old");
    {
        // No Commit follows, so the destructor at the end of this block has to remove the
        // temporary file.
        SafeFileWriter writer(S(scratch / "profiles.xml"));
        writer.Write("half", 4);
    }
    EXPECT_EQ(scratch.Read("profiles.xml"), "old");
    EXPECT_FALSE(HasNewFiles(scratch, "profiles.xml"));
}

TEST(SafeFileWriterTest, NeverWritesThroughALinkLeftAtTheTemporaryName)
{
    ScratchFolder scratch;
    scratch.Write("victim.txt", "keep");
    scratch.Write("profiles.xml", "old");
    // A writer that simply opened "profiles.xml.new" for writing would follow this link and
    // overwrite victim.txt.
    scratch.Link(scratch / "victim.txt", "profiles.xml.new");
    {
        SafeFileWriter writer(S(scratch / "profiles.xml"));
        ASSERT_TRUE(writer.IsOpen());
        writer.Write("new", 3);
        EXPECT_TRUE(writer.Commit());
    }
    EXPECT_EQ(scratch.Read("victim.txt"), "keep");
    EXPECT_EQ(scratch.Read("profiles.xml"), "new");
}

TEST(SafeFileWriterTest, FullDiskIsReportedAndTheOldFileStays)
{
    ScratchFolder scratch;
    scratch.Write("level1.sav", "old");
    // A file-size limit makes the disk look full after four bytes.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails with an error instead, and Commit can report it.
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit drops, so the process may raise it again afterwards. The 8 bytes of
    // "progress" do not fit into 4.
    tiny.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    bool committed = true;
    {
        SafeFileWriter writer(S(scratch / "level1.sav"));
        ASSERT_TRUE(writer.IsOpen());
        // A small write only fills the FILE's buffer: the failure shows when the commit flushes it.
        EXPECT_TRUE(writer.Write("progress", 8));
        committed = writer.Commit();
    }
    // The limit holds for every file the process writes, so it is lifted before the expectations
    // read the folder and print.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_FALSE(committed);
    EXPECT_EQ(scratch.Read("level1.sav"), "old");
    EXPECT_FALSE(HasNewFiles(scratch, "level1.sav"));
}

TEST(SafeFileWriterTest, FailuresToCreateOrReplace)
{
    ScratchFolder scratch;
    SafeFileWriter missingFolder(S(scratch / "no/such/folder/file.sav"));
    EXPECT_FALSE(missingFolder.IsOpen());
    EXPECT_FALSE(missingFolder.Write("x", 1));
    EXPECT_FALSE(missingFolder.Commit());

    // Braces are needed: with parentheses this line would declare a function taking a function,
    // not a writer.
    SafeFileWriter empty{String()};
    EXPECT_FALSE(empty.IsOpen());

    // A folder is never replaced by a file.
    scratch.MakeFolder("taken");
    // Opening succeeds because the temporary file sits beside the folder; only the replacement in
    // Commit fails. The temporary file must be gone right after that, while the writer still
    // exists.
    SafeFileWriter folder(S(scratch / "taken"));
    ASSERT_TRUE(folder.IsOpen());
    folder.Write("x", 1);
    EXPECT_FALSE(folder.Commit());
    EXPECT_FALSE(HasNewFiles(scratch, "taken"));
}

TEST(SafeFileWriterTest, TwoWritersOfOneFileEachCommitTheirOwnBytes)
{
    // Both commit orders are tried, so the result cannot depend on which writer was opened first.
    for (bool firstCommitsFirst : {true, false}) {
        SCOPED_TRACE(firstCommitsFirst);
        ScratchFolder scratch;
        scratch.Write("profiles.xml", "old");
        SafeFileWriter first(S(scratch / "profiles.xml"));
        SafeFileWriter second(S(scratch / "profiles.xml"));
        ASSERT_TRUE(first.IsOpen());
        ASSERT_TRUE(second.IsOpen());
        // Separate temporary names keep the two writers from mixing their bytes.
        EXPECT_NE(first.GetTempPath(), second.GetTempPath());
        SafeFileWriter& early = firstCommitsFirst ? first : second;
        SafeFileWriter& late = firstCommitsFirst ? second : first;
        early.Write("early, whole", 12);
        late.Write("late, ", 6); // half written when the other commits
        EXPECT_TRUE(early.Commit());
        EXPECT_EQ(scratch.Read("profiles.xml"), "early, whole");
        late.Write("whole", 5);
        EXPECT_TRUE(late.Commit());
        // The last commit wins with its whole content, and nothing of "early, whole" is left.
        EXPECT_EQ(scratch.Read("profiles.xml"), "late, whole");
        EXPECT_FALSE(HasNewFiles(scratch, "profiles.xml"));
    }
}

TEST(SafeFileWriterTest, ALeftoverOfAKilledSaveIsNeverRead)
{
    ScratchFolder scratch;
    scratch.Write("level1.sav", "old");
    scratch.Write("level1.sav.new", "killed");
    scratch.Write("level1.sav.new.a1B2c3", "killed too");
    SafeFileWriter writer(S(scratch / "level1.sav"));
    ASSERT_TRUE(writer.IsOpen());
    const std::string temp = writer.GetTempPath().CStr();
    // The last six characters of the temporary name differ from writer to writer, so they are cut
    // off before the fixed part is compared.
    EXPECT_EQ(temp.substr(0, temp.size() - 6), scratch / "level1.sav.new.");
    writer.Write("new", 3);
    EXPECT_TRUE(writer.Commit());
    EXPECT_EQ(scratch.Read("level1.sav"), "new");
    // The plain ".new" name lacks the six-character suffix, so the cleanup after a commit leaves
    // it alone.
    EXPECT_EQ(scratch.Read("level1.sav.new"), "killed");
}

// After a successful write only the writer's own kind of leftover goes: a regular file of that
// file's exact temporary pattern, in its folder, older than the write and held by no writer.
TEST(SafeFileWriterTest, ASuccessfulWriteRemovesOnlyLeftoversOfKilledWritesOfItsFile)
{
    ScratchFolder scratch;
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const auto later = std::filesystem::file_time_type::clock::now() + std::chrono::hours(1);
    // Only exactly six characters after ".new." fit the pattern: "abc" is too short and "abcdefg"
    // too long. Another case, another base name or a subfolder also rules a file out.
    const struct {
        const char* name;
        bool goes;
    } entries[] = {
        {"level1.sav.new.a1B2c3", true},  {"level1.sav.new.Q9x_zz", true},   {"level1.sav.new", false},
        {"level1.sav.new.abc", false},    {"level1.sav.new.abcdefg", false}, {"LEVEL1.SAV.new.abcdef", false},
        {"level2.sav.new.abcdef", false}, {"level1.sav.bad", false},         {"sub/level1.sav.new.abcdef", false},
    };
    for (const auto& entry : entries) {
        scratch.Write(entry.name, "left");
        // The time is set after the write, since writing would make the file recent again.
        std::filesystem::last_write_time(scratch / entry.name, old);
    }
    // "folder", "linked" and "recent" are six letters each, so their names do fit the pattern.
    // Only their kind or their age keeps them from being removed.
    std::filesystem::create_directory(scratch / "level1.sav.new.folder");
    std::filesystem::last_write_time(scratch / "level1.sav.new.folder", old);
    scratch.Write("target", "kept");
    std::filesystem::create_symlink(scratch / "target", scratch / "level1.sav.new.linked");
    scratch.Write("level1.sav.new.recent", "newer than the write");
    std::filesystem::last_write_time(scratch / "level1.sav.new.recent", later);
    // A writer still at work, whose file has not been written to for an hour.
    SafeFileWriter slow(S(scratch / "level1.sav"));
    ASSERT_TRUE(slow.IsOpen());
    // With its time set back, this file matches by name, kind and age. What must protect it is
    // that a writer still holds it.
    std::filesystem::last_write_time(slow.GetTempPath().CStr(), old);

    // A write that never commits removes nothing.
    {
        SafeFileWriter abandoned(S(scratch / "level1.sav"));
        abandoned.Write("x", 1);
    }
    EXPECT_TRUE(scratch.Exists("level1.sav.new.a1B2c3"));

    LogCapture log;
    SafeFileWriter writer(S(scratch / "level1.sav"));
    writer.Write("new", 3);
    ASSERT_TRUE(writer.Commit());
    for (const auto& entry : entries)
        EXPECT_EQ(scratch.Exists(entry.name), !entry.goes) << entry.name;
    for (const char* kept : {"level1.sav.new.folder", "level1.sav.new.linked", "level1.sav.new.recent", "target"})
        EXPECT_TRUE(scratch.Exists(kept)) << kept;
    // The count of 2 comes from the two table rows marked true. The / operator binds tighter than
    // +, so the full path is built before it is joined to the message.
    EXPECT_EQ(LogCapture::Taken(),
              std::vector<std::string>{"  2 unfinished copies of '" + scratch / "level1.sav" +
                                       "' left by earlier writes removed.\n"});
    // The open writer still commits after the other's cleanup, which shows that its temporary file
    // was not taken away.
    slow.Write("slow", 4);
    EXPECT_TRUE(slow.Commit());
    EXPECT_EQ(scratch.Read("level1.sav"), "slow");
}

TEST(SafeFileWriterTest, AFolderThatCannotBeFlushedIsAWarningOnceTheFileIsReplaced)
{
    ScratchFolder scratch;
    scratch.Write("profiles.xml", "old");
    LogCapture log;
    bool committed = false;
    {
        SafeFileWriter writer(S(scratch / "profiles.xml"));
        writer.Write("new", 3);
        // The forced failure covers just the commit and is switched off before the checks, because
        // it would also affect later tests.
        plat::SetFolderSyncFailure(true);
        committed = writer.Commit();
        plat::SetFolderSyncFailure(false);
    }
    // The new file is already in place when the folder flush fails, so Commit still reports
    // success and only logs a warning.
    EXPECT_TRUE(committed);
    EXPECT_EQ(scratch.Read("profiles.xml"), "new");
    const std::vector<std::string> lines = LogCapture::Taken();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("warning: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("profiles.xml"), std::string::npos) << lines[0];
}

TEST(SafeFileWriterTest, ASaveKeepsTheFilesPermissions)
{
    ScratchFolder scratch;
    // The umask belongs to the process and is restored at the end. It gives the file without a
    // predecessor 0666 & ~027 = 0640.
    const mode_t saved = umask(027);
    struct Case {
        const char* name;
        int oldMode; // -1: no old file
        // The umask alone would cut 0664 down to 0640, so the "shared.sav" row passes only if the
        // old file's mode is carried over.
        unsigned expected;
    } cases[] = {{"private.sav", 0600, 0600}, {"shared.sav", 0664, 0664}, {"fresh.sav", -1, 0640}};
    for (const Case& c : cases) {
        if (c.oldMode >= 0) {
            scratch.Write(c.name, "old");
            // chmod ignores the umask, so the old file gets exactly the mode in the table.
            chmod((scratch / c.name).c_str(), static_cast<mode_t>(c.oldMode));
        }
        SafeFileWriter writer(S(scratch / c.name));
        writer.Write("new", 3);
        EXPECT_TRUE(writer.Commit()) << c.name;
        struct stat st;
        ASSERT_EQ(stat((scratch / c.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.expected) << c.name;
    }
    umask(saved);
}

}  // namespace
