// What every creature starts with and how creatures, humans and enemy emitters join and leave
// their level's arrays.

#include "Game/creatures/Creature.h"
#include "Game/creatures/EnemyEmitter.h"
#include "Game/creatures/Human.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"

#include <gtest/gtest.h>

namespace {

TEST(Creatures, StartOnTheirBottomStepInTheCreaturesInputGroup)
{
    Creature creature(4, WString(u"Dolly"), false);
    EXPECT_EQ(creature.kind, 4);
    EXPECT_EQ(creature.inputGroup, 1);
    EXPECT_FALSE(creature.CanBeDragged());
    EXPECT_TRUE(creature.statuses.IsEmpty());
    ASSERT_EQ(creature.actions.GetCount(), 1);
    const CreatureAction& bottom = creature.GetCurrentAction();
    EXPECT_EQ(bottom.stepCode, 0);
    EXPECT_EQ(bottom.duration, -1.0f);
    EXPECT_EQ(bottom.taskKind, 0);
    EXPECT_EQ(bottom.target, nullptr);
    EXPECT_FALSE(bottom.isMove);
    EXPECT_EQ(bottom.trigger, nullptr);

    Human human(WString(u"Mister X"), 0, nullptr);
    EXPECT_EQ(human.kind, 1);
    EXPECT_TRUE(human.CanBeDragged());
    EXPECT_EQ(human.home, nullptr);
    EXPECT_EQ(human.GetCurrentAction().stepCode, 0);
}

TEST(CreatureActions, TheBlankRecordAndTheStepRecord)
{
    const CreatureAction blank;
    EXPECT_EQ(blank.stepCode, 6);
    EXPECT_EQ(blank.duration, -1.0f);
    EXPECT_EQ(blank.group, 0);
    EXPECT_EQ(blank.otherTarget, nullptr);
    EXPECT_TRUE(blank.strArgs[1].IsEmpty());

    CreatureAction step(7, nullptr, true, 18, 2.5f, 3, true, 40, 50);
    EXPECT_EQ(step.taskKind, 7);
    EXPECT_TRUE(step.workAtTarget);
    EXPECT_EQ(step.stepCode, 18);
    EXPECT_EQ(step.duration, 2.5f);
    EXPECT_EQ(step.group, 3);
    EXPECT_TRUE(step.isMove);
    EXPECT_EQ(step.point, Vector2(40, 50));
    EXPECT_EQ(step.param, 0);
    EXPECT_EQ(step.intArgs[3], 0);
    EXPECT_EQ(step.floatArgs[3], 0.0f);

    // Copies carry the strings by value.
    step.strArgs[0] = "wait";
    step.textArgs[1] = WString(u"Hello");
    CreatureAction copy = step;
    step.strArgs[0] = "other";
    EXPECT_STREQ(copy.strArgs[0].CStr(), "wait");
    EXPECT_EQ(copy.textArgs[1], WString(u"Hello"));
}

TEST(CreatureStatuses, AreFoundByKindFirstFirst)
{
    Creature creature(4, WString(), true);
    EXPECT_EQ(creature.FindStatus(3), nullptr);
    EXPECT_FALSE(creature.HasStatus(3));
    creature.statuses.Add(CreatureStatus(19, -1, true));
    creature.statuses.Add(CreatureStatus(3, 5, false));
    creature.statuses.Add(CreatureStatus(3, 9, true));
    ASSERT_NE(creature.FindStatus(3), nullptr);
    EXPECT_EQ(creature.FindStatus(3)->timeLeft, 5.0f);
    EXPECT_TRUE(creature.HasStatus(19));
    EXPECT_FALSE(creature.HasStatus(20));
    const CreatureStatus plain;
    EXPECT_EQ(plain.timeLeft, -1.0f);
    EXPECT_TRUE(plain.flag);
}

struct GoalCounter : LevelEventListener {
    void OnGoalEvent(int32_t, Goal*) override { ++heard; }
    int heard = 0;
};

TEST(CreatureRegistration, FillsAndEmptiesTheLevelsArraysAndListeners)
{
    LevelScreen level;
    Creature animal(4, WString(), true);
    Human human(WString(u"Missis Y"), 1, nullptr);
    EnemyEmitter emitter;
    EXPECT_EQ(emitter.kind, 8);
    EXPECT_FALSE(emitter.receivesMouse);
    GoalCounter before;
    level.AddEventListener(&before);
    for (LevelEntity* entity : std::initializer_list<LevelEntity*>{&animal, &human, &emitter}) {
        entity->level = &level;
        entity->Register();
    }
    ASSERT_EQ(level.creatures.GetCount(), 2);
    EXPECT_EQ(level.creatures[0], &animal);
    EXPECT_EQ(level.creatures[1], &human);
    ASSERT_EQ(level.humans.GetCount(), 1);
    EXPECT_EQ(level.humans[0], &human);
    ASSERT_EQ(level.enemyEmitters.GetCount(), 1);
    EXPECT_TRUE(level.HasEventListener(&human));

    for (LevelEntity* entity : std::initializer_list<LevelEntity*>{&animal, &human, &emitter})
        entity->Unregister();
    EXPECT_TRUE(level.creatures.IsEmpty());
    EXPECT_TRUE(level.humans.IsEmpty());
    EXPECT_TRUE(level.enemyEmitters.IsEmpty());
    EXPECT_FALSE(level.HasEventListener(&human));
    // Leaving twice, or without having joined, changes nothing.
    human.Unregister();
    EXPECT_TRUE(level.HasEventListener(&before));
}

} // namespace
