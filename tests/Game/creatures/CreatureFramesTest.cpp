// The tribe drawn by a level on OpenGL (SDL's offscreen driver) with the generated data set, on
// the game's test application, saved under test-scratch: every profession walking in the four
// directions (humans-walking.png); a carried human with its shadow, a seated one and one
// standing up, a newcomer's bundle run, a happy runner's trail and a clip cross-fading half way
// (humans-poses.png); the herder in the pig farm's pen (humans-herder.png).

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Game/support/GroundFrames.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/creatures/Human.h"
#include "Game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using rendertest::RgbAt;

namespace {

// A human the test holds up as the player's mouse would.
class HeldHuman : public Human {
public:
    explicit HeldHuman(int gender) : Human(gender ? u"Missis Y" : u"Mister X", gender, nullptr) {}
    void Lift()
    {
        dragging = true;
        grabOffset = Vector2(0, 0);
        OnPickedUp();
        liftScale = 1.3f;
        swingAngle = 15;
        OnPlaced();
    }
};

class HumanFrames : public gametest::GroundFrames {
protected:
    void SetUp() override
    {
        GroundFrames::SetUp();
        // Every building type, not only the main menu's.
        LoadBuildings(false);
    }

    template <class H = Human>
    H& Put(float gx, float gy, int gender = 0)
    {
        H* human = nullptr;
        if constexpr (std::is_same_v<H, Human>)
            human = new Human(gender ? u"Missis Y" : u"Mister X", gender, nullptr);
        else
            human = new H(gender);
        level->AddEntity(human);
        human->SetMapPosition(level->GridToScreen(gx, gy));
        human->moveSpeed = Balance::HumanMovementSpeed;
        human->animTime = 0.3f;
        return *human;
    }
    // A step of its own on top of the bottom step.
    static void Step(Human& human, int task, int code, float duration = -1, bool move = false, Vector2 to = {})
    {
        human.actions.SetCount(1);
        human.actions.Add(CreatureAction(task, nullptr, false, code, duration, 0, move, to.x, to.y));
    }
    // A pixel of the body, just above the feet, differs from the bare ground.
    bool Shown(const Image& frame, const Human& human) const
    {
        const int x = static_cast<int>(human.GetMapPosition().x);
        const int y = static_cast<int>(human.GetMapPosition().y) - 20;
        return RgbAt(frame, x, y) != RgbAt(ground, x, y);
    }

    Image ground;
};

TEST_F(HumanFrames, EveryProfessionWalksInFourDirections)
{
    Run(0.1f);
    ground = Draw("humans-ground.png");
    std::vector<Human*> walkers;
    for (int p = 0; p < HumanClips::Professions; ++p)
        for (int d = 0; d < 4; ++d) {
            Human& human = Put(6.5f + 1.6f * p, 10.5f + 2.0f * d, p % 2);
            human.profession = p;
            // Far off in its direction: 0 right, 1 up, 2 left, 3 down.
            const Vector2 at = human.GetMapPosition();
            const Vector2 to = at + Vector2(d == 0 ? 500.0f : d == 2 ? -500.0f : 0.0f, d == 1 ? -500.0f : d == 3 ? 500.0f : 0.0f);
            Step(human, 0, Human::StepWalk, -1, true, to);
            human.StartNextAction();
            human.profession = p;
            walkers.push_back(&human);
        }
    Run(0.3f);
    const Image frame = Draw("humans-walking.png");
    for (size_t i = 0; i < walkers.size(); ++i) {
        EXPECT_EQ(walkers[i]->GetDirection(), static_cast<int>(i % 4)) << i;
        EXPECT_EQ(walkers[i]->GetBodyAnimation(), walkers[i]->clips.walk[i / 4][i % 4]) << i;
        EXPECT_TRUE(Shown(frame, *walkers[i])) << i;
    }
}

TEST_F(HumanFrames, CarriedSeatedStandingUpRunningWithABundleHappyAndCrossFading)
{
    Run(0.1f);
    ground = Draw("humans-poses-ground.png");
    auto& carried = Put<HeldHuman>(5.5f, 10.5f, 0);
    Step(carried, 0, Human::StepStand);
    Human& seated = Put(8.5f, 10.5f, 1);
    Step(seated, 25, Human::StepSit);
    Human& rising = Put(10.5f, 10.5f, 0);
    Human& newcomer = Put(12.5f, 10.5f, 1);
    Step(newcomer, 0, Human::StepCarryRun, -1, true, level->GridToScreen(20.5f, 10.5f));
    Human& happy = Put(6.5f, 14.5f, 0);
    happy.AddStatus(Human::StatusHappy);
    Step(happy, 0, Human::StepRun, -1, true, level->GridToScreen(14.5f, 14.5f));
    Human& fading = Put(15.5f, 10.5f, 1);
    Step(fading, 0, Human::StepStand);
    // The trail is laid from the frames drawn: a few frames drawn and played in turn.
    for (int i = 0; i < 4; ++i) {
        Run(0.15f);
        Draw("humans-poses-warm.png");
    }
    carried.Lift();
    // Half way from its stand into a walk: the first frame of the walk starts the fade.
    Step(fading, 0, Human::StepWalk, -1, true, level->GridToScreen(15.5f, 20.5f));
    fading.StartNextAction();
    Run(0.05f);
    // Half way through standing up.
    Step(rising, 0, Human::StepStandUp, 0.2f);
    Draw("humans-poses-warm.png");
    fading.fadeProgress = 0.5f;
    const Image frame = Draw("humans-poses.png");
    for (const Human* human : {static_cast<Human*>(&carried), &seated, &rising, &newcomer, &happy})
        EXPECT_TRUE(Shown(frame, *human));
    EXPECT_EQ(seated.GetBodyAnimation(), seated.clips.sit[seated.GetDirection()]);
    EXPECT_EQ(rising.GetBodyAnimation(), rising.clips.sitDown[rising.GetDirection()]);
    EXPECT_EQ(newcomer.GetBodyAnimation(), newcomer.clips.newTovanRun[newcomer.GetDirection()]);
    EXPECT_EQ(carried.GetBodyAnimation(), carried.clips.dragClip[0]);
    int ghosts = 0;
    for (const CreatureTrailGhost& ghost : happy.trail)
        ghosts += ghost.image != nullptr;
    EXPECT_GT(ghosts, 0) << "a happy runner leaves its trail";
    EXPECT_NE(fading.fadingFrame, nullptr) << "the stand fades out under the walk";
}

TEST_F(HumanFrames, TheHerderWorksInThePen)
{
    Balance::maximumFillPigFarmOnStart = true;
    Building* main = CreateBuilding(0);
    level->AddEntity(main);
    main->SetSquare(13, 3);
    main->PlaceOnMap();
    Building* farm = CreateBuilding(16);
    level->AddEntity(farm);
    farm->SetSquare(8, 9);
    farm->PlaceOnMap();
    level->UpdateReachableArea();
    Human& herder = Put(9.5f, 14.5f);
    herder.PlanTask(0, nullptr);
    farm->StartProduction();
    ASSERT_EQ(farm->herder, &herder);
    Run(4.0f);
    const Image frame = Draw("humans-herder.png");
    EXPECT_EQ(herder.profession, 5);
    const GridCell* cell = herder.cell;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->building, farm) << "in the pen";
    EXPECT_NE(RgbAt(frame, static_cast<int>(herder.GetMapPosition().x), static_cast<int>(herder.GetMapPosition().y) - 20),
              0u);
}

} // namespace
