// The level into its own dump: the fingerprint, the state header, flags, goals and triggers, the
// cells and points, the entities kind by kind in two passes, the hint overlays, the dialog panel
// and the input filter. Each entity, goal and overlay writes its own record; this file writes
// what stands around them.

#include "Game/level/LevelScreen.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Critter.h"
#include "Game/creatures/Dragon.h"
#include "Game/creatures/Enemy.h"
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
#include "Game/goals/GoalFactory.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelDumpKinds.h"
#include "Game/ui/hud/CharacterDialogPanel.h"

namespace {

// The four bytes in the colour's field order.
void WriteColor(GameStateDump& out, const Color32& color)
{
    out.WriteUInt8(color.b);
    out.WriteUInt8(color.g);
    out.WriteUInt8(color.r);
    out.WriteUInt8(color.a);
}

// A null definition is written as an empty string, so the name field is present either way and
// what follows keeps its place in the stream.
void WriteDecorName(GameStateDump& out, const DecorDefinition* definition)
{
    out.WriteString(definition ? definition->name : String());
}

// The construction values of one entity of the kind, read from its fields; false when the
// entity writes nothing more (one that its building makes again).
bool WriteConstructionValues(GameStateDump& out, int kind, LevelEntity* entity)
{
    // The entity is cast by the kind alone, so the caller must pass a member of that kind's own
    // list. The order of the writes within a case is the record's layout; changing it changes the
    // dump format.
    switch (kind) {
    case DumpBuildings:
    case DumpWaitingBuildings:
        // The type it was made as: trees and garbage heaps follow the rules of a base type but
        // are made, and drawn, as their own.
        out.WriteInt32(static_cast<int32_t>(static_cast<Building*>(entity)->visualType));
        return true;
    case DumpHumans: {
        auto* human = static_cast<Human*>(entity);
        out.WriteInt32(static_cast<int32_t>(human->gender));
        // Links to other entities go out as ids, not pointers, because an address means nothing
        // once the level has been built anew. The nest, theatre, farm and pile owner below are
        // treated alike.
        out.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(human->home)));
        return true;
    }
    case DumpNpcs:
        out.WriteInt32(static_cast<int32_t>(static_cast<Npc*>(entity)->npcClass));
        return true;
    case DumpDragons:
        out.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(static_cast<Dragon*>(entity)->nest)));
        return true;
    case DumpTheatreActors:
        out.WriteInt32(
            static_cast<int32_t>(LevelScreen::GetEntityId(static_cast<TheatreActor*>(entity)->theatre)));
        return true;
    case DumpLivestock: {
        auto* animal = static_cast<Livestock*>(entity);
        out.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(animal->farm)));
        out.WriteInt32(static_cast<int32_t>(animal->species));
        return true;
    }
    case DumpEnemies: {
        auto* enemy = static_cast<Enemy*>(entity);
        out.WriteInt32(enemy->enemyClass);
        out.WriteInt32(enemy->type);
        out.WriteUInt8(enemy->canStealLivestock);
        return true;
    }
    case DumpPiles: {
        auto* pile = static_cast<CollectableResources*>(entity);
        // A pile without a cell is written with coordinates 0, 0, so the record has the same
        // length in both cases.
        out.WriteInt32(static_cast<int32_t>(pile->cell ? pile->cell->x : 0));
        out.WriteInt32(static_cast<int32_t>(pile->cell ? pile->cell->y : 0));
        out.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(pile->owner)));
        return true;
    }
    case DumpDecor: {
        auto* decor = static_cast<DecorEntity*>(entity);
        // The flag goes first because it decides whether anything follows. Of three decor entities
        // with one made by its building, the kind's count is still 3, but that one leaves a single
        // byte here, with no name and no base record.
        out.WriteUInt8(decor->madeByBuilding);
        if (decor->madeByBuilding)
            return false;
        WriteDecorName(out, decor->definition);
        return true;
    }
    case DumpFlyingDecor:
        WriteDecorName(out, static_cast<FlyingDecor*>(entity)->definition);
        return true;
    case DumpCritters:
        WriteDecorName(out, static_cast<Critter*>(entity)->definition);
        return true;
    case DumpParticleSwarms: {
        auto* swarm = static_cast<ParticleSwarm*>(entity);
        out.WriteInt32(static_cast<int32_t>(swarm->count));
        out.WriteInt32(static_cast<int32_t>(swarm->areaWidth));
        out.WriteInt32(static_cast<int32_t>(swarm->areaHeight));
        out.WriteInt32(static_cast<int32_t>(swarm->speedMin));
        out.WriteInt32(static_cast<int32_t>(swarm->speedMax));
        out.WriteInt32(swarm->lightspeed);
        out.WriteInt32(swarm->alfa);
        return true;
    }
    case DumpButterflySwarms: {
        auto* swarm = static_cast<ButterflySwarm*>(entity);
        // As with decor, a swarm that is not stored leaves only its flag. The test must be the
        // same one HasOwnRecord makes, or the two passes would disagree about which swarms have
        // records.
        const bool stored = IsStoredButterflySwarm(*swarm);
        out.WriteUInt8(stored);
        if (!stored)
            return false;
        out.WriteInt32(static_cast<int32_t>(swarm->count));
        // The swarm keeps half extents while the record holds full ones, so a halfWidth of 150 is
        // written as 300. Code that reads this back must halve the value or pass it on as a full
        // width.
        out.WriteInt32(static_cast<int32_t>(swarm->halfWidth * 2));
        out.WriteInt32(static_cast<int32_t>(swarm->halfHeight * 2));
        out.WriteInt32(static_cast<int32_t>(swarm->speedMin));
        out.WriteInt32(static_cast<int32_t>(swarm->speedMax));
        out.WriteInt32(swarm->lightSpeed);
        out.WriteInt32(swarm->alpha);
        return true;
    }
    case DumpWaves: {
        auto* wave = static_cast<WaveEntity*>(entity);
        out.WriteInt32(wave->rotation);
        out.WriteInt32(static_cast<int32_t>(wave->coast));
        return true;
    }
    default:
        // Enemy spawners and pile spawners are made without values.
        return true;
    }
}

// Whether the second pass writes the entity: everything but what its building makes again.
bool HasOwnRecord(int kind, LevelEntity* entity)
{
    // These two kinds are the ones for which WriteConstructionValues can return false, and the
    // conditions must stay in step with it. An entity skipped in the first pass but written in the
    // second would put a record in the stream that has no first half.
    if (kind == DumpDecor)
        return !static_cast<DecorEntity*>(entity)->madeByBuilding;
    if (kind == DumpButterflySwarms)
        return IsStoredButterflySwarm(*static_cast<ButterflySwarm*>(entity));
    return true;
}

}  // namespace

// Both conditions are needed: a swarm not marked as saved with the level is left out, and so is a
// marked one that its building makes. Both passes of the dump ask this function.
bool IsStoredButterflySwarm(const ButterflySwarm& swarm)
{
    return swarm.savedWithLevel && !swarm.madeByBuilding;
}

// Copies the level's list for one kind into a vector of base pointers, keeping the list's order.
// That order is the order of the records in both passes. The entities still belong to the level;
// the vector only points at them.
std::vector<LevelEntity*> LevelScreen::GetDumpKindMembers(int kind) const
{
    auto all = [](const auto& list) { return std::vector<LevelEntity*>(list.begin(), list.end()); };
    switch (kind) {
    case DumpBuildings: {
        // The placement ghost is the tool's, not a building of the village.
        std::vector<LevelEntity*> members;
        // A building still in pendingBuildings is left out here because DumpWaitingBuildings lists
        // it. Without the check, one that stood in both lists would be written twice under the
        // same id.
        for (Building* building : buildingArray)
            if (building != placementGhost && !pendingBuildings.Contains(building))
                members.push_back(building);
        return members;
    }
    case DumpWaitingBuildings:
        return all(pendingBuildings);
    case DumpHumans:
        return all(humans);
    case DumpNpcs:
        return all(npcs);
    case DumpDragons:
        return all(dragons);
    case DumpTheatreActors:
        return all(theatreActors);
    case DumpLivestock:
        return all(livestock);
    case DumpEnemies:
        return all(enemies);
    case DumpEnemyEmitters:
        return all(enemyEmitters);
    case DumpPiles:
        return all(collectables);
    case DumpPileEmitters:
        return all(collectableEmitters);
    case DumpDecor:
        return all(decorEntities);
    case DumpFlyingDecor:
        return all(flyingDecor);
    case DumpCritters:
        return all(critters);
    case DumpParticleSwarms:
        return all(fireflySwarms);
    case DumpButterflySwarms:
        return all(butterflySwarms);
    case DumpWaves:
        return all(waves);
    default:
        // A kind without a list gives an empty vector, which SaveLevelToDump writes as a count of
        // 0 with no records.
        return {};
    }
}

// Rebuilds the level's own dump from nothing, section by section. The stream carries no field
// names, so the order of the calls is the format, and a change here needs the same change wherever
// the dump is read.
void LevelScreen::SaveLevelToDump()
{
    dump.Clear();
    // The count goes ahead of the values so that a reader knows where the fingerprint ends and the
    // state header begins.
    dump.WriteInt32(static_cast<int32_t>(fingerprint.GetCount()));
    for (int value : fingerprint)
        dump.WriteInt32(static_cast<int32_t>(value));
    SaveStateHeader(dump);

    // The tags stand between sections at fixed points in the order. A reader that has taken too
    // many or too few bytes can notice it at the next tag instead of carrying on with shifted
    // values.
    dump.WriteInt32(static_cast<int32_t>(DumpTagState));
    dump.WriteInt32(static_cast<int32_t>(flags.size()));
    for (const String& flag : flags)
        dump.WriteString(flag);
    SaveGoalsToDump(dump, this);
    dump.WriteInt32(static_cast<int32_t>(triggers.GetCount()));
    for (const Trigger* trigger : triggers) {
        // The spec text precedes the trigger's saved state, so it is available before any of that
        // state has to be read. The highlight rings below follow the same order.
        dump.WriteString(trigger->spec);
        trigger->Save(dump);
    }

    // No count is written for the cells, unlike the points below. The number of records is the
    // size of the grid, so the dump can be read only against a level with equally many cells.
    for (const GridCell& cell : cells) {
        dump.WriteInt32(cell.bonusCorn);
        dump.WriteUInt8(cell.buildable);
        dump.WriteInt32(cell.roadTileVariant);
        dump.WriteUInt8(cell.forbidden);
        dump.WriteUInt8(cell.notForConstruction);
        dump.WriteInt32(cell.roadBits);
    }
    dump.WriteInt32(static_cast<int32_t>(peopleSpawnPoints.GetCount()));
    for (const IntPoint& point : peopleSpawnPoints)
        dump.WriteVector2(point);
    dump.WriteInt32(static_cast<int32_t>(wayPoints.GetCount()));
    for (const NamedCell& point : wayPoints) {
        dump.WriteString(point.name);
        dump.WriteVector2(point.point);
    }

    dump.WriteInt32(static_cast<int32_t>(DumpTagFirstPass));
    // The lists are gathered once and kept for both passes. The second pass writes no counts or
    // ids of its own here, so its records can be matched only by visiting the same entities in the
    // same order as the first.
    std::vector<LevelEntity*> members[DumpKindCount];
    for (int kind = 0; kind < DumpKindCount; ++kind) {
        members[kind] = GetDumpKindMembers(kind);
        // The count covers every member, including those that leave just a flag byte, since each
        // of them still takes part in the first pass.
        dump.WriteInt32(static_cast<int32_t>(members[kind].size()));
        for (LevelEntity* entity : members[kind])
            if (WriteConstructionValues(dump, kind, entity))
                entity->Save(dump, true);
    }
    // By now each entity with a full record has had its construction values and base pass written.
    // Second-pass records can therefore refer to entities of any kind, including kinds that come
    // later in the loop.
    dump.WriteInt32(static_cast<int32_t>(DumpTagSecondPass));
    for (int kind = 0; kind < DumpKindCount; ++kind)
        for (LevelEntity* entity : members[kind])
            if (HasOwnRecord(kind, entity))
                entity->Save(dump, false);

    dump.WriteInt32(static_cast<int32_t>(DumpTagOverlays));
    dump.WriteInt32(static_cast<int32_t>(hintArrowLayer->arrows.GetCount()));
    for (const LevelHintArrow& arrow : hintArrowLayer->arrows)
        LevelHintArrow::Save(dump, arrow);
    dump.WriteInt32(static_cast<int32_t>(hintArrowLayer->rings.GetCount()));
    for (const HighlightRing* ring : hintArrowLayer->rings) {
        dump.WriteString(ring->spec);
        ring->SaveToDump(dump);
    }
    // Each place gives one id and no count is written, so the number of places must be the same
    // when the dump is read. The theatre places are handled the same way.
    for (const Human* human : cauldronPlaces)
        dump.WriteInt32(static_cast<int32_t>(GetEntityId(human)));
    for (const Human* human : theatrePlaces)
        dump.WriteInt32(static_cast<int32_t>(GetEntityId(human)));

    dialogPanel->SaveToDump(dump);
    // Without an application or a widget manager the filter is written as off, so the flag byte is
    // there in any case.
    const WidgetManager* root = MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
    const bool filterOn = root && root->IsInputFilterEnabled();
    dump.WriteUInt8(filterOn);
    // The group mask and the three buttons follow only a flag of 1. With the filter off, the
    // section is that single byte, and a reader must test it before going on.
    if (filterOn) {
        bool left = false, right = false, middle = false;
        root->GetInputFilterButtons(left, right, middle);
        dump.WriteInt32(root->GetInputFilterGroupMask());
        dump.WriteUInt8(left);
        dump.WriteUInt8(right);
        dump.WriteUInt8(middle);
    }
}

// Writes the level-wide values that stand between the fingerprint and the first tag. It writes to
// the dump it is given and does not clear it, so the caller decides what comes before.
void LevelScreen::SaveStateHeader(GameStateDump& out)
{
    out.WriteInt32(levelClock);
    out.WriteInt32(presentationClock);
    out.WriteInt32(elapsedPlayTime);
    out.WriteInt32(expertTime);
    // The counters, like loopRequests at the end, go out without a count, so their number is part
    // of the format.
    for (const ResourceAmount& counter : counters)
        counter.WriteToDump(out);
    out.WriteInt32(static_cast<int32_t>(decorSetting));
    out.WriteInt32(static_cast<int32_t>(roadsSetting));
    WriteColor(out, ambientColor);
    WriteColor(out, lightColor);
    out.WriteInt32(waterAlpha);
    out.WriteInt32(static_cast<int32_t>(stageIndex));
    out.WriteUInt8(dayCycleOn);
    out.WriteInt32(stageTimer);
    out.WriteUInt8(mapAmbientGiven);
    out.WriteInt32(static_cast<int32_t>(happinessCounter));
    out.WriteUInt8(humansCanWish);
    out.WriteInt32(static_cast<int32_t>(hiddenObjectScore));
    out.WriteInt32(static_cast<int32_t>(constructionSpending));
    // All three counts come first and the three lists after them. With 4 colours, 4 lengths and 3
    // blend times the stream holds 4, 4, 3, then 16 colour bytes, then 4 lengths and 3 blends. The
    // lists need not be equally long.
    out.WriteInt32(static_cast<int32_t>(dayColors.GetCount()));
    out.WriteInt32(static_cast<int32_t>(stageLengths.GetCount()));
    out.WriteInt32(static_cast<int32_t>(blendTimes.GetCount()));
    for (const Color32& color : dayColors)
        WriteColor(out, color);
    for (float length : stageLengths)
        out.WriteInt32(length);
    for (float blend : blendTimes)
        out.WriteInt32(blend);

    out.WriteUInt8(expertNoticePlayed);
    out.WriteInt32(lastGainSoundTime);
    out.WriteUInt8(seagullsOn);
    out.WriteInt32(seagullCountdown);
    out.WriteUInt8(forestOn);
    out.WriteInt32(forestCountdown);
    out.WriteUInt8(birdsOn);
    out.WriteInt32(birdsCountdown);
    out.WriteUInt8(nightMode);
    out.WriteInt32(static_cast<int32_t>(rainSetting));
    out.WriteInt32(dayFraction);
    out.WriteInt32(static_cast<int32_t>(dayCount));
    out.WriteInt32(randomFireTimer);
    out.WriteInt32(extraTenantCapacity);
    out.WriteString(backgroundImageName);
    out.WriteRect(constructionRestriction);
    out.WriteInt32(static_cast<int32_t>(maxUpgradeLevel));
    out.WriteUInt8(canDemolish);
    out.WriteUInt8(canCancelConstruction);
    out.WriteWString(allowedDropTarget);
    out.WriteUInt8(doNotComplete);
    out.WriteUInt8(scriptPauseFlag);
    out.WriteUInt8(scriptPaused);
    out.WriteUInt8(waitingForFirstClick);
    for (int requests : loopRequests)
        out.WriteInt32(static_cast<int32_t>(requests));
}
