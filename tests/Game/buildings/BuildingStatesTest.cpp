// A building's states and its update: which states are operational, when it is stalled, the
// progress step by state with and without humans, a duration of 0, the removal fade, burning
// out, harvest stages, the script pause and the frame animations.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// Answers the worker and constructor counts a test gives it and records finished actions.
class CountedBuilding : public Building {
public:
    using Building::Building;
    int CountWorkers(bool) override { return workers; }
    int GetMaxWorkers() override { return maxWorkers; }
    int CountConstructors(bool) override { return constructors; }
    int GetMaxConstructors() override { return maxConstructors; }
    float GetConstructorsEfficiency() override { return efficiency; }
    // The end of an action is only recorded, without the base class's handling, so a test can go
    // on with the same building.
    void OnActionFinished(int kind) override { finished.push_back(kind); }
    // -1 asks the real rule; 0 or 1 fixes the answer, which helps where constructors are just a
    // number and nobody is in the humans list.
    bool IsStalled() override { return forceStalled >= 0 ? forceStalled == 1 : Building::IsStalled(); }

    int workers = 0, maxWorkers = 0, constructors = 0, maxConstructors = 0;
    float efficiency = 1.0f;
    int forceStalled = -1;
    std::vector<int> finished;
};

class States : public testing::Test {
protected:
    States() { level = std::make_unique<LevelScreen>(); }
    ~States() override
    {
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
    }
    // Each building takes the square (10, 10), and one placed over another deletes it, so tests
    // that loop over cases take theirs off before the next round.
    CountedBuilding* Add(int type)
    {
        auto* b = new CountedBuilding(type);
        level->AddEntity(b);
        b->SetSquare(10, 10);
        b->PlaceOnMap();
        return b;
    }

    gametest::GameTestApp app;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(States, OperationalStatesAndTheNormalStateByType)
{
    Building b(1);
    for (int state = 0; state <= 18; ++state) {
        b.state = state;
        const bool operational = state == 0 || state == 4 || state == 9 || state == 12 || state == 13;
        EXPECT_EQ(b.IsOperational(), operational) << state;
    }
    struct Case {
        int type, state;
    };
    for (const Case c : {Case{22, 9}, Case{26, 9}, Case{18, 12}, Case{1, 0}, Case{27, 0}}) {
        Building t(c.type);
        // 5 is none of the expected states, so a call that changed nothing would show.
        t.state = 5;
        t.SetNormalState();
        EXPECT_EQ(t.state, c.state) << c.type;
    }
}

TEST_F(States, StalledWhenItCannotWorkNow)
{
    Human human(u"Tester", 0, nullptr);
    struct Case {
        const char* what;
        int type, state;
        bool withHuman, burning, waiting;
        bool stalled;
    };
    // forceStalled stays -1 here, so Building's own rule answers. Working alone covers the normal
    // state only: type 1 stalls under construction without a human. Fire stalls a building even
    // with a human there.
    for (const Case c : {Case{"a hut works alone", 1, 0, false, false, false, false},
                         Case{"a tower works alone", 27, 0, false, false, false, false},
                         Case{"a well needs humans", 7, 0, false, false, false, true},
                         Case{"a well with a human", 7, 0, true, false, false, false},
                         Case{"constructing with a human", 7, 1, true, false, false, false},
                         Case{"constructing alone", 1, 1, false, false, false, true},
                         Case{"upgrading with a human", 1, 3, true, true, false, true},
                         Case{"burning", 1, 0, false, true, false, true},
                         Case{"a waiting site", 1, 0, false, false, true, true}}) {
        CountedBuilding* b = Add(c.type);
        b->state = c.state;
        b->isBurning = c.burning;
        b->isConstructionRequired = c.waiting;
        if (c.withHuman)
            b->humans.push_back(&human);
        EXPECT_EQ(b->IsStalled(), c.stalled) << c.what;
        // The human is a local of the test, so the list lets go of it before the building is
        // removed.
        b->humans.clear();
        b->RemoveFromMap(true);
    }
}

TEST_F(States, ProgressStepsByState)
{
    struct Case {
        int state;
        int constructors;
        bool alone;
        float expected;  // after one second of a 10-second action, efficiency 0.5
    };
    // One second of ten is a step of 0.1. States 1 and 5 multiply it by the constructors and their
    // efficiency, 2 x 0.5 x 0.1 = 0.1; states 6, 10 and 17 leave the efficiency out, 3 x 0.1 =
    // 0.3. Progressing alone counts as one constructor. State 17 runs backwards, so it starts half
    // way.
    for (const Case c : {Case{1, 2, false, 0.1f}, Case{5, 1, false, 0.05f}, Case{1, 0, false, 0},
                         Case{1, 0, true, 0.05f}, Case{6, 0, true, 0.1f}, Case{10, 3, false, 0.3f},
                         Case{17, 1, false, 0.5f - 0.1f}}) {
        CountedBuilding* b = Add(1);
        b->state = c.state;
        b->forceStalled = 0;
        b->maxConstructors = 3;
        b->constructors = c.constructors;
        b->progressesAlone = c.alone;
        b->efficiency = 0.5f;
        b->actionDuration = 10;
        b->progress = c.state == 17 ? 0.5f : 0;
        b->OnUpdate(1);
        EXPECT_NEAR(b->progress, c.expected, 1e-5) << c.state << " " << c.constructors;
        b->RemoveFromMap(true);
    }
    // Serving and regrowing run at dt / d whoever is there.
    CountedBuilding* service = Add(23);
    // Type 23 comes out of Add in state 9 already; the rate checked below belongs to that state.
    ASSERT_EQ(service->state, 9);
    service->forceStalled = 0;
    service->maxWorkers = 1;
    service->workers = 1;
    service->actionDuration = 4;
    service->OnUpdate(1);
    EXPECT_NEAR(service->progress, 0.25f, 1e-5);
}

TEST_F(States, FinishingAndRunningBackEndTheAction)
{
    CountedBuilding* b = Add(1);
    b->state = StateConstructing;
    b->progressesAlone = true;
    // A step of dt / 0 has no usable value, so a zero duration has to count as done however short
    // the update is.
    b->actionDuration = 0;
    b->OnUpdate(0.01f);
    EXPECT_EQ(b->finished, std::vector<int>{1}) << "a duration of 0 finishes at the next update";
    b->finished.clear();
    b->state = StateUndoing;
    // The step back is 1 / 10, which takes the progress from 0.1 to 0: reaching zero ends the
    // action, reported under the state's own number, 17.
    b->progress = 0.1f;
    b->actionDuration = 10;
    b->constructors = 1;
    b->maxConstructors = 1;
    b->forceStalled = 0;
    b->OnUpdate(1);
    EXPECT_EQ(b->finished, std::vector<int>{17});
}

TEST_F(States, ARemovedBuildingLeavesAfterItsFade)
{
    for (int type : {28, 1}) {
        CountedBuilding* b = Add(type);
        b->state = StateRemoving;
        // The two updates fall on either side of the limit, 5.9 and 6.1 seconds for type 28 and
        // 1.9 and 2.1 for type 1, so the fade has to add up over updates. After the second one b
        // is only compared, not read.
        const float seconds = type == 28 ? 6.0f : 2.0f;
        b->OnUpdate(seconds - 0.1f);
        EXPECT_TRUE(level->buildingArray.Contains(b)) << type;
        b->OnUpdate(0.2f);
        EXPECT_FALSE(level->buildingArray.Contains(b)) << type;
    }
}

TEST_F(States, BurningOutAndTheTypesThatNever)
{
    struct Case {
        int type, state;
        bool burnsOut;
    };
    for (const Case c : {Case{1, 0, true}, Case{54, 0, false}, Case{1, 8, false}}) {
        CountedBuilding* b = Add(c.type);
        b->state = c.state;
        b->isBurning = true;
        // The update of one second outlasts the half second left on the timer. Where the type or
        // the state rules out burning out, the fire simply goes on.
        b->fireTimer = 0.5f;
        b->OnUpdate(1);
        EXPECT_EQ(b->isBurnOut, c.burnsOut) << c.type << " " << c.state;
        EXPECT_EQ(b->isBurning, !c.burnsOut) << c.type << " " << c.state;
        b->RemoveFromMap(true);
    }
}

// The well's type given this many animation frames, all empty, for as long as it lives.
struct WellFrames {
    // Both members are set before this body runs, info first because saved is copied through it,
    // so saved holds the entry as it was. The table is global: without the copy back, later tests
    // would find these empty frames in it.
    explicit WellFrames(int count)
    {
        info.animationFrames.SetCount(count);
        for (Bitmap*& frame : info.animationFrames)
            frame = nullptr;
    }
    ~WellFrames() { info = saved; }

    BuildingTypeInfo& info = BuildingTypeInfos[7];
    const BuildingTypeInfo saved = info;
};

TEST_F(States, NothingAdvancesDuringTheScriptPauseButFramesRun)
{
    const WellFrames frames(3);
    CountedBuilding* well = Add(7);
    well->state = StateConstructing;
    well->progressesAlone = true;
    well->actionDuration = 10;
    level->PauseFromScript(0);
    well->OnUpdate(1);
    EXPECT_FLOAT_EQ(well->progress, 0);
    well->state = StateNormal;
    well->OnUpdate(0.01f);
    EXPECT_EQ(well->frameIndex, 1);
    // 2 is the last of three frames, so the next index, 3, has to become 0. A timer at 0 makes the
    // frame due at once, and it restarts at the full interval, dropping the 0.01 seconds of
    // overshoot.
    well->frameIndex = 2;
    well->frameTimer = 0;
    well->OnUpdate(0.01f);
    EXPECT_EQ(well->frameIndex, 0) << "wraps at the frame count";
    EXPECT_FLOAT_EQ(well->frameTimer, Balance::WellAnimationSpeed);
}

// A save may hold any frame index: one outside the frames starts them again at the next frame,
// and the largest one does not overflow on the way.
TEST_F(States, AFrameIndexOutsideTheFramesStartsThemAgain)
{
    const WellFrames frames(3);
    CountedBuilding* well = Add(7);
    well->state = StateNormal;
    // A plain remainder would not give 0 for these: (3 + 1) % 3 is 1, and (INT_MIN + 1) % 3 is -1
    // in C++.
    for (const int stored : {INT_MAX, 3, -4, INT_MIN}) {
        well->frameIndex = stored;
        well->frameTimer = 0;
        well->OnUpdate(0.01f);
        EXPECT_EQ(well->frameIndex, 0) << stored;
    }
}

TEST_F(States, HarvestStagesFollowTheProgress)
{
    CountedBuilding* tree = Add(50);
    tree->state = StateHarvesting;
    tree->forceStalled = 0;
    tree->constructors = 1;
    tree->maxConstructors = 1;
    tree->actionDuration = 9;
    // The seconds add up on the same tree: 1, 4 and 7 of 9 give a progress of about 0.11, 0.44 and
    // 0.78, one in each third.
    for (const auto& [seconds, stage] : {std::pair{1.0f, 0}, {3.0f, 1}, {3.0f, 2}}) {
        tree->OnUpdate(seconds);
        EXPECT_EQ(tree->stage, stage) << tree->progress;
    }
}

}  // namespace
