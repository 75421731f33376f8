#include "Engine/foundation/SafeFileWriter.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(SafeFileWriterTest, FullDiskIsReportedAndTheOldFileStays)
{
    ScratchFolder scratch;
    scratch.Write("level1.sav", "old");
    // The new file lands on a device that is always full.
    scratch.Link("/dev/full", "level1.sav.new");
    bool committed = true;
    {
        SafeFileWriter writer(S(scratch / "level1.sav"));
        ASSERT_TRUE(writer.IsOpen());
        // A small write only fills the FILE's buffer: the failure shows when the commit flushes it.
        EXPECT_TRUE(writer.Write("progress", 8));
        committed = writer.Commit();
    }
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
