// The rules that scripts and the map set for a level: its variables and flags, the input groups,
// the level commands, the weather switch, the goal bookkeeping, the item bonuses, the ambient
// sounds and the level's music.

#include "tests/Game/level/EconomyTestSupport.h"

#include "Engine/foundation/CRuntime.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/creatures/Npc.h"
#include "Game/effects/ScreenFade.h"
#include "Game/effects/Thunderstorm.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelEventListener.h"
#include "Game/ui/hud/Hud.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace leveltest {
namespace {

// Each test sets a few fields on a fresh level, calls one of its rule methods by name or word, and
// reads the outcome from the level's public fields or from the recorded sounds. Names arrive as
// text in mixed case, so many checks are about which spellings count and what an unknown word
// does. Later steps often build on the state that earlier ones left, which makes the order of
// calls and table rows part of the test. The goal tests add a scripted goal and a listener that
// stand between the test and the level's own bookkeeping.
class RulesTest : public EconomyLevelTest {};

TEST_F(RulesTest, LevelVariablesByNameIgnoringCase)
{
    // The rows run on one level, so each starts from what the row before left behind. A lambda
    // without captures converts to the plain function pointer in read, which lets every row turn
    // its own field into text for one comparison.
    struct Case {
        const char16_t* variable;
        const char16_t* value;
        std::string (*read)(const LevelScreen&);
        const char* expected;
    };
    auto upgrade = [](const LevelScreen& l) { return std::to_string(l.maxUpgradeLevel); };
    auto demolish = [](const LevelScreen& l) { return std::string(l.canDemolish ? "on" : "off"); };
    auto cancel = [](const LevelScreen& l) { return std::string(l.canCancelConstruction ? "on" : "off"); };
    auto drop = [](const LevelScreen& l) { return std::to_string(l.allowedDropTarget.GetLength()); };
    auto complete = [](const LevelScreen& l) { return std::string(l.doNotComplete ? "on" : "off"); };
    // Text that is no number gives 0. Only the exact spelling "Any" clears the drop target, while
    // "any" is stored as a name of 3 letters. The last row expects "on" because an unknown
    // variable leaves the value set by the row above it, so those two rows must stay in this
    // order.
    const Case cases[] = {
        {u"MaxUpgradeLevel", u"2", upgrade, "2"},
        {u"maxupgradelevel", u"x", upgrade, "0"},
        {u"CanDemolishBuildings", u"False", demolish, "off"},
        {u"CanDemolishBuildings", u"TRUE", demolish, "on"},
        {u"CanCancelConstruction", u"1", cancel, "off"},
        {u"AllowDropCreaturesTo", u"well", drop, "4"},
        {u"AllowDropCreaturesTo", u"Any", drop, "0"},
        {u"AllowDropCreaturesTo", u"any", drop, "3"},
        {u"AllowDropCreaturesTo", u"", drop, "0"},
        {u"DoNotCompleteLevel", u"true", complete, "on"},
        {u"NoSuchVariable", u"true", complete, "on"},
    };
    for (const Case& c : cases) {
        level->SetLevelVariable(c.variable, c.value);
        // The label takes the first three characters of the variable's name, so each name in the
        // table needs at least three.
        EXPECT_EQ(c.read(*level), c.expected) << std::string(c.variable, c.variable + 3) << " = "
                                              << WString(c.value).GetLength();
    }
}

// The setting lives in two places: a flag on the level and a copy in each human. Both ways in, the
// script variable and the direct setter, have to update the humans that already exist.
TEST_F(RulesTest, HumansCanWishReachesEveryHuman)
{
    Human& a = AddHuman(nullptr);
    Human& b = AddHuman(nullptr);
    level->SetLevelVariable(u"HumansCanWish", u"false");
    EXPECT_FALSE(level->humansCanWish);
    EXPECT_FALSE(a.canWish);
    EXPECT_FALSE(b.canWish);
    level->SetHumansCanWish(true);
    EXPECT_TRUE(a.canWish && b.canWish);
}

TEST_F(RulesTest, PrecipitationsMakeOneStormBelowTheHudAndSwitchIt)
{
    // The storm takes its strength as a percentage, so 40 becomes 0.4, and its kind from the decor
    // setting. Both must be set before the variable creates the storm.
    level->rainSetting = 40;
    level->decorSetting = 2;
    // The HUD has to be a child of the root first, since the storm's place is checked relative to
    // it.
    Root().AddChild(level->hud);
    level->SetLevelVariable(u"Precipitations", u"true");
    Thunderstorm* storm = level->thunderstorm;
    ASSERT_NE(storm, nullptr);
    EXPECT_TRUE(storm->forced);
    EXPECT_FALSE(storm->rain) << "decor setting 2 snows";
    EXPECT_FLOAT_EQ(storm->intensity, 0.4f) << "the map's rain setting";
    EXPECT_EQ(storm->GetParent(), &Root());
    const auto& children = Root().GetChildren();
    // A child earlier in the list lies below a later one, so the storm must come before the HUD.
    EXPECT_LT(std::find(children.begin(), children.end(), storm), std::find(children.begin(), children.end(), level->hud));

    // Switching off only lowers the forced flag. The storm object stays, and switching on again
    // finds it instead of making a second one.
    level->SetLevelVariable(u"Precipitations", u"false");
    EXPECT_FALSE(storm->forced);
    level->SetLevelVariable(u"precipitations", u"true");
    EXPECT_EQ(level->thunderstorm, storm) << "made once";
    EXPECT_TRUE(storm->forced);
    Root().RemoveChild(storm);
    Root().RemoveChild(level->hud);
}

// Flags are stored in lower case and looked up the same way, so "Door" and "DOOR" share one entry
// "door". Clearing a flag that is already gone changes nothing.
TEST_F(RulesTest, FlagsAreLoweredAndKeptOnce)
{
    level->SetFlag("Door");
    level->SetFlag("DOOR");
    EXPECT_EQ(level->flags.size(), 1u);
    EXPECT_EQ(level->flags.front(), "door");
    EXPECT_TRUE(level->HasFlag("dOoR"));
    EXPECT_FALSE(level->HasFlag("Window"));
    level->ClearFlag("Door");
    EXPECT_FALSE(level->HasFlag("door"));
    level->ClearFlag("Door");
    EXPECT_TRUE(level->flags.empty());
}

TEST_F(RulesTest, UserActionsOpenTheirInputGroupsOnly)
{
    struct Case {
        const char* word;
        bool on;
        int32_t mask;
    };
    // Each call replaces the mask and adds nothing to the one before: PickupItems after
    // DragCreatures gives 2, not 3. ExtinguishBuildings opens two groups at once, 0x08 and 0x10.
    // An unknown word still turns the filter on, with mask 0, whereas "all" and the empty word
    // turn it off. ToolConstruct comes twice to show that the filter returns after "all".
    const Case cases[] = {
        {"DragCreatures", true, 1}, {"PickupItems", true, 2}, {"ToolConstruct", true, 4},
        {"ExtinguishBuildings", true, 0x18}, {"Dance", true, 0}, {"all", false, 0},
        {"ToolConstruct", true, 4}, {"", false, 0},
    };
    for (const Case& c : cases) {
        level->AllowUserActions(c.word);
        EXPECT_EQ(Root().IsInputFilterEnabled(), c.on) << c.word;
        EXPECT_EQ(Root().GetInputFilterGroupMask(), c.mask) << c.word;
        // These start as false, so the check passes only if the level has really let all three
        // buttons through.
        bool left = false, right = false, middle = false;
        Root().GetInputFilterButtons(left, right, middle);
        EXPECT_TRUE(left && right && middle) << c.word;
    }
}

// Residence decides who strikes: a human in the main building is spared, while one in another
// building or with no home is not. The command's name ignores case, and the extra argument does
// not stop it.
TEST_F(RulesTest, BeginStarvationSparesTheMainBuildingsResidents)
{
    TestBuilding& main = Place(0, 5, 5);
    TestBuilding& hut = Place(1, 10, 10);
    Human& atMain = AddHuman(&main);
    Human& inHut = AddHuman(&hut);
    Human& homeless = AddHuman(nullptr);
    // This human strikes before the command comes, so a second status would show up as a count of
    // 2.
    Human& striking = AddHuman(&hut);
    striking.AddStatus(Human::StatusStrike);
    level->ExecuteLevelCommand(u"Dance");
    EXPECT_FALSE(inHut.HasStatus(Human::StatusStrike)) << "other commands do nothing";
    level->ExecuteLevelCommand(u"beginSTARVATION", u"today");
    EXPECT_FALSE(atMain.HasStatus(Human::StatusStrike));
    EXPECT_TRUE(inHut.HasStatus(Human::StatusStrike));
    EXPECT_TRUE(homeless.HasStatus(Human::StatusStrike));
    EXPECT_EQ(striking.statuses.GetCount(), 1) << "not twice";
}

// A goal that is complete once the test says so: CompletedNow or Complete.
class ScriptedGoal : public Goal {
public:
    // The id is a member of the base class, so it is assigned in the body and cannot stand in the
    // initializer list.
    ScriptedGoal(LevelScreen* level, int kind, const char* goalId) : Goal(level, kind) { id = goalId; }
    // Both CompletedNow and Complete answer true, so a caller of this method cannot tell them
    // apart. Nothing here keeps a goal from being announced twice; that has to come from the state
    // kept by the base class or the level. The counter shows how often the level asked.
    bool IsCompleted() override
    {
        ++updates;
        return next != Open;
    }
    int next = Open;
    int updates = 0;
};

class GoalEvents : public LevelEventListener {
public:
    // Events are kept in the order they arrive, with the goal's address, so a test can check which
    // goal was meant and not just how many events came.
    void OnGoalEvent(int32_t code, Goal* goal) override { heard.push_back({code, goal}); }
    std::vector<std::pair<int32_t, Goal*>> heard;
};

class GoalsTest : public RulesTest {
protected:
    // The goal is marked as started at once, since the tests look at running goals. Its pointer
    // goes into the level's list, and a test that empties that list deletes the goal itself.
    ScriptedGoal& AddGoal(int kind = 1, const char* id = "")
    {
        auto* goal = new ScriptedGoal(level.get(), kind, id);
        goal->started = true;
        level->goals.Add(goal);
        return *goal;
    }
};

TEST_F(GoalsTest, CompletedGoalsAreAnnouncedAndTheLastOneCompletesTheLevel)
{
    level->doNotComplete = false;
    GoalEvents events;
    level->AddEventListener(&events);
    ScriptedGoal& a = AddGoal();
    ScriptedGoal& b = AddGoal();
    // One of two goals is done: it is announced with code 0, but the open one keeps the level
    // going.
    a.next = Goal::CompletedNow;
    level->UpdateGoals(0.1f);
    EXPECT_EQ(events.heard, (std::vector<std::pair<int32_t, Goal*>>{{0, &a}}));
    EXPECT_FALSE(level->levelComplete);

    a.next = Goal::Complete;
    b.next = Goal::CompletedNow;
    // Now both goals are done and only this flag holds the level open. Once it drops, the next
    // update completes the level without a third event.
    level->doNotComplete = true;
    level->UpdateGoals(0.1f);
    EXPECT_FALSE(level->levelComplete) << "the script holds the level open";
    level->doNotComplete = false;
    b.next = Goal::Complete;
    level->UpdateGoals(0.1f);
    EXPECT_TRUE(level->levelComplete);
    EXPECT_EQ(events.heard.size(), 2u);
    // The first goal is asked in all three updates, also after it was completed.
    EXPECT_EQ(a.updates, 3);
    // The listener is a local that dies before the level does, so it must be taken off the list
    // here.
    level->RemoveEventListener(&events);
}

TEST_F(GoalsTest, ALevelWithoutGoalsCompletesAtOnceButTheMenuLevelNeverDoes)
{
    level->doNotComplete = false;
    level->menuLevel = true;
    ScriptedGoal& goal = AddGoal();
    goal.next = Goal::CompletedNow;
    level->UpdateGoals(0.1f);
    EXPECT_EQ(goal.updates, 0) << "the menu level's goals stand still";
    // Clearing the list does not free the goal, hence the delete. With no goals left, only the
    // menu flag can keep the whole frame below from completing the level.
    level->goals.Clear();
    delete &goal;
    Frame(0.1f);
    EXPECT_FALSE(level->levelComplete);
    EXPECT_FALSE(level->completionStarted);

    level->menuLevel = false;
    level->UpdateGoals(0.1f);
    EXPECT_TRUE(level->levelComplete) << "nothing left to do";

    // The old level is already complete, so the fade needs a new one. The hold flag is lowered
    // again on it, or the check could pass without the fade having any effect.
    MakeLevel();
    level->doNotComplete = false;
    Root().AddChild(level->fade);
    level->UpdateGoals(0.1f);
    EXPECT_FALSE(level->levelComplete) << "not while the fade is shown";
    Root().RemoveChild(level->fade);
}

TEST_F(GoalsTest, GoalsByIdAndTheOnlyActiveMeetWishesGoal)
{
    // Kind 9 is the one that the check for a lone wishes goal looks for. Ids are compared without
    // regard to case, and an unknown id gives null.
    ScriptedGoal& wishes = AddGoal(9, "Wishes");
    ScriptedGoal& houses = AddGoal(1, "Houses");
    EXPECT_EQ(level->FindGoalById("WISHES"), &wishes);
    EXPECT_EQ(level->FindGoalById("houses"), &houses);
    EXPECT_EQ(level->FindGoalById("roads"), nullptr);

    struct Case {
        const char* what;
        bool housesStarted, housesInvisible;
        int housesState, wishesState;
        bool expected;
    };
    // A goal counts as active when it is started, visible and not complete. Each row sets the same
    // four fields, so the rows do not depend on each other. The answer is true only if the wishes
    // goal is active and the other one fails at least one of the three conditions.
    const Case cases[] = {
        {"two active", true, false, Goal::Open, Goal::Open, false},
        {"the other not started", false, false, Goal::Open, Goal::Open, true},
        {"the other invisible", true, true, Goal::Open, Goal::Open, true},
        {"the other complete", true, false, Goal::Complete, Goal::Open, true},
        {"the wishes complete", true, false, Goal::Complete, Goal::Complete, false},
    };
    for (const Case& c : cases) {
        houses.started = c.housesStarted;
        houses.invisible = c.housesInvisible;
        houses.state = c.housesState;
        wishes.state = c.wishesState;
        EXPECT_EQ(level->IsOnlyMeetWishesGoalActive(), c.expected) << c.what;
    }
    wishes.kind = 1;
    houses.started = false;
    EXPECT_FALSE(level->IsOnlyMeetWishesGoalActive()) << "one active goal of another kind";
}

// A goal is dropped only if it is both not started and barred from starting by itself. The first
// goal lacks the bar and the third already runs, so they stay, in their old order.
TEST_F(GoalsTest, GoalsThatWaitForAnUnlinkedNpcAreDropped)
{
    level->AddEntity(new Npc(0));
    ScriptedGoal& plain = AddGoal(1, "plain");
    plain.started = false;
    ScriptedGoal& waiting = AddGoal(1, "waiting");
    waiting.started = false;
    waiting.dontAutoStart = true;
    ScriptedGoal& started = AddGoal(1, "started");
    started.dontAutoStart = true;
    level->RemoveUnlinkedNpcGoals();
    ASSERT_EQ(level->goals.GetCount(), 2);
    EXPECT_EQ(level->goals[0], &plain);
    EXPECT_EQ(level->goals[1], &started);
}

TEST_F(RulesTest, ItemsSetTheirBonusesTheLaterItemOfAFieldWinning)
{
    // The value names its item, so a bonus shows where it came from: 20.75 can only be item 20.
    // The fraction also reveals truncation, and 0.75 is exact in a float, which allows the plain
    // comparisons below.
    for (int item = FirstItemType; item <= LastItemType; ++item)
        Balance::GetItemValue(item) = static_cast<float>(item) + 0.75f;
    level->ApplyItemBonuses();
    EXPECT_EQ(level->itemBonuses.walkSpeed, 1.0f) << "no profile: all neutral";

    PlayerProfile profile;
    app.currentProfile = &profile;
    // Items 8 and 20 both set the walking speed, and the higher number is applied last. The others
    // each have a field of their own.
    for (int item : {8, 20, 9, 12, 17, 19, 29})
        profile.SetItemAcquired(item, true);
    level->ApplyItemBonuses();
    const ItemBonuses& b = level->itemBonuses;
    EXPECT_EQ(b.walkSpeed, 20.75f) << "Whell after Boots";
    EXPECT_TRUE(b.recipesBook);
    EXPECT_EQ(b.woodcutting, 12.75f);
    EXPECT_EQ(b.calculator, 17) << "truncated";
    EXPECT_TRUE(b.fireworks);
    EXPECT_EQ(b.goldStatuette, 29.75f);
    // Items the profile lacks leave their fields neutral: 1 for a factor, false for a switch.
    EXPECT_EQ(b.cooking, 1.0f);
    EXPECT_FALSE(b.parfume);

    // Without item 20 the speed falls back to item 8, so the bonuses are worked out anew on each
    // call and not piled on the old ones.
    profile.SetItemAcquired(20, false);
    level->ApplyItemBonuses();
    EXPECT_EQ(level->itemBonuses.walkSpeed, 8.75f);
    app.currentProfile = nullptr;
    level->ApplyItemBonuses();
    EXPECT_EQ(level->itemBonuses.goldStatuette, 1.0f) << "back to neutral first";
}

TEST_F(RulesTest, AmbientSoundsRepeatEveryTenToTwentySecondsWhereTheMapAsksForThem)
{
    // The forest is left off while its countdown stands at 0, so it would sound at the first
    // update if the countdown alone decided.
    level->seagullsOn = true;
    level->birdsOn = true;
    level->seagullCountdown = 0.25f;
    level->birdsCountdown = 5;
    level->forestCountdown = 0;
    // The seagull goes from 0.25 to -0.25, sounds, and draws a new wait of 10 to 20 seconds. The
    // birds go from 5 to 4.5.
    level->UpdateAmbientSounds(0.5f);
    EXPECT_EQ(Played("sound Sounds/BackgroundSeagull"), 1);
    EXPECT_GE(level->seagullCountdown, 10);
    EXPECT_LT(level->seagullCountdown, 20);
    EXPECT_FLOAT_EQ(level->birdsCountdown, 4.5f);
    // The birds land on exactly 0, which is not yet due; the next 0.1 takes them below it. The
    // seagull has at least 10 seconds to run, so these 4.6 seconds cannot make it sound again.
    level->UpdateAmbientSounds(4.5f);
    EXPECT_EQ(Played("sound Sounds/BackgroundBird"), 0) << "0 is not below 0";
    level->UpdateAmbientSounds(0.1f);
    EXPECT_EQ(Played("sound Sounds/BackgroundBird"), 1);
    EXPECT_EQ(Played("sound Sounds/BackgroundForest"), 0);
    EXPECT_EQ(Played("sound Sounds/BackgroundSeagull"), 1);
}

TEST_F(RulesTest, TheMusicFollowsTheCareerLevelsNameOrIsDrawn)
{
    PlayerProfile profile;
    app.currentProfile = &profile;
    // The list of career levels is shared beyond this test, so it is emptied before use and again
    // at the end.
    CareerLevels.Clear();
    // The index in this list is the career level. Track names must match in case: "MUSIC1" is not
    // "Music1" and counts as unknown, like the empty name.
    for (const char* music : {"Music3", "musicEnemy", "music5", "MUSIC1", ""}) {
        LevelDescription description;
        description.nameMusic = music;
        CareerLevels.Add(description);
    }
    struct Case {
        int careerLevel;
        const char* played;
    };
    const Case cases[] = {{0, "music Sounds/Music3"}, {1, "music Sounds/musicEnemy"}, {2, "music Sounds/music5"}};
    for (const Case& c : cases) {
        audio.played.clear();
        profile.currentCareerLevel = c.careerLevel;
        level->StartLevelMusic();
        EXPECT_EQ(audio.played, std::vector<std::string>{c.played}) << c.careerLevel;
    }
    const std::vector<std::string> tracks = {"Sounds/Music0", "Sounds/Music1", "Sounds/Music2", "Sounds/Music3",
                                             "Sounds/Music4", "Sounds/music5", "Sounds/musicEnemy"};
    std::set<std::string> drawn;
    // Level 3 has the unknown name, level 4 has none, and level 9 lies past the five entries.
    for (int careerLevel : {3, 4, 9}) {
        profile.currentCareerLevel = careerLevel;
        // Three levels with 60 draws each make 180. If the seven tracks are equally likely, the
        // chance that one of them never comes up is about 6 in a million million.
        for (int i = 0; i < 60; ++i) {
            audio.played.clear();
            level->StartLevelMusic();
            ASSERT_EQ(audio.played.size(), 1u);
            // Skips the six characters of "music " and leaves the path.
            drawn.insert(audio.played[0].substr(6));
        }
    }
    EXPECT_EQ(drawn, std::set<std::string>(tracks.begin(), tracks.end()))
        << "an unknown name, none and a level past the list draw from all seven";
    CareerLevels.Clear();
}

}  // namespace
}  // namespace leveltest
