/*
 * Checks the folder search of the layer: FindFirstFileA, FindNextFileA and FindClose. List runs a
 * whole search and returns it as Entry values, which the tests compare with complete expected
 * lists, so order, attributes and sizes count as well as names. The fixture supplies plain files,
 * a read-only one, a folder and two links. The remaining tests drive the calls directly for
 * deletion during a walk, write times and bad arguments.
 */
#include "Platform/system/WinFind.h"

#include "Platform/system/WinFiles.h"
#include "ScratchFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

struct Entry {
    std::string name;
    DWORD attributes;
    uint64_t size;
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this function by its name and uses it to print the entries when a comparison
// fails.
void PrintTo(const Entry& e, std::ostream* os) { *os << e.name << " 0x" << std::hex << e.attributes << std::dec << " " << e.size; }

// An empty result covers both a failed search and one without matches, as both give
// INVALID_HANDLE_VALUE.
std::vector<Entry> List(const std::string& pattern)
{
    std::vector<Entry> entries;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return entries;
    do {
        // The size comes in two 32-bit halves. The high one is widened before the shift, which
        // would otherwise exceed its type.
        entries.push_back({data.cFileName, data.dwFileAttributes,
                           (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
    } while (FindNextFileA(find, &data));
    EXPECT_TRUE(FindClose(find));
    return entries;
}

class FindTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("List/b.txt", "abc");
        dir.Write("List/A.png", "");
        dir.Write("List/README", "12345");
        dir.Write("List/ro.txt", "r");
        chmod((dir / "List/ro.txt").c_str(), 0444);
        dir.Write("List/sub/inner.txt", "inner");
        dir.Link("sub", "List/link-to-sub");
        dir.Link("b.txt", "List/link-to-file");
    }

    ScratchFolder dir;
};

constexpr DWORD kDir = FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD kFile = FILE_ATTRIBUTE_NORMAL;
constexpr DWORD kLink = FILE_ATTRIBUTE_REPARSE_POINT;

TEST_F(FindTest, ListsEverythingWithDotEntriesFirstAndLinksAsPlainEntries)
{
    // After the dot entries the order ignores case: "README" follows "link-to-sub" and precedes
    // "ro.txt". Links report size 0 and no directory attribute, even the one to a folder.
    std::vector<Entry> expected = {
        {".", kDir, 0},
        {"..", kDir, 0},
        {"A.png", kFile, 0},
        {"b.txt", kFile, 3},
        {"link-to-file", kLink, 0},
        {"link-to-sub", kLink, 0},
        {"README", kFile, 5},
        {"ro.txt", FILE_ATTRIBUTE_READONLY, 1},
        {"sub", kDir, 0},
    };
    EXPECT_EQ(List(dir / "List/*.*"), expected);
    EXPECT_EQ(List(dir / "List/*"), expected);
    EXPECT_EQ(List(dir / "LIST\\*.*"), expected);
}

TEST_F(FindTest, PatternsMatchIgnoringCase)
{
    std::vector<Entry> texts = {{"b.txt", kFile, 3}, {"ro.txt", FILE_ATTRIBUTE_READONLY, 1}};
    EXPECT_EQ(List(dir / "list/*.TXT"), texts);
    EXPECT_EQ(List(dir / "list/link-to-*"), (std::vector<Entry>{{"link-to-file", kLink, 0}, {"link-to-sub", kLink, 0}}));
    EXPECT_TRUE(List(dir / "list/*.none").empty());
    EXPECT_TRUE(List(dir / "missing/*.*").empty());
}

TEST_F(FindTest, ANameWithoutWildcardsFindsThatOneEntryAsSpeltOnDisk)
{
    // A path ending in a separator names no entry, so it finds nothing even where the folder
    // exists.
    struct Case {
        const char* asked;
        std::vector<Entry> found;
    } cases[] = {
        {"list/B.TXT", {{"b.txt", kFile, 3}}},
        {"List/sub", {{"sub", kDir, 0}}},
        {"List/link-to-sub", {{"link-to-sub", kLink, 0}}},
        {"List/missing", {}},
        {"List/", {}},
        {"List\\sub\\", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(List(dir / c.asked), c.found) << c.asked;
}

TEST_F(FindTest, EntriesDeletedDuringTheWalkAreStillListed)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((dir / "List/*.*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    int files = 0;
    do {
        // Links pass this test as well, so both are deleted along with the files.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            EXPECT_TRUE(DeleteFileA((dir / "List/" + data.cFileName).c_str())) << data.cFileName;
            ++files;
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
    // The six are A.png, b.txt, link-to-file, link-to-sub, README and ro.txt.
    EXPECT_EQ(files, 6);
    EXPECT_EQ(List(dir / "List/*").size(), 3u); // ".", ".." and sub
}

TEST_F(FindTest, ReportsTheLastWriteTimeAsAFileTime)
{
    // Only the second value, the write time, has the extra 500 nanoseconds, so mixing it up with
    // the access time would show.
    timespec times[2] = {{1000000000, 0}, {1000000000, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "List/b.txt").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((dir / "List/b.txt").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    uint64_t ticks = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // A file time counts 100-nanosecond ticks from 1601. The first number is the distance to 1970,
    // each second adds 10000000 ticks, and 500 nanoseconds make the final 5.
    EXPECT_EQ(ticks, 116444736000000000ull + 1000000000ull * 10000000ull + 5);
}

TEST(FindHandles, BadArgumentsFailWithoutHarm)
{
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileA("", &data), INVALID_HANDLE_VALUE);
    // The failure value of FindFirstFileA may be passed on unchecked and must be refused, not used
    // as a search.
    EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(FindClose(nullptr));
}

} // namespace
