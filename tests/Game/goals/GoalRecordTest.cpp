// Goals made from map elements and from the goal list record of a saved level: the kinds by
// name and number, the common attributes, the record round-tripped and cut short, and when
// the event-counting kinds listen to the level.

#include "tests/Game/goals/GoalTestSupport.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/LocalizedText.h"
#include "Game/goals/BuildingGoals.h"
#include "Game/goals/EventCountGoals.h"
#include "Game/goals/EventGoal.h"
#include "Game/goals/GroupOfGoals.h"
#include "Game/goals/ResourceGoals.h"
#include "Game/goals/TribeGoals.h"

#include <functional>
#include <string>
#include <vector>

namespace goaltest {
namespace {

// Builds goals by kind number or from a map element, turns the level's goal list into bytes, and
// compares, cuts or patches those bytes before loading them again. The tests work on the fixture's
// current `level`: Saved writes its goals out, MakeLevel puts a fresh level in its place, and
// DumpOf makes the bytes readable for LoadGoalsFromDump. Bytes must therefore be taken before
// MakeLevel is called. A round trip cannot see a mistake that writer and reader share, so further
// tests spell out the expected bytes by hand.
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
        // Copying into a plain vector lets the bytes outlive the dump, be compared with EXPECT_EQ,
        // and be cut or patched by the tests.
        return std::vector<uint8_t>(dump.GetBytes().begin(), dump.GetBytes().end());
    }
    static GameStateDump DumpOf(const std::vector<uint8_t>& bytes)
    {
        GameStateDump dump;
        dump.Write(bytes.data(), static_cast<int>(bytes.size()));
        // Writing leaves the dump positioned after the last byte, so it has to be rewound before a
        // load can read from the start.
        dump.Rewind();
        return dump;
    }
    // Every kind once, with every common field and the kinds' own fields set.
    void MakeOneOfEachKind()
    {
        // Goals are added in kind order, so a goal's index in the list equals its kind. The casts
        // below and the checks in the round-trip test rely on this: `level->goals[GoalIncome]`
        // must really be an IncomeGoal.
        for (int kind = 0; kind < GoalKindCount; ++kind) {
            Goal* goal = CreateGoalOfKind(kind, level.get());
            goal->title = u"Title \u0416";
            // The values vary with the kind so that neighbouring records differ and a shifted or
            // swapped field shows up. Odd kinds get a short title and even kinds an empty one, so
            // both string forms are written. Kind 3, for example, gets id "goal3", state 3,
            // completed true, started false, and is the one goal that waits for another, "goal2".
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
        // The empty id is deliberate: it has to keep its place in the list, so the restored group
        // must still hold two entries.
        group->goalIds.Add("");
        group->completedMembers = 1;
        group->shown = 1;
        group->reached = 1;
        for (int kind : {GoalOwnBuilding, GoalPutOutFire, GoalRepairBuilding, GoalUpgradeBuilding}) {
            auto* building = static_cast<BuildingGoal*>(level->goals[kind]);
            // The four building kinds share these fields, but this one differs for each: kinds 0,
            // 4, 5 and 6 get 10, 14, 15 and 16.
            building->buildingKind = 10 + kind;
            building->buildingId = "b";
            building->upgrades = 2;
            building->count = 5;
            building->incomeBonus = 30;
            building->happinessLevel = 1;
            building->services.Add(23);
            building->services.Add(24);
            building->noRemainsText = true;
            building->progress = 3;
        }
        auto* own = static_cast<OwnBuildingGoal*>(level->goals[GoalOwnBuilding]);
        own->how = 2;
        own->result = true;
        // A newly made goal has this flag set, so only false can show that the saved value was
        // really read back.
        own->recountNeeded = false;
        own->shown = 2;
        own->reached = 3;
        static_cast<PutOutFireGoal*>(level->goals[GoalPutOutFire])->done = 4;
        auto* repair = static_cast<RepairBuildingGoal*>(level->goals[GoalRepairBuilding]);
        repair->done = 3;
        repair->shown = 1;
        repair->reached = 2;
        static_cast<UpgradeBuildingGoal*>(level->goals[GoalUpgradeBuilding])->done = 6;
        auto* puzzle = static_cast<SolvePuzzleGoal*>(level->goals[GoalSolvePuzzle]);
        puzzle->siteType = 33;
        puzzle->count = 2;
        puzzle->done = 1;
        auto* garbage = static_cast<RemoveGarbageGoal*>(level->goals[GoalRemoveGarbage]);
        garbage->count = 4;
        garbage->garbageId = "heap";
        garbage->done = 3;
        garbage->shown = 2;
        garbage->reached = 3;
        auto* wishes = static_cast<MeetWishesGoal*>(level->goals[GoalMeetWishes]);
        wishes->wish = 3;
        wishes->count = 7;
        wishes->done = 5;
        wishes->shown = 4;
        wishes->reached = 5;
        auto* enemies = static_cast<KillEnemiesGoal*>(level->goals[GoalKillEnemies]);
        enemies->enemyClass = 2;
        enemies->enemyType = 1;
        enemies->count = 3;
        enemies->done = 2;
        auto* sources = static_cast<ExhaustSourcesGoal*>(level->goals[GoalExhaustSources]);
        sources->sourceType = 51;
        sources->sourceKind = 1;
        sources->sourcesId = "mine";
        sources->count = 2;
        sources->done = 1;
        auto* items = static_cast<PickupItemsGoal*>(level->goals[GoalPickupItems]);
        items->itemType = 12;
        items->count = 3;
        items->done = 2;
        items->itemsId = "chest";
        items->isChest = true;
        auto* kick = static_cast<KickAwayGoal*>(level->goals[GoalKickAway]);
        kick->buildingKind = 45;
        kick->result = true;
        // These two counts and the building id below do not go into the record. They are given
        // values other than their defaults so that the round-trip test can see them come back as
        // 0, 0 and an empty string.
        kick->count = 3;
        kick->done = 3;
        kick->buildingId = "hut";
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
        // Every element gets the same two attributes, whether or not its kind uses them. With
        // neither dontAutoStart nor startsAfterGoalId present, the goal must come out already
        // started.
        Goal* goal = FromXml(std::string("<") + names[kind] + " count=\"3\" kind=\"Hut\"/>");
        ASSERT_NE(goal, nullptr) << names[kind];
        EXPECT_EQ(goal->kind, kind) << names[kind];
        EXPECT_TRUE(goal->started) << names[kind];
    }
    EXPECT_EQ(FromXml("<Goal/>"), nullptr);
    // This name is a valid one with a letter added, so matching only the beginning of a name would
    // be caught here. The two calls below try the numbers just outside the valid range of 0 to 15.
    EXPECT_EQ(FromXml("<OwnBuildings/>"), nullptr);
    EXPECT_EQ(CreateGoalOfKind(-1, level.get()), nullptr);
    EXPECT_EQ(CreateGoalOfKind(GoalKindCount, level.get()), nullptr);
}

TEST_F(GoalRecordTest, CommonAttributesInAnyCaseAndDocumentOrder)
{
    LocalizedText::Add("Goals.Title.Test", u"A title");
    // XML names are case-sensitive, so `ID` and `id` may stand in one element as two attributes.
    // The goal code ignores case and applies them in document order, which is why "G2" replaces
    // "G1". Values ignore case too, so "True" counts as true, while "yes" does not.
    Goal* goal = FromXml(R"(<Population TITLE="Goals.Title.Test" shorttitle="No.Such.Key" ID="G1" )"
                         R"(triggerStyle="True" hideWhenCompleted="yes" INVISIBLE="true" id="G2"/>)");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->title, WString(u"A title"));
    EXPECT_EQ(goal->shortTitle, WString(u"No.Such.Key")) << "a missing key shows as itself";
    EXPECT_STREQ(goal->id.CStr(), "G2") << "the later attribute wins";
    EXPECT_TRUE(goal->triggerStyle);
    EXPECT_FALSE(goal->hideWhenCompleted) << "only \"true\" is true";
    EXPECT_TRUE(goal->invisible);
    // The text table is reached through static calls and is not part of the level, so the entry
    // added above is removed by hand.
    LocalizedText::Clear();

    struct Case {
        const char* attributes;
        bool started;
    };
    // A goal starts at once unless dontAutoStart is true or startsAfterGoalId names a goal. An
    // empty startsAfterGoalId counts as naming none, so the last case starts.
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

    // The first attribute is split at the space into "a" and "b", and the second adds "c" instead
    // of replacing them, which gives three ids with "c" at index 2.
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
    // Nothing may be left over: the reader has to consume exactly what the writer produced, or the
    // two disagree about the length of some record.
    EXPECT_EQ(dump.GetRemaining(), 0);
    ASSERT_EQ(level->goals.GetCount(), GoalKindCount);
    for (int kind = 0; kind < GoalKindCount; ++kind)
        EXPECT_EQ(level->goals[kind]->kind, kind);
    // Comparing the bytes covers every field that is written, including those not checked one by
    // one below. The separate checks are still needed, because a field skipped by both writer and
    // reader would leave the bytes equal.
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
    for (int kind : {GoalOwnBuilding, GoalPutOutFire, GoalRepairBuilding, GoalUpgradeBuilding}) {
        const auto* building = static_cast<BuildingGoal*>(level->goals[kind]);
        EXPECT_EQ(building->buildingKind, 10 + kind);
        EXPECT_STREQ(building->buildingId.CStr(), "b");
        EXPECT_EQ(building->count, 5);
        EXPECT_EQ(building->incomeBonus, 30);
        EXPECT_EQ(std::vector<int32_t>(building->services.begin(), building->services.end()),
                  (std::vector<int32_t>{23, 24}));
        EXPECT_EQ(building->progress, 3);
    }
    const auto* own = static_cast<OwnBuildingGoal*>(level->goals[GoalOwnBuilding]);
    EXPECT_EQ(own->how, 2);
    EXPECT_FALSE(own->recountNeeded);
    EXPECT_EQ(own->reached, 3);
    EXPECT_EQ(static_cast<RepairBuildingGoal*>(level->goals[GoalRepairBuilding])->shown, 1);
    EXPECT_EQ(static_cast<SolvePuzzleGoal*>(level->goals[GoalSolvePuzzle])->siteType, 33);
    EXPECT_STREQ(static_cast<RemoveGarbageGoal*>(level->goals[GoalRemoveGarbage])->garbageId.CStr(), "heap");
    EXPECT_EQ(static_cast<MeetWishesGoal*>(level->goals[GoalMeetWishes])->wish, 3);
    EXPECT_EQ(static_cast<KillEnemiesGoal*>(level->goals[GoalKillEnemies])->enemyType, 1);
    const auto* sources = static_cast<ExhaustSourcesGoal*>(level->goals[GoalExhaustSources]);
    EXPECT_EQ(sources->sourceKind, 1);
    EXPECT_STREQ(sources->sourcesId.CStr(), "mine");
    const auto* items = static_cast<PickupItemsGoal*>(level->goals[GoalPickupItems]);
    EXPECT_EQ(items->itemType, 12);
    EXPECT_TRUE(items->isChest);
    EXPECT_STREQ(items->itemsId.CStr(), "chest");
    // KickAway keeps only its type and result.
    const auto* kick = static_cast<KickAwayGoal*>(level->goals[GoalKickAway]);
    EXPECT_EQ(kick->buildingKind, 45);
    EXPECT_TRUE(kick->result);
    EXPECT_EQ(kick->count, 0);
    EXPECT_EQ(kick->done, 0);
    EXPECT_STREQ(kick->buildingId.CStr(), "");

    // An empty list is its count alone.
    MakeLevel();
    EXPECT_EQ(Saved(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

// Fixes the layout byte by byte. Numbers take four bytes, lowest first, flags take one byte, and
// strings start with a two-byte length counted in characters. Title characters take two bytes and
// id characters one, so the title "T" is 1, 0, 'T', 0 while the id "g" is 1, 0, 'g'. The whole
// list comes to 41 bytes.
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
    // Tries every proper prefix, from no bytes at all to one byte short. The full record is left
    // out because it would load. The last byte belongs to KickAway's result flag, so even the
    // longest prefix breaks off inside the last goal.
    for (size_t cut = 0; cut < saved.size(); ++cut) {
        MakeLevel();
        GameStateDump dump = DumpOf(std::vector<uint8_t>(saved.begin(), saved.begin() + cut));
        try {
            LoadGoalsFromDump(dump, level.get());
        } catch (const Exception& e) {
            EXPECT_STREQ(e.GetMessage().CStr(), "Error reading game state dump.");
            // A load that returned without throwing would not be reported by the catch block, so
            // the throws are counted and compared with the number of cuts after the loop.
            ++failures;
        }
        // Goals read in full before the cut may already be in the level, so the check only demands
        // that the list is not complete.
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
    // Each list holds the words of a dump: the goal count, then a kind. The first two kinds lie
    // just outside 0 to 15. The third is valid, a population goal, but its record is absent.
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

    struct Count {
        int kind;
        int32_t value;
        size_t fromEnd;  // where the count stands, counted back from the record's end
    };
    // The goals are saved with empty lists, so each list count sits at a known distance from the
    // end. A group and an income goal end with their count, leaving nothing behind it for even one
    // entry. An upgrade goal has its four-byte `done` after the services count, hence 8, and those
    // four bytes are too few for two services.
    const Count counts[] = {
        {GoalGroupOfGoals, -1, 4},        {GoalGroupOfGoals, 1000000, 4},
        {GoalUpgradeBuilding, -1, 8},     {GoalUpgradeBuilding, 2, 8},  // two services would need 8 bytes
        {GoalIncome, -1, 4},              {GoalIncome, 1, 4},
    };
    for (const Count& c : counts) {
        const int32_t ids = c.value;
        MakeLevel();
        level->goals.Add(CreateGoalOfKind(c.kind, level.get()));
        GameStateDump dump;
        SaveGoalsToDump(dump, level.get());
        std::vector<uint8_t> bytes = Bytes(dump);
        const size_t at = bytes.size() - c.fromEnd;
        // Overwrites the count in place, lowest byte first. 1000000 is 0x000F4240 and becomes 40
        // 42 0F 00, while -1 becomes four FF bytes. Converting to unsigned before the shift keeps
        // the result for negative values well defined.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(ids) >> (8 * i));
        MakeLevel();
        GameStateDump cut = DumpOf(bytes);
        EXPECT_THROW(LoadGoalsFromDump(cut, level.get()), Exception) << ids;
        // The goal whose list was refused must not stay in the level half read.
        EXPECT_EQ(level->goals.GetCount(), 0) << ids;
    }
}

TEST_F(GoalRecordTest, EachKindsOwnFieldsInTheirOrder)
{
    struct Case {
        int kind;
        std::function<void(Goal&)> set;
        std::vector<uint8_t> fields;  // after the common record
    };
    auto word = [](int32_t v) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return bytes;
    };
    // Joins byte groups in the order given, so an expected record can be written as a sequence of
    // fields. Words come from the lambda above, while flags and strings are given as raw bytes.
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The 37 bytes that the building kinds write before their own fields: kind, id "hm", upgrades,
    // count, income bonus, happiness level, the noRemainsText flag, progress, then the number of
    // services and the single service 23. It must match the values set in `setBuilding`, so change
    // the two together.
    const std::vector<uint8_t> buildingPart =
        join({word(1), {2, 0, 'h', 'm'}, word(2), word(3), word(40), word(1), {1}, word(2), word(1), word(23)});
    auto setBuilding = [](Goal& goal) {
        auto& b = static_cast<BuildingGoal&>(goal);
        b.buildingKind = 1;
        b.buildingId = "hm";
        b.upgrades = 2;
        b.count = 3;
        b.incomeBonus = 40;
        b.happinessLevel = 1;
        b.noRemainsText = true;
        b.progress = 2;
        b.services.Add(23);
    };
    // Fields that a case does not set are expected at their defaults, so this table also fixes
    // those defaults. A new puzzle goal, for instance, has site type -2, count 1 and done 0, and a
    // repair goal's `reached` begins at -1.
    const Case cases[] = {
        {GoalOwnBuilding,
         [&](Goal& g) {
             setBuilding(g);
             auto& own = static_cast<OwnBuildingGoal&>(g);
             own.how = 1;
             own.result = true;
             own.shown = 2;
             own.reached = 2;
         },
         join({buildingPart, word(1), {1, 1}, word(2), word(2)})},
        {GoalPutOutFire, [&](Goal& g) { setBuilding(g); static_cast<PutOutFireGoal&>(g).done = 2; },
         join({buildingPart, word(2)})},
        {GoalRepairBuilding, [&](Goal& g) { setBuilding(g); static_cast<RepairBuildingGoal&>(g).done = 2; },
         join({buildingPart, word(2), word(0), word(-1)})},
        {GoalSolvePuzzle, [](Goal&) {}, join({word(-2), word(1), word(0)})},
        {GoalKickAway,
         [](Goal& g) {
             // The count and building id are set only to show that they are not written. The
             // expected record is five bytes: the default building kind 44 and the result flag.
             auto& kick = static_cast<KickAwayGoal&>(g);
             kick.result = true;
             kick.count = 4;
             kick.buildingId = "x";
         },
         join({word(44), {1}})},
        {GoalRemoveGarbage, [](Goal& g) { static_cast<RemoveGarbageGoal&>(g).garbageId = "g"; },
         join({word(0), {1, 0, 'g'}, word(0), word(0), word(-1)})},
        {GoalMeetWishes, [](Goal& g) { static_cast<MeetWishesGoal&>(g).wish = 2; },
         join({word(2), word(0), word(0), word(0), word(-1)})},
        {GoalKillEnemies, [](Goal&) {}, join({word(-1), word(-1), word(1), word(0)})},
        {GoalExhaustSources, [](Goal& g) { static_cast<ExhaustSourcesGoal&>(g).sourcesId = "s"; },
         join({word(-2), word(-1), {1, 0, 's'}, word(1), word(0)})},
        {GoalPickupItems, [](Goal& g) { static_cast<PickupItemsGoal&>(g).isChest = true; },
         join({word(-1), word(1), word(0), {0, 0}, {1}})},
    };
    // One goal, its kind, and the common record of a goal with every field at its default.
    const std::vector<uint8_t> common = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The common part is 20 bytes: three empty strings and the short title at two bytes each,
    // eight flags and the four-byte state. It is all zeros because CreateGoalOfKind leaves
    // `started` false, unlike a goal made from a map element.
    for (const Case& c : cases) {
        MakeLevel();
        Goal* goal = CreateGoalOfKind(c.kind, level.get());
        level->goals.Add(goal);
        c.set(*goal);
        EXPECT_EQ(Saved(), join({word(1), word(c.kind), common, c.fields})) << c.kind;
    }
}

TEST_F(GoalRecordTest, AKindOutsideTheListIsRefusedWithItsOwnMessage)
{
    for (int32_t kind : {-1, 16, 1000}) {
        MakeLevel();
        level->goals.Add(CreateGoalOfKind(GoalKillEnemies, level.get()));
        std::vector<uint8_t> bytes = Saved();
        // The kind occupies bytes 4 to 7, right after the goal count. Only those are changed and
        // the rest of the record stays whole, so the error must come from the kind and not from
        // running out of data. 1000, for example, is written as E8 03 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(kind) >> (8 * i));
        MakeLevel();
        GameStateDump dump = DumpOf(bytes);
        try {
            LoadGoalsFromDump(dump, level.get());
            // Reached only if the load returns normally, which would otherwise let the test pass
            // without checking the message.
            ADD_FAILURE() << kind;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.GetMessage().CStr(), "The saved game holds a goal of an unknown kind.") << kind;
        }
        EXPECT_EQ(level->goals.GetCount(), 0);
    }
}

TEST_F(GoalRecordTest, ARestoredKickAwayIsMetByTheNextKickAwayOfItsType)
{
    auto* goal = FromXmlAs<KickAwayGoal>(R"(<KickAway kind="LeaderHouse" count="3" buildingId="chief"/>)");
    ProducerBuilding* chief = AddProducer(44, -1);
    chief->name = "chief";
    // One matching event brings the goal to 1 of 3, so it is saved partly done and still unmet.
    level->FireConstructionEvent(11, chief);
    EXPECT_EQ(goal->done, 1);
    const std::vector<uint8_t> saved = Saved();

    MakeLevel();
    GameStateDump dump = DumpOf(saved);
    LoadGoalsFromDump(dump, level.get());
    auto* restored = static_cast<KickAwayGoal*>(level->goals[0]);
    ProducerBuilding* other = AddProducer(44, -1);
    other->name = "other";
    // The restored goal has count 0 and no building name, so a single event from a building of
    // type 44 is enough, even though this one is not "chief". The state changes only when the
    // goals are updated, hence the call that follows.
    level->FireConstructionEvent(11, other);
    UpdateGoals();
    EXPECT_EQ(restored->state, Goal::CompletedNow) << "count, done and name are not kept";
}

// Checks when a goal is attached to the level's events. Wish and enemy goals begin listening only
// at Start, while the other four listed here listen as soon as they are made. Every kind in the
// table must derive from EventGoal, because the static casts below do not check it.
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
        // The second Start is intentional: starting twice must not need two stops, so the single
        // Stop below has to end the listening.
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
        // For the wish and enemy kinds construction alone does not attach the goal, so this shows
        // that loading a started goal attaches it again.
        EXPECT_TRUE(restored->IsListening()) << c.kind;
    }
}

} // namespace
} // namespace goaltest
