// A level rebuilt from its dump, in the order the writer wrote it. Entities name one another by
// id, so the first pass makes every entity and the second lets each read its references once
// all exist. A value the level later uses as an index is checked where it is read: one this
// program could not have written fails the restore.

#include "Game/level/LevelScreen.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Log.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/creatures/Critter.h"
#include "Game/creatures/Dragon.h"
#include "Game/creatures/Enemy.h"
#include "Game/creatures/EnemyEmitter.h"
#include "Game/creatures/FlyingDecor.h"
#include "Game/creatures/Human.h"
#include "Game/creatures/Livestock.h"
#include "Game/creatures/Npc.h"
#include "Game/creatures/TheatreActor.h"
#include "Game/effects/HighlightRing.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/DecorEntity.h"
#include "Game/effects/decor/ParticleSwarm.h"
#include "Game/effects/decor/WaveEntity.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/CollectableResourcesEmitter.h"
#include "Game/goals/GoalFactory.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelDumpKinds.h"
#include "Game/level/LevelMapReader.h"
#include "Game/ui/hud/CharacterDialogPanel.h"

#include <cmath>
#include <memory>

namespace {

// Least sizes in the stream, handed to ReadCount with each list. A string counts as 2 because an
// entry may hold an empty one. When a record changes in the writer, its bound here has to follow,
// or a valid list could be measured against the wrong size.
constexpr int StringBytes = 2;
constexpr int Int32Bytes = 4;
constexpr int PointBytes = 8;
constexpr int ColorBytes = 4;
constexpr int FloatBytes = 4;
// The settings 0..4 of the map (fall, summer, snow, spring, tropic).
constexpr int SettingCount = 5;
// Road tiles: -1 for a tile chosen by its links, else one of the eight straight variants.
constexpr int RoadVariantCount = 8;
// The smallest first-pass entry per kind: its construction values and the base record (name,
// id, position, five flags).
constexpr int BaseRecordBytes = StringBytes + Int32Bytes + 2 * FloatBytes + 5;
// An arrow: spec, point, angle, shown, alpha, time, target id. A ring: three flags, three floats.
constexpr int ArrowRecordBytes = StringBytes + PointBytes + 3 * FloatBytes + 1 + Int32Bytes;
// 3 + 12 = 15 bytes; the ring's spec comes on top where the list is read, making 17.
constexpr int RingRecordBytes = 3 + 3 * FloatBytes;

const char* const ReadError = "Error reading game state dump.";

// The exception passes through LoadLevelFromDump, which deletes the entities not yet placed and
// rethrows, and ends in CreateFromSave, which logs it and discards the level.
[[noreturn]] void Refuse()
{
    throw Exception(ReadError);
}

// The range is half open: ReadIndex(in, -1, 8) accepts -1 to 7 and refuses 8.
int32_t ReadIndex(GameStateDump& in, int first, int end)
{
    const int32_t value = in.ReadInt32();
    if (value < first || value >= end)
        Refuse();
    return value;
}

// The bytes lie in the stream as blue, green, red, alpha. Separate statements fix that order,
// which reads placed among the arguments of one call would not.
Color32 ReadColor(GameStateDump& in)
{
    Color32 color;
    color.b = in.ReadUInt8();
    color.g = in.ReadUInt8();
    color.r = in.ReadUInt8();
    color.a = in.ReadUInt8();
    return color;
}

// Any byte other than 0 counts as true, so this does not refuse a damaged flag.
bool ReadFlag(GameStateDump& in)
{
    return in.ReadUInt8() != 0;
}

// Must agree with what EntityMaker::Make reads for the kind, plus the base record. A human has two
// integers and 19 base bytes, so 27; an enemy has a flag as well, so 28. Decor and butterfly
// swarms may be a lone flag byte without a record, hence 1.
int MinimumEntryBytes(int kind)
{
    switch (kind) {
    case DumpDecor:
    case DumpButterflySwarms:
        return 1;
    case DumpHumans:
    case DumpLivestock:
    case DumpWaves:
        return 2 * Int32Bytes + BaseRecordBytes;
    case DumpEnemies:
        return 2 * Int32Bytes + 1 + BaseRecordBytes;
    case DumpPiles:
        return 3 * Int32Bytes + BaseRecordBytes;
    case DumpFlyingDecor:
    case DumpCritters:
        return StringBytes + BaseRecordBytes;
    case DumpParticleSwarms:
        return 7 * Int32Bytes + BaseRecordBytes;
    case DumpEnemyEmitters:
    case DumpPileEmitters:
        return BaseRecordBytes;
    default:
        return Int32Bytes + BaseRecordBytes;
    }
}

}  // namespace

// Searches every entity restored so far, not just buildings, and returns the first with the id. In
// the first pass it finds only what came earlier in the stream, which is why buildings lead the
// kinds. The list is emptied when the restore ends, so later calls find nothing.
LevelEntity* LevelScreen::FindBuildingById(int id) const
{
    if (id < 0)
        return nullptr;
    for (LevelEntity* entity : restoreList)
        if (entity->id == id)
            return entity;
    return nullptr;
}

// Returns false for a dump that belongs to another level state or lacks an expected tag or
// definition, and throws for a damaged value. Either way the entities still unplaced are deleted
// here, while those already placed are left to the level, which the caller discards.
bool LevelScreen::LoadLevelFromDump()
{
    try {
        SetSize(1024, 768);
        dump.Rewind();
        const int32_t count = dump.ReadInt32();
        // The stored fingerprint has to match in length and in each value before any state is
        // read, since the rest of the stream is read on the assumption that it fits this level.
        if (count != fingerprint.GetCount())
            return false;
        for (int value : fingerprint)
            if (dump.ReadInt32() != value)
                return false;
        LoadStateHeader(dump);
        if (!LoadDumpBody()) {
            DiscardRestoredEntities();
            return false;
        }
        // From here ids can no longer be looked up, so whatever needs FindBuildingById must have
        // run by now. Neither list deletes anything when it is cleared.
        restoreList.Clear();
        restoreUnplaced.Clear();
        return true;
    } catch (Exception& failure) {
        // Clean up first, then rethrow the same exception object with the trace added.
        DiscardRestoredEntities();
        failure.AddTrace("LevelScreen::LoadLevelFromDump");
        throw;
    } catch (...) {
        DiscardRestoredEntities();
        throw;
    }
}

// restoreUnplaced owns its entities, while restoreList merely points at them for the id lookup.
// Deleting from restoreList instead would free placed entities a second time when the level goes.
void LevelScreen::DiscardRestoredEntities()
{
    // What the level was handed goes with the level, even one it has let go of since.
    for (LevelEntity* entity : restoreUnplaced)
        delete entity;
    restoreUnplaced.Clear();
    restoreList.Clear();
}

// The header has no tags inside, so one field read out of turn or with the wrong size shifts
// everything after it.
void LevelScreen::LoadStateHeader(GameStateDump& in)
{
    levelClock = in.ReadFloat();
    presentationClock = in.ReadFloat();
    elapsedPlayTime = in.ReadFloat();
    expertTime = in.ReadFloat();
    for (int type = 0; type < ResourceTypeCount; ++type) {
        ResourceAmount counter;
        counter.ReadFromDump(in);
        // The counters index by type: each slot holds its own.
        if (counter.type != type)
            Refuse();
        counters[type] = counter;
    }
    decorSetting = ReadIndex(in, 0, SettingCount);
    roadsSetting = ReadIndex(in, 0, SettingCount);
    ambientColor = ReadColor(in);
    lightColor = ReadColor(in);
    waterAlpha = in.ReadFloat();
    // Held in a local until the list lengths are known, because they decide whether it is valid.
    const int32_t stage = in.ReadInt32();
    dayCycleOn = ReadFlag(in);
    stageTimer = in.ReadFloat();
    mapAmbientGiven = ReadFlag(in);
    happinessCounter = in.ReadInt32();
    humansCanWish = ReadFlag(in);
    hiddenObjectScore = in.ReadInt32();
    constructionSpending = in.ReadInt32();
    const int32_t colorCount = in.ReadCount(ColorBytes);
    const int32_t stageCount = in.ReadCount(FloatBytes);
    const int32_t blendCount = in.ReadCount(FloatBytes);
    // The day cycle's three lists are made together, one entry per stage; the stage indexes
    // all three.
    if (colorCount != stageCount || blendCount != stageCount)
        Refuse();
    // With 4 stages the index must be 0 to 3. With no stages it must be 0 and the cycle must be
    // off, since a running cycle would index empty lists.
    if (stageCount > 0 ? stage < 0 || stage >= stageCount : stage != 0 || dayCycleOn)
        Refuse();
    stageIndex = stage;
    dayColors.Clear();
    stageLengths.Clear();
    blendTimes.Clear();
    for (int32_t i = 0; i < colorCount; ++i)
        dayColors.Add(ReadColor(in));
    for (int32_t i = 0; i < stageCount; ++i)
        stageLengths.Add(in.ReadFloat());
    for (int32_t i = 0; i < blendCount; ++i)
        blendTimes.Add(in.ReadFloat());

    expertNoticePlayed = ReadFlag(in);
    lastGainSoundTime = in.ReadFloat();
    seagullsOn = ReadFlag(in);
    seagullCountdown = in.ReadFloat();
    forestOn = ReadFlag(in);
    forestCountdown = in.ReadFloat();
    birdsOn = ReadFlag(in);
    birdsCountdown = in.ReadFloat();
    nightMode = ReadFlag(in);
    rainSetting = in.ReadInt32();
    dayFraction = in.ReadFloat();
    dayCount = in.ReadInt32();
    randomFireTimer = in.ReadFloat();
    extraTenantCapacity = in.ReadInt32();
    const String background = in.ReadString();
    // The name comes from a file anyone can edit: it must stay inside the data folder.
    if (!background.IsEmpty() && !ResourceManager::CheckName(background))
        Refuse();
    SetBackgroundImage(background);
    constructionRestriction = in.ReadIntRect();
    maxUpgradeLevel = in.ReadInt32();
    canDemolish = ReadFlag(in);
    canCancelConstruction = ReadFlag(in);
    allowedDropTarget = in.ReadWString();
    doNotComplete = ReadFlag(in);
    // The three values are read before any is acted on. The pause flag is kept even when the
    // script was not pausing the level; PauseFromScript runs only if it was.
    const uint8_t pauseFlag = in.ReadUInt8();
    const bool pausedByScript = ReadFlag(in);
    waitingForFirstClick = ReadFlag(in);
    scriptPauseFlag = pauseFlag;
    if (pausedByScript)
        PauseFromScript(pauseFlag);
    // No count is stored: the array's size decides how many integers are read, so changing it
    // changes the save format.
    for (int& requests : loopRequests)
        requests = in.ReadInt32();
}

// Entities come before the overlays because arrows, rings and the saved places refer to them by
// id. The tags between sections show when reader and stream have drifted apart; a wrong one gives
// false instead of an exception.
bool LevelScreen::LoadDumpBody()
{
    if (dump.ReadInt32() != DumpTagState)
        return false;
    const int32_t flagCount = dump.ReadCount(StringBytes);
    flags.clear();
    for (int32_t i = 0; i < flagCount; ++i)
        flags.push_back(dump.ReadString());
    LoadGoalsFromDump(dump, this);
    const int32_t triggerCount = dump.ReadCount(StringBytes + 1 + Int32Bytes);
    for (int32_t i = 0; i < triggerCount; ++i) {
        // The spec builds the trigger and the trigger then reads its own state. Without the object
        // there is no way to tell where its record ends, so an unknown spec stops the restore.
        Trigger* trigger = CreateTriggerFromSpec(dump.ReadString());
        if (!trigger)
            return false;
        trigger->Load(dump);
    }

    // The stream holds no cell count: the level's grid must already have its full size here, with
    // its cells in the order they were saved.
    for (GridCell& cell : cells) {
        cell.bonusCorn = dump.ReadInt32();
        cell.buildable = dump.ReadUInt8();
        cell.roadTileVariant = ReadIndex(dump, -1, RoadVariantCount);
        cell.forbidden = dump.ReadUInt8();
        cell.notForConstruction = dump.ReadUInt8();
        cell.roadBits = dump.ReadInt32();
    }
    const int32_t spawnCount = dump.ReadCount(PointBytes);
    peopleSpawnPoints.Clear();
    for (int32_t i = 0; i < spawnCount; ++i)
        peopleSpawnPoints.Add(dump.ReadIntPoint());
    const int32_t wayPointCount = dump.ReadCount(StringBytes + PointBytes);
    for (int32_t i = 0; i < wayPointCount; ++i) {
        NamedCell point;
        point.name = dump.ReadString();
        point.point = dump.ReadIntPoint();
        wayPoints.Add(point);
    }

    if (dump.ReadInt32() != DumpTagFirstPass || !LoadDumpEntities())
        return false;
    if (dump.ReadInt32() != DumpTagOverlays)
        return false;
    LoadDumpOverlays();
    dialogPanel->LoadFromDump(dump);
    // The mask and buttons are in the stream only when the flag is set, so they must not be read
    // otherwise.
    inputFilterSaved = ReadFlag(dump);
    if (inputFilterSaved) {
        savedFilterMask = dump.ReadInt32();
        for (bool& button : savedFilterButtons)
            button = ReadFlag(dump);
    }
    return true;
}

namespace {

// The first pass's constructions, one kind at a time; null where nothing is made.
class EntityMaker {
public:
    // The maker reads from the level's own dump. Each Make consumes the construction values and
    // leaves the stream at the entity's record, which the caller then loads.
    explicit EntityMaker(LevelScreen& level) : level(level), in(level.GetDump()) {}

    // False for a value that names nothing this program makes.
    bool Make(int kind, LevelEntity*& made)
    {
        made = nullptr;
        switch (kind) {
        case DumpBuildings:
        case DumpWaitingBuildings: {
            const int32_t type = in.ReadInt32();
            // The type is checked before CreateBuilding sees it; a null building also counts as
            // failure.
            if (type < 0 || type >= BuildingTypeCount)
                return false;
            made = CreateBuilding(type);
            return made != nullptr;
        }
        case DumpHumans: {
            // Read in its own statement because gender precedes the home's id in the stream, and
            // C++ does not fix the order in which arguments are evaluated. The same holds for the
            // other kinds with several values.
            const int32_t gender = in.ReadInt32();
            made = new Human(WString(), gender, Resolve<Building>());
            return true;
        }
        case DumpNpcs:
            made = new Npc(ReadIndex(in, 0, Npc::ClassCount));
            return true;
        case DumpDragons:
            made = new Dragon(Resolve<Building>());
            return true;
        case DumpTheatreActors:
            made = new TheatreActor(Resolve<Building>());
            return true;
        case DumpLivestock: {
            // Here the building's id comes first and the integer second, the reverse of the order
            // for humans.
            Building* farm = Resolve<Building>();
            made = new Livestock(WString(), in.ReadInt32(), farm);
            return true;
        }
        case DumpEnemies: {
            const int32_t enemyClass = in.ReadInt32();
            const int32_t type = in.ReadInt32();
            made = new Enemy(enemyClass, type, ReadFlag(in));
            return true;
        }
        case DumpEnemyEmitters:
            made = new EnemyEmitter();
            return true;
        case DumpPiles: {
            const int32_t column = in.ReadInt32();
            const int32_t row = in.ReadInt32();
            made = new CollectableResources(level.GetCell(column, row), level.FindBuildingById(in.ReadInt32()));
            return true;
        }
        case DumpPileEmitters:
            made = new CollectableResourcesEmitter();
            return true;
        case DumpDecor:
            // A set flag means that no decor record follows: the result is true with made still
            // null, and the caller goes on to the next entry.
            if (ReadFlag(in))
                return true;
            return MakeFromDefinition<DecorEntity>(made);
        case DumpFlyingDecor:
            return MakeFromDefinition<FlyingDecor>(made);
        case DumpCritters:
            return MakeFromDefinition<Critter>(made);
        case DumpParticleSwarms: {
            const SwarmValues v = ReadSwarmValues();
            made = new ParticleSwarm(v.count, v.radiusX, v.radiusY, v.speedMin, v.speedMax, v.lightSpeed, v.alpha);
            return true;
        }
        case DumpButterflySwarms: {
            // The flag has the opposite sense to the one for decor: here 0 means that nothing
            // follows.
            if (!ReadFlag(in))
                return true;
            const SwarmValues v = ReadSwarmValues();
            const DecorDefinition* definition = ButterflySwarm::FindFlockDefinition();
            made = new ButterflySwarm(v.count, v.radiusX, v.radiusY, v.speedMin, v.speedMax, definition, v.lightSpeed,
                                      v.alpha);
            // Without its definition the flock is read past and let go.
            discard = definition == nullptr;
            return true;
        }
        case DumpWaves: {
            const float rotation = in.ReadFloat();
            if (!std::isfinite(rotation))
                Refuse();
            made = new WaveEntity(rotation, in.ReadInt32());
            return true;
        }
        default:
            return false;
        }
    }

    // The entity just made is only read past: nothing of it joins the level.
    bool TakeDiscard()
    {
        // Reading the mark clears it, so it applies to one entity and cannot spill over to the
        // next.
        const bool taken = discard;
        discard = false;
        return taken;
    }

private:
    struct SwarmValues {
        int32_t count, radiusX, radiusY, speedMin, speedMax;
        float lightSpeed, alpha;
    };

    // A swarm of no insects or more than a map may have, a negative area or a value that is
    // not a number is a damaged record.
    SwarmValues ReadSwarmValues()
    {
        // Filling the struct field by field keeps the stream order: five integers, then two
        // floats, 28 bytes in all.
        SwarmValues v{};
        v.count = in.ReadInt32();
        v.radiusX = in.ReadInt32();
        v.radiusY = in.ReadInt32();
        v.speedMin = in.ReadInt32();
        v.speedMax = in.ReadInt32();
        v.lightSpeed = in.ReadFloat();
        v.alpha = in.ReadFloat();
        if (v.count <= 0 || v.count > MaxDecorCount || v.radiusX < 0 || v.radiusY < 0 ||
            !std::isfinite(v.lightSpeed) || !std::isfinite(v.alpha))
            Refuse();
        return v;
    }

    // The id is consumed whether or not it resolves. An id of -1, an unknown one or one of an
    // entity that is not a T gives null.
    template <class T>
    T* Resolve()
    {
        return dynamic_cast<T*>(level.FindBuildingById(in.ReadInt32()));
    }

    // A missing definition fails the whole restore here, because without the entity its record
    // cannot be read past. A flock without one is still made, so that it can read its record.
    template <class T>
    bool MakeFromDefinition(LevelEntity*& made)
    {
        const String name = in.ReadString();
        const DecorDefinition* definition = FindDecorDefinition(name);
        if (!definition) {
            Log("error: The saved game names the decor '%s', which \"Data/Props.xml\" does not hold.\n",
                name.CStr());
            return false;
        }
        made = new T(definition);
        return true;
    }

    LevelScreen& level;
    GameStateDump& in;
    bool discard = false;
};

}  // namespace

// The first pass makes each entity and loads its first record; the second walks the same entities
// by kind in the same order, so both must iterate alike. In between, ownership moves from
// restoreUnplaced to the level or to pendingBuildings.
bool LevelScreen::LoadDumpEntities()
{
    std::vector<LevelEntity*> work[DumpKindCount];
    EntityMaker maker(*this);
    for (int kind = 0; kind < DumpKindCount; ++kind) {
        const int32_t count = dump.ReadCount(MinimumEntryBytes(kind));
        for (int32_t i = 0; i < count; ++i) {
            LevelEntity* made = nullptr;
            if (!maker.Make(kind, made))
                return false;
            if (!made)
                continue;
            if (maker.TakeDiscard()) {
                // The pointer frees the entity even if Load throws. It enters neither restoreList
                // nor work, so its id resolves to nothing and the second pass passes it by.
                std::unique_ptr<LevelEntity> skipped(made);
                skipped->Load(dump, true);
                continue;
            }
            // Listed first, so that a failed read below still lets it go.
            restoreList.Add(made);
            // Ownership starts here: until it is removed from this list, a failure deletes the
            // entity.
            restoreUnplaced.Add(made);
            made->Load(dump, true);
            work[kind].push_back(made);
        }
    }
    if (dump.ReadInt32() != DumpTagSecondPass)
        return false;
    for (int kind = 0; kind < DumpKindCount; ++kind) {
        for (LevelEntity* entity : work[kind]) {
            if (kind == DumpWaitingBuildings) {
                // A building the script made and the player has not placed: kept aside.
                entity->Load(dump, false);
                // The second record is read while restoreUnplaced still owns the building. It then
                // moves to pendingBuildings and is never passed to AddEntity. The cast holds
                // because this kind is made by CreateBuilding alone.
                pendingBuildings.Add(static_cast<Building*>(entity));
                restoreUnplaced.Remove(entity);
                entity->UnlinkFromLayer();
                continue;
            }
            // Once the level has the entity it must leave restoreUnplaced before the next read, or
            // a throwing Load would have it deleted both there and with the level.
            AddEntity(entity);
            restoreUnplaced.Remove(entity);
            if (kind == DumpHumans) {
                auto* human = static_cast<Human*>(entity);
                // The home was resolved when the human was made and is null if its id named no
                // building. The tenant list is rebuilt here in stream order.
                if (human->home)
                    human->home->tenants.push_back(human);
            }
            entity->Load(dump, false);
            // The position stays the same; the call is made for its effects, now that the entity
            // is in the level and both its records are read.
            if (kind == DumpParticleSwarms || kind == DumpButterflySwarms || kind == DumpWaves)
                entity->SetMapPosition(entity->GetMapPosition());
        }
    }
    return true;
}

void LevelScreen::LoadDumpOverlays()
{
    const int32_t arrowCount = dump.ReadCount(ArrowRecordBytes);
    for (int32_t i = 0; i < arrowCount; ++i) {
        LevelHintArrow arrow;
        LevelHintArrow::Load(dump, arrow);
        // A target id of -1, or one that no restored entity has, gives null, and the arrow then
        // aims at its stored point.
        arrow.targetEntity = FindBuildingById(arrow.targetId);
        hintArrowLayer->arrows.Add(arrow);
    }
    const int32_t ringCount = dump.ReadCount(StringBytes + RingRecordBytes);
    for (int32_t i = 0; i < ringCount; ++i) {
        const String spec = dump.ReadString();
        // ShowHighlightRing returns nothing, so the count tells whether a ring was added: 2 before
        // and 3 after means that rings[2] is the new one and takes the record.
        const int before = hintArrowLayer->rings.GetCount();
        hintArrowLayer->ShowHighlightRing(spec);
        if (hintArrowLayer->rings.GetCount() > before) {
            hintArrowLayer->rings[hintArrowLayer->rings.GetCount() - 1]->LoadFromDump(dump);
        } else {
            // The ring's entity left before the save: its record is read past all the same.
            HighlightRing skipped(0.0f, 0.0f);
            skipped.LoadFromDump(dump);
        }
    }
    // One id is read per place, with no count in the stream. An empty place, or an id that is not
    // a human's, becomes null.
    for (Human*& place : cauldronPlaces)
        place = dynamic_cast<Human*>(FindBuildingById(dump.ReadInt32()));
    for (Human*& place : theatrePlaces)
        place = dynamic_cast<Human*>(FindBuildingById(dump.ReadInt32()));
}
