// Reads fuzzed bytes as a game-state dump: each value's kind comes from the byte before it.
// Fixed-size values must encode back to the bytes they were read from; a save file is loaded
// from the same bytes.

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

#include <cstring>

namespace {

std::string inputPath;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The bytes of [start, end) of dump equal those of what the writer produced.
void CheckEncoding(const GameStateDump& dump, int start, const GameStateDump& written)
{
    int count = written.GetBytes().GetCount();
    Check(dump.GetPosition() - start == count);
    Check(std::memcmp(dump.GetBytes().GetData() + start, written.GetBytes().GetData(), static_cast<size_t>(count)) == 0);
}

void ReadOneValue(GameStateDump& dump, uint8_t kind)
{
    int start = dump.GetPosition();
    GameStateDump again;
    switch (kind % 8) {
    case 0:
        again.WriteUInt8(dump.ReadUInt8());
        break;
    case 1:
        again.WriteInt32(dump.ReadInt32());
        break;
    case 2:
        again.WriteInt32(dump.ReadFloat());
        break;
    case 3:
        again.WriteVector2(dump.ReadIntPoint());
        break;
    case 4:
        again.WriteRect(dump.ReadIntRect());
        break;
    case 5:
        again.WriteRect(dump.ReadRect());
        break;
    case 6: {
        String text = dump.ReadString();
        Check(text.GetLength() <= dump.GetPosition() - start);
        return;
    }
    default: {
        WString text = dump.ReadWString();
        Check(text.GetLength() * 2 <= dump.GetPosition() - start);
        return;
    }
    }
    CheckEncoding(dump, start, again);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    using namespace std::string_literals;
    std::string save = "\x17\0"s;
    for (int i = 0; i < 30; ++i)
        save += "\x01\x2A\0\0\0"s;
    PlantSeeds(*argc, *argv,
               {
                   "\x01\x01\0\0\0\x06\x03\0abc\x07\x02\0a\0b\0"s,
                   "\x04\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0\x05\0\0\x80\x3F"s,
                   "\x06\xFF\xFF"s,
                   save,
               });
    inputPath = FuzzInputPath("fuzz_dump");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameStateDump dump;
    dump.Write(data, static_cast<int>(size));
    dump.Rewind();
    try {
        while (dump.GetRemaining() > 0)
            ReadOneValue(dump, dump.ReadUInt8());
        dump.ReadUInt8();
        Check(false);
    } catch (Exception&) {
        Check(dump.GetRemaining() == 0);
    }

    WriteFuzzInput(inputPath, data, size);
    GameStateDump loaded;
    if (loaded.LoadFromFile(inputPath.c_str()))
        Check(loaded.GetBytes().GetCount() == static_cast<int>(size) - 2 && size >= 100);
    return 0;
}
