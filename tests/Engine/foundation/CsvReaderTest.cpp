/*
 * Writes small CSV files to a scratch folder, reads them back row by row and compares the cells.
 * The table of ASCII cases is run in four encodings, which must all give the same rows. Separate
 * tests cover characters beyond ASCII, a missing file and reading past the end.
 */
#include "Engine/foundation/CsvReader.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::u16string>>;

Rows ReadRows(const std::string& path)
{
    CsvReader reader(path.c_str());
    Rows rows;
    Array<WString> cells;
    while (reader.ReadRow(cells)) {
        std::vector<std::u16string> row;
        for (const WString& cell : cells)
            row.push_back(cell.Std());
        rows.push_back(row);
        // A reader that never reports the end would loop forever; the cap turns that into a failed
        // comparison.
        if (rows.size() > 1000)
            break;
    }
    return rows;
}

// ASCII text in each of the four encodings, byte-order mark first.
std::string Encode(const std::string& text, const std::string& encoding)
{
    // Text in the single-byte encoding gets no mark and is returned as it is further down, since
    // ASCII bytes are the same there.
    if (encoding == "utf8")
        return "\xEF\xBB\xBF" + text;
    std::string bytes;
    if (encoding == "utf16le" || encoding == "utf16be")
        bytes = encoding == "utf16le" ? "\xFF\xFE" : "\xFE\xFF";
    else
        return text;
    // An ASCII character becomes one 16-bit unit by adding a zero byte: 'a' is 61 00 in
    // little-endian order and 00 61 in big-endian.
    for (char c : text) {
        if (encoding == "utf16le") {
            bytes += c;
            bytes += '\0';
        } else {
            bytes += '\0';
            bytes += c;
        }
    }
    return bytes;
}

// The name also becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct CsvCase {
    const char* name;
    std::string text;
    Rows rows;
};

// Inside quotes, commas and line feeds are text, and a carriage return before a line feed is
// dropped. A doubled quote gives one quote character. At the start of a cell, two quotes give that
// character and leave the cell quoted, so the comma and line feed after them do not split it. A
// final line feed opens one more row with a single empty cell.
const CsvCase csvCases[] = {
    {"PlainCells", "a,b,c", {{u"a", u"b", u"c"}}},
    {"RowsEndAtLineFeeds", "k,v\r\nx,y", {{u"k", u"v"}, {u"x", u"y"}}},
    {"TrailingLineFeedGivesOneEmptyRow", "a\n", {{u"a"}, {u""}}},
    {"EmptyCells", ",,", {{u"", u"", u""}}},
    {"QuotedCommaAndLineFeed", "\"a,b\r\nc\",d", {{u"a,b\nc", u"d"}}},
    {"DoubledQuote", "\"say \"\"hi\"\"\",x", {{u"say \"hi\"", u"x"}}},
    {"LoneQuoteInsideIsDropped", "ab\"c,d", {{u"abc", u"d"}}},
    {"TwoQuotesFirstKeepTheCellQuoted", "\"\",x\ny", {{u",x\ny"}}},
    {"LoneCarriageReturnIsKept", "a\rb,c", {{u"a\rb", u"c"}}},
    {"EmptyFileGivesOneEmptyRow", "", {{u""}}},
};

class CsvReadTest : public testing::TestWithParam<CsvCase> {};

// GoogleTest finds this function by argument type and prints the case name instead of the raw
// object.
void PrintTo(const CsvCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(CsvReadTest, SameRowsInEveryEncoding)
{
    ScratchFolder scratch;
    for (const char* encoding : {"utf8", "utf16le", "utf16be", "windows1251"}) {
        scratch.Write("Text.csv", Encode(GetParam().text, encoding));
        EXPECT_EQ(ReadRows(scratch / "Text.csv"), GetParam().rows) << encoding;
    }
}

INSTANTIATE_TEST_SUITE_P(Csv, CsvReadTest, testing::ValuesIn(csvCases),
                         [](const testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

TEST(CsvReaderTest, NonAsciiInEachEncoding)
{
    ScratchFolder scratch;
    // The UTF-16 strings contain NUL bytes, so their length is given: a 2-byte mark and four
    // 2-byte units make 10. The row without a mark is read as Windows-1251, where C6 is U+0416 and
    // 88 is U+20AC.
    const struct {
        std::string bytes;
        std::u16string cell;
    } cases[] = {
        {"\xEF\xBB\xBFk,\xD0\x96\xE2\x82\xAC", u"\u0416\u20AC"},
        {std::string("\xFF\xFEk\0,\0\x16\x04\xAC\x20", 10), u"\u0416\u20AC"},
        {std::string("\xFE\xFF\0k\0,\x04\x16\x20\xAC", 10), u"\u0416\u20AC"},
        {"k,\xC6\x88", u"\u0416\u20AC"},
        // A character beyond 16 bits keeps its low 16 bits.
        {"\xEF\xBB\xBFk,\xF0\x9F\x98\x80", u"\uF600"},
    };
    for (const auto& c : cases) {
        scratch.Write("Text.csv", c.bytes);
        Rows expected = {{u"k", c.cell}};
        EXPECT_EQ(ReadRows(scratch / "Text.csv"), expected);
    }
}

TEST(CsvReaderTest, MissingFileFails)
{
    CsvReader reader("no/such/Text.csv");
    Array<WString> cells;
    // The leftover cell shows that a failed read also empties the array.
    cells.Add(u"stale");
    EXPECT_FALSE(reader.ReadRow(cells));
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(cells.GetCount(), 0);
    EXPECT_FALSE(reader.ReadRow(cells));
}

TEST(CsvReaderTest, EndOfFileStaysFalse)
{
    ScratchFolder scratch;
    scratch.Write("Text.csv", "a,b");
    CsvReader reader((scratch / "Text.csv").c_str());
    Array<WString> cells;
    EXPECT_TRUE(reader.ReadRow(cells));
    EXPECT_FALSE(reader.ReadRow(cells));
    EXPECT_FALSE(reader.ReadRow(cells));
    // ReadRow returns false both at the end and on failure; HasFailed tells the two apart.
    EXPECT_FALSE(reader.HasFailed());
}

}  // namespace
