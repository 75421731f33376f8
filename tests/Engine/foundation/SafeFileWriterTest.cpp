#include "Engine/foundation/SafeFileWriter.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

#include <csignal>

#include <sys/resource.h>

namespace {

String S(const std::string& text)
{
    return String(text.c_str());
}

TEST(SafeFileWriterTest, CommitReplacesTheOldFile)
{
    ScratchFolder scratch;
    scratch.Write("profiles.xml", "old");
    {
        SafeFileWriter writer(S(scratch / "profiles.xml"));
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_TRUE(writer.Write("new ", 4));
        std::fputs("text", writer.GetFile());
        EXPECT_EQ(scratch.Read("profiles.xml"), "old");
        EXPECT_TRUE(writer.Commit());
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(scratch.Read("profiles.xml"), "new text");
    EXPECT_FALSE(scratch.Exists("profiles.xml.new"));
}

TEST(SafeFileWriterTest, WithoutCommitTheOldFileStays)
{
    ScratchFolder scratch;
    scratch.Write("profiles.xml", "old");
    {
        SafeFileWriter writer(S(scratch / "profiles.xml"));
        writer.Write("half", 4);
    }
    EXPECT_EQ(scratch.Read("profiles.xml"), "old");
    EXPECT_FALSE(scratch.Exists("profiles.xml.new"));
}

TEST(SafeFileWriterTest, NeverWritesThroughALinkLeftAtTheTemporaryName)
{
    ScratchFolder scratch;
    scratch.Write("victim.txt", "keep");
    scratch.Write("profiles.xml", "old");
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
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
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
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_FALSE(committed);
    EXPECT_EQ(scratch.Read("level1.sav"), "old");
    EXPECT_FALSE(scratch.Exists("level1.sav.new"));
}

TEST(SafeFileWriterTest, FailuresToCreateOrReplace)
{
    ScratchFolder scratch;
    SafeFileWriter missingFolder(S(scratch / "no/such/folder/file.sav"));
    EXPECT_FALSE(missingFolder.IsOpen());
    EXPECT_FALSE(missingFolder.Write("x", 1));
    EXPECT_FALSE(missingFolder.Commit());

    SafeFileWriter empty{String()};
    EXPECT_FALSE(empty.IsOpen());

    // A folder is never replaced by a file.
    scratch.MakeFolder("taken");
    SafeFileWriter folder(S(scratch / "taken"));
    ASSERT_TRUE(folder.IsOpen());
    folder.Write("x", 1);
    EXPECT_FALSE(folder.Commit());
    EXPECT_FALSE(scratch.Exists("taken.new"));
}

}  // namespace
