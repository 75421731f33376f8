/*
 * Builds a villager's clip tables and keeps the links between it and its level consistent. The
 * constructor calls LookUpClips, which fills gaps from other directions or from the idler's clips.
 * Register enters the level's lists and attaches the smile emitter; Unregister undoes this and
 * clears the places, buildings and other humans that point here. When an entity goes,
 * ForgetEverywhere has the other humans drop it through ForgetEntity, which flags a lost current
 * target for replanning. The work queries read the step list and the statuses.
 */
#include "Game/creatures/Human.h"

#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/resources/Animation.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/goals/CollectableResources.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int HumanKind = 1;
constexpr float Unlimited = -1.0f;
constexpr int SmileEmitterPreset = 3;

// The time a new status of the kind lasts, and whether it forbids work.
CreatureStatus NewStatus(int32_t kind)
{
    // The last argument is true where work stays allowed; HasBlockingStatus looks for a false one.
    // Kinds 1 and 3 and the homeless status are those that block.
    switch (kind) {
    case 1:
    case 3:
        return CreatureStatus(kind, Unlimited, false);
    case 2:
        return CreatureStatus(kind, Balance::HungryToStrikeTime, true);
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return CreatureStatus(kind, Balance::HumanWishDisappearDelay.Random(), true);
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
        return CreatureStatus(kind, 5.0f, true);
    case Human::StatusHomeless:
        return CreatureStatus(kind, 30.0f, false);
    case 20:
        return CreatureStatus(kind, Balance::HumanHappyDisappearTime, true);
    case 23:
        return CreatureStatus(kind, Balance::HumanFindingWorkTimeAfterDrag, true);
    default:
        return CreatureStatus(kind, Unlimited, true);
    }
}

// The pack of a profession: 0 idler, 1 fireman, 2 builder, 3 woodcutter, 4 food gatherer,
// 5 swineherd, 6 cleaner (the builder's pack), 7 farmer.
const char* const ProfessionPacks[HumanClips::Professions] = {"Idler",         "Fireman",   "Builder", "Woodcutter",
                                                              "FoodCollector", "Swineherd", "Builder", "Farmer"};

// Finds the job by its text, then takes the pack at the same index from the male or female table;
// gender 0 is male, any other value female. An unknown job gives null, which Clip turns into null
// clips.
Animation* PeoplePack(const char* job, int gender)
{
    for (int i = 0; i < HumanJobCount; ++i)
        if (std::strcmp(HumanJobNames[i], job) == 0)
            return gender == 0 ? ResHumans.male[i] : ResHumans.female[i];
    return nullptr;
}

AnimationSequence* Clip(const Animation* pack, const char* name)
{
    return pack ? pack->FindSequence(name, false) : nullptr;
}

void Directions(AnimationSequence* (&out)[4], const Animation* pack, const char* base)
{
    for (int d = 0; d < 4; ++d)
        out[d] = Clip(pack, FormatString("%s/%i", base, d).CStr());
}

// Clips a pack draws for only some directions: a missing 0 or 2 takes 1, a missing 3 takes 2.
void FillDirections(AnimationSequence* (&clips)[4])
{
    // The order matters: 3 copies 2 only after 2 has been filled. With clip 1 alone present, 0 and
    // 2 take it and then 3 takes it from 2. A missing 1 stays missing.
    if (!clips[0])
        clips[0] = clips[1];
    if (!clips[2])
        clips[2] = clips[1];
    if (!clips[3])
        clips[3] = clips[2];
}

} // namespace

Human::Human(const WString& name, int gender, Building* home)
    : Creature(HumanKind, name, true), gender(gender), home(home)
{
    sleepSoundTimer = RandomFloat(10.0f, 15.0f);
    strikeSoundTimer = Balance::HungryToStrikeSoundPeriod.Random();
    LookUpClips();
}

Human::~Human()
{
    // The human owns both emitters: Unregister only takes them off their parent, and they are
    // freed here. Either may still be null, which delete ignores.
    delete smileEmitter;
    delete wishEmitter;
}

void Human::LookUpClips()
{
    for (int p = 0; p < HumanClips::Professions; ++p) {
        const Animation* pack = PeoplePack(ProfessionPacks[p], gender);
        // A profession without a pack still gets the idler's walk, run and drag clips in the loop
        // at the end, but its work clips have no such substitute.
        if (!pack)
            continue;
        clips.dragClip[p] = Clip(pack, "Drag/4");
        Directions(clips.walk[p], pack, "Walk");
        Directions(clips.run[p], pack, "Run");
        switch (p) {
        case 0:
            Directions(clips.workA[p], pack, "Idle_01");
            // Only the 0 and 3 views are looked up; direction 1 shares the first and direction 2
            // the second.
            clips.workB[p][0] = clips.workB[p][1] = Clip(pack, "Idle_02/0");
            clips.workB[p][2] = clips.workB[p][3] = Clip(pack, "Idle_02/3");
            break;
        case 1:
        case 2:
            Directions(clips.workA[p], pack, "Work");
            std::copy(std::begin(clips.workA[p]), std::end(clips.workA[p]), clips.workB[p]);
            break;
        case 3:
        case 4:
            Directions(clips.workA[p], pack, "Work");
            Directions(clips.workB[p], pack, "Idle_01");
            break;
        case 5:
            clips.workA[p][0] = clips.workA[p][1] = clips.workA[p][2] = clips.workA[p][3] = Clip(pack, "Work/0");
            Directions(clips.workB[p], pack, "Idle_01");
            break;
        case 6:
            Directions(clips.workA[p], pack, "Clean");
            std::copy(std::begin(clips.workA[p]), std::end(clips.workA[p]), clips.workB[p]);
            break;
        default:
            clips.workA[p][0] = clips.workA[p][1] = Clip(pack, "Work_02/0");
            clips.workA[p][2] = clips.workA[p][3] = Clip(pack, "Work_02/3");
            clips.workB[p][0] = clips.workB[p][1] = clips.workB[p][2] = clips.workB[p][3] =
                Clip(pack, "FoodCollect/Start");
            break;
        }
    }
    const Animation* idler = PeoplePack("Idler", gender);
    Directions(clips.water, PeoplePack("Fireman", gender), "Water");
    Directions(clips.newTovanRun, idler, "NewTovanRun");
    clips.sitDown[0] = clips.sitDown[1] = Clip(idler, "Idle_03/Start/0");
    clips.sitDown[2] = clips.sitDown[3] = Clip(idler, "Idle_03/Start/3");
    clips.sit[0] = clips.sit[1] = Clip(idler, "Idle_03/Cycle/0");
    clips.sit[2] = clips.sit[3] = Clip(idler, "Idle_03/Cycle/3");
    clips.newTovanDrag = Clip(idler, "NewTovanDrag/4");
    clips.strike = Clip(idler, "Strike/4");
    clips.strikeNoHome = Clip(idler, "Strike_NoHome/4");
    clips.yahoo = Clip(idler, "Yahoo/4");
    clips.cheer = Clip(idler, "Cheer/4");
    clips.eat[0] = Clip(idler, "Idle_Eat/4");
    clips.eat[1] = Clip(idler, "Idle_Eat/3");
    clips.eat[2] = Clip(idler, "Idle_Eat/0");
    clips.idle01 = Clip(idler, "Idle_01/4");
    clips.idle04 = Clip(idler, "Idle_04/4");
    clips.foodCollectIdle = Clip(PeoplePack("Farmer", gender), "FoodCollect/Idle");
    if (gender == 0 || gender == 1) {
        const Animation* commercial = ResHumans.idlersCommercial;
        const char* who = gender == 0 ? "Male" : "Female";
        clips.bath = Clip(commercial, FormatString("%s/Bath", who).CStr());
        clips.cocktail = Clip(commercial, FormatString("%s/Coctail", who).CStr());
        // Seats count from 0 here but from 1 in the clip names: seat 2 of a woman is
        // Female/Theatre3.
        for (int seat = 0; seat < 3; ++seat)
            clips.theatre[seat] = Clip(commercial, FormatString("%s/Theatre%i", who, seat + 1).CStr());
    }

    // Runs after the rows are read, since row 0, the idler's, is the source of the substitutes.
    // Directions are filled one by one: a fireman lacking only Walk/2 takes just that clip from
    // the idler.
    for (int p = 0; p < HumanClips::Professions; ++p) {
        if (!clips.dragClip[p])
            clips.dragClip[p] = clips.dragClip[0];
        for (int d = 0; d < 4; ++d) {
            if (!clips.walk[p][d])
                clips.walk[p][d] = clips.walk[0][d];
            if (!clips.run[p][d])
                clips.run[p][d] = clips.run[0][d];
        }
        FillDirections(clips.workA[p]);
        FillDirections(clips.workB[p]);
    }
    FillDirections(clips.water);
}

void Human::Register()
{
    Creature::Register();
    if (!level)
        return;
    level->humans.Add(this);
    level->AddEventListener(this);
    villageTimer = RandomFloat(5.0f, 10.0f);
    // A human may register again after leaving: the emitter made the first time is kept and only
    // attached again, and the parent test prevents a second attachment.
    if (!smileEmitter)
        smileEmitter = new ParticleEmitter(SmileEmitterPreset, this);
    if (!smileEmitter->GetParent()) {
        smileEmitter->SetPosition(anchorOffset.x, anchorOffset.y);
        AddChild(smileEmitter);
    }
}

void Human::Unregister()
{
    if (smileEmitter && smileEmitter->GetParent())
        smileEmitter->GetParent()->RemoveChild(smileEmitter);
    if (wishEmitter && wishEmitter->GetParent())
        wishEmitter->GetParent()->RemoveChild(wishEmitter);
    // A pile waiting for this human must not keep it.
    if (collectingPile && collectingPile->collector == this)
        collectingPile->collector = nullptr;
    collectingPile = nullptr;
    if (level) {
        // Nothing of the level may keep a human that left it.
        if (home)
            home->tenants.remove(this);
        // The search covers the whole list, not just home, because a building may hold this human
        // as worker, reservation, visitor, herder or drop candidate.
        for (Building* building : level->buildingArray) {
            building->humans.remove(this);
            building->reservedHumans.remove(this);
            building->visitors.Remove(this);
            if (building->herder == this)
                building->herder = nullptr;
            if (building->dropCandidate == this)
                building->dropCandidate = nullptr;
        }
        LeavePlaces();
        ForgetEverywhere(level, this);
    }
    Creature::Unregister();
    if (level) {
        level->humans.Remove(this);
        level->RemoveEventListener(this);
    }
}

// Clears the step targets and remembered entities that point at the leaving one. Only addresses
// are compared, so nothing is read from the entity. The steps themselves stay in the list with
// null targets.
void Human::ForgetEntity(LevelEntity* entity, bool replan)
{
    if (!entity)
        return;
    bool lost = false;
    for (int i = 0; i < actions.GetCount(); ++i) {
        CreatureAction& step = actions[i];
        // The last step is the current one, and only its loss calls for a new plan; a waiting step
        // just has its target nulled.
        const bool current = i == actions.GetCount() - 1;
        if (step.target == entity) {
            step.target = nullptr;
            lost = lost || current;
        }
        if (step.otherTarget == entity) {
            step.otherTarget = nullptr;
            lost = lost || current;
        }
    }
    if (home == entity)
        home = nullptr;
    if (interruptedJob == entity)
        interruptedJob = nullptr;
    if (bookedWishBuilding == entity)
        bookedWishBuilding = nullptr;
    if (riddenCreature == entity)
        riddenCreature = nullptr;
    if (dropTargetBuilding == entity)
        dropTargetBuilding = nullptr;
    if (dropTargetItem == entity)
        dropTargetItem = nullptr;
    if (dropTargetHuman == entity)
        dropTargetHuman = nullptr;
    if (collectingPile == entity)
        collectingPile = nullptr;
    // Planned at its next update: the leaving entity may be one of many going at once.
    if (lost && replan)
        targetLost = true;
}

void Human::LeavePlaces()
{
    for (Human*& place : level->cauldronPlaces)
        if (place == this)
            place = nullptr;
    for (Human*& place : level->theatrePlaces)
        if (place == this)
            place = nullptr;
}

bool Human::IsFreeForWork() const
{
    // Looks from the current step downwards for the nearest one of group 0 and judges by its task
    // alone. With an idle step of group 0 under two steps of group 2, the idle step decides and
    // the human is free. Without a group 0 step it is not free.
    for (int i = actions.GetCount() - 1; i >= 0; --i) {
        if (actions[i].group != 0)
            continue;
        const int32_t task = actions[i].taskKind;
        return task == TaskIdle || task == TaskRestAtHome || task == TaskConstruct || task == TaskTalk ||
               task == TaskCollect;
    }
    return false;
}

bool Human::HasBlockingStatus() const
{
    for (const CreatureStatus& status : statuses)
        if (!status.flag)
            return true;
    return false;
}

bool Human::IsWorkingAt(const Building* building) const
{
    // A step that names the building is not enough: a human that is blocked, dragged, returning or
    // dropping does not count as working there, even while that step is still current.
    if (HasBlockingStatus() || HoldsCapture() || IsDragging() || IsReturning() || IsDropping())
        return false;
    const CreatureAction& step = GetCurrentAction();
    return step.target == building && step.workAtTarget;
}

bool Human::IsLastFreeHuman() const
{
    // A human that is not free itself cannot be the last free one, and the balance setting can
    // switch the whole rule off.
    if (!IsFreeForWork() || !Balance::oneHumanShouldNotWork || !level)
        return false;
    int free = 0;
    for (const LevelEntity* entity : level->humans)
        if (static_cast<const Human*>(entity)->IsFreeForWork())
            ++free;
    // This human is counted too when it is in the list, so 1 means that no other is free.
    return free <= 1;
}

void Human::AddStatus(int32_t kind)
{
    // The forced wishes are never stored.
    if (kind >= 14 && kind <= 18)
        return;
    statuses.Add(NewStatus(kind));
}

void Human::RemoveStatus(int32_t kind, bool /*byTime*/, bool /*silent*/)
{
    // Takes out the first status of the kind and stops. AddStatus lets duplicates in, so of two
    // statuses of kind 5 one remains.
    for (int i = 0; i < statuses.GetCount(); ++i) {
        if (statuses[i].kind == kind) {
            statuses.RemoveAt(i);
            return;
        }
    }
}

void Human::Load(GameStateDump& dump, bool basePass)
{
    Creature::Load(dump, basePass);
    // The profession is updated once, after the later pass has been read, and not after the base
    // pass.
    if (!basePass)
        UpdateProfession();
}

void Human::OnGoalEvent(int32_t code, Goal* goal)
{
    OnGoalCompleted(code, goal);
}

// Skips the entity itself, which is still in the list when Unregister calls this, so a leaving
// human keeps its own steps and does not ask itself for a new plan.
void Human::ForgetEverywhere(LevelScreen* level, LevelEntity* entity)
{
    if (!level)
        return;
    // Whatever the list holds: a level's tests put stand-ins there too.
    for (LevelEntity* listed : level->humans)
        if (auto* human = dynamic_cast<Human*>(listed); human && listed != entity)
            human->ForgetEntity(entity, true);
}
