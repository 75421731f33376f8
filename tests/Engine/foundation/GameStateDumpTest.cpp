/*
 * Pins down the byte format of a state dump and of its save file: little-endian values without
 * type tags, strings behind a 16-bit length, and on disk a two-byte version before the stream.
 * Reads and writes share one cursor, so the tests rewind, or copy the bytes into a second dump,
 * before reading back. A read that runs short moves the cursor to the end; fixed-size reads and
 * counts then throw, while string reads return an empty string. The file tests add the size
 * limits, the version check and what gets logged.
 */
#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Platform/system/ScratchFolder.h"
#include "tests/Platform/system/Fifo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the whole block wherever the cursor stands.
Bytes BytesOf(const GameStateDump& dump)
{
    return Bytes(dump.GetBytes().begin(), dump.GetBytes().end());
}

// Writing leaves the cursor behind the last byte, so without the rewind the first read would find
// nothing left.
GameStateDump DumpOf(const Bytes& bytes)
{
    GameStateDump dump;
    dump.Write(bytes.data(), static_cast<int>(bytes.size()));
    dump.Rewind();
    return dump;
}

// Goes through a C string, so it suits paths but would lose whatever follows an embedded NUL.
String S(const std::string& text)
{
    return String(text.c_str());
}

// The iterator pair keeps zero bytes, which file contents such as the version's high byte need.
std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

struct EncodingCase {
    const char* name;
    std::function<void(GameStateDump&)> write;
    Bytes bytes;
};

TEST(GameStateDumpTest, EncodingOfEachType)
{
    // WriteInt32 stores any of its 32-bit argument types by bit pattern, lowest byte first: 1.0f
    // is 0x3F800000 and becomes 00 00 80 3F. Rectangles go out as x, y, width, height. A wide
    // string's length counts 16-bit units, so the length 3 is followed by six bytes.
    const EncodingCase cases[] = {
        {"uint8", [](GameStateDump& d) { d.WriteUInt8(0xAB); }, {0xAB}},
        {"bool", [](GameStateDump& d) { d.WriteUInt8(true); }, {0x01}},
        {"int32", [](GameStateDump& d) { d.WriteInt32(int32_t{-2}); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"uint32", [](GameStateDump& d) { d.WriteInt32(0x12345678u); }, {0x78, 0x56, 0x34, 0x12}},
        {"float", [](GameStateDump& d) { d.WriteInt32(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"Vector2", [](GameStateDump& d) { d.WriteVector2(Vector2(1.0f, -2.0f)); },
         {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}},
        {"IntPoint", [](GameStateDump& d) { d.WriteVector2(IntPoint(3, -1)); },
         {3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"IntRect", [](GameStateDump& d) { d.WriteRect(IntRect(1, 2, 3, 4)); },
         {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
        {"Rect", [](GameStateDump& d) { d.WriteRect(Rect(0, 0, 1, 0)); },
         {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0}},
        {"EmptyString", [](GameStateDump& d) { d.WriteString(String()); }, {0, 0}},
        {"String", [](GameStateDump& d) { d.WriteString("abc"); }, {3, 0, 'a', 'b', 'c'}},
        {"WString", [](GameStateDump& d) { d.WriteWString(u"a\u0416z"); }, {3, 0, 'a', 0, 0x16, 0x04, 'z', 0}},
        {"EmptyWString", [](GameStateDump& d) { d.WriteWString(WString()); }, {0, 0}},
    };
    for (const EncodingCase& c : cases) {
        GameStateDump dump;
        c.write(dump);
        EXPECT_EQ(BytesOf(dump), c.bytes) << c.name;
        EXPECT_EQ(dump.GetPosition(), static_cast<int>(c.bytes.size())) << c.name;
    }
}

// The stream says nothing about types, so the reads must repeat the writes in the same order and
// with the same widths.
TEST(GameStateDumpTest, ValuesReadBackInOrder)
{
    GameStateDump dump;
    dump.WriteUInt8(7);
    dump.WriteInt32(int32_t{-123456});
    dump.WriteInt32(0xFFFFFFFFu);
    dump.WriteInt32(3.25f);
    dump.WriteVector2(Vector2(0.5f, 1.5f));
    dump.WriteVector2(IntPoint(-4, 9));
    dump.WriteRect(Rect(1, 2, 3.5f, 4));
    dump.WriteRect(IntRect(5, 6, 7, 8));
    dump.WriteString("Village");
    dump.WriteString(String());
    dump.WriteWString(u"\u0416ar");

    GameStateDump reader = DumpOf(BytesOf(dump));
    EXPECT_EQ(reader.ReadUInt8(), 7);
    EXPECT_EQ(reader.ReadInt32(), -123456);
    EXPECT_EQ(reader.ReadUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(reader.ReadFloat(), 3.25f);
    EXPECT_EQ(reader.ReadVector2(), Vector2(0.5f, 1.5f));
    EXPECT_EQ(reader.ReadIntPoint(), IntPoint(-4, 9));
    Rect r = reader.ReadRect();
    EXPECT_EQ(r.width, 3.5f);
    EXPECT_EQ(r.height, 4.0f);
    IntRect ir = reader.ReadIntRect();
    EXPECT_EQ(ir.x, 5);
    EXPECT_EQ(ir.height, 8);
    EXPECT_EQ(reader.ReadString(), "Village");
    EXPECT_TRUE(reader.ReadString().IsEmpty());
    EXPECT_EQ(reader.ReadWString(), u"\u0416ar");
    EXPECT_EQ(reader.GetRemaining(), 0);
}

// Fails if read returns normally. An exception of another type is not caught here and fails the
// test through GoogleTest.
void ExpectThrowsDumpError(const std::function<void()>& read)
{
    try {
        read();
        ADD_FAILURE() << "no exception";
    } catch (Exception& e) {
        EXPECT_EQ(e.GetMessage(), "Error reading game state dump.");
    }
}

TEST(GameStateDumpTest, ShortFixedReadsThrowAndStayAtTheEnd)
{
    // Each case offers fewer bytes than its type needs, for instance 15 of the 16 bytes of an
    // IntRect.
    const struct {
        const char* name;
        int available;
        std::function<void(GameStateDump&)> read;
    } cases[] = {
        {"uint8", 0, [](GameStateDump& d) { d.ReadUInt8(); }},
        {"int32", 3, [](GameStateDump& d) { d.ReadInt32(); }},
        {"float", 2, [](GameStateDump& d) { d.ReadFloat(); }},
        {"Vector2", 7, [](GameStateDump& d) { d.ReadVector2(); }},
        {"IntRect", 15, [](GameStateDump& d) { d.ReadIntRect(); }},
        {"Rect", 4, [](GameStateDump& d) { d.ReadRect(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameStateDump dump = DumpOf(Bytes(static_cast<size_t>(c.available), 0x11));
        ExpectThrowsDumpError([&] { c.read(dump); });
        EXPECT_EQ(dump.GetRemaining(), 0);
        // After the failure even a single byte can't be read. If the cursor had stayed, the three
        // bytes left over from the int32 case would be handed out as values.
        ExpectThrowsDumpError([&] { dump.ReadUInt8(); });
    }
}

TEST(GameStateDumpTest, CountsThatTheBytesLeftCannotHoldThrow)
{
    // A count is accepted when count * entryBytes fits in the bytes behind it: 3 * 4 = 12 passes
    // with 12 bytes and fails with 11. The last two cases overflow 32 bits, 2147483647 * 2 and 2 *
    // 2^30, so a plain int product could turn negative and seem to fit.
    const struct {
        const char* name;
        int32_t count;
        int entryBytes;
        int bytesAfter;
        bool accepted;
    } cases[] = {
        {"none", 0, 8, 0, true},
        {"exactly fits", 3, 4, 12, true},
        {"one short", 3, 4, 11, false},
        {"negative", -1, 1, 64, false},
        {"largest", 2147483647, 2, 64, false},
        {"huge entries", 2, 1 << 30, 64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameStateDump dump;
        dump.WriteInt32(c.count);
        Bytes rest(static_cast<size_t>(c.bytesAfter), 0);
        dump.Write(rest.data(), c.bytesAfter);
        dump.Rewind();
        if (c.accepted) {
            EXPECT_EQ(dump.ReadCount(c.entryBytes), c.count);
            // Only the four bytes of the count are consumed; the entries are still there for the
            // caller.
            EXPECT_EQ(dump.GetRemaining(), c.bytesAfter);
        } else {
            ExpectThrowsDumpError([&] { dump.ReadCount(c.entryBytes); });
            EXPECT_EQ(dump.GetRemaining(), 0);
        }
    }
}

TEST(GameStateDumpTest, ShortStringReadsYieldEmpty)
{
    // The same bytes are read as a narrow and as a wide string. HalfLength has only one byte of
    // the two-byte length, and the others promise more than follows: OneUnitOfThree needs three
    // narrow or six wide bytes and has two.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"NoLength", {}},
        {"HalfLength", {5}},
        {"BodyShort", {10, 0, 'a', 'b', 'c', 'd'}},
        {"HugeLength", {0xFF, 0xFF, 'a'}},
        {"OneUnitOfThree", {3, 0, 'a', 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameStateDump narrow = DumpOf(c.bytes);
        EXPECT_TRUE(narrow.ReadString().IsEmpty());
        EXPECT_EQ(narrow.GetRemaining(), 0);
        // The string read itself reports nothing, so a damaged dump surfaces at the next
        // fixed-size read.
        ExpectThrowsDumpError([&] { narrow.ReadInt32(); });
        GameStateDump wide = DumpOf(c.bytes);
        EXPECT_TRUE(wide.ReadWString().IsEmpty());
        EXPECT_EQ(wide.GetRemaining(), 0);
    }
    // Three bytes are a whole narrow body but half of a wide one.
    GameStateDump wide = DumpOf({3, 0, 'a', 'b', 'c', 0});
    EXPECT_TRUE(wide.ReadWString().IsEmpty());
    EXPECT_EQ(wide.GetRemaining(), 0);
}

TEST(GameStateDumpTest, StringsStopAtTheFirstNul)
{
    // The cursor moves by the stored length, not by the text returned. The first string takes all
    // five body bytes though its text is "ab", and the wide one takes two units, four bytes, for
    // "x". If either stopped at its NUL, the next read would start inside the old body.
    GameStateDump dump = DumpOf({5, 0, 'a', 'b', 0, 'c', 'd', 2, 0, 'x', 0, 0, 0, 'y', 0, 9});
    EXPECT_EQ(dump.ReadString(), "ab");
    EXPECT_EQ(dump.ReadWString(), u"x");
    EXPECT_EQ(dump.ReadUInt8(), 'y');
    EXPECT_EQ(dump.ReadUInt8(), 0);
    EXPECT_EQ(dump.ReadUInt8(), 9);
}

TEST(GameStateDumpTest, LongStringsKeepTheLowLengthBits)
{
    // The length field has 16 bits, so 70000 is stored as 70000 - 65536 = 4464. The body must be
    // cut to the same 4464 bytes, or the integer after it would be read from leftover text.
    std::string text(70000, 'q');
    GameStateDump dump;
    dump.WriteString(text.c_str());
    dump.WriteInt32(int32_t{42});
    GameStateDump reader = DumpOf(BytesOf(dump));
    EXPECT_EQ(reader.ReadString().GetLength(), 70000 - 65536);
    EXPECT_EQ(reader.ReadInt32(), 42);
}

TEST(GameStateDumpTest, WritingCutsWhatFollowsTheCursor)
{
    // After one read the cursor is at 1, so the write puts 9 there and drops the five bytes that
    // followed. A dump can't be patched in the middle without losing its tail.
    GameStateDump dump = DumpOf({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(dump.ReadUInt8(), 1);
    dump.WriteUInt8(9);
    EXPECT_EQ(BytesOf(dump), (Bytes{1, 9}));
    dump.Clear();
    EXPECT_EQ(dump.GetPosition(), 0);
    EXPECT_TRUE(dump.GetBytes().IsEmpty());
}

TEST(GameStateDumpTest, BlockGrowsIn256ByteSteps)
{
    GameStateDump dump;
    for (int i = 0; i < 300; ++i)
        dump.WriteUInt8(static_cast<uint8_t>(i));
    // 300 bytes don't fit in one step of 256, so the block holds two.
    EXPECT_EQ(dump.GetBytes().GetCapacity(), 512);
    EXPECT_EQ(dump.GetBytes().GetCount(), 300);
}

// GoogleTest builds a new fixture for each test, so every test gets its own folder and log
// capture.
class GameStateDumpFileTest : public testing::Test {
protected:
    ScratchFolder scratch_;
    LogCapture log_;
};

TEST_F(GameStateDumpFileTest, SavedFileIsVersionThenStream)
{
    GameStateDump dump;
    dump.WriteInt32(int32_t{1});
    EXPECT_TRUE(dump.SaveToFile(S(scratch_ / "a.sav")));
    // The version is 23, 0x17, with its low byte first, followed by the four bytes of the integer.
    EXPECT_EQ(scratch_.Read("a.sav"), Text({0x17, 0, 1, 0, 0, 0}));
    // Too short to be a save.
    GameStateDump loaded;
    EXPECT_FALSE(loaded.LoadFromFile(S(scratch_ / "a.sav")));
    EXPECT_TRUE(LogCapture::Taken().empty());
}

TEST_F(GameStateDumpFileTest, SaveAndLoadRoundTrip)
{
    GameStateDump dump;
    dump.WriteString("level-7");
    // These 160 bytes lift the file over the 100-byte minimum that a load requires.
    for (int i = 0; i < 40; ++i)
        dump.WriteInt32(int32_t{i * 1000});
    // The save has to replace an older file completely. This write also provides the folder, since
    // saving into a missing one fails.
    scratch_.Write("0000ABCD/level-7.sav", "an older save");
    ASSERT_TRUE(dump.SaveToFile(S(scratch_ / "0000ABCD/level-7.sav")));

    GameStateDump loaded;
    // Folder and file name differ in case from what was saved, so the load must find them
    // regardless of case.
    ASSERT_TRUE(loaded.LoadFromFile(S(scratch_ / "0000abcd/LEVEL-7.SAV")));
    EXPECT_EQ(BytesOf(loaded), BytesOf(dump));
    EXPECT_EQ(loaded.ReadString(), "level-7");
    EXPECT_EQ(loaded.ReadInt32(), 0);
    EXPECT_EQ(loaded.ReadInt32(), 1000);
}

TEST_F(GameStateDumpFileTest, WrongVersionIsLogged)
{
    // The file has exactly the minimum size, so version 0x16 is the only reason to refuse it.
    Bytes file(100, 0);
    file[0] = 0x16;
    scratch_.Write("old.sav", Text(file));
    GameStateDump dump;
    // The byte already in the dump shows that a refused load leaves the dump empty instead of
    // keeping old contents.
    dump.WriteUInt8(1);
    EXPECT_FALSE(dump.LoadFromFile(S(scratch_ / "old.sav")));
    EXPECT_TRUE(dump.GetBytes().IsEmpty());
    EXPECT_EQ(LogCapture::Taken(), std::vector<std::string>{"Error: Incorrect save file version.\n"});
}

TEST_F(GameStateDumpFileTest, RejectedFiles)
{
    // The 100-byte minimum includes the version, so 98 bytes remain for the stream.
    Bytes exact(100, 0x55);
    exact[0] = 23;
    exact[1] = 0;
    scratch_.Write("exact.sav", Text(exact));
    // Its version 0 is wrong as well, yet no version error is logged, so the size is checked
    // first.
    scratch_.Write("short.sav", Text(Bytes(99, 0)));
    scratch_.MakeFolder("folder.sav");
    GameStateDump dump;
    EXPECT_TRUE(dump.LoadFromFile(S(scratch_ / "exact.sav")));
    EXPECT_EQ(dump.GetBytes().GetCount(), 98);
    EXPECT_FALSE(dump.LoadFromFile(S(scratch_ / "short.sav")));
    EXPECT_FALSE(dump.LoadFromFile(S(scratch_ / "missing.sav")));
    EXPECT_FALSE(dump.LoadFromFile(S(scratch_ / "folder.sav")));
    EXPECT_TRUE(LogCapture::Taken().empty());
}

TEST_F(GameStateDumpFileTest, AFileOverSixteenMebibytesIsRefusedWithoutBeingRead)
{
    // The limit applies to the whole file, version included. One byte over is refused with a log
    // line; the file shortened by one byte loads and yields the limit minus two.
    std::string big(static_cast<size_t>(GameStateDump::MaximumSaveSize) + 1, '\0');
    big[0] = 23;
    scratch_.Write("big.sav", big);
    GameStateDump dump;
    EXPECT_FALSE(dump.LoadFromFile(S(scratch_ / "big.sav")));
    EXPECT_TRUE(dump.GetBytes().IsEmpty());
    const std::vector<std::string> lines = LogCapture::Taken();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("big.sav': the save file is larger than 16777216 bytes"), std::string::npos) << lines[0];
    big.pop_back();
    scratch_.Write("largest.sav", big);
    EXPECT_TRUE(dump.LoadFromFile(S(scratch_ / "largest.sav")));
    EXPECT_EQ(dump.GetBytes().GetCount(), GameStateDump::MaximumSaveSize - 2);
}

TEST_F(GameStateDumpFileTest, FailedSaveIsReported)
{
    GameStateDump dump;
    dump.WriteInt32(int32_t{1});
    // Saving doesn't create missing folders; it returns false and logs a single line.
    EXPECT_FALSE(dump.SaveToFile(S(scratch_ / "no/such/folder/x.sav")));
    EXPECT_EQ(LogCapture::Taken().size(), 1u);
}

TEST_F(GameStateDumpFileTest, ASaveThatIsAPipeFailsAtOnce)
{
    // Opening a pipe for reading normally blocks until a writer appears, so the load must refuse
    // it without waiting.
    FifoGuard pipe(scratch_ / "level1.sav");
    ASSERT_TRUE(pipe.Made());
    GameStateDump loaded;
    bool read = true;
    // The message is looked for on stderr, so the capture has to begin before the load.
    testing::internal::CaptureStderr();
    read = loaded.LoadFromFile(S(scratch_ / "level1.sav"));
    EXPECT_FALSE(pipe.Rescued());
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(read);
    EXPECT_NE(told.find("level1.sav"), std::string::npos) << told;
}

}  // namespace
