/*
 * Turns a kind number into a goal object, where the number comes either from an XML element's name
 * or from a saved goal list. Both routes end in the same switch, so the class behind a kind is
 * chosen in one place. In a save each kind stands before its goal's own record, because loading
 * must pick the class before there is an object that can read the record.
 */
#include "Game/goals/GoalFactory.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/goals/BuildingGoals.h"
#include "Game/goals/EventCountGoals.h"
#include "Game/goals/GroupOfGoals.h"
#include "Game/goals/ResourceGoals.h"
#include "Game/goals/TribeGoals.h"
#include "Game/level/LevelScreen.h"

#include <memory>

namespace {

// The map's element name of each kind, by kind number.
const char16_t* const GoalElementNames[GoalKindCount] = {
    u"OwnBuilding",    u"Income",         u"CollectResources", u"Population",
    u"PutOutFire",     u"RepairBuilding", u"UpgradeBuilding",  u"SolvePuzzle",
    u"RemoveGarbage",  u"MeetWishes",     u"KillEnemies",      u"GetWorkers",
    u"ExhaustSources", u"PickupItems",    u"GroupOfGoals",     u"KickAway",
};

// The position in the table is the kind number, so the order of the names matters: "income" in any
// case matches the second name and gives 1.
int KindOfElement(const WString& name)
{
    for (int kind = 0; kind < GoalKindCount; ++kind)
        if (name.CompareNoCase(GoalElementNames[kind]) == 0)
            return kind;
    return -1;
}

// A goal's kind and the fixed part of the common record: its four texts take at least their
// two length bytes each.
constexpr int MinGoalEntryBytes = 4 + 4 * 2 + 8 * 1 + 4;

}  // namespace

Goal* CreateGoalOfKind(int kind, LevelScreen* level)
{
    switch (kind) {
    case GoalOwnBuilding: return new OwnBuildingGoal(level);
    case GoalIncome: return new IncomeGoal(level);
    case GoalCollectResources: return new CollectResourcesGoal(level);
    case GoalPopulation: return new PopulationGoal(level);
    case GoalPutOutFire: return new PutOutFireGoal(level);
    case GoalRepairBuilding: return new RepairBuildingGoal(level);
    case GoalUpgradeBuilding: return new UpgradeBuildingGoal(level);
    case GoalSolvePuzzle: return new SolvePuzzleGoal(level);
    case GoalRemoveGarbage: return new RemoveGarbageGoal(level);
    case GoalMeetWishes: return new MeetWishesGoal(level);
    case GoalKillEnemies: return new KillEnemiesGoal(level);
    case GoalGetWorkers: return new GetWorkersGoal(level);
    case GoalExhaustSources: return new ExhaustSourcesGoal(level);
    case GoalPickupItems: return new PickupItemsGoal(level);
    case GoalGroupOfGoals: return new GroupOfGoals(level);
    case GoalKickAway: return new KickAwayGoal(level);
    default: return nullptr;
    }
}

Goal* CreateGoalFromXml(XmlReader& reader, LevelScreen* level)
{
    // An element that names no goal gives kind -1, which reaches the switch's default case and
    // comes back as null.
    Goal* goal = CreateGoalOfKind(KindOfElement(reader.GetName()), level);
    if (!goal)
        return nullptr;
    for (const XmlAttribute& attribute : reader.GetAttributes())
        goal->ReadXmlAttribute(attribute.name, attribute.value);
    // This test has to follow the attribute loop, so that it sees both fields as the element's
    // attributes left them.
    if (!goal->dontAutoStart && goal->startsAfterGoalId.IsEmpty())
        goal->Start();
    return goal;
}

void SaveGoalsToDump(GameStateDump& dump, LevelScreen* level)
{
    dump.WriteInt32(level->goals.GetCount());
    for (Goal* goal : level->goals) {
        dump.WriteInt32(goal->kind);
        goal->Save(dump);
    }
}

// Nesting is measured only after the loop, because groups name their members by id and a member
// may stand later in the list than its group.
void LoadGoalsFromDump(GameStateDump& dump, LevelScreen* level)
{
    // An entry takes at least 4 + 8 + 8 + 4 = 24 bytes, which bounds the count before the first
    // goal is made.
    const int32_t count = dump.ReadCount(MinGoalEntryBytes);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t kind = dump.ReadInt32();
        // No goal class answers such a kind: the save cannot be restored.
        if (kind < 0 || kind >= GoalKindCount)
            throw Exception("The saved game holds a goal of an unknown kind.");
        // Until the list takes the pointer, the goal belongs to this scope, so a throw from Load
        // destroys the half-read goal instead of leaking it.
        std::unique_ptr<Goal> goal(CreateGoalOfKind(kind, level));
        goal->Load(dump);
        level->goals.AddGrowing(goal.release());
    }
    // No map this program reads nests its groups deeper, so neither does a save it wrote.
    if (GroupOfGoals::NestingOf(level->goals) > GroupOfGoals::MaxNesting)
        throw Exception("The saved game's goal groups nest deeper than a map may.");
}
