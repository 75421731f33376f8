// What every creature starts with, how its stack of steps runs frame by frame (timed steps,
// walks, the script's yield, the frame events, the statuses, standing still while held), how
// creatures, humans and enemy emitters join and leave their level's arrays, and the creature
// record with its damaged forms.

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Game/app/Balance.h"
#include "Game/creatures/EnemyEmitter.h"
#include "Game/creatures/Human.h"
#include "Game/creatures/Npc.h"
#include "Game/level/LevelEvents.h"
#include "tests/Game/app/BalanceTestSupport.h"
#include "tests/Game/creatures/CreatureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using creaturetest::CreatureLevelTest;
using creaturetest::MakeClip;
using creaturetest::Move;
using creaturetest::Step;
using creaturetest::TestCreature;

// Drives creatures by hand, one OnUpdate after another with a fixed time step, and checks what the
// updates leave on the stack of steps, in the statuses, in the clip time and on the map.
// TestCreature supplies the body clip and writes down frame events, finished steps and status
// removals, so the tests read those lists instead of drawing anything. Tests that need a script
// pause, buildings or triggers run on the level of CreatureLevelTest; the others use a creature
// without a level. The record tests save a creature into a dump, rewind it and load it into
// another creature, whole or damaged.
void Frames(Creature& creature, int frames, float dt)
{
    for (int i = 0; i < frames; ++i)
        creature.OnUpdate(dt);
}

TEST(Creatures, StartOnTheirBottomStepInTheCreaturesInputGroup)
{
    TestCreature creature(4);
    creature.draggable = false;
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
    // The starting clip time is checked only against its range, 0 up to but not including 9, so
    // the test does not depend on one particular value.
    EXPECT_GE(creature.animTime, 0.0f);
    EXPECT_LT(creature.animTime, 9.0f);
    // Fifty frames of 0.1 s are five seconds, and the duration of -1 must not be taken as a time
    // that has already run out.
    Frames(creature, 50, 0.1f);
    EXPECT_EQ(creature.actions.GetCount(), 1) << "the bottom step never ends";

    Human human(WString(u"Mister X"), 0, nullptr);
    EXPECT_EQ(human.kind, 1);
    EXPECT_TRUE(human.CanBeDragged());
    EXPECT_EQ(human.home, nullptr);
    EXPECT_EQ(human.GetCurrentAction().stepCode, 0);
}

TEST(CreatureActions, TheBlankRecordAndTheStepRecord)
{
    // A default-constructed step is not a bottom step: its code is 6 where the bottom step has 0,
    // so code that needs a bottom step has to build one with the code given.
    const CreatureAction blank;
    EXPECT_EQ(blank.stepCode, 6);
    EXPECT_EQ(blank.duration, -1.0f);
    EXPECT_EQ(blank.group, 0);
    EXPECT_EQ(blank.otherTarget, nullptr);
    EXPECT_TRUE(blank.strArgs[1].IsEmpty());

    // The arguments are, in order, task kind, target, whether to work at the target, step code,
    // duration, group, whether it is a move, and the point. Several neighbours convert into each
    // other silently, so each gets a value of its own here and a swapped pair shows.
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
    // The original is changed after the copy was taken; if the two shared their text, the copy
    // would now read "other".
    step.strArgs[0] = "other";
    EXPECT_STREQ(copy.strArgs[0].CStr(), "wait");
    EXPECT_EQ(copy.textArgs[1], WString(u"Hello"));
}

TEST(CreatureStatuses, AreFoundByKindFirstFirst)
{
    TestCreature creature;
    EXPECT_EQ(creature.FindStatus(3), nullptr);
    EXPECT_FALSE(creature.HasStatus(3));
    creature.statuses.Add(CreatureStatus(19, -1, true));
    creature.statuses.Add(CreatureStatus(3, 5, false));
    // Two statuses of one kind may stand side by side. The search goes in the order they were
    // added, so the one with 5 seconds is found and the later one with 9 is not.
    creature.statuses.Add(CreatureStatus(3, 9, true));
    ASSERT_NE(creature.FindStatus(3), nullptr);
    EXPECT_EQ(creature.FindStatus(3)->timeLeft, 5.0f);
    EXPECT_TRUE(creature.HasStatus(19));
    EXPECT_FALSE(creature.HasStatus(20));
    const CreatureStatus plain;
    EXPECT_EQ(plain.timeLeft, -1.0f);
    EXPECT_TRUE(plain.flag);
}

// Each case lays one timed step over the bottom step and counts the updates until it is gone. Zero
// and negative durations both mean no time limit.
TEST(CreatureSteps, OnlyAPositiveDurationEndsAStepByTime)
{
    struct Case {
        float duration;
        int framesToEnd;  // of 0.125 s; 0 for never
    };
    // Frames of 0.125 s are exact in binary, so the counts are sure: 0.5 s ends after 4 frames,
    // while 0.3 s is not used up after 2 frames (0.25 s) and ends in the third (0.375 s).
    for (const Case c : {Case{0, 0}, Case{-1, 0}, Case{0.5f, 4}, Case{0.3f, 3}, Case{0.125f, 1}}) {
        TestCreature creature;
        creature.actions.Add(Step(0, c.duration));
        int frames = 0;
        // A count of 2 means the timed step still lies on the bottom step. The cap of 40 frames,
        // five seconds, ends the loop for the cases that never finish.
        while (creature.actions.GetCount() == 2 && frames < 40) {
            creature.OnUpdate(0.125f);
            ++frames;
        }
        if (c.framesToEnd == 0) {
            EXPECT_EQ(creature.actions.GetCount(), 2) << c.duration;
        } else {
            EXPECT_EQ(frames, c.framesToEnd) << c.duration;
            EXPECT_EQ(creature.finished, std::vector<int32_t>{0}) << c.duration;
        }
    }
}

// The stack runs from its top, so a path given destination first can be added in its own order and
// leaves the nearest waypoint on top. Step 7 lies under the walk and must come up once the last
// waypoint is done.
TEST(CreatureSteps, AQueuedPathIsWalkedInOrderAndTheNextStepStartsItsClipAfresh)
{
    TestCreature creature;
    creature.moveSpeed = 100;
    creature.SetMapPosition(0, 0);
    const auto clip = MakeClip(4, 10);
    creature.body = clip.get();
    creature.actions.Add(Step(7));
    // Destination first, as paths come.
    Array<Vector2> path;
    path.Add(Vector2(30, 10));
    path.Add(Vector2(30, 0));
    path.Add(Vector2(10, 0));
    // An empty path is refused and adds no step: the count of 5 below is the bottom step, step 7
    // and the three waypoints of the second call.
    EXPECT_FALSE(creature.QueuePath(Array<Vector2>(), Move(0, 0)));
    // The second argument is a pattern for the moves: its code 5 goes to the queued steps, while
    // its point (0, 0) is replaced by the waypoint.
    ASSERT_TRUE(creature.QueuePath(path, Move(0, 0, 5)));
    ASSERT_EQ(creature.actions.GetCount(), 5);
    EXPECT_EQ(creature.GetCurrentAction().point, Vector2(10, 0));
    EXPECT_EQ(creature.GetCurrentAction().stepCode, 5);
    creature.StartNextAction();
    EXPECT_EQ(creature.facing, 0.0f) << "facing its first waypoint";

    std::vector<Vector2> reached;
    bool animationRestartedOnTheWay = false;
    float lastAnim = creature.animTime = 0;
    // At speed 100 a frame of 0.05 s covers 5 units, so the 40 units of the path need at least 8
    // frames. The limit of 100 keeps a walker that gets stuck from looping forever.
    for (int i = 0; i < 100 && creature.actions.GetCount() > 2; ++i) {
        const int before = creature.actions.GetCount();
        creature.OnUpdate(0.05f);
        if (creature.actions.GetCount() < before) {
            reached.push_back(creature.GetMapPosition());
            // The clip lasts 0.4 s and may wrap during the walk, so a smaller time alone proves
            // nothing; a restart shows as exactly 0 in the frame that finishes a waypoint. The
            // last waypoint is left out by the count, since there the restart is wanted.
            if (creature.actions.GetCount() > 2 && creature.animTime < lastAnim)
                animationRestartedOnTheWay = creature.animTime == 0;
        }
        lastAnim = creature.animTime;
    }
    ASSERT_EQ(reached.size(), 3u);
    EXPECT_EQ(reached[0], Vector2(10, 0));
    EXPECT_EQ(reached[1], Vector2(30, 0));
    EXPECT_EQ(reached[2], Vector2(30, 10));
    EXPECT_FALSE(animationRestartedOnTheWay);
    EXPECT_EQ(creature.GetCurrentAction().stepCode, 7);
    EXPECT_EQ(creature.animTime, 0.0f) << "the step after the walk starts its clip";
}

// Arriving and finishing are two separate frames. Code that waits for a move to end must not take
// standing on the point for the end of the step.
TEST(CreatureSteps, AWalkerStepsOntoItsWaypointAndFinishesInTheNextFrame)
{
    TestCreature creature;
    creature.moveSpeed = 100;
    creature.SetMapPosition(0, 0);
    creature.actions.Add(Move(5, 0));
    // The frame's travel would be 100 x 0.1 = 10 units with only 5 to go, so the walker has to
    // stop on the point and not run past it.
    creature.OnUpdate(0.1f);
    EXPECT_EQ(creature.GetMapPosition(), Vector2(5, 0));
    EXPECT_EQ(creature.actions.GetCount(), 2) << "on the point, not yet finished";
    creature.OnUpdate(0.1f);
    EXPECT_EQ(creature.actions.GetCount(), 1);

    // A far point: a frame's travel towards it.
    creature.actions.Add(Move(0, 40));
    // From (5, 0) the point (0, 40) is about 40.3 units away, more than the 10 of one frame, so
    // the full travel is used along the slanted line.
    creature.OnUpdate(0.1f);
    EXPECT_NEAR(Distance(creature.GetMapPosition(), Vector2(5, 0)), 10.0f, 1e-4f);
}

// Step code 18 marks the walk as one that yields to the script. The wait is pushed on top of it,
// so the walk stays on the stack with its target point and resumes when the wait is popped.
TEST_F(CreatureLevelTest, AScriptPauseMakesAYieldingWalkWaitAndTheWalkGoesOnAfter)
{
    TestCreature& creature = Make(Vector2(100, 100));
    creature.moveSpeed = 10;
    creature.actions.Add(Move(200, 100, 18));
    level.PauseFromScript(1);
    creature.OnUpdate(0.1f);
    ASSERT_EQ(creature.actions.GetCount(), 3);
    // This refers to the element on the stack, so it is read here, before the later frames take
    // the step off.
    const CreatureAction& wait = creature.GetCurrentAction();
    EXPECT_EQ(wait.stepCode, 0);
    EXPECT_FALSE(wait.isMove);
    EXPECT_GE(wait.duration, 1.0f);
    EXPECT_LT(wait.duration, 4.0f);
    EXPECT_FLOAT_EQ(creature.GetMapPosition().x, 101.0f) << "the walk still moved in that frame";
    level.ResumeFromScript();
    // 41 frames are 4.1 s, more than the longest wait of just under 4 s. The walk has 99 units
    // left at speed 10, almost 10 s, so it cannot have finished by then and the stack holds
    // exactly two steps.
    Frames(creature, 41, 0.1f);
    EXPECT_EQ(creature.actions.GetCount(), 2);
    EXPECT_EQ(creature.GetCurrentAction().stepCode, 18) << "after the wait the walk goes on";
    EXPECT_GT(creature.GetMapPosition().x, 101.0f);
}

// An NPC's script empties the stack its constructor filled; until a step refills it, the NPC's
// updates and a new start read nothing off it.
TEST_F(CreatureLevelTest, AnNpcWhoseScriptLeftItsStackEmptyStandsStill)
{
    Npc npc(2);
    npc.level = &level;
    npc.Register();
    // The fractions make the re-placing visible: the start of a step puts the NPC on whole
    // coordinates, 120.4 becoming 120 and 80.6 becoming 81.
    npc.SetMapPosition(Vector2(120.4f, 80.6f));
    npc.LoadScript(WString(u"; nothing but a comment"));
    ASSERT_TRUE(npc.actions.IsEmpty());
    Frames(npc, 5, 0.1f);
    npc.StartNextAction();
    EXPECT_TRUE(npc.actions.IsEmpty());
    EXPECT_EQ(npc.GetMapPosition(), Vector2(120, 81)) << "only the start's re-placing moved it";
    // The fixture's destructor unregisters the creatures made through Make and no others, so this
    // local NPC has to leave the level itself before it is destroyed.
    npc.Unregister();
}

// Expiry has to go through the virtual RemoveStatus, flagged as by time and not silent, because
// that is where a subclass reacts to losing a status. TestCreature's override notes the call and
// then takes the status off.
TEST_F(CreatureLevelTest, StatusesRunOutThroughRemoveStatusOnlyWhileTheLevelPlays)
{
    TestCreature& creature = Make();
    creature.statuses.Add(CreatureStatus(21, -1, true));
    creature.statuses.Add(CreatureStatus(20, 5, true));
    creature.statuses.Add(CreatureStatus(2, 1, true));
    level.PauseFromScript(1);
    // Twenty frames of 0.5 s are 10 s, longer than both limits of 5 s and 1 s, so a timer that ran
    // on during the pause would be caught.
    Frames(creature, 20, 0.5f);
    EXPECT_TRUE(creature.removals.empty()) << "the script pause holds them";
    level.ResumeFromScript();
    Frames(creature, 2, 0.5f);
    ASSERT_EQ(creature.removals.size(), 1u);
    EXPECT_EQ(creature.removals[0].kind, 2);
    EXPECT_TRUE(creature.removals[0].byTime);
    EXPECT_FALSE(creature.removals[0].silent);
    // Two frames used the first second, and these eight add four more, which brings the status of
    // kind 20 exactly to its 5 s.
    Frames(creature, 8, 0.5f);
    ASSERT_EQ(creature.removals.size(), 2u);
    EXPECT_EQ(creature.removals[1].kind, 20);
    Frames(creature, 100, 0.5f);
    EXPECT_EQ(creature.statuses.GetCount(), 1) << "no limit: never by time";
}

// The event of a frame fires when the clip moves on from it, not when it is shown. An update
// compares the new frame with the last one, so both the wrap and a change of clip need care not to
// report frames that were not passed.
TEST(CreatureFrames, EventsFireForEachFramePassedAndNoneForAWrapOrANewClip)
{
    TestCreature creature;
    const auto clip = MakeClip(4, 10);
    const auto other = MakeClip(3, 10);
    creature.body = clip.get();
    creature.animTime = 0;
    // An update of no length makes the creature take up the clip at frame 0 first; otherwise the
    // next update would count as the first one of a new clip and fire nothing.
    creature.OnUpdate(0.0f);
    EXPECT_TRUE(creature.events.empty());
    creature.OnUpdate(0.1f);
    EXPECT_EQ(creature.events, std::vector<int>{0});
    creature.OnUpdate(0.25f);
    EXPECT_EQ(creature.frameIndex, 3);
    EXPECT_EQ(creature.events, (std::vector<int>{0, 1, 2})) << "frames passed in one update fire in order";
    creature.events.clear();
    // The time goes from 0.35 to 0.45 s and wraps at 0.4 to 0.05 s, back in frame 0. Frame 3 was
    // left as well, but leaving it by the wrap fires no event.
    creature.OnUpdate(0.1f);
    EXPECT_EQ(creature.frameIndex, 0);
    EXPECT_TRUE(creature.events.empty()) << "the wrap";
    creature.OnUpdate(0.1f);
    EXPECT_EQ(creature.events, std::vector<int>{0});
    creature.events.clear();
    creature.body = other.get();
    creature.animTime = 0.25f;
    creature.OnUpdate(0.0f);
    EXPECT_EQ(creature.frameIndex, 2);
    EXPECT_TRUE(creature.events.empty()) << "a new clip starts where it stands";
    // The widget follows the frame, the map position stays at its feet.
    creature.SetMapPosition(100, 200);
    // The margin is added on all four sides of the 20 x 40 frame, giving 26 x 46. The frame's
    // offset from the feet is (-10, -40), so the corner lies at 100 - 10 - 3 = 87 and 200 - 40 - 3
    // = 157.
    creature.frameMargin = 3;
    creature.OnUpdate(0.0f);
    EXPECT_EQ(creature.rect.width, 26.0f);
    EXPECT_EQ(creature.rect.height, 46.0f);
    EXPECT_EQ(creature.rect.x, 100.0f - 13.0f);
    EXPECT_EQ(creature.rect.y, 200.0f - 43.0f);
}

// While it is held, the creature's step timer stops and its frame events stay silent, yet the clip
// time and the trail go on. Later the step must continue with its whole duration.
TEST(CreatureFrames, AHeldCreatureStandsStillButItsClipAndTrailRunOn)
{
    ResetBalance();
    TestCreature creature;
    const auto clip = MakeClip(4, 10);
    creature.body = clip.get();
    creature.footprints = true;
    creature.animTime = 0;
    creature.actions.Add(Step(0, 1.0f));
    creature.statuses.Add(CreatureStatus(20, 1.0f, true));
    creature.OnUpdate(0.0f);
    // The test does not draw, so it sets the body frame for the trail itself.
    creature.lastBodyFrame = &clip->frames[0];
    creature.SetReturning(true);
    Frames(creature, 10, 0.05f);
    EXPECT_EQ(creature.actions.GetCount(), 2);
    EXPECT_FLOAT_EQ(creature.GetCurrentAction().duration, 1.0f);
    EXPECT_TRUE(creature.events.empty());
    EXPECT_FLOAT_EQ(creature.animTime, 0.1f) << "wrapped after 0.5 s of a 0.4 s clip";
    int ghosts = 0;
    for (const CreatureTrailGhost& ghost : creature.trail)
        ghosts += ghost.image != nullptr;
    EXPECT_GT(ghosts, 0);
    creature.SetReturning(false);
    // The step kept its full second through the hold, so it takes 20 frames of 0.05 s after the
    // release to end it.
    Frames(creature, 20, 0.05f);
    EXPECT_EQ(creature.actions.GetCount(), 1);
}

TEST(CreatureFrames, TrailGhostsFadeOutAndAreDrawnFaintestFirst)
{
    ResetBalance();
    // Balance values are shared by the whole test program, so the lifetime is set after a reset
    // and reset again at the end.
    Balance::CreaturesTraceLifetime = 0.6f;
    TestCreature creature;
    const auto clip = MakeClip(2, 10);
    creature.body = clip.get();
    creature.footprints = true;
    creature.OnUpdate(0.0f);
    creature.lastBodyFrame = &clip->frames[0];
    Frames(creature, 4, 0.1f);
    std::vector<float> opacities;
    for (const CreatureTrailGhost& ghost : creature.trail)
        if (ghost.image)
            opacities.push_back(ghost.opacity);
    ASSERT_GE(opacities.size(), 3u);
    // Rising opacity along the array means that the oldest ghosts come first and the newer,
    // stronger ones are painted over them. Free slots stand before the used ones.
    EXPECT_TRUE(std::is_sorted(opacities.begin(), opacities.end()));
    EXPECT_EQ(creature.trail[0].image, nullptr) << "free slots first";
    creature.footprints = false;
    // 1.2 s is twice the lifetime of 0.6 s, so with no new ghosts being laid the last one has
    // faded and its slot is free again.
    Frames(creature, 12, 0.1f);
    for (const CreatureTrailGhost& ghost : creature.trail)
        EXPECT_EQ(ghost.image, nullptr);
    EXPECT_EQ(creature.trailTimer, 0.0f);

    // Without a usable lifetime nothing is laid and nothing divides by it.
    Balance::CreaturesTraceLifetime = 0;
    creature.footprints = true;
    Frames(creature, 5, 0.1f);
    for (const CreatureTrailGhost& ghost : creature.trail)
        EXPECT_EQ(ghost.image, nullptr);
    ResetBalance();
}

// A listener that belongs to no entity, used to see that a human leaving the level takes away its
// own entry and not somebody else's.
struct GoalCounter : LevelEventListener {
    void OnGoalEvent(int32_t, Goal*) override { ++heard; }
    int heard = 0;
};

TEST(CreatureRegistration, FillsAndEmptiesTheLevelsArraysAndListeners)
{
    LevelScreen level;
    TestCreature animal;
    Human human(WString(u"Missis Y"), 1, nullptr);
    EnemyEmitter emitter;
    EXPECT_EQ(emitter.kind, 8);
    EXPECT_FALSE(emitter.receivesMouse);
    GoalCounter before;
    level.AddEventListener(&before);
    for (LevelEntity* entity : std::initializer_list<LevelEntity*>{&animal, &human, &emitter}) {
        // The level has to be set first, since Register takes no argument and joins the arrays of
        // the level the entity points to.
        entity->level = &level;
        entity->Register();
    }
    // A human stands in two arrays, among the creatures and among the humans, while an emitter
    // goes only into its own; hence 2 creatures from three entities.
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

// ---- The record

class CreatureRecordTest : public CreatureLevelTest {
protected:
    // The creature's second-pass record.
    static GameStateDump Record(Creature& creature)
    {
        GameStateDump dump;
        creature.Save(dump, false);
        // Saving leaves the dump at its end, so it is rewound here and the caller can load from it
        // at once.
        dump.Rewind();
        return dump;
    }
};

// The values differ from the defaults, so a field that was skipped on loading shows up. The
// fractions are exact in binary, which allows comparing for equality.
TEST_F(CreatureRecordTest, StepsAndStatusesComeBackInOrderWithTheirStringsAndReferences)
{
    gridtest::TestBuilding* hut = level.Place(4, 4, 2, 2);
    gridtest::TestBuilding* store = level.Place(8, 4, 2, 2);
    Trigger* trigger = level.CreateTriggerFromSpec("Level.LevelStarted");
    TestCreature& saved = Make();
    saved.name = WString(u"Sv\u00e9n");
    saved.moveSpeed = 40;
    saved.facing = 135;
    saved.bodyRotation = 2;
    saved.animTime = 1.25f;
    saved.opacity = 0.5f;
    saved.mirrored = true;
    CreatureAction first(4, hut, true, 11, -1, 0, false, 12, 34);
    first.otherTarget = store;
    first.strArgs[1] = "say";
    first.textArgs[0] = WString(u"Hello");
    first.intArgs[2] = 7;
    first.floatArgs[3] = 2.5f;
    first.value[0] = 1;
    first.param = -3;
    first.trigger = trigger;
    saved.actions.Add(first);
    saved.actions.Add(CreatureAction(9, store, false, 5, 2.0f, 3, true, 56, 78));
    saved.statuses.Add(CreatureStatus(20, 4.5f, true));
    saved.statuses.Add(CreatureStatus(3, -1, false));
    GameStateDump dump = Record(saved);

    // Building references are stored as ids and looked up in restoreList during Load, so both
    // buildings must be on the list before the call.
    level.restoreList.Add(hut);
    level.restoreList.Add(store);
    TestCreature& loaded = Make();
    loaded.Load(dump, false);
    level.restoreList.Clear();
    // Nothing may be left over: whatever follows a creature in a dump would otherwise be read from
    // the wrong place.
    EXPECT_EQ(dump.GetRemaining(), 0);
    EXPECT_EQ(loaded.name, saved.name);
    EXPECT_EQ(loaded.moveSpeed, 40.0f);
    EXPECT_EQ(loaded.facing, 135.0f);
    EXPECT_EQ(loaded.bodyRotation, 2.0f);
    EXPECT_EQ(loaded.animTime, 1.25f);
    EXPECT_EQ(loaded.opacity, 0.5f);
    EXPECT_TRUE(loaded.mirrored);
    // The creature had a bottom step of its own before loading. Three steps and not four show that
    // the saved stack replaces the old one instead of being added to it.
    ASSERT_EQ(loaded.actions.GetCount(), 3);
    EXPECT_EQ(loaded.actions[0].stepCode, 0) << "the saved bottom step";
    const CreatureAction& a = loaded.actions[1];
    EXPECT_EQ(a.stepCode, 11);
    EXPECT_EQ(a.taskKind, 4);
    EXPECT_TRUE(a.workAtTarget);
    EXPECT_EQ(a.target, hut);
    EXPECT_EQ(a.otherTarget, store);
    // The trigger was not put on restoreList and still comes back as the same object, so it is
    // found in another way than the buildings.
    EXPECT_EQ(a.trigger, trigger);
    EXPECT_STREQ(a.strArgs[1].CStr(), "say");
    EXPECT_EQ(a.textArgs[0], WString(u"Hello"));
    EXPECT_EQ(a.intArgs[2], 7);
    EXPECT_EQ(a.floatArgs[3], 2.5f);
    EXPECT_EQ(a.value[0], 1);
    EXPECT_EQ(a.param, -3);
    EXPECT_EQ(a.point, Vector2(12, 34));
    const CreatureAction& b = loaded.actions[2];
    EXPECT_TRUE(b.isMove);
    EXPECT_EQ(b.group, 3);
    EXPECT_EQ(b.duration, 2.0f);
    EXPECT_EQ(b.target, store);
    ASSERT_EQ(loaded.statuses.GetCount(), 2);
    EXPECT_EQ(loaded.statuses[0].kind, 20);
    EXPECT_EQ(loaded.statuses[0].timeLeft, 4.5f);
    EXPECT_FALSE(loaded.statuses[1].flag);

    // The same record saved again gives the same bytes.
    GameStateDump again = Record(loaded);
    const Array<uint8_t>& a1 = again.GetBytes();
    const Array<uint8_t>& a0 = dump.GetBytes();
    // The form with both ends also compares the lengths, so a longer second record fails too.
    EXPECT_TRUE(std::equal(a0.begin(), a0.end(), a1.begin(), a1.end()));

    // Outside a restore, or for an id that matches nothing, references are null.
    dump.Rewind();
    TestCreature& stray = Make();
    stray.Load(dump, false);
    EXPECT_EQ(stray.actions[1].target, nullptr);
    EXPECT_EQ(stray.actions[1].otherTarget, nullptr);
}

TEST_F(CreatureRecordTest, ARecordWithoutStepsGetsTheBottomStep)
{
    TestCreature& saved = Make();
    saved.actions.Clear();
    GameStateDump dump = Record(saved);
    TestCreature& loaded = Make();
    // The extra step makes sure that the old stack is dropped, not kept because the record has
    // none to offer.
    loaded.actions.Add(Step(0, 5));
    loaded.Load(dump, false);
    ASSERT_EQ(loaded.actions.GetCount(), 1);
    EXPECT_EQ(loaded.GetCurrentAction().stepCode, 0);
    EXPECT_EQ(loaded.GetCurrentAction().duration, -1.0f);
}

// Load must have read and checked the whole record before it touches the creature, since a fault
// may come as late as the last step.
TEST_F(CreatureRecordTest, ADamagedRecordFailsWithTheReadErrorAndChangesNothing)
{
    TestCreature& saved = Make();
    saved.actions.Add(CreatureAction(4, nullptr, false, 11, 3.0f, 0, false, 1, 2));
    saved.actions[1].strArgs[0] = "a long string argument";
    saved.statuses.Add(CreatureStatus(20, 1, true));
    const Array<uint8_t> bytes = Record(saved).GetBytes();
    // Offsets: name (2 + 2 x 5), five floats, the mirror flag, then the step count.
    const int stepCountAt = 2 + 10 + 20 + 1;
    const int firstStepAt = stepCountAt + 4;
    // The bottom step takes 86 bytes with its empty strings, and 18 bytes of the second step come
    // before its point: 37 + 86 + 18 = 141. A change to the step's record has to be followed here.
    const int secondStepPointAt = firstStepAt + 86 + 18;
    struct Case {
        const char* what;
        int at;
        int32_t value;
        int cutTo;  // keep this many bytes; -1 for all
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    int32_t nanBits = 0;
    // The bits of the float are copied into an integer, so that one field of Case can hold counts
    // and floats alike.
    std::memcpy(&nanBits, &nan, 4);
    // The cut keeps 141 + 8 + 4 + 4 + 32 + 5 = 194 bytes and so ends inside the second step's
    // strings, too early for the 22 letters of its argument. An offset of -1 leaves the bytes
    // themselves alone.
    const Case cases[] = {
        {"a negative step count", stepCountAt, -1, -1},
        {"the largest step count", stepCountAt, std::numeric_limits<int32_t>::max(), -1},
        {"a step cut in its strings", -1, 0, secondStepPointAt + 8 + 4 + 4 + 32 + 5},
        {"a point that is not a number", secondStepPointAt, nanBits, -1},
        {"a speed that is not a number", 12, nanBits, -1},
    };
    for (const Case& c : cases) {
        GameStateDump dump;
        Array<uint8_t> damaged = bytes;
        if (c.at >= 0)
            std::memcpy(&damaged[c.at], &c.value, 4);
        const int size = c.cutTo >= 0 ? c.cutTo : damaged.GetCount();
        dump.Write(&damaged[0], size);
        dump.Rewind();
        TestCreature& target = Make();
        // Values that the record does not hold, so that a load which fails halfway leaves a trace.
        target.name = WString(u"Kept");
        target.moveSpeed = 7;
        // The message is checked as well as the type, which EXPECT_THROW could not do; a huge step
        // count has to end in the same read error as a short record.
        try {
            target.Load(dump, false);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.GetMessage().CStr(), "Error reading game state dump.") << c.what;
        }
        EXPECT_EQ(target.name, WString(u"Kept")) << c.what;
        EXPECT_EQ(target.moveSpeed, 7.0f) << c.what;
        EXPECT_EQ(target.actions.GetCount(), 1) << c.what;
    }
}

} // namespace
