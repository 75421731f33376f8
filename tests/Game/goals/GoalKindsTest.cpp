// The goals that read the level's state: production, stock, the tribe and its workers, groups
// of goals; their texts, their remaining counts and the targets they make blink.

#include "tests/Game/goals/GoalTestSupport.h"

#include "Engine/foundation/LocalizedText.h"
#include "Game/app/Formatting.h"
#include "Game/app/ValueParsing.h"
#include "Game/creatures/Human.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/GroupOfGoals.h"
#include "Game/ui/hud/GoalWidget.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "Game/goals/ResourceGoals.h"
#include "Game/goals/TribeGoals.h"

#include <string>
#include <vector>

namespace goaltest {
namespace {

// The tests here compare finished strings and counts, so the fixture supplies the texts and number
// format those strings are built from. Goals are made from XML and added to the current level. A
// test that loops over cases calls MakeLevel first in each round, so that humans, stock and goals
// of the last round do not count in the next.
class GoalKindsTest : public GoalTest {
protected:
    GoalKindsTest()
    {
        // The first text becomes the thousands separator: with it a target of 1500 is written
        // "1,500".
        SetNumberFormatTexts(u",", u"$%s", u"-$%s");
        LocalizedText::Add("Hud.Goal.Remain", u"%ls left");
        LocalizedText::Add("Hud.Goal.HumansNeeded", u"villagers");
        LocalizedText::Add("Hud.ItemName.Food", u"food");
        LocalizedText::Add("Hud.ItemName.Wood", u"wood");
    }
    ~GoalKindsTest() override
    {
        // Localized texts and number format are global state, not members of the fixture. Left in
        // place, they would leak into whichever test runs next.
        LocalizedText::Clear();
        SetNumberFormatTexts(WString(), WString(), WString());
    }
    // The human goes into whichever level is current at the call, so call this after MakeLevel.
    // The tests keep the pointer only to read or change fields and never delete it.
    Human* AddHuman(int profession)
    {
        auto* human = new Human(u"villager", 0, nullptr);
        human->profession = profession;
        level->AddEntity(human);
        return human;
    }
    // Narrows a text so that it can be compared with a plain literal and printed on failure. Each
    // UTF-16 unit of 128 or more becomes '?', so two different non-ASCII texts of equal length
    // would compare equal; keep the expected texts in ASCII.
    static std::string Text(const WString& text)
    {
        std::string out;
        for (char16_t c : text.Std())
            out += c < 128 ? static_cast<char>(c) : '?';
        return out;
    }
};

TEST_F(GoalKindsTest, IncomeAndStockAreComparedWithEveryTarget)
{
    auto* income = FromXmlAs<IncomeGoal>(R"(<Income count="Food:100,Gold:5"/>)");
    auto* stock = FromXmlAs<CollectResourcesGoal>(R"(<CollectResources count="Wood:30"/>)");
    auto* empty = FromXmlAs<IncomeGoal>(R"(<Income count=""/>)");
    EXPECT_FALSE(income->IsCompleted());
    // Index 0 is food and 1 is gold. The assignment replaces the whole set, so gold is back at 0
    // here and the target of 5 is unmet although food has its 100.
    level->productionTotals = ResourceSet(0, 100);
    EXPECT_FALSE(income->IsCompleted()) << "gold is still missing";
    level->productionTotals.Add(1, 5);
    EXPECT_TRUE(income->IsCompleted());
    // The goal compares afresh on each call: 90 food against a target of 100 turns the answer back
    // to false, although it was true two lines before.
    level->productionTotals = ResourceSet(0, 90);
    level->productionTotals.Add(1, 5);
    EXPECT_FALSE(income->IsCompleted()) << "falling back reopens it";

    EXPECT_FALSE(stock->IsCompleted());
    // Stock is read from the level's counters, with wood at index 2. The production totals changed
    // above have no bearing on this goal.
    level->counters[2].amount = 30;
    EXPECT_TRUE(stock->IsCompleted());
    EXPECT_TRUE(empty->IsCompleted()) << "no targets are met at once";
}

TEST_F(GoalKindsTest, HudTextsAndRemainingCounts)
{
    struct Case {
        const char* element;
        int food, wood, humans;
        const char* hudText;
        const char* description;
    };
    // The first target as written gives the HUD text and the remaining count: "Wood:20,Food:5"
    // shows "20 wood" although food has the lower index, and with 25 wood in stock nothing is
    // described while 5 food are still missing. A shortTitle replaces the HUD text. A plain title
    // does so for GetWorkers but not for Population, which keeps "2 villagers". The row with
    // 2147483647, the largest int, checks that the full value is subtracted and grouped without
    // overflow.
    const Case cases[] = {
        {R"(<CollectResources count="Food:1500"/>)", 200, 0, 0, "1,500 food", "1,300 left"},
        {R"(<CollectResources count="Food:1" shortTitle="Short"/>)", 0, 0, 0, "Short", ""},
        {R"(<CollectResources count="Wood:20,Food:5"/>)", 0, 25, 0, "20 wood", ""},
        {R"(<CollectResources/>)", 0, 0, 0, "", ""},
        {R"(<Income count="Wood:2147483647"/>)", 0, 0, 0, "2,147,483,647 wood", "2,147,483,647 left"},
        {R"(<Population count="5"/>)", 0, 0, 2, "5 villagers", "3 left"},
        {R"(<Population count="2" title="Grow"/>)", 0, 0, 2, "2 villagers", ""},
        {R"(<GetWorkers count="4" title="Work"/>)", 0, 0, 0, "Work", "4 left"},
        {R"(<GetWorkers count="4" title="Work" shortTitle="W"/>)", 0, 0, 0, "W", "4 left"},
    };
    for (const Case& c : cases) {
        MakeLevel();
        level->counters[0].amount = c.food;
        level->counters[2].amount = c.wood;
        for (int i = 0; i < c.humans; ++i)
            AddHuman(0);
        Goal* goal = FromXml(c.element);
        ASSERT_NE(goal, nullptr) << c.element;
        // The result is dropped on purpose. The check is what makes a goal count the level, and
        // the description read below depends on that count: 5 wanted with 2 humans present gives
        // "3 left".
        goal->IsCompleted();
        EXPECT_EQ(Text(goal->GetHudText()), c.hudText) << c.element;
        EXPECT_EQ(Text(goal->GetDescription()), c.description) << c.element;
    }
}

TEST_F(GoalKindsTest, ACompletedGoalDescribesNothing)
{
    auto* goal = FromXmlAs<PopulationGoal>(R"(<Population count="3"/>)");
    AddHuman(0);
    UpdateGoals();
    EXPECT_EQ(Text(goal->GetDescription()), "2 left");
    AddHuman(0);
    AddHuman(0);
    UpdateGoals();
    // This is the very frame of completion, before the state settles to Complete, and the
    // description is already empty.
    EXPECT_EQ(goal->state, Goal::CompletedNow);
    EXPECT_EQ(Text(goal->GetDescription()), "");
}

TEST_F(GoalKindsTest, ARemainTextWithoutItsPlaceholderShowsAsItStandsWithOneWarning)
{
    // The warning is given once and then remembered, so an earlier test could have used it up.
    // Forgetting it first makes the count of one below independent of test order.
    ForgetPlaceholderWarnings();
    // Adding a key again replaces the fixture's text for it.
    LocalizedText::Add("Hud.Goal.Remain", u"remain");
    auto* goal = FromXmlAs<PopulationGoal>(R"(<Population count="3"/>)");
    goal->IsCompleted();
    LogCapture capture;
    EXPECT_EQ(Text(goal->GetDescription()), "remain");
    EXPECT_EQ(Text(goal->GetDescription()), "remain");
    EXPECT_EQ(Errors().size(), 1u);
    // Stops the test here if nothing was logged, because the next line reads element 0.
    ASSERT_FALSE(capture.Taken().empty());
    EXPECT_NE(capture.Taken()[0].find("Hud.Goal.Remain"), std::string::npos);

    // In a printf-style call %d would read an argument that was not passed and %n would write
    // through a pointer. The text must therefore come out unchanged, here even with its %ls left
    // in.
    LocalizedText::Add("Hud.Goal.Remain", u"%d %n %ls");
    EXPECT_EQ(Text(goal->GetDescription()), "%d %n %ls") << "never used as a format";
}

TEST_F(GoalKindsTest, APopulationWithoutCountIsMetAtOnce)
{
    // No human is added: without a count the goal asks for nobody, so the first update completes
    // it.
    auto* goal = FromXmlAs<PopulationGoal>(R"(<Population/>)");
    UpdateGoals();
    EXPECT_EQ(goal->state, Goal::CompletedNow);
}

TEST_F(GoalKindsTest, WorkersAreCountedByTheirProfession)
{
    // Professions of the level's humans: 0 none, 1 fireman, 3 woodcutter, 7 farmer.
    const int professions[] = {0, 3, 1, 3, 7};
    struct Case {
        const char* workerType;
        int count;
        bool met;
        int reached;
    };
    // The first human has profession 0 and is no worker, so of five humans only four count for
    // "any job" and a count of 5 fails. For "WOODCUTTER" the second and fourth match, which gives
    // 2 of 3. The reached value is checked on failure too, since it must hold the partial count.
    const Case cases[] = {
        {"", 4, true, 4},             // any job: humans 2 to 5
        {"", 5, false, 4},
        {"woodcutter", 2, true, 2},   // names in any case
        {"WOODCUTTER", 3, false, 2},
        {"Fireman", 1, true, 1},      // stops at the third human
        {"Farmer", 1, true, 1},
        {"Builder", 1, false, 0},
        {"Knight", 4, true, 4},       // an unknown name counts every job
        {"Woodcutter", 0, true, 0},   // met at the first human
    };
    for (const Case& c : cases) {
        MakeLevel();
        for (int profession : professions)
            AddHuman(profession);
        auto* goal = FromXmlAs<GetWorkersGoal>(std::string("<GetWorkers workerType=\"") + c.workerType +
                                               "\" count=\"" + std::to_string(c.count) + "\"/>");
        EXPECT_EQ(goal->IsCompleted(), c.met) << c.workerType << " " << c.count;
        EXPECT_EQ(goal->reached, c.reached) << c.workerType << " " << c.count;
    }
}

TEST_F(GoalKindsTest, GetWorkersWithNoHumansIsNeverMetAndKeepsItsCount)
{
    for (int count : {0, 3}) {
        MakeLevel();
        auto* goal = FromXmlAs<GetWorkersGoal>("<GetWorkers count=\"" + std::to_string(count) + "\"/>");
        // A marker value. With no humans to walk over, the goal neither compares nor writes its
        // count, so the 2 must survive three updates. That is also why a count of 0 stays open
        // here, while the row with count 0 in the test above is met at its first human.
        goal->reached = 2;
        for (int i = 0; i < 3; ++i)
            UpdateGoals();
        EXPECT_FALSE(goal->completed) << count;
        EXPECT_EQ(goal->state, Goal::Open) << count;
        EXPECT_EQ(goal->reached, 2) << count;
    }
}

TEST_F(GoalKindsTest, AGroupCompletesOneFrameAfterItsLastMember)
{
    SwitchGoal* first = AddSwitch("one");
    SwitchGoal* second = AddSwitch("Two");
    // The ids differ in case from those of the switches, so the lookup must ignore case.
    auto* group = FromXmlAs<GroupOfGoals>(R"(<GroupOfGoals goals="ONE two"/>)");
    first->met = true;
    // Goals update in the order they were added, and a group counts a member only in state
    // Complete. The first update turns the switch to CompletedNow, the second to Complete, and the
    // group, which comes later in that second pass, then counts 1.
    UpdateGoals();
    UpdateGoals();
    EXPECT_EQ(group->reached, 1);
    EXPECT_EQ(group->state, Goal::Open);
    second->met = true;
    UpdateGoals();
    EXPECT_EQ(second->state, Goal::CompletedNow);
    EXPECT_EQ(group->state, Goal::Open) << "a member completed in this frame does not count yet";
    UpdateGoals();
    EXPECT_EQ(group->state, Goal::CompletedNow);
    EXPECT_EQ(group->completedMembers, 2);

    // A group placed before its members sees their steady state one frame later still.
    MakeLevel();
    // The group now updates before its member. Frame 1: it sees Open, then the member becomes
    // CompletedNow. Frame 2: it sees CompletedNow, then the member becomes Complete. Frame 3: it
    // sees Complete and finishes.
    auto* early = FromXmlAs<GroupOfGoals>(R"(<GroupOfGoals goals="m"/>)");
    SwitchGoal* member = AddSwitch("m");
    member->met = true;
    UpdateGoals();
    UpdateGoals();
    EXPECT_EQ(early->state, Goal::Open);
    UpdateGoals();
    EXPECT_EQ(early->state, Goal::CompletedNow);
}

TEST_F(GoalKindsTest, GroupIdsAndTheirLookups)
{
    struct Case {
        const char* goals;
        std::vector<std::string> ids;
        bool metAtOnce;
    };
    // Ids are split at every single blank without merging, so a leading or doubled blank yields an
    // empty id. An empty attribute is the exception: it yields no ids at all, not one empty id.
    const Case cases[] = {
        {"", {}, true},                        // an empty group is met at once
        {"a  b", {"a", "", "b"}, false},       // two blanks hold an empty id
        {"missing", {"missing"}, false},      // an id that names no goal keeps it open
        {" a", {"", "a"}, false},
    };
    for (const Case& c : cases) {
        MakeLevel();
        auto* group = FromXmlAs<GroupOfGoals>(std::string("<GroupOfGoals goals=\"") + c.goals + "\"/>");
        std::vector<std::string> ids;
        for (const String& memberId : group->goalIds)
            ids.push_back(memberId.CStr());
        EXPECT_EQ(ids, c.ids) << c.goals;
        EXPECT_EQ(group->IsCompleted(), c.metAtOnce) << c.goals;
    }

    // The empty id finds the first goal that has none.
    MakeLevel();
    SwitchGoal* anonymous = AddSwitch("");
    // Setting the state directly skips the two frames a switch would need to settle.
    for (const char* memberId : {"a", "b"})
        AddSwitch(memberId)->state = Goal::Complete;
    anonymous->state = Goal::Complete;
    // The group has an id of its own, so the anonymous switch is the only goal the empty middle id
    // of "a  b" can find.
    auto* group = FromXmlAs<GroupOfGoals>(R"(<GroupOfGoals id="g" goals="a  b"/>)");
    EXPECT_TRUE(group->IsCompleted());
    // Reopening only the anonymous switch reopens the group, which proves that the empty id is
    // looked up and not skipped.
    anonymous->state = Goal::Open;
    EXPECT_FALSE(group->IsCompleted());
}

TEST_F(GoalKindsTest, GroupsThatNameThemselvesOrEachOtherHighlightEachMemberOnce)
{
    SwitchGoal* leaf = AddSwitch("leaf");
    // The group names itself before and after the leaf, the second time in another case. The walk
    // must end, and must still reach the leaf exactly once.
    auto* self = FromXmlAs<GroupOfGoals>(R"(<GroupOfGoals id="self" goals="self leaf SELF"/>)");
    self->HighlightTargets(true);
    EXPECT_EQ(leaf->highlights, (std::vector<bool>{true}));

    // A cycle of three groups, entered at each of them.
    auto* a = FromXmlAs<GroupOfGoals>(R"(<GroupOfGoals id="a" goals="b leaf"/>)");
    auto* b = FromXmlAs<GroupOfGoals>(R"(<GroupOfGoals id="b" goals="c"/>)");
    // Closes the cycle after a and b already exist. Since b lists only c, a leaf lit from b shows
    // that ids are resolved during the walk and not when the group is made.
    FromXmlAs<GroupOfGoals>(R"(<GroupOfGoals id="c" goals="a b self"/>)");
    for (GroupOfGoals* entry : {a, b}) {
        leaf->highlights.clear();
        entry->HighlightTargets(false);
        EXPECT_FALSE(leaf->highlights.empty());
        // Entered at a, the leaf can be reached as a's own second member and again through b, c
        // and self, hence the limit of two.
        EXPECT_LE(leaf->highlights.size(), 2u) << "each path reaches it once";
    }

    // The level's own frame runs them all without end.
    UpdateGoals();
    UpdateGoals();
    // It cannot complete: the leaf was never met, and the group also waits for itself.
    EXPECT_EQ(self->state, Goal::Open);
}

TEST_F(GoalKindsTest, AGroupShowsWhatWasReachedAtItsNextHighlight)
{
    SwitchGoal* member = AddSwitch("m");
    AddSwitch("n");
    auto* group = FromXmlAs<GroupOfGoals>(R"(<GroupOfGoals goals="m n"/>)");
    EXPECT_EQ(Text(group->GetDescription()), "2 left");
    member->met = true;
    // In this update the member only becomes CompletedNow, so the group has nothing to count and
    // shown stays 0. The next update counts it, and 2 wanted less 1 reached leaves "1 left".
    UpdateGoals();
    EXPECT_EQ(group->shown, 0);
    UpdateGoals();
    EXPECT_EQ(group->reached, 1);
    EXPECT_EQ(group->shown, 1) << "no icon flies, so the panel catches up in the same update";
    EXPECT_EQ(Text(group->GetDescription()), "1 left");
}

TEST_F(GoalKindsTest, CollectResourcesMakesReachablePilesOfOneWantedResourceBlink)
{
    struct Case {
        const char* name;
        const char16_t* contents;
        int region;
        bool requested;
        bool pressed;
        bool met;
        bool blinks;
        bool continuous;
    };
    // Only the "pressed" row turns the blinking continuous. Pressing does not override a pickup
    // already requested, and a pile that mixes food with wood stays dark although food is wanted.
    const Case cases[] = {
        {"food pile", u"Food:5", 0, false, false, false, true, false},
        {"pressed", u"Food:5", 0, false, true, false, true, true},
        {"unwanted resource", u"Wood:5", 0, false, false, false, false, false},
        {"two resources", u"Food:5,Wood:5", 0, false, false, false, false, false},
        {"unreachable", u"Food:5", 1, false, false, false, false, false},
        {"requested", u"Food:5", 0, true, true, false, false, false},
        {"goal met", u"Food:5", 0, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        MakeLevel();
        auto* pile = new CollectableResources(level->GetCell(4, 4), nullptr);
        pile->AddResources(ValueToResourceSet(WString(c.contents)));
        level->AddEntity(pile);
        // The region belongs to the cell, not to the pile. Region 1 makes the pile unreachable,
        // while 0 is used for the rows that may blink.
        level->GetCell(4, 4)->region = c.region;
        pile->pickupRequested = c.requested;
        auto* goal = FromXmlAs<CollectResourcesGoal>(R"(<CollectResources count="Food:10"/>)");
        if (c.met)
            level->counters[0].amount = 10;
        goal->widgetPressed = c.pressed;
        // One update is enough to start the blinking, as the last part of this test shows. The
        // second checks that the outcome holds in the following frame, also after the goal was met
        // in the first.
        UpdateGoals();
        UpdateGoals();
        EXPECT_EQ(pile->blinking, c.blinks) << c.name;
        EXPECT_EQ(pile->continuous, c.continuous) << c.name;
    }

    // A blinking pile stops once someone is asked to fetch it.
    MakeLevel();
    auto* pile = new CollectableResources(level->GetCell(4, 4), nullptr);
    pile->AddResources(ValueToResourceSet(WString(u"Food:5")));
    level->AddEntity(pile);
    FromXmlAs<CollectResourcesGoal>(R"(<CollectResources count="Food:10"/>)");
    UpdateGoals();
    EXPECT_TRUE(pile->blinking);
    // The goal itself is still open, as no food was put in stock. The request alone ends the
    // blinking.
    pile->pickupRequested = true;
    UpdateGoals();
    EXPECT_FALSE(pile->blinking);
}

TEST_F(GoalKindsTest, CollectResourcesMakesProducersOfWantedResourcesBlink)
{
    struct Case {
        const char* name;
        int type;       // 54 is every tree
        int produced;
        int action;
        bool available;
        bool pressed;
        bool met;
        bool blinks;
        bool continuous;
    };
    // Pressing the widget stands in for availability, but not for the right action: the row with
    // action 13 stays dark although it is both available and pressed. A tree stays dark even when
    // everything else fits.
    const Case cases[] = {
        {"gather now", 50, 0, 8, true, false, false, true, false},
        {"pressed, not available", 50, 0, 8, false, true, false, true, true},
        {"not available", 50, 0, 8, false, false, false, false, false},
        {"another action", 50, 0, 13, true, true, false, false, false},
        {"unwanted resource", 50, 1, 8, true, false, false, false, false},
        {"a tree", 54, 0, 8, true, false, false, false, false},
        {"goal met", 50, 0, 8, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        MakeLevel();
        ProducerBuilding* producer = AddProducer(c.type, c.produced);
        producer->action = c.action;
        producer->available = c.available;
        // The gold target of 0 is there for the "unwanted resource" row, whose producer makes gold
        // (index 1): a target of zero does not make a resource wanted. It is also met from the
        // start, so 10 food alone complete the goal.
        auto* goal = FromXmlAs<CollectResourcesGoal>(R"(<CollectResources count="Food:10,Gold:0"/>)");
        if (c.met)
            level->counters[0].amount = 10;
        goal->widgetPressed = c.pressed;
        UpdateGoals();
        UpdateGoals();
        EXPECT_EQ(producer->blinking, c.blinks) << c.name;
        EXPECT_EQ(producer->continuous, c.continuous) << c.name;
    }

    // A blinking producer stops once the goal is met; one that fails the filter is left alone.
    MakeLevel();
    ProducerBuilding* producer = AddProducer(50, 0);
    ProducerBuilding* other = AddProducer(50, 2);
    // This producer makes wood (index 2), which the goal does not want. Its blinking is switched
    // on by hand, so any call from the goal to turn it off would show.
    other->SetBlinking(true, false);
    FromXmlAs<CollectResourcesGoal>(R"(<CollectResources count="Food:10"/>)");
    UpdateGoals();
    EXPECT_TRUE(producer->blinking);
    level->counters[0].amount = 10;
    UpdateGoals();
    EXPECT_FALSE(producer->blinking);
    EXPECT_TRUE(other->blinking) << "another goal's highlight";
}

} // namespace
} // namespace goaltest

// --- Widgets ------------------------------------------------------------------------------------

namespace goaltest {
namespace {

// Fills the resource catalog with small bitmaps so that widget icons can be compared by pointer.
// The fixture owns both pictures and widgets, while the catalog and the goals hold bare pointers
// to them, so the destructor must cut those links before the members are destroyed.
class GoalWidgetsTest : public GoalTest {
protected:
    GoalWidgetsTest()
    {
        for (int type = 0; type < 3; ++type) {
            pictures.push_back(graphicstest::MakeBitmap("big", 80, 60));
            // The catalog gets the address of the bitmap itself. Growth of the vector moves only
            // the owning pointers, so addresses stored earlier stay valid.
            ResInGame.bigIcons[type] = pictures.back().get();
        }
        pictures.push_back(graphicstest::MakeBitmap("Images/Items/Pack/Wood1", 70, 50));
        ResInGame.packWood[1] = pictures.back().get();
        pictures.push_back(graphicstest::MakeBitmap("Images/Hud/GoalIcon_Humans", 90, 70));
        ResHud.goalIconHumans = pictures.back().get();
    }
    ~GoalWidgetsTest() override
    {
        // The pictures are freed right after this body, so the catalog has to let go of them
        // first.
        ResetResourceCatalog();
        // The level belongs to the base class and outlives the widgets. Without this its goals
        // would be left pointing at freed widgets.
        for (Goal* goal : level->goals)
            goal->widget = nullptr;
    }
    // The widget of the goal, kept by the test as the panel would keep it.
    GoalWidget* Widget(Goal& goal)
    {
        // The caller takes over the new widget. Null is a valid answer, given by groups that find
        // no member to show, and is passed on without being stored.
        GoalWidget* made = goal.CreateHudWidget();
        if (made)
            widgets.emplace_back(made);
        return made;
    }

    std::vector<std::unique_ptr<Bitmap>> pictures;
    // Declared after the pictures and therefore destroyed before them, so no widget outlives the
    // bitmap its icon points to.
    std::vector<std::unique_ptr<GoalWidget>> widgets;
};

TEST_F(GoalWidgetsTest, EachKindShowsItsPicture)
{
    struct Case {
        const char* element;
        Bitmap* icon;
    };
    // Collecting wood shows the pack picture although the fixture also fills bigIcons[2]. With
    // several targets the first one written decides, so "Food:30,Wood:5" shows food. The rows with
    // a null icon still expect a widget with its text.
    const Case cases[] = {
        {R"(<Income count="Gold:100"/>)", ResInGame.bigIcons[1]},
        {R"(<Income count="Egg:3"/>)", nullptr},
        {R"(<CollectResources count="Wood:30"/>)", ResInGame.packWood[1]},
        {R"(<CollectResources count="Food:30,Wood:5"/>)", ResInGame.bigIcons[0]},
        {R"(<Population count="4"/>)", ResHud.goalIconHumans},
        {R"(<GetWorkers count="2"/>)", nullptr},
    };
    for (const Case& c : cases) {
        Goal* goal = FromXml(c.element);
        ASSERT_NE(goal, nullptr) << c.element;
        GoalWidget* widget = Widget(*goal);
        ASSERT_NE(widget, nullptr) << c.element;
        EXPECT_EQ(widget->icon, c.icon) << c.element;
        EXPECT_EQ(widget->goal, goal);
        EXPECT_EQ(goal->widget, widget);
        EXPECT_EQ(widget->text, goal->GetHudText()) << c.element;
    }
}

TEST_F(GoalWidgetsTest, AGroupShowsItsFirstMembersWidgetUnlessTheIdsLeadBackToIt)
{
    Goal* member = FromXml(R"(<Population id="people" count="4"/>)");
    // No goal is called "other". Only the first id is needed for the widget, so the unknown second
    // one does no harm.
    auto* group = FromXmlAs<GroupOfGoals>(R"(<GroupOfGoals id="g" shortTitle="Both" goals="people other"/>)");
    GoalWidget* widget = Widget(*group);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->goal, group);
    EXPECT_EQ(group->widget, widget);
    // Group and member share one widget: the member makes it with its own icon, then the group
    // puts itself in as the goal and sets its own text.
    EXPECT_EQ(member->widget, widget);
    EXPECT_EQ(widget->icon, ResHud.goalIconHumans);
    EXPECT_EQ(widget->text, group->GetHudText());

    struct Case {
        const char* groups[3];
        const char* why;
    };
    // Only the first id is followed, with no fallback to later ones: "people" exists in this
    // level, yet naming it second gives no widget. In the cycle, a leads to b, b to c, and c back
    // to a through "A", which matches in any case.
    const Case cases[] = {
        {{R"(<GroupOfGoals id="self" goals="self people"/>)", nullptr, nullptr}, "names itself first"},
        {{R"(<GroupOfGoals id="a" goals="b"/>)", R"(<GroupOfGoals id="b" goals="c people"/>)",
          R"(<GroupOfGoals id="c" goals="A"/>)"},
         "a cycle of three"},
        {{R"(<GroupOfGoals id="e" goals=""/>)", nullptr, nullptr}, "no ids"},
        {{R"(<GroupOfGoals id="m" goals="missing people"/>)", nullptr, nullptr}, "a first id that names nothing"},
    };
    for (const Case& c : cases) {
        // All groups of a case are made before one is entered, since a cycle exists only once its
        // last group is there. Each is then tried as the entry point.
        std::vector<GroupOfGoals*> made;
        for (const char* element : c.groups) {
            if (element)
                made.push_back(FromXmlAs<GroupOfGoals>(element));
        }
        for (GroupOfGoals* entered : made)
            EXPECT_EQ(Widget(*entered), nullptr) << c.why;
    }
}

} // namespace
} // namespace goaltest
