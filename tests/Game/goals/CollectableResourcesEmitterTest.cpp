// The pile emitter on a level of the game's test application: amounts rounded up to fives, the
// start delay and the period, an emitter without a period, one that waits for a script, emitting
// onto a pile, and its record.

#include "Engine/foundation/GameStateDump.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/CollectableResourcesEmitter.h"
#include "Game/goals/ResourceTypes.h"
#include "tests/Game/app/BalanceTestSupport.h"
#include "tests/Game/level/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class CollectableResourcesEmitterTest : public leveltest::LevelTest {
protected:
    CollectableResourcesEmitterTest()
    {
        ResetBalance();
        app.UseAudio(&audio);
        MakeLevel();
        level->waitingForFirstClick = false;
    }
    ~CollectableResourcesEmitterTest() override
    {
        level.reset();
        Root().FlushDeferredDeletes();
        ResetBalance();
    }

    CollectableResourcesEmitter& Emitter(const IntRange& count, const IntRange& period, int delay,
                                         bool waiting = false, int x = 8, int y = 8)
    {
        auto* emitter = new CollectableResourcesEmitter();
        emitter->resourceType = ResourceGold;
        emitter->count = count;
        emitter->period = period;
        emitter->delay = delay;
        emitter->SetNeedActivate(waiting);
        emitter->SetMapPosition(level->GridToScreen(x + 0.5f, y + 0.5f));
        level->AddEntity(emitter);
        return *emitter;
    }
    // What lies on the emitter's cell: the number of piles and the first one's gold.
    int Piles(int x = 8, int y = 8) const
    {
        int n = 0;
        for (CollectableResources* p = level->GetCell(x, y)->pile; p; p = p->nextInCell)
            ++n;
        return n;
    }
    int Gold(int x = 8, int y = 8) const
    {
        const CollectableResources* p = level->GetCell(x, y)->pile;
        return p ? p->resources.GetAmount(ResourceGold) : 0;
    }
};

TEST_F(CollectableResourcesEmitterTest, AmountsRoundUpToFivesAndADrawOfNothingLaysNothing)
{
    CollectableResourcesEmitter& fixed = Emitter(IntRange(3, 3), IntRange(1, 1), 0);
    EXPECT_EQ(Gold(), 5) << "on joining, without a delay";
    for (int i = 2; i <= 4; ++i) {
        Frame(1.0f);
        EXPECT_EQ(Gold(), 5 * i);
    }
    EXPECT_EQ(Piles(), 1) << "every emission onto the same pile";
    EXPECT_FALSE(fixed.stopped);

    // 0 to 4: a draw of 0 adds nothing, any other 5.
    CollectableResourcesEmitter& small = Emitter(IntRange(0, 4), IntRange(1, 1), 1, false, 12, 12);
    std::set<int> steps;
    int last = 0;
    for (int i = 0; i < 200; ++i) {
        Frame(1.0f);
        steps.insert(Gold(12, 12) - last);
        last = Gold(12, 12);
    }
    EXPECT_EQ(steps, (std::set<int>{0, 5}));
    EXPECT_FALSE(small.stopped);
}

TEST_F(CollectableResourcesEmitterTest, WithoutAPeriodItEmitsOnceAfterItsDelay)
{
    CollectableResourcesEmitter& once = Emitter(IntRange(10, 10), IntRange(), 3);
    Frame(2.0f);
    EXPECT_EQ(Piles(), 0);
    Frame(1.5f);
    EXPECT_EQ(Gold(), 10);
    EXPECT_TRUE(once.stopped);
    for (int i = 0; i < 5; ++i)
        Frame(10.0f);
    EXPECT_EQ(Gold(), 10);
    // A period given later wakes it.
    once.period = IntRange(2, 2);
    Frame(0.1f);
    EXPECT_FALSE(once.stopped);
    Frame(2.0f);
    EXPECT_EQ(Gold(), 20);
}

TEST_F(CollectableResourcesEmitterTest, WaitingForActivationWithNoDelayItEmitsAtTheNextUpdateAfterActivation)
{
    CollectableResourcesEmitter& waiting = Emitter(IntRange(5, 5), IntRange(30, 30), 0, true);
    EXPECT_EQ(Piles(), 0) << "not on joining";
    Frame(5.0f);
    EXPECT_EQ(Piles(), 0);
    EXPECT_FLOAT_EQ(waiting.countdown, 0);
    waiting.SetNeedActivate(false);
    Frame(0.01f);
    EXPECT_EQ(Gold(), 5);

    // Paused by a script, or before the player's first click, it waits.
    level->waitingForFirstClick = true;
    Frame(60.0f);
    EXPECT_EQ(Gold(), 5);
}

TEST_F(CollectableResourcesEmitterTest, EmittingWhereAPileLiesGrowsThatPile)
{
    auto* pile = new CollectableResources(level->GetCell(8, 8), nullptr);
    pile->AddResources(ResourceSet(ResourceGold, 7));
    pile->SetMapPosition(level->GridToScreen(8.5f, 8.5f));
    level->AddEntity(pile);
    Emitter(IntRange(6, 6), IntRange(), 0);
    EXPECT_EQ(Piles(), 1);
    EXPECT_EQ(Gold(), 17) << "7 and 6 rounded up to 10";
}

TEST_F(CollectableResourcesEmitterTest, ARestoredEmitterGoesOnAsSavedWithoutAnEmissionOfItsOwn)
{
    CollectableResourcesEmitter& emitter = Emitter(IntRange(3, 7), IntRange(10, 20), 4);
    Frame(1.5f);
    GameStateDump dump;
    emitter.Save(dump, true);
    emitter.Save(dump, false);
    const float countdown = emitter.countdown;
    level->RemoveEntity(&emitter, true);

    dump.Rewind();
    auto* back = new CollectableResourcesEmitter();
    back->Load(dump, true);
    back->delay = 0;  // what a fresh start would emit at once
    level->AddEntity(back);
    back->Load(dump, false);
    EXPECT_EQ(dump.GetRemaining(), 0);
    EXPECT_EQ(Piles(), 0);
    EXPECT_FLOAT_EQ(back->countdown, countdown);
    EXPECT_EQ(back->delay, 4);
    EXPECT_EQ(back->count.min, 3);
    EXPECT_EQ(back->count.max, 7);
    EXPECT_EQ(back->period.max, 20);
    EXPECT_EQ(back->cell, level->GetCell(8, 8));
    Frame(2.6f);
    EXPECT_GE(Gold(), 5);
    EXPECT_LE(Gold(), 10);

    // Any two numbers a record may hold draw without overflow, each onto a cell of its own.
    back->count = IntRange(-2147483647 - 1, 2147483647);
    for (int i = 0; i < 20; ++i) {
        back->cell = level->GetCell(1 + i, 2);
        back->Emit();
    }
    back->count = IntRange(2147483647, 2147483647);
    back->cell = level->GetCell(1, 4);
    back->Emit();
    EXPECT_EQ(Gold(1, 4) % 5, 0);
    EXPECT_GT(Gold(1, 4), 2147483647 - 5);
}

}  // namespace
