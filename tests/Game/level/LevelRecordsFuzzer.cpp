// Reads fuzzed bytes as the level's records. A first byte of 0 takes the rest as level-dump
// records: a map object's base record and its other pass, on an object of a level and on one
// without, the same for a decor entity, a flying decor and a critter, and the dialog panel's record. Any other first byte
// takes the rest as an event text (up to the first line feed) and a trigger's dump record: the
// text makes a trigger or nothing, the record loads or throws the dump's read error, a loaded
// id is found again and the id counter never wraps. Only the dump's own read error may leave a
// read.

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Game/creatures/Critter.h"
#include "Game/creatures/FlyingDecor.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/DecorEntity.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/Trigger.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

LevelScreen* level = nullptr;

DecorDefinition stone;
DecorDefinition cloud;
DecorDefinition crab;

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

// A decor entity's own pass: rotation, scale, animation time, showing, fade speed, alpha, clock.
std::string DecorRecord(float alpha, float fadeSpeed, uint8_t showing)
{
    GameStateDump dump;
    for (float value : {15.0f, 1.5f, 42.0f})
        dump.WriteInt32(value);
    dump.WriteUInt8(showing);
    dump.WriteInt32(fadeSpeed);
    dump.WriteInt32(alpha);
    dump.WriteInt32(7.25f);
    return std::string(reinterpret_cast<const char*>(dump.GetBytes().GetData()),
                       static_cast<size_t>(dump.GetBytes().GetCount()));
}

// A panel with two lines (one waiting on a trigger) and a shown and a dismissed character.
std::string PanelRecord()
{
    GameStateDump dump;
    dump.WriteInt32(2);
    for (const char* key : {"Trigger.Entity.Clicked.main", ""}) {
        dump.WriteString("Hero");
        dump.WriteWString(u":) #Hello# there");
        dump.WriteString(key);
        dump.WriteUInt8(1);
    }
    dump.WriteInt32(2);
    dump.WriteUInt8(1);
    dump.WriteString("Hero");
    dump.WriteInt32(0);
    dump.WriteUInt8(1);
    dump.WriteUInt8(0);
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

// A creature's two passes as a save writes them.
template <class T>
std::string CreatureRecord(const DecorDefinition& definition)
{
    T creature(&definition);
    GameStateDump dump;
    creature.Save(dump, true);
    creature.Save(dump, false);
    return std::string(reinterpret_cast<const char*>(dump.GetBytes().GetData()),
                       static_cast<size_t>(dump.GetBytes().GetCount()));
}

// Loads both passes; whether they loaded.
template <class T>
bool LoadCreature(T& creature, const uint8_t* data, size_t size)
{
    GameStateDump dump = Dump(data, size);
    bool loaded = false;
    Expect([&] {
        creature.Load(dump, true);
        creature.Load(dump, false);
        loaded = true;
    });
    LevelEntity::nextEntityId = 0;
    return loaded;
}

void FuzzCreatures(LevelScreen* owner, const uint8_t* data, size_t size)
{
    FlyingDecor flier(&cloud);
    flier.level = owner;
    // A record that loaded holds one of the three clouds and a finite scale.
    if (LoadCreature(flier, data, size) && (flier.cloudIndex < 0 || flier.cloudIndex > 2 || !std::isfinite(flier.scale)))
        __builtin_trap();
    Critter critter(&crab);
    critter.level = owner;
    if (LoadCreature(critter, data, size) &&
        (critter.roamArea.width < 1 || critter.roamArea.height < 1 || !std::isfinite(critter.hiddenTime)))
        __builtin_trap();
}

void FuzzRecords(const uint8_t* data, size_t size)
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
        GameStateDump decorDump = Dump(data, size);
        DecorEntity decor(&stone);
        decor.level = owner;
        Expect([&] {
            decor.Load(decorDump, true);
            decor.Load(decorDump, false);
        });
        // A record that loaded holds an alpha the drawing can use and a fade that moves.
        if (!(decor.alpha >= 0 && decor.alpha <= 1) || !(decor.fadeSpeed > 0))
            __builtin_trap();
        LevelEntity::nextEntityId = 0;
        FuzzCreatures(owner, data, size);
    }
    GameStateDump dump = Dump(data, size);
    CharacterDialogPanel panel(level);
    Expect([&] { panel.LoadFromDump(dump); });
}

void FuzzTrigger(const uint8_t* data, size_t size)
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
        return;
    }
    if (trigger->id >= 0 && level.FindTriggerById(trigger->id) != trigger)
        __builtin_trap();
    if (Trigger::GetNextId() < 0 || (trigger->id < INT32_MAX && Trigger::GetNextId() <= trigger->id))
        __builtin_trap();
    Trigger* next = level.CreateTriggerFromSpec(String("Entity.Clicked"));
    if (!next || next->id < 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    using namespace std::string_literals;
    const std::string records = "\0"s;
    PlantSeeds(*argc, *argv,
               {
                   records + BaseRecord("hut", 5, 1),
                   records + BaseRecord("", INT_MAX, 0),
                   records + BaseRecord("fence", INT_MAX - 1, 1),
                   records + BaseRecord("x", -7, 2),
                   records + std::string(4, '\0'),
                   records + std::string("\x01\x00\x00\x00", 4),
                   records + BaseRecord("stone", 3, 1) + DecorRecord(0.5f, 0.5f, 0),
                   records + BaseRecord("beam", 9, 0) + DecorRecord(1.0f, 1.0f, 1),
                   records + PanelRecord(),
                   records + CreatureRecord<FlyingDecor>(cloud),
                   records + CreatureRecord<Critter>(crab),
                   "\x01" "Entity.Clicked.Hero\n\x01\x28\x00\x00\x00"s,
                   "\x01" "Goal.Completed.g3\n\x01\xfe\xff\xff\x7f"s,
                   "\x01" "Level.PuzzleSolved.x\n\x00\xff\xff\xff\x7f"s,
                   "\x01" "construction.HOEXPLORED\n\x01\xff\xff\xff\xff"s,
                   "\x01" "Item.PickingUp\n\x01\xff\xff"s,
                   "\x01" "Human.Nothing.At.All\n"s,
               });
    level = new LevelScreen();
    stone.name = "Test.Stone";
    cloud.name = "Test.Cloud";
    crab.name = "Test.Crab";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] == 0)
        FuzzRecords(data + 1, size - 1);
    else
        FuzzTrigger(data + 1, size - 1);
    return 0;
}
