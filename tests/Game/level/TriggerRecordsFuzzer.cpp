// Fuzzed input as an event text (up to the first line feed) and a trigger's dump record (the
// rest): a text makes a trigger or nothing, and the record loads or throws the dump's read
// error. A loaded id is found again and the id counter never wraps.

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/Trigger.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

#include <climits>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    using namespace std::string_literals;
    PlantSeeds(*argc, *argv,
               {
                   "Entity.Clicked.Hero\n\x01\x28\x00\x00\x00"s,
                   "Goal.Completed.g3\n\x01\xfe\xff\xff\x7f"s,
                   "Level.PuzzleSolved.x\n\x00\xff\xff\xff\x7f"s,
                   "construction.HOEXPLORED\n\x01\xff\xff\xff\xff"s,
                   "Item.PickingUp\n\x01\xff\xff"s,
                   "Human.Nothing.At.All\n"s,
               });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* lineEnd = std::memchr(data, '\n', size);
    const size_t textLength = lineEnd ? static_cast<size_t>(static_cast<const uint8_t*>(lineEnd) - data) : size;
    const std::string eventText(text, textLength);

    Trigger::ResetIdCounter();
    LevelScreen level;
    Trigger* trigger = level.CreateTriggerFromSpec(String(eventText.c_str()));
    if (!trigger)
        trigger = level.CreateTriggerFromSpec(String("Entity.Clicked"));
    if (!trigger)
        __builtin_trap();

    GameStateDump dump;
    const size_t recordStart = lineEnd ? textLength + 1 : size;
    if (size > recordStart)
        dump.Write(data + recordStart, static_cast<int>(size - recordStart));
    dump.Rewind();
    try {
        trigger->Load(dump);
    } catch (const Exception& error) {
        if (std::strcmp(error.GetMessage().CStr(), "Error reading game state dump.") != 0)
            __builtin_trap();
        return 0;
    }
    if (trigger->id >= 0 && level.FindTriggerById(trigger->id) != trigger)
        __builtin_trap();
    if (Trigger::GetNextId() < 0 || (trigger->id < INT32_MAX && Trigger::GetNextId() <= trigger->id))
        __builtin_trap();
    Trigger* next = level.CreateTriggerFromSpec(String("Entity.Clicked"));
    if (!next || next->id < 0)
        __builtin_trap();
    return 0;
}
