#pragma once
// The byte stream of a saved game: typed values written one after another (little-endian, no
// tags or padding) and read back in the same order. A fixed-size read past the end throws
// Exception("Error reading game state dump.") and leaves the cursor at the end, so every later
// fixed-size read throws too; a string read past the end yields an empty string.
//
// The save file is a 16-bit version (23) followed by the stream.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"

#include <cstdint>

class GameStateDump {
public:
    static constexpr uint16_t SaveVersion = 23;
    // Larger save files are refused before they are read.
    static constexpr long MaximumSaveSize = 16L * 1024 * 1024;

    GameStateDump();

    void Clear();
    // Back to the first byte, to read what was written.
    void Rewind() { position_ = 0; }
    // Writes at the cursor: whatever followed it is cut off first.
    void Write(const void* source, int count);
    // False, with the cursor at the end, when fewer than count bytes remain.
    bool Read(void* target, int count);

    // False when the file could not be written whole; an older file stays as it was.
    bool SaveToFile(const String& path);
    // False for a missing, short (under 100 bytes) or unreadable file or a wrong version.
    bool LoadFromFile(const String& path);

    void WriteUInt8(uint8_t value);
    void WriteInt32(int32_t value);
    void WriteInt32(uint32_t value);
    // As its IEEE-754 single-precision bits.
    void WriteInt32(float value);
    void WriteVector2(const Vector2& value);
    void WriteVector2(const IntPoint& value);
    void WriteRect(const Rect& value);
    void WriteRect(const IntRect& value);
    // A 16-bit length (the length modulo 65536), then that many bytes or UTF-16LE units.
    void WriteString(const String& value);
    void WriteWString(const WString& value);

    uint8_t ReadUInt8();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    float ReadFloat();
    Vector2 ReadVector2();
    IntPoint ReadIntPoint();
    Rect ReadRect();
    IntRect ReadIntRect();
    // A count of entries that follow, each at least minEntryBytes long: throws the read error
    // for a negative count or one whose entries cannot fit in the bytes left, so nothing is
    // allocated for a count the stream could not hold.
    int32_t ReadCount(int minEntryBytes);
    // Up to the first NUL of the stored text.
    String ReadString();
    WString ReadWString();

    // Reads asked of every dump of the process so far, those past the end included: a restore's
    // work, which tests bound where a damaged count could make it loop.
    static uint64_t GetReadsMade();

    const Array<uint8_t>& GetBytes() const { return bytes_; }
    int GetPosition() const { return position_; }
    int GetRemaining() const { return bytes_.GetCount() - position_; }

private:
    // Read, throwing when the bytes run out.
    void ReadExactly(void* target, int count);
    void WriteUInt16(uint16_t value);
    // The stored length of a string, or -1 when it cannot be read or its body would run past
    // the end (the cursor is then at the end).
    int ReadStringLength(int bytesPerUnit);

    Array<uint8_t> bytes_;
    int32_t position_ = 0;
};
