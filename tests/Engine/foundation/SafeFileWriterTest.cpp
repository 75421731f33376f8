#include "Engine/foundation/SafeFileWriter.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

namespace {

String S(const std::string& text)
{
    return String(text.c_str());
}

// Limits the size of files this process may write, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_;
    void (*previousHandler_)(int);
};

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
    const std::string block(64 * 1024, 'x');
    bool committed = true;
    {
        FileSizeLimit limit(16 * 1024);
        SafeFileWriter writer(S(scratch / "level1.sav"));
        ASSERT_TRUE(writer.IsOpen());
        // The FILE's buffer may take the first blocks; the failure shows by the commit at the latest.
        for (int i = 0; i < 4; ++i)
            writer.Write(block.data(), block.size());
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
