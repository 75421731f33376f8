// Reads fuzzed bytes as level-dump records: a map object's base record and its other pass, on an
// object of a level and on one without, and the dialog panel's record. Each either loads or
// throws the dump's read error; nothing else may happen.

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

LevelScreen* level = nullptr;

std::string BaseRecord(const std::string& name, int32_t id, uint8_t visible)
{
    GameStateDump dump;
    dump.WriteString(name.c_str());
    dump.WriteInt32(id);
    dump.WriteInt32(12.5f);
    dump.WriteInt32(-3.0f);
    for (uint8_t flag : {uint8_t(1), uint8_t(0), uint8_t(1), visible, uint8_t(1)})
        dump.WriteUInt8(flag);
    return std::string(reinterpret_cast<const char*>(dump.GetBytes().GetData()),
                       static_cast<size_t>(dump.GetBytes().GetCount()));
}

GameStateDump Dump(const uint8_t* data, size_t size)
{
    GameStateDump dump;
    if (size > 0)
        dump.Write(data, static_cast<int>(size));
    dump.Rewind();
    return dump;
}

// Runs the read; only the dump's own read error may leave it.
template <class Read>
void Expect(Read read)
{
    try {
        read();
    } catch (const Exception& e) {
        if (std::strcmp(e.GetMessage().CStr(), "Error reading game state dump.") != 0)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    PlantSeeds(*argc, *argv,
               {
                   BaseRecord("hut", 5, 1),
                   BaseRecord("", INT_MAX, 0),
                   BaseRecord("fence", INT_MAX - 1, 1),
                   BaseRecord("x", -7, 2),
                   std::string(4, '\0'),
                   std::string("\x01\x00\x00\x00", 4),
               });
    level = new LevelScreen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (LevelScreen* owner : {level, static_cast<LevelScreen*>(nullptr)}) {
        GameStateDump dump = Dump(data, size);
        LevelEntity entity;
        entity.level = owner;
        Expect([&] {
            entity.Load(dump, true);
            entity.Load(dump, false);
        });
        if (LevelEntity::nextEntityId < 0)
            __builtin_trap();
        LevelEntity::nextEntityId = 0;
    }
    GameStateDump dump = Dump(data, size);
    CharacterDialogPanel panel(level);
    Expect([&] { panel.LoadFromDump(dump); });
    return 0;
}
