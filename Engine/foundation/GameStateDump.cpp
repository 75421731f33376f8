/*
 * Serialises typed values into a growable byte array and back, with one cursor shared by writing
 * and reading. The typed writers all end in Write; the fixed-size readers go through ReadExactly,
 * which turns a short read into an exception, while strings check their length and then copy
 * straight from the array. After writing, the cursor stands at the end, so Rewind has to come
 * before the first read. Saving and loading move the whole array, with the version kept in the
 * file only.
 */
#include "Engine/foundation/GameStateDump.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/FileCharIo.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/SafeFileWriter.h"

#include "Platform/system/WinFiles.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>

namespace {

// Compared with the whole file's size, version included, so an accepted file holds at least 98
// stream bytes.
constexpr long MinimumSaveSize = 100;

// Shifts fix the byte order whatever the host's is: 0x01020304 is stored as 04 03 02 01.
void StoreLE32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t LoadLE32(const uint8_t* bytes)
{
    // The top byte is widened to unsigned first; as a promoted int, a value of 0x80 or more would
    // be shifted into the sign bit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// A plain tally that orders no other memory, hence the relaxed accesses.
std::atomic<uint64_t> gReadsMade{0};

}  // namespace

uint64_t GameStateDump::GetReadsMade()
{
    return gReadsMade.load(std::memory_order_relaxed);
}

GameStateDump::GameStateDump() : bytes_(256)
{
}

void GameStateDump::Clear()
{
    bytes_.Clear();
    position_ = 0;
}

void GameStateDump::Write(const void* source, int count)
{
    if (count <= 0)
        return;
    // Tested by subtraction, because position_ + count could itself overflow.
    if (count > INT_MAX - position_)
        throw std::bad_alloc();
    // The array ends where this write ends: with 10 bytes and the cursor at 4, writing 2 leaves 6.
    bytes_.SetCount(position_ + count);
    std::memcpy(bytes_.GetData() + position_, source, static_cast<size_t>(count));
    position_ += count;
}

bool GameStateDump::Read(void* target, int count)
{
    // Counted before the bounds test, so failures count too. A string counts once, for its length,
    // since its body does not pass through here.
    gReadsMade.fetch_add(1, std::memory_order_relaxed);
    // A negative count fails like a short read. A count of 0 succeeds even at the end and leaves
    // target untouched.
    if (count < 0 || count > GetRemaining()) {
        position_ = bytes_.GetCount();
        return false;
    }
    if (count > 0)
        std::memcpy(target, bytes_.GetData() + position_, static_cast<size_t>(count));
    position_ += count;
    return true;
}

void GameStateDump::ReadExactly(void* target, int count)
{
    if (!Read(target, count))
        throw Exception("Error reading game state dump.");
}

bool GameStateDump::SaveToFile(const String& path)
{
    SafeFileWriter writer(path);
    // Low byte first, as LoadFromFile reads it back: 23 becomes the bytes 23, 0.
    const uint8_t version[2] = {static_cast<uint8_t>(SaveVersion & 0xFF), static_cast<uint8_t>(SaveVersion >> 8)};
    writer.Write(version, sizeof(version));
    writer.Write(bytes_.GetData(), static_cast<size_t>(bytes_.GetCount()));
    if (writer.Commit())
        return true;
    Log("error: Cannot write save file '%s'.\n", path.CStr());
    return false;
}

bool GameStateDump::LoadFromFile(const String& path)
{
    // Emptied before the file is opened, so no failure below leaves bytes of the previous dump
    // behind.
    bytes_.Clear();
    std::unique_ptr<FILE, FileCloser> file(plat::FOpen(path.CStr(), "rb"));
    if (!file)
        return false;
    // A size that cannot be measured is 0, so it fails the minimum too.
    long size = FileSizeOf(file.get());
    // The stream's length must fit the dump's 32-bit cursor.
    if (size < MinimumSaveSize)
        return false;
    if (size > MaximumSaveSize) {
        Log("error: '%s': the save file is larger than %ld bytes; it is not read.\n", path.CStr(), MaximumSaveSize);
        return false;
    }
    int version = ReadUInt16LE(file.get());
    // Tested before the version is compared, so a failed read is not reported as a wrong version.
    if (std::feof(file.get()) || std::ferror(file.get()))
        return false;
    if (version != SaveVersion) {
        Log("Error: Incorrect save file version.\n");
        return false;
    }
    // The version's two bytes are already consumed: a 100-byte file leaves 98. The size cap keeps
    // the cast within int.
    int count = static_cast<int>(size - 2);
    bytes_.SetCount(count);
    // A short read discards what did arrive, so a partial stream is never kept.
    if (std::fread(bytes_.GetData(), 1, static_cast<size_t>(count), file.get()) != static_cast<size_t>(count)) {
        bytes_.Clear();
        return false;
    }
    return true;
}

void GameStateDump::WriteUInt8(uint8_t value)
{
    Write(&value, 1);
}

void GameStateDump::WriteUInt16(uint16_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    Write(bytes, 2);
}

void GameStateDump::WriteInt32(int32_t value)
{
    // The cast selects the unsigned overload and keeps the bit pattern: -1 is stored as four FF
    // bytes.
    WriteInt32(static_cast<uint32_t>(value));
}

void GameStateDump::WriteInt32(uint32_t value)
{
    uint8_t bytes[4];
    StoreLE32(bytes, value);
    Write(bytes, 4);
}

void GameStateDump::WriteInt32(float value)
{
    uint32_t bits;
    // Copies the bits instead of converting the number: 1.0f is 0x3F800000, stored as 00 00 80 3F.
    std::memcpy(&bits, &value, 4);
    WriteInt32(bits);
}

// The field's type picks the WriteInt32 overload here and in the writers below; each overload
// stores four bytes, so a pair takes 8 and a rectangle 16.
void GameStateDump::WriteVector2(const Vector2& value)
{
    WriteInt32(value.x);
    WriteInt32(value.y);
}

void GameStateDump::WriteVector2(const IntPoint& value)
{
    WriteInt32(value.x);
    WriteInt32(value.y);
}

void GameStateDump::WriteRect(const Rect& value)
{
    WriteInt32(value.x);
    WriteInt32(value.y);
    WriteInt32(value.width);
    WriteInt32(value.height);
}

void GameStateDump::WriteRect(const IntRect& value)
{
    WriteInt32(value.x);
    WriteInt32(value.y);
    WriteInt32(value.width);
    WriteInt32(value.height);
}

void GameStateDump::WriteString(const String& value)
{
    // The same reduced length governs the prefix and the body, so the next value stays aligned:
    // 65537 characters store length 1 and one character.
    uint16_t length = static_cast<uint16_t>(value.GetLength() & 0xFFFF);
    WriteUInt16(length);
    Write(value.CStr(), length);
}

void GameStateDump::WriteWString(const WString& value)
{
    uint16_t length = static_cast<uint16_t>(value.GetLength() & 0xFFFF);
    WriteUInt16(length);
    // Unit by unit, so that each gets the stream's byte order.
    for (int i = 0; i < length; ++i)
        WriteUInt16(value[i]);
}

uint8_t GameStateDump::ReadUInt8()
{
    uint8_t value;
    ReadExactly(&value, 1);
    return value;
}

int32_t GameStateDump::ReadInt32()
{
    return static_cast<int32_t>(ReadUInt32());
}

uint32_t GameStateDump::ReadUInt32()
{
    uint8_t bytes[4];
    ReadExactly(bytes, 4);
    return LoadLE32(bytes);
}

float GameStateDump::ReadFloat()
{
    uint32_t bits = ReadUInt32();
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

Vector2 GameStateDump::ReadVector2()
{
    // Read into locals because C++ leaves the evaluation order of constructor arguments open;
    // reads inside the call could swap the fields. The readers below do the same.
    float x = ReadFloat();
    float y = ReadFloat();
    return Vector2(x, y);
}

IntPoint GameStateDump::ReadIntPoint()
{
    int32_t x = ReadInt32();
    int32_t y = ReadInt32();
    return IntPoint(x, y);
}

Rect GameStateDump::ReadRect()
{
    float x = ReadFloat();
    float y = ReadFloat();
    float width = ReadFloat();
    float height = ReadFloat();
    return Rect(x, y, width, height);
}

IntRect GameStateDump::ReadIntRect()
{
    int32_t x = ReadInt32();
    int32_t y = ReadInt32();
    int32_t width = ReadInt32();
    int32_t height = ReadInt32();
    return IntRect(x, y, width, height);
}

int32_t GameStateDump::ReadCount(int minEntryBytes)
{
    const int32_t count = ReadInt32();
    // Computed in 64 bits: 0x40000000 entries of 4 bytes would wrap to 0 in 32 bits and pass. With
    // minEntryBytes of 0 or less, only a negative count is refused.
    const int64_t needed = static_cast<int64_t>(count) * (minEntryBytes > 0 ? minEntryBytes : 0);
    if (count < 0 || needed > GetRemaining()) {
        // Leaves the cursor where a failed Read would, so later fixed-size reads fail as well.
        position_ = bytes_.GetCount();
        throw Exception("Error reading game state dump.");
    }
    return count;
}

int GameStateDump::ReadStringLength(int bytesPerUnit)
{
    uint8_t bytes[2];
    if (!Read(bytes, 2))
        return -1;
    int length = bytes[0] | (bytes[1] << 8);
    // Checked before anything is allocated for it.
    if (length * bytesPerUnit > GetRemaining()) {
        position_ = bytes_.GetCount();
        return -1;
    }
    return length;
}

String GameStateDump::ReadString()
{
    int length = ReadStringLength(1);
    // Covers both the failure value -1 and a stored length of 0.
    if (length <= 0)
        return String();
    const char* text = reinterpret_cast<const char*>(bytes_.GetData() + position_);
    // Moves by the stored length, not by the text up to its NUL, so the next value is found: five
    // stored bytes "ab", NUL, "cd" return "ab" but advance 5.
    position_ += length;
    int textLength = static_cast<int>(strnlen(text, static_cast<size_t>(length)));
    String value;
    if (char* target = value.PrepareBuffer(textLength))
        std::memcpy(target, text, static_cast<size_t>(textLength));
    return value;
}

WString GameStateDump::ReadWString()
{
    int length = ReadStringLength(2);
    if (length <= 0)
        return WString();
    std::u16string value;
    for (int i = 0; i < length; ++i) {
        // Built from single bytes, since a unit may start at an odd offset in the stream.
        const uint8_t* unit = bytes_.GetData() + position_ + i * 2;
        char16_t c = static_cast<char16_t>(unit[0] | (unit[1] << 8));
        if (c == 0)
            break;
        value += c;
    }
    // Skips the whole stored body even when the loop stopped early at a NUL.
    position_ += length * 2;
    return WString(std::move(value));
}
