// A goal's frame: its states as its condition holds and fails, chaining, the reopening sound,
// goals that wait for a script, and the highlight calls.

#include "Game/goals/GroupOfGoals.h"
#include "tests/Game/goals/GoalTestSupport.h"

#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/goals/ResourceGoals.h"

#include <string>
#include <vector>

namespace goaltest {
namespace {

using GoalUpdateTest = GoalTest;

// The amount in counters[0] drives a goal that needs 10 food. Completion is a state of one frame:
// the change from below 10 to 10 gives 2, and every further frame at 10 or more gives 1.
TEST_F(GoalUpdateTest, AConditionThatHoldsFailsAndHoldsAgainCompletesTwice)
{
    // The stock of food by frame, and the state the goal shows after that frame.
    struct Frame {
        int food;
        int state;
    };
    // Falling from 10 to 9 gives 3 for a single frame, then 0 while the stock stays short, so 5
    // food shows 0 like an untouched goal. The second rise to 10 gives 2 again, which makes the
    // two completions counted below.
    const Frame frames[] = {{0, 0}, {10, 2}, {12, 1}, {10, 1}, {9, 3}, {0, 0}, {5, 0}, {10, 2}, {10, 1}};
    auto* goal = FromXmlAs<CollectResourcesGoal>(R"(<CollectResources count="Food:10"/>)");
    ASSERT_NE(goal, nullptr);
    ASSERT_TRUE(goal->started);
    int completions = 0;
    int frameNo = 0;
    for (const Frame& f : frames) {
        level->counters[0].amount = f.food;
        UpdateGoals();
        EXPECT_EQ(goal->state, f.state) << "frame " << frameNo;
        // The level sends Completed for every goal whose state is 2 after its update.
        completions += goal->state == Goal::CompletedNow ? 1 : 0;
        ++frameNo;
    }
    EXPECT_EQ(completions, 2);
}

// With triggerStyle the first completion also sets stopped, so the condition is no longer
// followed. Turning met off afterwards would reopen an ordinary goal; here, two updates later, the
// state has only moved on from CompletedNow to Complete.
TEST_F(GoalUpdateTest, ATriggerStyleGoalStopsAtItsFirstCompletion)
{
    SwitchGoal* goal = AddSwitch();
    goal->triggerStyle = true;
    goal->met = true;
    UpdateGoals();
    EXPECT_EQ(goal->state, Goal::CompletedNow);
    EXPECT_TRUE(goal->stopped);
    goal->met = false;
    UpdateGoals();
    UpdateGoals();
    EXPECT_EQ(goal->state, Goal::Complete) << "a stopped goal keeps its completion";
    EXPECT_TRUE(goal->completed);
}

// The waiter is built by hand instead of with AddSwitch, so it stays unstarted until the
// completion of the other goal starts it. Ids are compared without regard to case.
TEST_F(GoalUpdateTest, CompletionStartsTheGoalsThatWaitForItsIdWhateverTheCase)
{
    struct Case {
        const char* name;
        const char* completing;  // the id of the goal that completes
        const char* waitsFor;
        bool waiterStarts;
    };
    const Case cases[] = {
        {"same case", "A", "A", true},
        {"other case", "A", "a", true},
        {"another id", "A", "B", false},
        {"no id waited for", "A", "", false},
    };
    for (const Case& c : cases) {
        // Each case gets its own level, since goals left over from an earlier case would otherwise
        // complete or start here as well.
        MakeLevel();
        SwitchGoal* first = AddSwitch(c.completing);
        auto* waiter = new SwitchGoal(level.get(), "waiter");
        waiter->startsAfterGoalId = c.waitsFor;
        level->goals.Add(waiter);
        first->met = true;
        UpdateGoals();
        EXPECT_EQ(waiter->started, c.waiterStarts) << c.name;
    }
}

// Waiting for its own id is a deadlock that has to stay one. The goal has no count and would be
// met in its first evaluation, so a state of Open after three updates shows that it was not
// evaluated at all.
TEST_F(GoalUpdateTest, AGoalNeverStartsItselfByChaining)
{
    // It is met at once, but waits for its own id: nothing else may start it.
    auto* goal = FromXmlAs<CollectResourcesGoal>(R"(<CollectResources id="self" startsAfterGoalId="SELF"/>)");
    ASSERT_NE(goal, nullptr);
    EXPECT_FALSE(goal->started);
    for (int i = 0; i < 3; ++i)
        UpdateGoals();
    EXPECT_FALSE(goal->started);
    EXPECT_EQ(goal->state, Goal::Open);

    // Two goals of ids "A" and "a": either starts the one that waits for "a".
    MakeLevel();
    // Only "A" is met, while "a" stays unmet although its id is the exact match. The waiter has to
    // start from "A", so chaining may not stop at a single goal that bears the id.
    SwitchGoal* upper = AddSwitch("A");
    AddSwitch("a");
    auto* waiter = new SwitchGoal(level.get());
    waiter->startsAfterGoalId = "a";
    level->goals.Add(waiter);
    upper->met = true;
    UpdateGoals();
    EXPECT_TRUE(waiter->started);
}

// Goals are updated in list order within a frame. A waiter that stands before the completing goal
// has already been passed when it is started, so it is still Open at the end of the frame; one
// that stands after it is reached later in the same pass and completes at once.
TEST_F(GoalUpdateTest, AChainedGoalRunsInItsStartFrameOnlyWhenItStandsLater)
{
    for (bool waiterFirst : {true, false}) {
        MakeLevel();
        auto* waiter = new SwitchGoal(level.get());
        waiter->startsAfterGoalId = "g";
        waiter->met = true;
        auto* first = new SwitchGoal(level.get(), "g");
        // Goals made with new are not running yet. This one is started by hand, while the waiter
        // is left for the chain to start.
        first->Start();
        first->met = true;
        level->goals.Add(waiterFirst ? waiter : first);
        level->goals.Add(waiterFirst ? first : waiter);
        UpdateGoals();
        EXPECT_TRUE(waiter->started);
        EXPECT_EQ(waiter->state, waiterFirst ? Goal::Open : Goal::CompletedNow) << waiterFirst;
    }
}

// How deep groups hold groups, through their members' ids; cycles count once round, and a
// very deep nesting is measured without recursion.
TEST_F(GoalUpdateTest, TheNestingOfGroupsFollowsTheirMembers)
{
    // Each case lists the goal elements to load, in order, and the depth expected of the whole
    // level. Only groups count towards it, so a level without groups has depth 0 and a group with
    // no usable member still has depth 1.
    struct Case {
        const char* what;
        std::vector<std::string> goals;
        int nesting;
    };
    // In the case of the deepest branch, a holds p directly and also b, which holds c, which holds
    // p. The path a, b, c gives 3, and the short way through p does not lower it. In the cycle, a
    // and b count once each, which gives 2.
    const Case cases[] = {
        {"no group", {"<Population id=\"a\"/>"}, 0},
        {"a group of plain goals", {"<GroupOfGoals id=\"g\" goals=\"a b\"/>", "<Population id=\"a\"/>"}, 1},
        {"an empty group", {"<GroupOfGoals id=\"g\"/>"}, 1},
        {"a group of a missing id", {"<GroupOfGoals id=\"g\" goals=\"x\"/>"}, 1},
        {"three deep, any case",
         {"<GroupOfGoals id=\"a\" goals=\"B\"/>", "<GroupOfGoals id=\"b\" goals=\"c\"/>",
          "<GroupOfGoals id=\"C\" goals=\"d\"/>", "<Population id=\"d\"/>"},
         3},
        {"the deepest branch", {"<GroupOfGoals id=\"a\" goals=\"p b\"/>", "<GroupOfGoals id=\"b\" goals=\"c\"/>",
                                "<GroupOfGoals id=\"c\" goals=\"p\"/>", "<Population id=\"p\"/>"},
         3},
        {"itself", {"<GroupOfGoals id=\"g\" goals=\"g\"/>"}, 1},
        {"a cycle", {"<GroupOfGoals id=\"a\" goals=\"b\"/>", "<GroupOfGoals id=\"b\" goals=\"a\"/>"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // NestingOf measures all goals of the level it is given, so groups of an earlier case must
        // not remain.
        MakeLevel();
        for (const std::string& goal : c.goals)
            ASSERT_NE(FromXml(goal), nullptr);
        EXPECT_EQ(GroupOfGoals::NestingOf(level->goals), c.nesting);
    }
    // Group g0 holds g1, g1 holds g2 and so on. The last one, g99999, names g100000, which does
    // not exist and adds no depth, so the result equals the number of groups. A recursive walk
    // would need 100000 nested calls here and could exhaust the stack.
    MakeLevel();
    const int deep = 100000;
    for (int i = 0; i < deep; ++i)
        FromXml("<GroupOfGoals id=\"g" + std::to_string(i) + "\" goals=\"g" + std::to_string(i + 1) + "\"/>");
    EXPECT_EQ(GroupOfGoals::NestingOf(level->goals), deep);
}

// A chain that completes within one frame starts every goal of it in that frame, each after the
// goal it waits for, whatever the case of the ids.
TEST_F(GoalUpdateTest, AChainOfGoalsThatCompleteAtOnceRunsThroughInOneFrame)
{
    // A group without members is complete in its first update, so every link fires as soon as it
    // is started. The ids are written with a capital C and waited for with a small one, and the
    // goals stand in chain order, so each is reached after the one that starts it.
    const int length = 2000;
    FromXml("<GroupOfGoals id=\"c0\"/>");
    for (int i = 1; i < length; ++i)
        FromXml("<GroupOfGoals id=\"C" + std::to_string(i) + "\" startsAfterGoalId=\"c" + std::to_string(i - 1) +
                "\"/>");
    // One single update has to carry the whole chain. If a completion only took effect in the next
    // frame, the check would already fail at index 1.
    level->UpdateGoals(0.1f);
    for (int i = 0; i < length; ++i) {
        ASSERT_TRUE(level->goals[i]->started) << i;
        ASSERT_EQ(level->goals[i]->state, Goal::CompletedNow) << i;
    }
    EXPECT_EQ(level->goalIndex, nullptr) << "the index lives for the update only";
}

// The state becomes Reopened in all four cases; only the sound depends on visibility and on the
// age of the level. The limit is strict: at exactly 1.0 seconds there is still no sound.
TEST_F(GoalUpdateTest, ReopeningSoundsOnlyForVisibleGoalsAfterTheFirstSecond)
{
    // The sound sits in a global that these tests have to fill themselves. Its name is what the
    // audio log shows after the word "sound" below.
    SndGoalUnchecked = app.GetResourceManager()->GetSound("Sounds/goalUnchecked", 5, 1.0f);
    struct Case {
        const char* name;
        bool invisible;
        float levelAge;
        int sounds;
    };
    const Case cases[] = {
        {"visible, late", false, 1.5f, 1},
        {"visible, first second", false, 0.5f, 0},
        {"visible, exactly one second", false, 1.0f, 0},
        {"invisible, late", true, 5.0f, 0},
    };
    for (const Case& c : cases) {
        MakeLevel();
        audio.played.clear();
        SwitchGoal* goal = AddSwitch();
        goal->invisible = c.invisible;
        goal->met = true;
        UpdateGoals();
        // The clock is set after the completing update and before the reopening one, so the age
        // that counts is the one at the moment of reopening.
        level->secondClock = c.levelAge;
        goal->met = false;
        UpdateGoals();
        EXPECT_EQ(goal->state, Goal::Reopened) << c.name;
        EXPECT_EQ(Sounds(), c.sounds) << c.name;
        if (c.sounds > 0) {
            EXPECT_EQ(audio.played[0], "sound Sounds/goalUnchecked") << c.name;
        }
    }
}

// The attribute is accepted in capitals too. Without a count the condition holds from the
// beginning, so the goal would complete in its first frame if it were running; only Start lets the
// next update complete it.
TEST_F(GoalUpdateTest, AGoalWaitingForAScriptStaysOpenUntilStarted)
{
    auto* goal = FromXmlAs<CollectResourcesGoal>(R"(<CollectResources dontAutoStart="TRUE" id="npc"/>)");
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->dontAutoStart);
    EXPECT_FALSE(goal->started);
    for (int i = 0; i < 3; ++i) {
        UpdateGoals();
        EXPECT_EQ(goal->state, Goal::Open) << "met, but never evaluated";
    }
    EXPECT_FALSE(goal->completed);
    goal->Start();
    UpdateGoals();
    EXPECT_EQ(goal->state, Goal::CompletedNow);
}

// The highlights list records the value of each highlight call. While the goal runs, a call
// follows the pressed state in every update, so a press and a release give true, then false.
TEST_F(GoalUpdateTest, HighlightingFollowsTheRunningGoalAndEndsWithOneCallOfFalse)
{
    SwitchGoal* goal = AddSwitch();
    goal->widgetPressed = true;
    UpdateGoals();
    goal->widgetPressed = false;
    UpdateGoals();
    EXPECT_EQ(goal->highlights, (std::vector<bool>{true, false}));
    EXPECT_TRUE(goal->highlightOn);

    // Two updates follow the completion, yet only one more call is recorded. highlightOn stayed
    // true after the earlier call with false and drops only now, so it tells whether calls are
    // still being made and not which value was passed last.
    goal->triggerStyle = true;
    goal->met = true;
    UpdateGoals();
    UpdateGoals();
    EXPECT_EQ(goal->highlights, (std::vector<bool>{true, false, false})) << "one final call when it stops";
    EXPECT_FALSE(goal->highlightOn);

    SwitchGoal* hidden = AddSwitch();
    hidden->invisible = true;
    UpdateGoals();
    EXPECT_TRUE(hidden->highlights.empty()) << "an invisible goal highlights nothing";
}

} // namespace
} // namespace goaltest
