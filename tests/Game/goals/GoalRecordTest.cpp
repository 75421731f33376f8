// Goals made from map elements and from the goal list record of a saved level: the kinds by
// name and number, the common attributes, the record round-tripped and cut short, and when
// the event-counting kinds listen to the level.

#include "tests/Game/goals/GoalTestSupport.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/LocalizedText.h"
#include "Game/goals/EventGoal.h"
#include "Game/goals/GroupOfGoals.h"
#include "Game/goals/ResourceGoals.h"
#include "Game/goals/TribeGoals.h"

#include <string>
#include <vector>

namespace goaltest {
namespace {

class GoalRecordTest : public GoalTest {
protected:
    std::vector<uint8_t> Saved()
    {
        GameStateDump dump;
        SaveGoalsToDump(dump, level.get());
        return Bytes(dump);
    }
    static std::vector<uint8_t> Bytes(const GameStateDump& dump)
    {
        return std::vector<uint8_t>(dump.GetBytes().begin(), dump.GetBytes().end());
    }
    static GameStateDump DumpOf(const std::vector<uint8_t>& bytes)
    {
        GameStateDump dump;
        dump.Write(bytes.data(), static_cast<int>(bytes.size()));
        dump.Rewind();
        return dump;
    }
    // Every kind once, with every common field and the kinds' own fields set.
    void MakeOneOfEachKind()
    {
        for (int kind = 0; kind < GoalKindCount; ++kind) {
            Goal* goal = CreateGoalOfKind(kind, level.get());
            goal->title = u"Title \u0416";
            goal->shortTitle = kind % 2 ? WString(u"short") : WString();
            goal->invisible = kind % 3 == 0;
            goal->id = ("goal" + std::to_string(kind)).c_str();
            goal->hideWhenCompleted = true;
            goal->started = kind % 2 == 0;
            goal->stopped = kind == 4;
            goal->state = kind % 4;
            goal->triggerStyle = kind % 5 == 0;
            goal->startsAfterGoalId = kind == 3 ? "goal2" : "";
            goal->dontAutoStart = kind == 9;
            goal->completed = kind % 2 == 1;
            goal->highlightOn = kind == 7;
            level->goals.Add(goal);
        }
        static_cast<IncomeGoal*>(level->goals[GoalIncome])->targets = ResourceSet(1, 250);
        static_cast<CollectResourcesGoal*>(level->goals[GoalCollectResources])->targets = ResourceSet(2, 40);
        auto* population = static_cast<PopulationGoal*>(level->goals[GoalPopulation]);
        population->count = 6;
        population->reached = 4;
        auto* workers = static_cast<GetWorkersGoal*>(level->goals[GoalGetWorkers]);
        workers->workerType = 3;
        workers->count = 2;
        workers->reached = 1;
        auto* group = static_cast<GroupOfGoals*>(level->goals[GoalGroupOfGoals]);
        group->goalIds.Add("goal1");
        group->goalIds.Add("");
        group->completedMembers = 1;
        group->shown = 1;
        group->reached = 1;
    }
};

TEST_F(GoalRecordTest, ElementNamesInAnyCaseMakeTheirKinds)
{
    const char* names[GoalKindCount] = {
        "OwnBuilding", "income",         "COLLECTRESOURCES", "Population",    "PutOutFire", "RepairBuilding",
        "UpgradeBuilding", "SolvePuzzle", "RemoveGarbage", "MeetWishes", "KillEnemies", "GetWorkers",
        "ExhaustSources", "PickupItems", "groupofgoals", "KickAway",
    };
    for (int kind = 0; kind < GoalKindCount; ++kind) {
        Goal* goal = FromXml(std::string("<") + names[kind] + " count=\"3\" kind=\"Hut\"/>");
        ASSERT_NE(goal, nullptr) << names[kind];
        EXPECT_EQ(goal->kind, kind) << names[kind];
        EXPECT_TRUE(goal->started) << names[kind];
    }
    EXPECT_EQ(FromXml("<Goal/>"), nullptr);
    EXPECT_EQ(FromXml("<OwnBuildings/>"), nullptr);
    EXPECT_EQ(CreateGoalOfKind(-1, level.get()), nullptr);
    EXPECT_EQ(CreateGoalOfKind(GoalKindCount, level.get()), nullptr);
}

TEST_F(GoalRecordTest, CommonAttributesInAnyCaseAndDocumentOrder)
{
    LocalizedText::Add("Goals.Title.Test", u"A title");
    Goal* goal = FromXml(R"(<Population TITLE="Goals.Title.Test" shorttitle="No.Such.Key" ID="G1" )"
                         R"(triggerStyle="True" hideWhenCompleted="yes" INVISIBLE="true" id="G2"/>)");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->title, WString(u"A title"));
    EXPECT_EQ(goal->shortTitle, WString(u"No.Such.Key")) << "a missing key shows as itself";
    EXPECT_STREQ(goal->id.CStr(), "G2") << "the later attribute wins";
    EXPECT_TRUE(goal->triggerStyle);
    EXPECT_FALSE(goal->hideWhenCompleted) << "only \"true\" is true";
    EXPECT_TRUE(goal->invisible);
    LocalizedText::Clear();

    struct Case {
        const char* attributes;
        bool started;
    };
    const Case cases[] = {
        {"", true},
        {R"(dontAutoStart="false")", true},
        {R"(dontAutoStart="true")", false},
        {R"(startsAfterGoalId="g0")", false},
        {R"(startsAfterGoalId="")", true},
    };
    for (const Case& c : cases) {
        Goal* made = FromXml(std::string("<KillEnemies ") + c.attributes + "/>");
        EXPECT_EQ(made->started, c.started) << c.attributes;
    }

    auto* group = FromXmlAs<GroupOfGoals>(R"(<GroupOfGoals goals="a b" GOALS="c"/>)");
    ASSERT_EQ(group->goalIds.GetCount(), 3) << "each \"goals\" attribute adds its ids";
    EXPECT_STREQ(group->goalIds[2].CStr(), "c");
}

TEST_F(GoalRecordTest, TheGoalListRoundTrips)
{
    MakeOneOfEachKind();
    const std::vector<uint8_t> saved = Saved();

    MakeLevel();
    GameStateDump dump = DumpOf(saved);
    LoadGoalsFromDump(dump, level.get());
    EXPECT_EQ(dump.GetRemaining(), 0);
    ASSERT_EQ(level->goals.GetCount(), GoalKindCount);
    for (int kind = 0; kind < GoalKindCount; ++kind)
        EXPECT_EQ(level->goals[kind]->kind, kind);
    EXPECT_EQ(Saved(), saved) << "what was read writes the same bytes";

    const Goal& chained = *level->goals[GoalPopulation];
    EXPECT_EQ(chained.title, WString(u"Title \u0416"));
    EXPECT_STREQ(chained.startsAfterGoalId.CStr(), "goal2");
    EXPECT_EQ(chained.state, 3);
    EXPECT_TRUE(chained.completed);
    EXPECT_EQ(static_cast<IncomeGoal*>(level->goals[GoalIncome])->targets.GetAmount(1), 250);
    EXPECT_EQ(static_cast<PopulationGoal*>(level->goals[GoalPopulation])->reached, 4);
    EXPECT_EQ(static_cast<GetWorkersGoal*>(level->goals[GoalGetWorkers])->workerType, 3);
    const auto* group = static_cast<GroupOfGoals*>(level->goals[GoalGroupOfGoals]);
    ASSERT_EQ(group->goalIds.GetCount(), 2);
    EXPECT_STREQ(group->goalIds[1].CStr(), "");

    // An empty list is its count alone.
    MakeLevel();
    EXPECT_EQ(Saved(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(GoalRecordTest, TheRecordsFieldsInTheirOrder)
{
    auto* goal = static_cast<PopulationGoal*>(CreateGoalOfKind(GoalPopulation, level.get()));
    level->goals.Add(goal);
    goal->title = u"T";
    goal->invisible = true;
    goal->id = "g";
    goal->started = true;
    goal->state = Goal::CompletedNow;
    goal->triggerStyle = true;
    goal->startsAfterGoalId = "ab";
    goal->completed = true;
    goal->count = 5;
    goal->reached = 3;
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0,        // one goal
        3, 0, 0, 0,        // its kind
        1, 0, 'T', 0,      // title
        0, 0,              // short title
        1,                 // invisible
        1, 0, 'g',         // id
        0, 1, 0,           // hideWhenCompleted, started, stopped
        2, 0, 0, 0,        // state
        1,                 // triggerStyle
        2, 0, 'a', 'b',    // startsAfterGoalId
        0, 1, 0,           // dontAutoStart, completed, highlightOn
        5, 0, 0, 0,        // count
        3, 0, 0, 0,        // reached
    };
    EXPECT_EQ(Saved(), expected);
}

TEST_F(GoalRecordTest, AShortRecordThrowsTheDumpsReadErrorAtEveryCut)
{
    MakeOneOfEachKind();
    const std::vector<uint8_t> saved = Saved();
    int failures = 0;
    for (size_t cut = 0; cut < saved.size(); ++cut) {
        MakeLevel();
        GameStateDump dump = DumpOf(std::vector<uint8_t>(saved.begin(), saved.begin() + cut));
        try {
            LoadGoalsFromDump(dump, level.get());
        } catch (const Exception& e) {
            EXPECT_STREQ(e.GetMessage().CStr(), "Error reading game state dump.");
            ++failures;
        }
        EXPECT_LT(level->goals.GetCount(), GoalKindCount) << cut;
    }
    // A cut inside a string reads it as empty, but a fixed-size field always follows.
    EXPECT_EQ(failures, static_cast<int>(saved.size()));
}

TEST_F(GoalRecordTest, KindsWithoutAClassAndImpossibleCountsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<int32_t> words;
    };
    const Case cases[] = {
        {"kind -1", {1, -1}},
        {"kind 16", {1, 16}},
        {"no record after the kind", {1, 3}},
    };
    for (const Case& c : cases) {
        MakeLevel();
        GameStateDump dump;
        for (int32_t word : c.words)
            dump.WriteInt32(word);
        dump.Rewind();
        EXPECT_THROW(LoadGoalsFromDump(dump, level.get()), Exception) << c.name;
    }

    for (int32_t ids : {-1, 1000000}) {
        MakeLevel();
        level->goals.Add(CreateGoalOfKind(GoalGroupOfGoals, level.get()));
        GameStateDump dump;
        SaveGoalsToDump(dump, level.get());
        std::vector<uint8_t> bytes = Bytes(dump);
        // The number of ids is the last word of the record.
        const size_t at = bytes.size() - 4;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(ids) >> (8 * i));
        MakeLevel();
        GameStateDump cut = DumpOf(bytes);
        EXPECT_THROW(LoadGoalsFromDump(cut, level.get()), Exception) << ids;
        EXPECT_EQ(level->goals.GetCount(), 0) << ids;
    }
}

TEST_F(GoalRecordTest, EventGoalsListenFromConstructionOrFromTheirStart)
{
    struct Case {
        int kind;
        bool listensWhenMade;
    };
    const Case cases[] = {{GoalOwnBuilding, true},  {GoalSolvePuzzle, true},  {GoalRemoveGarbage, true},
                          {GoalMeetWishes, false},  {GoalKillEnemies, false}, {GoalKickAway, true}};
    for (const Case& c : cases) {
        MakeLevel();
        auto* goal = static_cast<EventGoal*>(CreateGoalOfKind(c.kind, level.get()));
        level->goals.Add(goal);
        EXPECT_EQ(goal->IsListening(), c.listensWhenMade) << c.kind;
        goal->Start();
        goal->Start();
        EXPECT_TRUE(goal->IsListening()) << c.kind;
        // Saved while running, restored into a fresh level: it listens there again.
        const std::vector<uint8_t> saved = Saved();
        goal->Stop();
        EXPECT_FALSE(goal->IsListening()) << c.kind;

        MakeLevel();
        GameStateDump dump = DumpOf(saved);
        LoadGoalsFromDump(dump, level.get());
        auto* restored = static_cast<EventGoal*>(level->goals[0]);
        EXPECT_TRUE(restored->IsListening()) << c.kind;
    }
}

} // namespace
} // namespace goaltest
