// The timers a building's drawing reads: the busy icon by state and its popup closing to 0.2,
// hover time, the upgrade pulse, the appear fade, the range highlight's strength and a waiting
// site's blinking.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test drives OnUpdate by hand with a chosen step in seconds, so the values below follow from
// the sum of the steps and not from a clock.
class Timers : public testing::Test {
protected:
    Timers() { level = std::make_unique<LevelScreen>(); }
    ~Timers() override
    {
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
    }
    // Registers before placing, as the level must know the building first. It makes a plain
    // Building whatever the type, so types that have a subclass of their own run the base
    // behaviour here. The building always stands at (10, 10).
    Building* Add(int type)
    {
        Building* b = new Building(type);
        level->AddEntity(b);
        b->SetSquare(10, 10);
        b->PlaceOnMap();
        return b;
    }

    gametest::GameTestApp app;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(Timers, ABusyBuildingShowsTheIconOfItsState)
{
    struct Case {
        int type, state;
        int icon;
    };
    // In state 11 the icon depends on the type: 24, 23 and 26 for types 50, 52 and 53. Type 22
    // shows none in state 1, where type 1 shows 17, and states 0 and 4 give no icon.
    for (const Case c : {Case{1, 1, 17}, Case{1, 5, 18}, Case{1, 17, 2}, Case{50, 11, 24}, Case{52, 11, 23},
                         Case{53, 11, 26}, Case{22, 1, 0}, Case{1, 0, 0}, Case{1, 4, 0}}) {
        Building* b = Add(c.type);
        b->state = c.state;
        // The action is far longer than the step, so it cannot finish and change the state during
        // the update.
        b->actionDuration = 100;
        b->OnUpdate(0.01f);
        EXPECT_EQ(b->activityIcon, c.icon) << c.type << " in " << c.state;
        EXPECT_EQ(b->activityIconShown, c.icon != 0) << c.type << " in " << c.state;
        // The next case's building needs the same cells.
        b->RemoveFromMap(true);
    }
}

TEST_F(Timers, TheIconsPopupClosesTo02AndThenForgetsTheIcon)
{
    Building* b = Add(1);
    b->state = StateConstructing;
    b->actionDuration = 100;
    // Five seconds, enough for the popup to open fully and still well short of the action's 100.
    for (int i = 0; i < 100; ++i)
        b->OnUpdate(0.05f);
    EXPECT_GE(b->activityIconPhase, 1.1f);
    b->state = StateNormal;
    for (int i = 0; i < 200; ++i) {
        b->OnUpdate(0.05f);
        // Checked at every step of the closing, so a dip below 0.2 that later recovers would also
        // fail.
        ASSERT_GE(b->activityIconPhase, 0.2f);
    }
    EXPECT_FLOAT_EQ(b->activityIconPhase, 0.2f);
    EXPECT_EQ(b->activityIcon, 0);
}

TEST_F(Timers, HoverTimeUpgradePulseAndTheAppearFade)
{
    const bool savedPulse = Balance::ShowPossibleUpgrading;
    Balance::ShowPossibleUpgrading = true;
    Building* b = Add(1);
    b->OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(b->hoverTime, -1);
    b->hovered = true;
    // The first hovered update sets -0.5 outright; adding the step to -1 would have given -0.9.
    // Later updates add their step, which gives -0.4 next.
    b->OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(b->hoverTime, -0.5f) << "entering";
    b->OnUpdate(0.1f);
    EXPECT_NEAR(b->hoverTime, -0.4f, 1e-5);
    EXPECT_NEAR(b->upgradePulse, 0.1f, 1e-5);
    b->hovered = false;
    // The pulse falls at half a unit per second: 0.2 s takes 0.1 from 0.3. Falling from 0.95 would
    // give 0.85, so the 0 expected below shows that the upper half runs on to its end instead.
    b->upgradePulse = 0.3f;
    b->OnUpdate(0.2f);
    EXPECT_NEAR(b->upgradePulse, 0.2f, 1e-5) << "below half it falls";
    b->upgradePulse = 0.95f;
    b->OnUpdate(0.2f);
    EXPECT_FLOAT_EQ(b->upgradePulse, 0) << "above half it runs out";
    Balance::ShowPossibleUpgrading = savedPulse;

    b->appearAlpha = 0;
    // The fade gains one per second, so 0.25 s gives 0.25, and the long step that follows must
    // stop at 1.
    b->OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(b->appearAlpha, 0.25f);
    b->OnUpdate(2);
    EXPECT_FLOAT_EQ(b->appearAlpha, 1);
}

TEST_F(Timers, TheRangeHighlightFadesAtFourPerSecond)
{
    Building* b = Add(1);
    b->rangeHighlightRequested = true;
    b->hovered = true;
    b->OnUpdate(0.1f);
    // 0.1 s at four per second gives 0.4. The next second would pass 1 and is held there, and 0.2
    // s without a request takes off 0.8, leaving 0.2.
    EXPECT_NEAR(b->rangeHighlightAlpha, 0.4f, 1e-5);
    b->OnUpdate(1);
    EXPECT_FLOAT_EQ(b->rangeHighlightAlpha, 1);
    b->rangeHighlightRequested = false;
    b->OnUpdate(0.2f);
    EXPECT_NEAR(b->rangeHighlightAlpha, 0.2f, 1e-5);
}

TEST_F(Timers, AWaitingSiteBlinksWhileHoveredWhenTheFlagIsSet)
{
    const bool savedFlag = Balance::notConstructedBuildingBlinkThenMouseIsOver;
    const float savedSpeed = Balance::NotConstructedBuildingBlinkSpeed;
    Balance::notConstructedBuildingBlinkThenMouseIsOver = true;
    Balance::NotConstructedBuildingBlinkSpeed = 2;
    Building* site = Add(1);
    site->isConstructionRequired = true;
    site->hovered = true;
    site->OnUpdate(0.25f);
    // The blink is the time multiplied by the speed: 0.25 s at 2 gives 0.5. It reaches 1 after
    // another 0.25 s, and the time beyond that is counted in blinkTime.
    EXPECT_FLOAT_EQ(site->blinkAmount, 0.5f);
    site->OnUpdate(0.5f);
    site->OnUpdate(0.5f);
    EXPECT_FLOAT_EQ(site->blinkAmount, 1);
    EXPECT_GT(site->blinkTime, 0);
    site->hovered = false;
    site->OnUpdate(1);
    EXPECT_FLOAT_EQ(site->blinkAmount, 0);
    EXPECT_FLOAT_EQ(site->blinkTime, 0);
    Balance::notConstructedBuildingBlinkThenMouseIsOver = savedFlag;
    Balance::NotConstructedBuildingBlinkSpeed = savedSpeed;
}

TEST_F(Timers, FloatingTextsWaitTheirDelayRiseAndGo)
{
    Building* b = Add(1);
    // The third number is the delay and the fourth the amount. This text has 0.1 s left to wait
    // after the first update; the other, with no delay, ages 1.5 per second: 0.6 after 0.4 s, then
    // past 1 after 0.3 s more, when it is dropped.
    b->floatingTexts.Add(ResourceNotice{1, 0, 0.5f, 10});
    b->floatingTexts.Add(ResourceNotice{2, 0, 0, 5});
    b->OnUpdate(0.4f);
    EXPECT_FLOAT_EQ(b->floatingTexts[0].age, 0) << "still waiting";
    EXPECT_NEAR(b->floatingTexts[1].age, 0.6f, 1e-5);
    b->OnUpdate(0.3f);
    ASSERT_EQ(b->floatingTexts.GetCount(), 1) << "the second has risen";
    EXPECT_EQ(b->floatingTexts[0].amount, 10);
}

}  // namespace

namespace {

// Offers a click command as the test sets it, and records the range highlight's requests.
class OfferingBuilding : public Building {
public:
    using Building::Building;
    // The human is ignored, so the hover code sees exactly the command and permission the test
    // chose.
    bool GetActionFor(int& action, Human* /*human*/) override
    {
        action = command;
        return allowed;
    }
    // Replaces the base method and counts the calls, so a test can tell one request from one in
    // every frame.
    void ShowRangeHighlight(const Array<Building*>& /*targets*/) override
    {
        rangeHighlightRequested = true;
        ++highlights;
    }
    int command = 0;
    bool allowed = false;
    int highlights = 0;
};

TEST_F(Timers, TheHoverIconWaitsForARestingPointerWhenTheFlagIsSet)
{
    const bool saved = Balance::showButtonThenMouseIsStop;
    auto* b = new OfferingBuilding(1);
    level->AddEntity(b);
    b->SetSquare(10, 10);
    b->PlaceOnMap();
    b->command = 15;
    b->allowed = true;
    b->hovered = true;
    Balance::showButtonThenMouseIsStop = true;
    // The pointer moves every frame: no icon.
    for (int i = 0; i < 5; ++i) {
        // The x differs at each pass, so every update sees a pointer that has moved since the last
        // one.
        app.GetWidgetManager()->OnMouseMove(100 + i, 100);
        app.GetWidgetManager()->ProcessMouseMove();
        b->OnUpdate(0.05f);
        EXPECT_FALSE(b->isHoverIconShown) << i;
    }
    b->OnUpdate(0.05f);
    EXPECT_TRUE(b->isHoverIconShown) << "it rested for a frame";
    EXPECT_TRUE(b->activityIconShown);
    EXPECT_EQ(b->activityIcon, 15) << "the click's action";
    EXPECT_TRUE(b->iconIsAction && b->iconActionAllowed);
    b->hovered = false;
    b->OnUpdate(0.05f);
    EXPECT_FALSE(b->isHoverIconShown);
    // Leaving resets the remembered position instead of keeping the pointer's last place, (104,
    // 100).
    EXPECT_EQ(b->lastMousePos.x, -100);
    EXPECT_EQ(b->lastMousePos.y, -100);

    // Without the flag the icon shows at once.
    Balance::showButtonThenMouseIsStop = false;
    b->hovered = true;
    b->OnUpdate(0.05f);
    EXPECT_TRUE(b->isHoverIconShown);
    Balance::showButtonThenMouseIsStop = saved;
}

TEST_F(Timers, InfoTimersHoldNearTheAppearTimeAndAskForTheRangeHighlightOnce)
{
    auto* b = new OfferingBuilding(1);
    level->AddEntity(b);
    b->SetSquare(10, 10);
    b->PlaceOnMap();
    // allowed keeps its default of false here, which is the case that opens the bubble without the
    // usual wait.
    b->command = 15;
    b->hovered = true;
    const float appear = Balance::InfoAppearTime;
    b->OnUpdate(0.01f);
    EXPECT_GE(b->infoShowTime, appear) << "an action that may not be taken opens the bubble at once";
    for (int i = 0; i < 100; ++i)
        b->OnUpdate(0.05f);
    // Both timers stop a quarter second past the appear time, however long the pointer stays. That
    // margin is what lets the bubble outlast a brief exit.
    EXPECT_FLOAT_EQ(b->infoHoverTime, appear + 0.25f);
    EXPECT_FLOAT_EQ(b->infoShowTime, appear + 0.25f);
    EXPECT_EQ(b->highlights, 1);
    EXPECT_GT(b->actionHintAlpha, 0.99f);
    // Leaving: the hover time goes at once once it is down to the appear time, the show time
    // runs down.
    b->hovered = false;
    b->infoFlags[0] = b->infoFlags[1] = true;
    b->OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(b->infoHoverTime, appear + 0.15f);
    EXPECT_FLOAT_EQ(b->infoShowTime, appear + 0.15f);
    // The hover time goes from 0.15 above the appear time to 0.05 above, and the third step would
    // take it below, so it drops to 0.
    for (int i = 0; i < 3; ++i)
        b->OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(b->infoHoverTime, 0);
    EXPECT_FLOAT_EQ(b->infoShowTime, 0);
    EXPECT_FALSE(b->infoFlags[0] || b->infoFlags[1]);
    EXPECT_LT(b->actionHintAlpha, 1);
}

TEST_F(Timers, TheCostPopupTheRiseEffectAndTheSparkleEffect)
{
    Building* b = Add(1);
    b->costFlashShown = true;
    b->OnUpdate(0.1f);
    EXPECT_GT(b->costFlashPhase, 0.2f);
    EXPECT_FLOAT_EQ(b->costFlashTime, 0.1f);
    for (int i = 0; i < 10; ++i)
        b->OnUpdate(0.1f);
    const float settled = b->costFlashTime;
    b->OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(b->costFlashTime, settled) << "it stops counting at half a second";
    // At least, not exactly, half a second: the timer stops at the first step that reaches the
    // limit and may overshoot it.
    EXPECT_GE(settled, 0.5f);

    // The smile shows half a second into the rise effect, which ends after 2.5 s.
    b->riseTime = 0.001f;
    b->riseParticles.Add(RiseParticle{5, 0, 10, 4});
    b->OnUpdate(0.3f);
    EXPECT_FALSE(b->smileShown);
    EXPECT_FLOAT_EQ(b->riseParticles[0].y, -3);
    b->OnUpdate(0.3f);
    EXPECT_TRUE(b->smileShown);
    EXPECT_GE(b->riseParticles[0].y, 0) << "past its limit it starts again from below";
    for (int i = 0; i < 8; ++i)
        b->OnUpdate(0.3f);
    EXPECT_FLOAT_EQ(b->riseTime, 0);

    // The vanish sparkle ends hidden, the appear sparkle with the mouse taken again.
    b->hoEffect.runningA = b->hoEffect.runningB = true;
    b->hoEffect.vanishing = true;
    b->hoEffect.time = 6.5f;
    b->hoEffect.points.Add(Vector2(10, 0));
    b->OnUpdate(1.0f);
    EXPECT_TRUE(b->hoEffect.runningB);
    // The time counts down, so one second takes 6.5 to 5.5, and the phase is the share still left.
    EXPECT_FLOAT_EQ(b->hoEffect.phaseB, 5.5f / 6.5f);
    EXPECT_LT(b->hoEffect.points[0].x, 10) << "the points turn";
    for (int i = 0; i < 6; ++i)
        b->OnUpdate(1.0f);
    EXPECT_FALSE(b->hoEffect.runningA || b->hoEffect.runningB);
    EXPECT_TRUE(b->isHidden);

    Building* c = Add(2);
    // Mouse input is switched off first, so that finding it on again can only come from the
    // effect's end. vanishing stays unset, hence this building is not hidden.
    c->SetInteractive(false);
    c->hoEffect.runningA = c->hoEffect.runningB = true;
    for (int i = 0; i < 7; ++i)
        c->OnUpdate(1.0f);
    EXPECT_FALSE(c->hoEffect.runningB);
    EXPECT_TRUE(c->GetInteractiveFlag());
    EXPECT_FALSE(c->isHidden);
}

TEST_F(Timers, DustStartsWhileConstructorsWork)
{
    struct Case {
        int type, visual, state;
        bool dust;
    };
    // One constructor is always reported, so dust depends on the type, look and state alone and no
    // humans are needed.
    class Worked : public Building {
    public:
        using Building::Building;
        int CountConstructors(bool) override { return 1; }
    };
    for (const Case c : {Case{1, 1, 1, true}, Case{1, 1, 3, true}, Case{1, 1, 5, true}, Case{28, 28, 5, true},
                         Case{28, 39, 5, false}, Case{18, 18, 1, false}, Case{1, 1, 8, false}}) {
        auto* b = new Worked(c.type);
        b->visualType = c.visual;
        level->AddEntity(b);
        b->SetSquare(10, 10);
        b->PlaceOnMap();
        b->state = c.state;
        b->actionDuration = 100;
        // A value the update does not set for dust, so finding 1 afterwards means this very update
        // started it. Type 28 gets dust with look 28 but not with look 39.
        b->smokeMode = 7;
        b->OnUpdate(0.01f);
        EXPECT_EQ(b->smokeMode == 1, c.dust) << c.type << "/" << c.visual << " in " << c.state;
        b->RemoveFromMap(true);
    }
}

}  // namespace
