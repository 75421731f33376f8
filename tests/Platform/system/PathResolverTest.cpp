/*
 * Checks how plat::ResolvePath turns a path in any case and with either separator into the
 * spelling found on disk. The fixture builds a small tree in a ScratchFolder, and the tests
 * compare resolved strings with paths in that tree. Several tests resolve a path first so that a
 * folder is already listed, then change the folder through the layer or behind its back and
 * resolve again. The last ones bound the work for very long paths and check plat::ParentFolder.
 */
#include "Platform/system/PathResolver.h"

#include "Platform/system/WinFiles.h"
#include "Platform/system/WinTimer.h"
#include "ScratchFolder.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class PathResolverTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("Data/Images/Button.PNG", "button");
        dir.Write("Data/Levels/Level01.xml", "level");
        // Three files whose names differ only in case, so that a lookup has several candidates to
        // choose from.
        dir.Write("Cand/File.txt", "mixed");
        dir.Write("Cand/FILE.txt", "upper");
        dir.Write("Cand/file.txt", "lower");
        dir.Write("\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5/Text.csv", "csv"); // Данные/
    }

    std::string Resolve(const std::string& relative) { return plat::ResolvePath(dir / relative); }

    ScratchFolder dir;
};

TEST_F(PathResolverTest, MatchesEveryComponentIgnoringCase)
{
    // Components are corrected as far as they exist. A missing one keeps the asked spelling, as
    // "missing.png" does under the corrected "Data/Images", and below the missing "Nowhere"
    // nothing is changed. Doubled slashes, "." and a trailing slash survive.
    struct Case {
        const char* asked;
        const char* found;
    } cases[] = {
        {"Data/Images/Button.PNG", "Data/Images/Button.PNG"},
        {"data/images/button.png", "Data/Images/Button.PNG"},
        {"DATA\\IMAGES\\BUTTON.png", "Data/Images/Button.PNG"},
        {"data/LEVELS/level01.XML", "Data/Levels/Level01.xml"},
        {"data//images/./button.png", "Data/Images/./Button.PNG"},
        {"data/images/", "Data/Images/"},
        {"data/images/missing.png", "Data/Images/missing.png"},
        {"Nowhere/images/Button.PNG", "Nowhere/images/Button.PNG"},
        {"\xD0\xB4\xD0\x90\xD0\x9D\xD0\xBD\xD1\x8B\xD0\xB5/TEXT.CSV",
         "\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5/Text.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.asked), dir / c.found) << c.asked;
}

TEST_F(PathResolverTest, PrefersTheExactSpellingThenTheFirstInByteOrder)
{
    EXPECT_EQ(Resolve("Cand/file.txt"), dir / "Cand/file.txt");
    EXPECT_EQ(Resolve("Cand/File.txt"), dir / "Cand/File.txt");
    // No file is spelt "FiLe.TxT", so byte order decides: "FILE.txt" comes before "File.txt" and
    // "file.txt" because capitals have lower byte values.
    EXPECT_EQ(Resolve("cand/FiLe.TxT"), dir / "Cand/FILE.txt");
}

TEST_F(PathResolverTest, BackslashesBecomeSlashes)
{
    EXPECT_EQ(plat::ToSlashes("a\\b/c\\"), "a/b/c/");
    std::string native = dir / "Data/Images/Button.PNG";
    std::string windows = native;
    for (char& c : windows)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(plat::ResolvePath(windows), native);
}

TEST_F(PathResolverTest, RelativePathsStartAtTheWorkingFolder)
{
    // The working folder belongs to the whole process, so both results are collected first and
    // compared only after the old folder is restored.
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir.Root().c_str()), 0);
    std::string found = plat::ResolvePath("data\\images\\button.png");
    std::string dotted = plat::ResolvePath("./DATA/Levels/../images/BUTTON.png");
    ASSERT_EQ(chdir(saved), 0);
    EXPECT_EQ(found, "Data/Images/Button.PNG");
    EXPECT_EQ(dotted, "./Data/Levels/../Images/Button.PNG");
}

TEST_F(PathResolverTest, AFileCreatedWithANewCaseKeepsItAndIsFoundInAnyCase)
{
    // The folder is listed before the file exists: creating it must refresh that.
    EXPECT_EQ(Resolve("data/images/newfile.txt"), dir / "Data/Images/newfile.txt");
    // The folder is corrected to Data/Images, but the new file keeps the case it was created with.
    FILE* file = plat::FOpen((dir / "DATA\\images\\NewFile.Txt").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fclose(file);
    EXPECT_TRUE(dir.Exists("Data/Images/NewFile.Txt"));
    EXPECT_EQ(Resolve("data/IMAGES/newfile.txt"), dir / "Data/Images/NewFile.Txt");
}

TEST_F(PathResolverTest, ListingsFollowTheLayersOwnRenamesDeletesAndFolders)
{
    EXPECT_EQ(Resolve("cand/FILE.TXT"), dir / "Cand/FILE.txt"); // the folder is listed now
    ASSERT_TRUE(MoveFileExA((dir / "Cand/File.txt").c_str(), (dir / "Cand/Renamed.TXT").c_str(), 0));
    ASSERT_TRUE(DeleteFileA((dir / "Cand/FILE.txt").c_str()));
    ASSERT_TRUE(DeleteFileA((dir / "Cand/file.txt").c_str()));
    ASSERT_EQ(_mkdir((dir / "Cand/Sub").c_str()), 0);

    EXPECT_EQ(Resolve("cand/renamed.txt"), dir / "Cand/Renamed.TXT");
    // The three candidates are renamed or deleted by now, so the asked "FILE.TXT" comes back
    // unchanged under the corrected "Cand".
    EXPECT_EQ(Resolve("cand/FILE.TXT"), dir / "Cand/FILE.TXT");
    EXPECT_EQ(Resolve("cand/SUB/x"), dir / "Cand/Sub/x");
    ASSERT_TRUE(RemoveDirectoryA((dir / "Cand/Sub").c_str()));
    // With Sub removed, "SUB" is a missing component again and keeps its asked case.
    EXPECT_EQ(Resolve("cand/SUB/x"), dir / "Cand/SUB/x");
}

TEST_F(PathResolverTest, WritingAnExistingFileInOtherCaseReplacesIt)
{
    // The write must land in the existing Button.PNG. A second file spelt button.png would leave
    // two candidates for later lookups.
    FILE* file = plat::FOpen((dir / "data/images/button.png").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("new", file);
    fclose(file);
    EXPECT_EQ(dir.Read("Data/Images/Button.PNG"), "new");
    EXPECT_FALSE(dir.Exists("Data/Images/button.png"));
}

TEST_F(PathResolverTest, SeesFilesThatOtherProgramsMakeInAListedFolder)
{
    // Puts the folder's listing in place before the file exists, so the later lookup has to notice
    // the change made without the layer.
    EXPECT_EQ(Resolve("data/levels/level02.xml"), dir / "Data/Levels/level02.xml");
    Sleep(50); // past the file system's time-stamp granularity
    dir.Write("Data/Levels/Level02.xml", "made elsewhere");
    EXPECT_EQ(Resolve("data/levels/level02.xml"), dir / "Data/Levels/Level02.xml");
}

TEST_F(PathResolverTest, AVeryLongMissingNameIsAnsweredAtOnce)
{
    // 1500 times "Data/" is 7500 bytes, which is then cut to just under PATH_MAX. The 50 * 1024
    // pairs of "d/" make 100 KB.
    std::string deep, many;
    for (int i = 0; i < 1500; ++i)
        deep += "Data/";
    for (int i = 0; i < 50 * 1024; ++i)
        many += "d/";
    // The third and fourth paths are PATH_MAX + 1 bytes long: the fourth subtracts the length of
    // its own prefix to land there exactly.
    const std::string cases[] = {
        dir / std::string(100 * 1024, 'x'),
        dir / ("data/" + many), // 100 KB of components
        std::string(PATH_MAX + 1, 'a'),
        dir / ("data/" + std::string(PATH_MAX + 1 - (dir / "data/").size(), 'b')),
        (dir / deep).substr(0, PATH_MAX - 1), // just short enough: walked, in one pass
    };
    for (const std::string& asked : cases) {
        const uint64_t components = static_cast<uint64_t>(std::count(asked.begin(), asked.end(), '/')) + 1;
        // The counters are cleared right before the call, so the work read afterwards belongs to
        // this path alone.
        plat::ResetResolverWork();
        const std::string found = plat::ResolvePath(asked);
        const plat::ResolverWork work = plat::GetResolverWork();
        // One pass: each component is looked up two or three times, never once per prefix.
        EXPECT_LE(work.componentsLookedUp, 3 * components) << asked.size() << " bytes";
        EXPECT_LE(work.foldersListed, 2u) << asked.size() << " bytes";
        // Correcting case swaps bytes but does not add or drop them in these paths.
        EXPECT_EQ(found.size(), asked.size());
    }
    // Past the limit nothing is looked up, not even the case of an existing prefix.
    const std::string tooLong = dir / ("data/" + std::string(PATH_MAX, 'c'));
    // "data/" stays in lower case although Data exists.
    EXPECT_EQ(plat::ResolvePath(tooLong), tooLong);
}

TEST(ParentFolder, IgnoresTrailingSeparators)
{
    // A name without a folder part, and the empty path, have "." as parent, while the root is its
    // own parent.
    struct Case {
        const char* path;
        const char* parent;
    } cases[] = {
        {"a/b", "a"}, {"a/b/", "a"}, {"a//b", "a"}, {"a", "."}, {"", "."},
        {"/a", "/"},  {"/", "/"},    {"/x/y/z", "/x/y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ParentFolder(c.path), c.parent) << c.path;
}

} // namespace
