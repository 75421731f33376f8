/*
 * Tracks level goals about buildings: owning them, putting out their fires, repairing and
 * upgrading them. BuildingGoal holds the shared filter, read from map attributes, and tests
 * buildings against it; the derived goals add their own counters, HUD icons and highlighted
 * actions. OwnBuildingGoal only marks itself on a construction event and recounts the level's
 * buildings when asked for completion, while the others add one for each matching event. Each Save
 * writes the base part first, and the matching Load must read the same fields in the same order.
 */
#include "Game/goals/BuildingGoals.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/ValueParsing.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalWidget.h"

#include <algorithm>

namespace {

constexpr int WheatFieldBaseType = 18;
constexpr int WheatFieldType = 19;
constexpr int BigWheatFieldType = 20;
constexpr int TreeBaseType = 54;
constexpr int LastTreeType = 67;

// Click actions that advance these goals.
constexpr int RestoreAction = 13;
constexpr int PutOutFireAction = 14;
constexpr int UpgradeAction = 15;
constexpr int ConstructAction = 16;
constexpr int ConstructSiteAction = 17;
constexpr int BuyAction = 19;

bool NameIs(const WString& name, const char16_t* expected)
{
    return name.CompareNoCase(expected) == 0;
}

// Variants report their base type, so the filter takes the base type for them.
int ParseFilterType(const WString& value)
{
    // Type 20 becomes 18 and type 60 becomes 54, while other types pass through. Without this a
    // filter for a variant would be compared with the base type and match nothing.
    const int type = ParseBuildingType(value);
    if (type == WheatFieldType || type == BigWheatFieldType)
        return WheatFieldBaseType;
    if (type >= TreeBaseType && type <= LastTreeType)
        return TreeBaseType;
    return type;
}

// Replaces the whole list, leaving out names that are no building type and types already in it.
void ReadServices(const WString& value, Array<int32_t>& services)
{
    services.Clear();
    Array<String> names;
    SplitString(NarrowWString(value), ",", names);
    for (const String& name : names) {
        const int type = ParseBuildingType(WidenString(name));
        if (type != NoBuildingType && !services.Contains(type))
            services.Add(type);
    }
}

// The levels are ordered, since MatchesBuilding compares them as a minimum; an unknown word gives
// 0.
int ParseHappiness(const WString& value)
{
    if (NameIs(value, u"Happy"))
        return 1;
    if (NameIs(value, u"VeryHappy"))
        return 2;
    return 0;
}

}  // namespace

// Null for a type outside the table. A mainImage with no picture, such as 2 where there are two
// frames, falls back to the first animation frame, and the result is null if there is none either.
Bitmap* BuildingTypeIcon(int type, int mainImage)
{
    if (type < 0 || type >= BuildingTypeCount)
        return nullptr;
    const BuildingTypeInfo& info = BuildingTypeInfos[type];
    if (mainImage >= 0 && mainImage < info.frames.GetCount() && info.frames[mainImage])
        return info.frames[mainImage];
    return info.animationFrames.GetCount() > 0 ? info.animationFrames[0] : nullptr;
}

// --- BuildingGoal ------------------------------------------------------------------------------

void BuildingGoal::Save(GameStateDump& dump)
{
    // The dump carries plain values in sequence, so a field added here needs its read at the same
    // place in Load.
    EventGoal::Save(dump);
    dump.WriteInt32(buildingKind);
    dump.WriteString(buildingId);
    dump.WriteInt32(upgrades);
    dump.WriteInt32(count);
    dump.WriteInt32(incomeBonus);
    dump.WriteInt32(happinessLevel);
    dump.WriteUInt8(noRemainsText ? 1 : 0);
    dump.WriteInt32(progress);
    dump.WriteInt32(services.GetCount());
    for (int32_t service : services)
        dump.WriteInt32(service);
}

void BuildingGoal::Load(GameStateDump& dump)
{
    EventGoal::Load(dump);
    buildingKind = dump.ReadInt32();
    buildingId = dump.ReadString();
    upgrades = dump.ReadInt32();
    // The reader of maps keeps the value within what a building can reach.
    if (upgrades < 0 || upgrades > GoalWidget::MaxStars)
        throw Exception("Error reading game state dump.");
    count = dump.ReadInt32();
    incomeBonus = dump.ReadInt32();
    happinessLevel = dump.ReadInt32();
    noRemainsText = dump.ReadUInt8() != 0;
    progress = dump.ReadInt32();
    // The count written ahead of the services tells how many values belong to this goal before the
    // derived goal's own fields begin.
    const int32_t serviceCount = dump.ReadCount(4);
    for (int32_t i = 0; i < serviceCount; ++i)
        services.Add(dump.ReadInt32());
}

WString BuildingGoal::GetHudText()
{
    if (!shortTitle.IsEmpty())
        return shortTitle;
    const WString name = GetBuildingDisplayName(buildingKind);
    // A short title from the map wins; otherwise a count of 3 puts the number before the
    // building's name, and a count of 1 shows the name alone.
    return count < 2 ? name : FormatCountText(u"%i %ls", count, name);
}

// Derived goals call this first and then set their icons on the widget it returns.
GoalWidget* BuildingGoal::CreateHudWidget()
{
    GoalWidget* made = EventGoal::CreateHudWidget();
    made->stars = upgrades;
    made->badge = happinessLevel;
    return made;
}

bool BuildingGoal::IsAffectedByConstructionEvent(int /*code*/, Building* building)
{
    return building && MatchesBuilding(*building, false);
}

// The upgrade level a map asks for, within what a building can reach: the goal's widget draws a
// star for each, every frame.
int BuildingGoal::ReadUpgrades(const WString& value) const
{
    const int read = value.ToInt();
    // The value is held to the same range that Load accepts, so a goal read from a map can be
    // saved and restored.
    const int kept = std::clamp(read, 0, static_cast<int>(GoalWidget::MaxStars));
    if (kept != read)
        Log("warning: '%s': the goal '%s' asks for %i upgrades; %i is used, the nearest a building can reach.\n",
            level ? level->mapPath.CStr() : "", id.CStr(), read, kept);
    return kept;
}

void BuildingGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    // Names are compared without regard to case. A name not listed here goes on to EventGoal, and
    // derived goals take out their own names before calling this.
    if (NameIs(name, u"kind"))
        buildingKind = ParseFilterType(value);
    else if (NameIs(name, u"buildingId"))
        buildingId = NarrowWString(value);
    else if (NameIs(name, u"upgrades"))
        upgrades = ReadUpgrades(value);
    else if (NameIs(name, u"count"))
        count = std::max(1, value.ToInt());
    else if (NameIs(name, u"incomeBonus"))
        incomeBonus = value.ToInt();
    else if (NameIs(name, u"services"))
        ReadServices(value, services);
    else if (NameIs(name, u"noRemainsText"))
        noRemainsText = ValueToBool(value);
    else if (NameIs(name, u"happinessLevel"))
        happinessLevel = ParseHappiness(value);
    else
        EventGoal::ReadXmlAttribute(name, value);
}

bool BuildingGoal::MatchesBuilding(Building& building, bool acceptBroken) const
{
    // A site keeps its construction-required flag until its construction finishes.
    if (building.isUnplaced || building.isConstructionRequired)
        return false;
    // acceptBroken lets a goal count buildings whose isBurnOut flag is set; PutOutFireGoal asks
    // for it.
    if (!acceptBroken && building.isBurnOut)
        return false;
    // The upgrade level is a minimum: a goal for level 2 also accepts a building at level 3.
    if (!MatchesTypeAndName(building) || building.upgradeLevel < upgrades)
        return false;
    // The bonus is a fraction; the map gives whole percent.
    if (static_cast<int>(building.incomeBonus * 100.0f) < incomeBonus)
        return false;
    return building.happinessLevel >= happinessLevel;
}

// The part of the filter that upgrading or repairing does not change. An empty buildingId accepts
// any name.
bool BuildingGoal::MatchesTypeAndName(const Building& building) const
{
    if (buildingKind != AnyBuildingType && building.type != buildingKind)
        return false;
    return buildingId.IsEmpty() || buildingId.CompareNoCase(building.name) == 0;
}

void BuildingGoal::HighlightMatching(bool pressed, const std::function<bool(Building&, int)>& isTarget)
{
    // Tests only type and name, so buildings that do not yet meet the level, bonus or happiness
    // asked for can still be highlighted as targets.
    HighlightBuildings(pressed, [this](Building& building) { return MatchesTypeAndName(building); }, isTarget);
}

// --- OwnBuildingGoal ---------------------------------------------------------------------------

void OwnBuildingGoal::Save(GameStateDump& dump)
{
    BuildingGoal::Save(dump);
    dump.WriteInt32(how);
    dump.WriteUInt8(result ? 1 : 0);
    dump.WriteUInt8(recountNeeded ? 1 : 0);
    dump.WriteInt32(shown);
    dump.WriteInt32(reached);
}

// The recount mark is restored with the result, so a count still due at the time of saving is made
// after loading.
void OwnBuildingGoal::Load(GameStateDump& dump)
{
    BuildingGoal::Load(dump);
    how = dump.ReadInt32();
    result = dump.ReadUInt8() != 0;
    recountNeeded = dump.ReadUInt8() != 0;
    shown = dump.ReadInt32();
    reached = dump.ReadInt32();
}

WString OwnBuildingGoal::GetDescription()
{
    // Describes the progress by shown, not by the freshly counted reached; HighlightTargets passes
    // both to FlashProgress.
    return noRemainsText ? WString() : DescribeRemaining(count, shown);
}

GoalWidget* OwnBuildingGoal::CreateHudWidget()
{
    GoalWidget* made = BuildingGoal::CreateHudWidget();
    // The wanted upgrade level picks the frame, so the icon shows the building at that level where
    // such a picture exists.
    if (buildingKind != AnyBuildingType)
        made->icon = BuildingTypeIcon(buildingKind, upgrades);
    made->actionIconColumn = how == Bought ? 2 : 11;
    return made;
}

void OwnBuildingGoal::HighlightTargets(bool pressed)
{
    FlashProgress(shown, reached, false);
    // A goal open to either way highlights both buying and constructing; a goal bound to one of
    // them leaves out the other.
    HighlightMatching(pressed, [this](Building&, int action) {
        const bool buy = action == BuyAction && how != Constructed;
        const bool construct = (action == ConstructAction || action == ConstructSiteAction) && how != Bought;
        return buy || construct;
    });
}

void OwnBuildingGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (!NameIs(name, u"how")) {
        BuildingGoal::ReadXmlAttribute(name, value);
        return;
    }
    // A value other than the two words, compared without regard to case, accepts both ways.
    how = NameIs(value, u"construct") ? Constructed : NameIs(value, u"buy") ? Bought : EitherWay;
}

bool OwnBuildingGoal::IsCompleted()
{
    // Counting waits until the result is needed, so several construction events in between cost
    // one pass over the buildings.
    if (recountNeeded)
        Recount();
    return result;
}

// Any event marks the count as stale, whatever its code or building, because a change can also
// take a matching building away.
void OwnBuildingGoal::OnConstructionEvent(int32_t /*code*/, Building* /*building*/)
{
    recountNeeded = true;
}

void OwnBuildingGoal::Recount()
{
    recountNeeded = false;
    // The result starts afresh at each recount, so a goal once met can become unmet when a
    // building no longer matches. Without a level the count is 0.
    result = false;
    int found = 0;
    if (level) {
        for (Building* building : level->buildingArray) {
            if (!MatchesBuilding(*building, false))
                continue;
            if ((how == Constructed && !building->wasConstructed) || (how == Bought && !building->wasBought))
                continue;
            // Counting stops at the goal: with 5 matching buildings and a count of 3, progress and
            // reached are 3.
            if (++found >= count) {
                result = true;
                break;
            }
        }
    }
    progress = reached = found;
}

// --- PutOutFireGoal ----------------------------------------------------------------------------

void PutOutFireGoal::Save(GameStateDump& dump)
{
    BuildingGoal::Save(dump);
    dump.WriteInt32(done);
}

void PutOutFireGoal::Load(GameStateDump& dump)
{
    BuildingGoal::Load(dump);
    done = dump.ReadInt32();
}

WString PutOutFireGoal::GetDescription()
{
    return DescribeRemaining(count, done);
}

GoalWidget* PutOutFireGoal::CreateHudWidget()
{
    GoalWidget* made = BuildingGoal::CreateHudWidget();
    // Tree kinds share one forest picture; the other kinds use the building's basic image.
    if (buildingKind >= TreeBaseType && buildingKind <= LastTreeType)
        made->icon = ResHud.goalIconForest;
    else if (buildingKind != AnyBuildingType)
        made->icon = BuildingTypeIcon(buildingKind, 0);
    made->actionIconColumn = 6;
    return made;
}

void PutOutFireGoal::HighlightTargets(bool pressed)
{
    HighlightMatching(pressed, [](Building&, int action) { return action == PutOutFireAction; });
}

void PutOutFireGoal::OnConstructionEvent(int32_t code, Building* building)
{
    // A building may have burnt out before its fire was extinguished, and passing true still
    // counts it.
    if (code != LevelEvent::Extinguished || !building || !MatchesBuilding(*building, true))
        return;
    // Counts events, not buildings: the same building extinguished twice adds two.
    progress = ++done;
}

// --- RepairBuildingGoal ------------------------------------------------------------------------

void RepairBuildingGoal::Save(GameStateDump& dump)
{
    BuildingGoal::Save(dump);
    dump.WriteInt32(done);
    dump.WriteInt32(shown);
    dump.WriteInt32(reached);
}

void RepairBuildingGoal::Load(GameStateDump& dump)
{
    BuildingGoal::Load(dump);
    done = dump.ReadInt32();
    shown = dump.ReadInt32();
    reached = dump.ReadInt32();
}

WString RepairBuildingGoal::GetDescription()
{
    // The text follows shown, which can lag behind reached after a repair event until the two are
    // brought together.
    return DescribeRemaining(count, shown);
}

GoalWidget* RepairBuildingGoal::CreateHudWidget()
{
    GoalWidget* made = BuildingGoal::CreateHudWidget();
    // The picture of the burnt building is preferred, and the range test guards the table index.
    // Kinds without such a picture get their basic image.
    if (buildingKind >= 0 && buildingKind < BuildingTypeCount && BuildingTypeInfos[buildingKind].burnOut)
        made->icon = BuildingTypeInfos[buildingKind].burnOut;
    else if (buildingKind != AnyBuildingType)
        made->icon = BuildingTypeIcon(buildingKind, 0);
    made->actionIconColumn = 0;
    made->actionIconRow = 1;
    return made;
}

void RepairBuildingGoal::HighlightTargets(bool pressed)
{
    FlashProgress(shown, reached, false);
    HighlightMatching(pressed, [](Building&, int action) { return action == RestoreAction; });
}

void RepairBuildingGoal::OnConstructionEvent(int32_t code, Building* building)
{
    // Burnt-out buildings are not accepted, so the isBurnOut flag must already be clear when the
    // event arrives.
    if (code != LevelEvent::Restored || !building || !MatchesBuilding(*building, false))
        return;
    // done is the running total, progress and reached are copies of it, and shown is left as it
    // was.
    reached = progress = ++done;
}

// --- UpgradeBuildingGoal -----------------------------------------------------------------------

void UpgradeBuildingGoal::Save(GameStateDump& dump)
{
    BuildingGoal::Save(dump);
    dump.WriteInt32(done);
}

void UpgradeBuildingGoal::Load(GameStateDump& dump)
{
    BuildingGoal::Load(dump);
    done = dump.ReadInt32();
}

WString UpgradeBuildingGoal::GetDescription()
{
    return DescribeRemaining(count, done);
}

GoalWidget* UpgradeBuildingGoal::CreateHudWidget()
{
    GoalWidget* made = BuildingGoal::CreateHudWidget();
    if (buildingKind != AnyBuildingType)
        made->icon = BuildingTypeIcon(buildingKind, 0);
    made->actionIconColumn = 0;
    return made;
}

void UpgradeBuildingGoal::HighlightTargets(bool pressed)
{
    // Buildings already at the wanted level are left out, although they could be upgraded further.
    HighlightMatching(pressed, [this](Building& building, int action) {
        return building.upgradeLevel < upgrades && action == UpgradeAction;
    });
}

void UpgradeBuildingGoal::OnConstructionEvent(int32_t code, Building* building)
{
    // MatchesBuilding tests the level the building has when the event arrives. With upgrades at 2,
    // the step to level 1 does not count, the step to 2 does, and a later step to 3 counts again.
    if (code != LevelEvent::Upgraded || !building || !MatchesBuilding(*building, false))
        return;
    progress = ++done;
}
