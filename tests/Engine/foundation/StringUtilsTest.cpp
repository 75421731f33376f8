/*
 * Checks text helpers that fill their outputs by reference, plus trimming and a pixel size lookup.
 * Outputs start with recognizable values, so a test can tell a result that was written from one
 * left alone. The number parsers must write everything or nothing, while splitting replaces
 * whatever its outputs held before.
 */
#include "Engine/foundation/BytesPerPixel.h"
#include "Engine/foundation/StringUtils.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StringUtilsTest, ParsersWriteOnlyWhenComplete)
{
    Vector2 v(9, 9);
    EXPECT_TRUE(ParseVector2(u" 1.5 -2", v));
    EXPECT_EQ(v, Vector2(1.5f, -2));
    // One number is too few, so v keeps the pair from the successful call.
    EXPECT_FALSE(ParseVector2(u"3", v));
    EXPECT_EQ(v, Vector2(1.5f, -2));

    IntRect r(7, 7, 7, 7);
    // Prefixes choose the base: "0x10" is hexadecimal 16 and "010" is octal 8.
    EXPECT_TRUE(ParseIntRect(u"0x10 010 -3 4", r));
    EXPECT_EQ(r.x, 16);
    EXPECT_EQ(r.y, 8);
    EXPECT_EQ(r.width, -3);
    EXPECT_EQ(r.height, 4);
    EXPECT_FALSE(ParseIntRect(u"1 2 3", r));
    EXPECT_FALSE(ParseIntRect(u"", r));
    EXPECT_EQ(r.x, 16);
    EXPECT_EQ(r.height, 4);

    Rect f(1, 1, 1, 1);
    EXPECT_TRUE(ParseRect(u"0.5 1 2 3.25", f));
    EXPECT_EQ(f.x, 0.5f);
    EXPECT_EQ(f.height, 3.25f);
    // The third number is bad after two good ones, yet f.x stays 0.5 and does not become 1.
    EXPECT_FALSE(ParseRect(u"1 2 x 4", f));
    EXPECT_EQ(f.x, 0.5f);
}

struct SplitCase {
    const char* text;
    const char* delimiters;
    std::vector<std::string> pieces;
};

// Each character in delimiters separates on its own. Empty pieces are kept at the front and in the
// middle, but a trailing delimiter adds none: "a,b," gives two pieces and "," a single empty one.
const SplitCase splitCases[] = {
    {"", ",", {}},
    {"a,,b", ",", {"a", "", "b"}},
    {"a,b,", ",", {"a", "b"}},
    {",a", ",", {"", "a"}},
    {",", ",", {""}},
    {"a b;c", " ;", {"a", "b", "c"}},
    {"abc", ",", {"abc"}},
};

TEST(StringUtilsTest, SplitBothWidths)
{
    for (const SplitCase& c : splitCases) {
        Array<String> narrow;
        // Left in the array on purpose: the count below is right only if the split empties its
        // output first.
        narrow.Add("stale");
        SplitString(c.text, c.delimiters, narrow);
        Array<WString> wide;
        wide.Add(u"stale");
        // Widening byte by byte is enough because the cases are plain ASCII.
        std::u16string wideText(c.text, c.text + std::char_traits<char>::length(c.text));
        std::u16string wideDelimiters(c.delimiters, c.delimiters + std::char_traits<char>::length(c.delimiters));
        SplitWString(WString(wideText), wideDelimiters.c_str(), wide);
        ASSERT_EQ(narrow.GetCount(), static_cast<int>(c.pieces.size())) << c.text;
        ASSERT_EQ(wide.GetCount(), static_cast<int>(c.pieces.size())) << c.text;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(narrow[static_cast<int>(i)], c.pieces[i].c_str()) << c.text;
            EXPECT_EQ(wide[static_cast<int>(i)].Std(), std::u16string(c.pieces[i].begin(), c.pieces[i].end()));
        }
    }
}

TEST(StringUtilsTest, Trim)
{
    EXPECT_EQ(TrimWString(u"  a b\t\r\n"), u"a b");
    EXPECT_EQ(TrimWString(u"x"), u"x");
    // The ideographic space U+3000 counts as a blank too.
    EXPECT_TRUE(TrimWString(u" \t \u3000").IsEmpty());
    EXPECT_TRUE(TrimWString(u"").IsEmpty());
}

struct PathCase {
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
};

TEST(StringUtilsTest, SplitPathParts)
{
    // The drive keeps its colon, the directory its last slash and the extension its dot, so the
    // parts join back into the path. Only the last dot after the last slash counts: "/x.tar.gz"
    // splits into "x.tar" and ".gz", while the dot in "a.b/file" belongs to the directory.
    const PathCase cases[] = {
        {"C:/Games/x/app.exe", "C:", "/Games/x/", "app", ".exe"},
        {"C:\\Games\\app.exe", "C:", "\\Games\\", "app", ".exe"},
        {"app.exe", "", "", "app", ".exe"},
        {"readme", "", "", "readme", ""},
        {"a.b/file", "", "a.b/", "file", ""},
        {"Data/Levels/", "", "Data/Levels/", "", ""},
        {"/x.tar.gz", "", "/", "x.tar", ".gz"},
        {".hidden", "", "", "", ".hidden"},
        {"", "", "", "", ""},
    };
    for (const PathCase& c : cases) {
        // Filled beforehand, so a part that the path lacks must be emptied explicitly.
        String drive = "d", directory = "d", name = "n", extension = "e";
        SplitPath(c.path, drive, directory, name, extension);
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

TEST(StringUtilsTest, BytesPerPixelOfEachCode)
{
    // Indexed by format code; 0 stands for a code without a size, which is also the answer for the
    // out-of-range -1.
    const int expected[] = {0, 4, 4, 3, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 1, 0};
    for (int code = 0; code < 16; ++code)
        EXPECT_EQ(BytesPerPixel(code), expected[code]) << code;
    EXPECT_EQ(BytesPerPixel(-1), 0);
}

}  // namespace
