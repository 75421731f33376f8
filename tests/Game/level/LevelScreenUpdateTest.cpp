// The level's frame: the game speed, the pause that stops entities but not ticks, fades and
// sound fades, the FPS samples, the day passing, and entities that leave the level during their
// own update.

#include "tests/Game/level/LevelTestSupport.h"

#include "Game/app/Balance.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelTopLayer.h"

namespace leveltest {
namespace {

// Runs whole frames through a level and checks which of its clocks, entities, ticks and sounds
// move under each kind of pause. A frame's time is multiplied by the game speed before it reaches
// the level's clocks and entities. The ordinary pause is counted and stops entities and the level
// clock, while ticks and the presentation clock go on; the script pause stops days and countdowns.
// Tests that need the fade, the companions or a full root update attach the level first and detach
// it at the end. The last test removes entities in the middle of the update walk.
class UpdateTest : public LevelTest {
protected:
    UpdateTest() { MakeLevel(); }
};

TEST_F(UpdateTest, PauseFreezesEntitiesWhileTicksFadesAndSoundFadesRun)
{
    app.UseAudio(&audio);
    Root().AddChild(level.get());  // fades in (kind 1)
    TestEntity& e = Add(0, 0, 1, 1);
    level->RequestLoopSound(3, true);
    Frame(0.1f);
    ASSERT_EQ(e.updates, 1);
    const float volume = level->loopVolumes[3];
    // 0.1 s at 0.5 per second. It is this low on purpose, so that the second of paused frames
    // below can bring it down to 0.
    EXPECT_NEAR(volume, 0.05f, 1e-5);

    level->Pause();
    level->Pause();
    const float clock = level->levelClock;
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    EXPECT_EQ(e.updates, 1) << "entities stand still";
    EXPECT_EQ(level->levelClock, clock);
    // One frame before the pause and ten during it, 0.1 s each.
    EXPECT_NEAR(e.ticked, 1.1f, 1e-4) << "ticks go on";
    EXPECT_NEAR(level->presentationClock, 1.1f, 1e-4);
    EXPECT_EQ(level->fade->GetParent(), nullptr) << "the fade-in finished behind the pause";
    EXPECT_EQ(level->loopVolumes[3], 0) << "the looped sound faded out";
    EXPECT_EQ(level->loopChannels[3], nullptr);

    level->Resume();
    Frame(0.1f);
    // Two pauses need two resumes. The third resume below is one too many and must not leave the
    // counter at -1, or the next pause would not hold.
    EXPECT_EQ(e.updates, 1) << "one pause is still held";
    level->Resume();
    level->Resume();
    EXPECT_EQ(level->pauseCounter, 0) << "never below 0";
    Frame(0.1f);
    EXPECT_EQ(e.updates, 2);
    EXPECT_GT(level->loopVolumes[3], 0) << "the sound comes back";
    Root().RemoveChild(level.get());
}

TEST_F(UpdateTest, ParticlesBurstOnBehindThePause)
{
    Root().AddChild(level.get());
    ParticleEmitter sparks(0, nullptr);
    level->topLayer->AddChild(&sparks);
    sparks.Start();
    EXPECT_TRUE(level->HasTickListener(&sparks));
    level->Pause();
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(sparks.set.elapsed, 0.5f);
    // The emitter is a local variable, so it has to leave the layer and the tick list before it is
    // destroyed.
    level->topLayer->RemoveChild(&sparks);
    EXPECT_FALSE(level->HasTickListener(&sparks));
    Root().RemoveChild(level.get());
}

TEST_F(UpdateTest, TheGameSpeedScalesEverythingTheLevelRuns)
{
    TestEntity& e = Add(0, 0, 1, 1);
    // Set on a level that is not attached, because attaching may replace the speed with the
    // application's choice. 0.05 s times 4 gives 0.2.
    level->gameSpeed = 4;
    Frame(0.05f);
    EXPECT_FLOAT_EQ(e.moved, 0.2f);
    EXPECT_FLOAT_EQ(e.ticked, 0.2f);
    EXPECT_FLOAT_EQ(level->levelClock, 0.2f);
    EXPECT_FLOAT_EQ(level->presentationClock, 0.2f);
}

TEST_F(UpdateTest, FpsSamplesComeEveryFiveSecondsOfLevelTime)
{
    struct Step {
        float clockAfter;
        int samples;
    };
    // A sample is taken when a frame ends on a multiple of 5 s or just after it. The jump from 9.9
    // to 11 misses that moment and takes none, while 15.05 and 15.1 both fall within it and take
    // one each.
    const Step steps[] = {{4.9f, 0}, {5.0f, 1}, {9.9f, 1}, {11.0f, 1}, {15.05f, 2}, {15.1f, 3}, {15.2f, 3}};
    for (const Step& s : steps) {
        // The frame that ends at that clock.
        level->levelClock = s.clockAfter;
        // A frame of no length runs the update but leaves the clock at the value just set.
        Frame(0);
        EXPECT_EQ(level->fpsSamples.GetCount(), s.samples) << "at " << s.clockAfter;
    }
    EXPECT_EQ(level->GetAverageFps(), app.GetFps());
    MakeLevel();
    // A new level has no samples to average, and the result is then 0.
    EXPECT_EQ(level->GetAverageFps(), 0);
}

TEST_F(UpdateTest, DaysPassOnlyWhilePlayedAndNotWithoutADayLength)
{
    level->waitingForFirstClick = true;
    // One second more than a day, so a day would pass if this time counted.
    Frame(static_cast<float>(Balance::PayDayTime) + 1);
    EXPECT_EQ(level->dayCount, 0) << "waiting for the first click";
    EXPECT_EQ(level->elapsedPlayTime, 0);
    level->waitingForFirstClick = false;
    level->PauseFromScript(1);
    Frame(static_cast<float>(Balance::PayDayTime) + 1);
    EXPECT_EQ(level->dayCount, 0) << "paused by script";
    level->ResumeFromScript();
    Frame(static_cast<float>(Balance::PayDayTime));
    EXPECT_EQ(level->dayCount, 1);
    EXPECT_EQ(level->dayFraction, 0);

    const int saved = Balance::PayDayTime;
    Balance::PayDayTime = 0;
    Frame(1);
    Frame(1);
    Balance::PayDayTime = saved;
    EXPECT_EQ(level->dayCount, 1);
    EXPECT_EQ(Errors().size(), 1u) << "a day length of 0 is logged once";
    // Only the played frames count: the full day plus the two of 1 s, and neither of the held
    // ones.
    EXPECT_FLOAT_EQ(level->elapsedPlayTime, static_cast<float>(saved) + 2) << "the play time still runs";
}

TEST_F(UpdateTest, CountdownsStopWithTheScriptPauseAndMayGoBelowZero)
{
    level->countdowns[0] = 0.05f;
    level->countdowns[1] = 0;
    Frame(0.1f);
    EXPECT_NEAR(level->countdowns[0], -0.05f, 1e-6);
    // A countdown at 0 is not running and stays there, unlike one that passes 0 within a frame.
    EXPECT_EQ(level->countdowns[1], 0);
    level->countdowns[2] = 1;
    level->PauseFromScript(1);
    Frame(0.5f);
    EXPECT_EQ(level->countdowns[2], 1);
}

// Entities that leave the level in their own update, and what the walk does with them.
TEST_F(UpdateTest, EntitiesLeavingDuringTheirUpdateAreNeitherSkippedNorTouched)
{
    struct Case {
        const char* what;
        int remover;                // index of the entity that acts
        std::vector<int> removed;   // indices it removes
        std::vector<int> updated;   // indices that must have updated once
    };
    // Removing the next entity must not cost the one after it its turn, and removing an earlier
    // one, which moves the rest up, must not skip entity 3 or update any twice.
    const Case cases[] = {
        {"itself", 1, {1}, {0, 1, 2, 3}},
        {"the next one", 1, {2}, {0, 1, 3}},
        {"an earlier one", 2, {0}, {0, 1, 2, 3}},
        {"itself and the rest", 0, {0, 1, 2, 3}, {0}},
    };
    for (const Case& c : cases) {
        MakeLevel();
        Root().AddChild(level.get());
        for (int i = 0; i < 4; ++i)
            Add(static_cast<float>(i), 0, 1, 1);
        // Numbered in the order the update walks them.
        level->SortChildrenByDepth();
        std::vector<TestEntity*> all;
        for (Widget* child : level->GetChildren())
            all.push_back(static_cast<TestEntity*>(child));
        std::vector<int> updates(4, 0);
        for (int i = 0; i < 4; ++i) {
            // The index is captured by value because the loop variable changes; the rest is
            // captured by reference and outlives the entities, which are flushed at the end of
            // each case.
            all[i]->onUpdate = [&, i] {
                ++updates[i];
                // An entity that has left has no level, so it does not act again.
                if (i == c.remover && all[i]->level)
                    for (int r : c.removed)
                        level->RemoveEntity(all[r], true);
            };
        }
        Frame(0.1f);  // the removed ones are deleted at the start of the next root update
        for (int i : c.updated)
            EXPECT_EQ(updates[i], 1) << c.what << ": entity " << i;
        for (int r : c.removed) {
            EXPECT_FALSE(level->HasTickListener(all[r])) << c.what;
            // In the next frame a remover that is still in the level acts again; it then passes
            // null and not the address of a deleted entity.
            all[r] = nullptr;
        }
        Frame(0.1f);
        EXPECT_EQ(level->entities.size(), 4 - c.removed.size()) << c.what;
        Root().RemoveChild(level.get());
        Root().FlushDeferredDeletes();
    }
}

} // namespace
} // namespace leveltest
