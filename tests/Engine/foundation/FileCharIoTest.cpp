/*
 * Checks the character readers and writers on temporary files, comparing code points and bytes
 * with literal tables. FileWith turns bytes into an open file, ReadAll decodes such a file to its
 * end, and WriteAll goes the other way by collecting the bytes a writer produced. A parameterized
 * suite covers decoding case by case, while plain tests cover encoding, the round trip, file sizes
 * and whole-file reads.
 */
#include "Engine/foundation/FileCharIo.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so fclose gets no null when an open
// fails.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr FileWith(const std::vector<uint8_t>& bytes)
{
    FilePtr file(std::tmpfile());
    // The data pointer of an empty vector may be null, so an empty file is made without calling
    // fwrite.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    // C requires a positioning call between writing and reading on one stream, and this one also
    // puts the first byte next.
    std::rewind(file.get());
    return file;
}

// Reads until feof, as the CSV reader does.
std::vector<int> ReadAll(FileCharReader read, const std::vector<uint8_t>& bytes)
{
    FilePtr file = FileWith(bytes);
    std::vector<int> chars;
    for (;;) {
        int c = read(file.get());
        // The end flag rises only after a read has run into the end, so the value just read is
        // dropped. The value itself can't mark the end: 0xFFFF comes from broken sequences and, in
        // the UInt16LE case, from real data.
        if (std::feof(file.get()))
            break;
        chars.push_back(c);
    }
    return chars;
}

// The element type of Text decides what one call gets: a 16-bit unit from a u16string, a whole
// code point from a u32string.
template <class Text>
std::vector<uint8_t> WriteAll(FileCharWriter write, const Text& text)
{
    FilePtr file(std::tmpfile());
    for (auto c : text)
        EXPECT_TRUE(write(file.get(), c));
    // Nothing flushes the stream first, so the size has to include bytes that are still buffered.
    std::vector<uint8_t> bytes(static_cast<size_t>(FileSizeOf(file.get())));
    std::rewind(file.get());
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    return bytes;
}

struct ReadCase {
    const char* name;
    FileCharReader read;
    std::vector<uint8_t> bytes;
    std::vector<int> chars;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(FileReadTest, Reads)
{
    EXPECT_EQ(ReadAll(GetParam().read, GetParam().bytes), GetParam().chars);
}

// The surrogates 0xD83D 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 in little-endian
// order. The big-endian reader has other rules: it joins no pairs, gives 0xFFFF for a high
// surrogate together with the unit after it, and passes a lone low one through.
const ReadCase readCases[] = {
    {"Utf8Mixed", ReadUtf8Char, {'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, {'a', 0xE9, 0x20AC}},
    {"Utf8FourBytesFullCodePoint", ReadUtf8Char, {0xF0, 0x9F, 0x98, 0x80, 'x'}, {0x1F600, 'x'}},
    // The byte that breaks a sequence is consumed with it.
    {"Utf8MissingContinuation", ReadUtf8Char, {0xC3, 'b', 'c'}, {0xFFFF, 'c'}},
    {"Utf8BadLead", ReadUtf8Char, {0x80, 0xFF, 'z'}, {0xFFFF, 0xFFFF, 'z'}},
    {"UInt16LE", ReadUInt16LE, {0x34, 0x12, 0xFF, 0xFF}, {0x1234, 0xFFFF}},
    {"Utf16LEUnits", ReadUtf16LEChar, {'h', 0, 0x10, 0x04}, {'h', 0x0410}},
    {"Utf16LEPair", ReadUtf16LEChar, {0x3D, 0xD8, 0x00, 0xDE, 'q', 0}, {0x1F600, 'q'}},
    {"Utf16LELoneLow", ReadUtf16LEChar, {0x00, 0xDE, 'q', 0}, {0xFFFF, 'q'}},
    {"Utf16LEHighWithoutLow", ReadUtf16LEChar, {0x3D, 0xD8, 'q', 0, 'r', 0}, {0xFFFF, 'r'}},
    {"Utf16BEUnits", ReadUtf16BEChar, {0, 'h', 0x04, 0x10}, {'h', 0x0410}},
    {"Utf16BEHighEatsNextUnit", ReadUtf16BEChar, {0xD8, 0x3D, 0xDE, 0x00, 0, 'q'}, {0xFFFF, 'q'}},
    {"Utf16BELoneLowPasses", ReadUtf16BEChar, {0xDE, 0x00}, {0xDE00}},
    {"Windows1251", ReadWindows1251Char, {'A', 0xC0, 0x98, 0xFF}, {'A', 0x0410, 0, 0x044F}},
    {"EmptyFile", ReadUtf8Char, {}, {}},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Readers, FileReadTest, testing::ValuesIn(readCases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(FileCharIoTest, WritersProduceTheirEncodings)
{
    const std::u16string text = u"A\u00E9\u20AC\u0410";
    EXPECT_EQ(WriteAll(WriteUtf8Char, text),
              (std::vector<uint8_t>{'A', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xD0, 0x90}));
    EXPECT_EQ(WriteAll(WriteUtf16LEChar, text),
              (std::vector<uint8_t>{'A', 0, 0xE9, 0, 0xAC, 0x20, 0x10, 0x04}));
    EXPECT_EQ(WriteAll(WriteUtf16BEChar, text),
              (std::vector<uint8_t>{0, 'A', 0, 0xE9, 0x20, 0xAC, 0x04, 0x10}));
    // U+00E9 is outside the code page.
    EXPECT_EQ(WriteAll(WriteWindows1251Char, text), (std::vector<uint8_t>{'A', 0, 0x88, 0xC0}));
}

TEST(FileCharIoTest, ACharacterBeyond16BitsIsWrittenWhole)
{
    // One char32_t means one writer call, which must emit both surrogates itself: 0x1F600 -
    // 0x10000 = 0xF600, whose upper bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
    const std::u32string text = U"\U0001F600";
    EXPECT_EQ(WriteAll(WriteUtf8Char, text), (std::vector<uint8_t>{0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(WriteAll(WriteUtf16LEChar, text), (std::vector<uint8_t>{0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(WriteAll(WriteUtf16BEChar, text), (std::vector<uint8_t>{0xD8, 0x3D, 0xDE, 0x00}));
}

TEST(FileCharIoTest, WrittenTextReadsBack)
{
    // Each character fits one 16-bit unit; a surrogate pair would not survive the big-endian
    // reader.
    const std::u16string text = u"Zed \u0416\u20AC\uFFFD";
    const struct {
        FileCharWriter write;
        FileCharReader read;
    } pairs[] = {
        {WriteUtf8Char, ReadUtf8Char},
        {WriteUtf16LEChar, ReadUtf16LEChar},
        {WriteUtf16BEChar, ReadUtf16BEChar},
    };
    std::vector<int> expected(text.begin(), text.end());
    for (const auto& pair : pairs)
        EXPECT_EQ(ReadAll(pair.read, WriteAll(pair.write, text)), expected);
}

TEST(FileCharIoTest, WriteToReadOnlyFileFails)
{
    FilePtr file(std::fopen("/dev/null", "rb"));
    ASSERT_TRUE(file);
    EXPECT_FALSE(WriteUtf8Char(file.get(), u'x'));
}

TEST(FileCharIoTest, FileSizeKeepsPosition)
{
    // Two bytes are read first, so a size query that left the cursor at either end would show in
    // ftell. A null file counts as size 0.
    FilePtr file = FileWith({1, 2, 3, 4, 5});
    std::fgetc(file.get());
    std::fgetc(file.get());
    EXPECT_EQ(FileSizeOf(file.get()), 5);
    EXPECT_EQ(std::ftell(file.get()), 2);
    EXPECT_EQ(FileSizeOf(nullptr), 0);
}

TEST(FileCharIoTest, ReadAllBytesTakesTheWholeFile)
{
    Array<uint8_t> bytes;
    // The temporary FilePtr lives until the end of the full expression, so the raw pointer stays
    // valid during the call.
    EXPECT_TRUE(ReadAllBytes(FileWith({1, 2, 3}).get(), bytes));
    ASSERT_EQ(bytes.GetCount(), 3);
    EXPECT_EQ(bytes[2], 3);
    // The array still holds three bytes here, so reading an empty file must clear it and still
    // succeed.
    EXPECT_TRUE(ReadAllBytes(FileWith({}).get(), bytes));
    EXPECT_EQ(bytes.GetCount(), 0);
    // A file opened for writing only has its size but gives no bytes.
    ScratchFolder folder;
    // Declared after the folder, the file is closed before the folder's destructor runs.
    FilePtr writeOnly(std::fopen((folder / "write-only.bin").c_str(), "wb"));
    ASSERT_TRUE(writeOnly);
    std::fputs("abc", writeOnly.get());
    EXPECT_FALSE(ReadAllBytes(writeOnly.get(), bytes));
}

}  // namespace
