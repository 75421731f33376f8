// What a human keeps before it plans and walks: its statuses with their times and whether they
// forbid work, the idle step a task queues, its wish switch, and staying put without a home.

#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "tests/Game/app/BalanceTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Exercises a human that stands on no level and has no home, so each result comes from the human's
// own state. The tests add and remove statuses, push steps onto its action stack or call its
// orders, then read the fields directly. Balance values are shared statics that tests overwrite,
// so the fixture resets them around every test.
class HumanTest : public ::testing::Test {
protected:
    HumanTest() { ResetBalance(); }
    ~HumanTest() override { ResetBalance(); }

    Human human{WString(u"Missis Y"), 1, nullptr};
};

TEST_F(HumanTest, StatusesTakeTheTimeOfTheirKindAndBlockingOnesForbidWork)
{
    Balance::HungryToStrikeTime = 20;
    // Equal ends leave the range a single value, so the times can be compared exactly.
    Balance::HumanWishDisappearDelay = FloatRange(30, 30);
    Balance::HumanHappyDisappearTime = 12;
    Balance::HumanFindingWorkTimeAfterDrag = 7;
    struct Case {
        int kind;
        float timeLeft;
        bool allowsWork;
    };
    const Case cases[] = {
        {1, -1, false}, {2, 20, true},  {3, -1, false}, {4, 30, true},  {8, 30, true}, {9, 5, true},
        {13, 5, true},  {19, 30, false}, {20, 12, true}, {21, -1, true}, {22, -1, true}, {23, 7, true},
    };
    for (const Case& c : cases) {
        human.AddStatus(c.kind);
        const CreatureStatus* status = human.FindStatus(c.kind);
        ASSERT_NE(status, nullptr) << c.kind;
        EXPECT_EQ(status->timeLeft, c.timeLeft) << c.kind;
        EXPECT_EQ(status->flag, c.allowsWork) << c.kind;
    }
    EXPECT_EQ(human.statuses.GetCount(), 12);
    // The twelve records of the table are still held here, so a count above 12 would mean one of
    // kinds 14 to 18 was stored.
    for (int forced = 14; forced <= 18; ++forced)
        human.AddStatus(forced);
    EXPECT_EQ(human.statuses.GetCount(), 12) << "forced wishes are never stored";
}

TEST_F(HumanTest, RemovingTakesTheFirstRecordOfTheKindOnly)
{
    human.AddStatus(19);
    human.AddStatus(3);
    human.AddStatus(19);
    // Marks the older of the two records of kind 19, so the 30 found after the removal proves that
    // the younger one survived.
    human.statuses[0].timeLeft = 4;
    human.RemoveStatus(7, false, false);
    EXPECT_EQ(human.statuses.GetCount(), 3) << "absent: nothing";
    human.RemoveStatus(19, false, false);
    ASSERT_EQ(human.statuses.GetCount(), 2);
    EXPECT_EQ(human.statuses[0].kind, 3);
    EXPECT_EQ(human.FindStatus(19)->timeLeft, 30);
    human.RemoveStatus(19, true, true);
    human.RemoveStatus(3, true, false);
    EXPECT_TRUE(human.statuses.IsEmpty());
}

TEST_F(HumanTest, AHumanOffALevelPlansNothing)
{
    Building hut(1);
    human.PlanTask(7, &hut);
    ASSERT_EQ(human.actions.GetCount(), 1);
    EXPECT_EQ(human.actions[0].taskKind, 0) << "the bottom step stays";
    EXPECT_TRUE(hut.humans.empty());
}

TEST_F(HumanTest, WishesAreOnUntilSwitchedAndAHomelessHumanStaysPut)
{
    EXPECT_TRUE(human.canWish);
    human.SetCanWish(false);
    EXPECT_FALSE(human.canWish);
    human.SetMapPosition(12, 34);
    human.PlaceAtHome();
    human.WalkToHome();
    human.ArriveAtLevel(2);
    EXPECT_EQ(human.GetMapPosition().x, 12);
    EXPECT_EQ(human.GetMapPosition().y, 34);
}

TEST_F(HumanTest, FreeForWorkReadsTheTopmostStepWithoutAGroup)
{
    struct Case {
        int task;
        int group;
        int under;  // the task of the step beneath, without a group
        bool free;
    };
    // Steps in a group are passed over. {4, 2, 0} skips task 4 and finds task 0 beneath, so the
    // human is free; {9, 1, 4} skips task 9 and finds task 4, so it is not.
    const Case cases[] = {
        {0, 0, 4, true},  {3, 0, 4, true},  {7, 0, 4, true},  {8, 0, 4, true}, {9, 0, 4, true},
        {4, 0, 0, false}, {6, 0, 0, false}, {4, 2, 0, true},  {9, 1, 4, false}, {0, 1, 0, false},
    };
    for (const Case& c : cases) {
        human.actions.Clear();
        // The last case has no step without a group at all.
        human.actions.Add(CreatureAction(c.under, nullptr, false, 0, -1, c.group == 1 && c.task == 0 ? 1 : 0, false, 0, 0));
        // Added last, so this is the top of the stack.
        human.actions.Add(CreatureAction(c.task, nullptr, false, 0, -1, c.group, false, 0, 0));
        EXPECT_EQ(human.IsFreeForWork(), c.free) << c.task << " group " << c.group;
    }
}

} // namespace
